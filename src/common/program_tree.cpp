#include "common/program_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "common/atomic_file.h"
#include "common/paths.h"

namespace tv::files {

namespace stdfs = std::filesystem;

namespace {

// Folders walked before the tree counts as too large to know (a link of it leading to a whole disk):
// many times the folders of any program folder.
constexpr std::size_t kMaxTreeFolders = 100000;

// A file or folder by what it is on disk, whatever path reaches it (a link, another spelling of a
// case-blind file system, a bind mount).
struct Identity {
    dev_t device;
    ino_t inode;
    auto operator<=>(const Identity&) const = default;
};

std::optional<Identity> identity_of(const stdfs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

// Where the name `path` stands: in the folder it names by that folder's real path.
stdfs::path name_place(const stdfs::path& path) {
    std::error_code ec;
    stdfs::path folder = stdfs::weakly_canonical(path.parent_path(), ec);
    return (ec ? path.parent_path().lexically_normal() : folder) / path.filename();
}

// Where a write to `path` creates or changes its file: the links at its end followed as an open
// follows them (to a name that need not exist yet), in the folder it then lands in.
stdfs::path real_place(const stdfs::path& path) { return name_place(write_target(path)); }

// What the program's tree is on disk.
struct ProgramTree {
    std::set<Identity> folders;         // every folder of it
    std::set<Identity> linked_files;    // the files its links lead to
    bool holds_sought = false;          // the file sought is one of its own files
    std::vector<stdfs::path> dangling;  // where its dangling links would create a file
    bool complete = true;               // false: too large to walk
};

// `sought`: a file looked for among the tree's own files, for a target that has another name
// outside (a hard link, a bind mount): a save there would overwrite a stored mail where it is.
ProgramTree walk_program_tree(std::optional<Identity> sought = std::nullopt) {
    ProgramTree tree;
    std::vector<stdfs::path> pending{program_folder()};
    while (!pending.empty()) {
        stdfs::path folder = std::move(pending.back());
        pending.pop_back();
        std::optional<Identity> id = identity_of(folder);
        // A folder reached twice (a link to a folder of the tree, a loop of links) is walked once.
        if (!id || !tree.folders.insert(*id).second) continue;
        if (tree.folders.size() > kMaxTreeFolders) {
            tree.complete = false;
            break;
        }
        std::error_code ec;
        for (stdfs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            // The kind of an entry that is no link comes with the listing, without a call per entry.
            std::error_code kind;
            if (!it->is_symlink(kind)) {
                if (it->is_directory(kind)) {
                    pending.push_back(it->path());
                } else if (sought && !tree.holds_sought && it->is_regular_file(kind)) {
                    tree.holds_sought = identity_of(it->path()) == sought;
                }
                continue;
            }
            stdfs::file_status led_to = it->status(kind);
            if (stdfs::is_directory(led_to)) {
                pending.push_back(it->path());
            } else if (stdfs::exists(led_to)) {
                if (std::optional<Identity> file = identity_of(it->path())) tree.linked_files.insert(*file);
            } else {
                tree.dangling.push_back(real_place(it->path()));
            }
        }
    }
    return tree;
}

// Whether a folder of the tree holds the file at `place`: its folder, or the nearest folder above
// it that exists (a folder below one of the tree counts, made after the walk or not).
bool in_tree_folder(const ProgramTree& tree, const stdfs::path& place) {
    for (stdfs::path folder = place.parent_path(); !folder.empty(); folder = folder.parent_path()) {
        if (std::optional<Identity> id = identity_of(folder); id && tree.folders.contains(*id)) return true;
        if (folder == folder.root_path()) break;
    }
    return false;
}

// The rule of lies_in_program_tree once the spelling has not decided it.
bool lies_in(const ProgramTree& tree, const stdfs::path& spelt) {
    return !tree.complete || in_tree_folder(tree, name_place(spelt)) ||
           in_tree_folder(tree, real_place(spelt));
}

}  // namespace

bool lies_in_program_tree(std::string_view path) { return lie_in_program_tree({std::string(path)}).front(); }

std::vector<bool> lie_in_program_tree(const std::vector<std::string>& paths) {
    std::vector<bool> answers;
    std::optional<ProgramTree> tree;  // walked when a spelling does not decide
    for (const std::string& path : paths) {
        stdfs::path spelt = resolve(path);
        bool inside = spelt_inside_program_folder(spelt);
        if (!inside && !tree) tree = walk_program_tree();
        answers.push_back(inside || lies_in(*tree, spelt));
    }
    return answers;
}

bool write_reaches_program_tree(std::string_view path) {
    stdfs::path spelt = resolve(path);
    if (spelt_inside_program_folder(spelt)) return true;
    stdfs::path real = real_place(spelt);
    // A target that is there may be a file of the tree by another name, whatever its link count (a
    // bind mount of a stored file has one).
    std::optional<Identity> file = identity_of(real);
    ProgramTree tree = walk_program_tree(file);
    if (lies_in(tree, spelt) || tree.holds_sought) return true;
    if (file && (tree.folders.contains(*file) || tree.linked_files.contains(*file))) return true;
    return std::find(tree.dangling.begin(), tree.dangling.end(), real) != tree.dangling.end();
}

}  // namespace tv::files
