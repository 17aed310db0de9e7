#include "common/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <system_error>

#include "common/charset_converter.h"
#include "common/errors.h"
#include "common/file_changes.h"
#include "common/file_handle.h"
#include "common/folder_index.h"
#include "common/name_characters.h"
#include "common/sjis.h"
#include "common/write_place.h"
#include "common/utf8.h"

namespace tv::files {

namespace stdfs = std::filesystem;

namespace {

stdfs::path& root() {
    static stdfs::path folder = stdfs::current_path();
    return folder;
}

// Splits at "\" and "/" outside double-byte characters.
std::vector<std::string> split_components(std::string_view path) {
    std::vector<std::string> parts;
    std::string current;
    for (std::size_t i = 0; i < path.size();) {
        std::size_t len = char_length(path, i);
        if (len == 1 && (path[i] == '\\' || path[i] == '/')) {
            if (!current.empty()) parts.push_back(std::move(current));
            current.clear();
        } else {
            current.append(path.substr(i, len));
        }
        i += len;
    }
    if (!current.empty()) parts.push_back(std::move(current));
    return parts;
}

// The one entry of `folder` whose name reads in CP932 as `part` (name_characters.h), so that a name
// the user sees in CP932 finds its file where the disk holds a character that CP932 writes as its
// look-alike ("〜" for the "～" that 81 60 reads back as). Where several read so, none: no file is
// ever taken for another that only looks like it. A name in ASCII has no look-alikes.
std::string find_look_alike(const stdfs::path& folder, std::string_view part) {
    if (std::all_of(part.begin(), part.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return {};
    // Each character reads as one: a name of another length in characters is none of them, and costs
    // no conversion.
    auto characters = [](std::string_view utf8) {
        return std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    const auto wanted = characters(to_utf8(part));
    std::string found;
    std::error_code ec;
    for (stdfs::directory_iterator e(folder, ec), end; !ec && e != end; e.increment(ec)) {
        std::string name = e->path().filename().string();
        if (characters(name) != wanted || cp932_name(name) != part) continue;
        if (!found.empty()) return {};
        found = std::move(name);
    }
    return found;
}

// The runtime error number of an errno value, after the one classification of a failure.
int error_number_for(int e) {
    switch (file_fault(e)) {
        case FileFault::DiskFull: return err::kDiskFull;
        case FileFault::NotWritable: return err::kAccessDenied;
        case FileFault::None: case FileFault::DiskFailed: return err::kFileAnomaly;
        case FileFault::InTheWay: break;
    }
    switch (e) {
        case ENOENT: case ENOTDIR: return err::kNotFound;
        case EEXIST: return err::kExists;
        case ENAMETOOLONG: case EINVAL: case EISDIR: return err::kBadName;
        default: return err::kFileAnomaly;
    }
}

}  // namespace

void set_program_folder(const stdfs::path& folder) { root() = folder; }
const stdfs::path& program_folder() { return root(); }

int runtime_error_number(int error_number) { return error_number_for(error_number); }

void raise_errno(int error_number, std::string_view what) {
    throw RuntimeError(error_number_for(error_number),
                       std::string(what) + ": " + std::generic_category().message(error_number), error_number);
}

bool spelt_inside_program_folder(const stdfs::path& disk) {
    // Byte for byte: on a file system that tells case, "Mail" beside the program folder "mail" is
    // another folder. Where the file system is blind to case, the rule of the program's tree knows
    // that other spelling by what it names on disk.
    std::string home = root().lexically_normal().string();
    std::string file = disk.lexically_normal().string();
    if (!home.ends_with('/')) home += '/';  // "folder/" as well
    return (file + '/').starts_with(home);
}

stdfs::path resolve(std::string_view path) {
    bool absolute = !path.empty() && path[0] == '/';
    stdfs::path current = absolute ? stdfs::path("/") : root();
    // Names match case-blind only inside the program folder, whose paths the system writes in any
    // case; a path elsewhere (one the user chose, or one whose ".." leaves the folder) names
    // exactly the file it spells.
    bool case_blind = spelt_inside_program_folder(current);
    for (const std::string& part : split_components(path)) {
        std::string name = to_utf8(part);
        stdfs::path exact = current / name;
        std::error_code ec;
        if (name == "." || name == ".." || stdfs::exists(stdfs::symlink_status(exact, ec))) {
            current = std::move(exact);
        } else {
            // Case-blind match; of several variants the smallest in raw bytes, so the choice is stable.
            std::string best = case_blind ? find_case_blind(current, fold_ascii(name)) : std::string();
            if (best.empty()) best = find_look_alike(current, part);
            current = best.empty() ? std::move(exact) : current / best;
        }
        case_blind = spelt_inside_program_folder(current);
    }
    return current;
}

std::optional<std::string> chosen_path(std::string_view utf8) {
    std::string cp932;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t slash = std::min(utf8.find('/', i), utf8.size());
        std::optional<std::string> name = cp932_name(utf8.substr(i, slash - i));
        if (!name) return std::nullopt;
        cp932 += *name;
        if (slash < utf8.size()) cp932 += '/';
        i = slash + 1;
    }
    if (resolve(cp932) != stdfs::path(utf8)) return std::nullopt;
    return cp932;
}

bool written_inside_program_folder(std::string_view path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    for (const std::string& part : split_components(path)) {
        if (part == "..") return false;
    }
    return spelt_inside_program_folder(resolve(path));
}

int open_without_links(std::string_view path, int flags) {
    stdfs::path home = root().lexically_normal();
    stdfs::path relative = resolve(path).lexically_normal().lexically_relative(home);
    std::vector<stdfs::path> steps;
    for (const stdfs::path& step : relative) {
        if (step == "..") return -1;
        if (!step.empty() && step != ".") steps.push_back(step);
    }
    if (steps.empty()) return -1;
    int fd = ::open(home.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (std::size_t i = 0; fd >= 0 && i < steps.size(); ++i) {
        bool last = i + 1 == steps.size();
        int next = ::openat(fd, steps[i].c_str(), (last ? flags : O_PATH | O_DIRECTORY) | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    return fd;
}

OwnFile own_file_state(std::string_view path) {
    struct stat status {};
    if (::lstat(resolve(path).c_str(), &status) != 0) return errno == ENOENT ? OwnFile::Missing : OwnFile::Other;
    return S_ISREG(status.st_mode) ? OwnFile::File : OwnFile::Other;
}

bool reached_without_links(std::string_view folder) {
    int fd = open_without_links(folder, O_PATH | O_DIRECTORY);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

namespace {

// The mount a file lies on: its mount id, or where the system does not tell that, its device, which
// tells a file system of its own but not a bind mount of the same one.
struct Mount {
    bool by_id;
    std::uint64_t value;
    bool operator==(const Mount&) const = default;
};

// The mount of `name` in the open folder `folder` (an empty name: the folder itself), a link not
// followed; nothing when it cannot be read.
std::optional<Mount> mount_of(int folder, const char* name) {
    struct statx status {};
    int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (*name ? 0 : AT_EMPTY_PATH);
    if (::statx(folder, name, flags, STATX_MNT_ID, &status) != 0) return std::nullopt;
    if (status.stx_mask & STATX_MNT_ID) return Mount{true, status.stx_mnt_id};
    return Mount{false, ::makedev(status.stx_dev_major, status.stx_dev_minor)};
}

}  // namespace

bool is_programs_own_folder(std::string_view folder) {
    FileHandle own(open_without_links(folder, O_PATH | O_DIRECTORY));
    FileHandle home(::open(root().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!own || !home) return false;
    auto mount = mount_of(own.get(), "");
    return mount && mount == mount_of(home.get(), "");
}

bool is_mount_point(std::string_view path) {
    stdfs::path disk = resolve(path);
    auto mount = mount_of(AT_FDCWD, disk.c_str());
    auto folder = mount_of(AT_FDCWD, disk.parent_path().c_str());
    return mount && folder && mount != folder;
}

std::string join(std::string_view folder, std::string_view name) {
    std::string out(folder);
    out += '\\';
    out += name;
    return out;
}

std::pair<std::string, std::string> split_folder_name(std::string_view path) {
    std::size_t back = find_last_char(path, '\\');
    std::size_t slash = find_last_char(path, '/');
    std::size_t at = back == std::string_view::npos ? slash
                     : slash == std::string_view::npos ? back
                                                       : std::max(back, slash);
    if (at == std::string_view::npos) return {std::string(), std::string(path)};
    return {std::string(path.substr(0, at)), std::string(path.substr(at + 1))};
}

bool file_exists(std::string_view path) {
    std::error_code ec;
    return stdfs::is_regular_file(resolve(path), ec);
}

bool folder_exists(std::string_view path) {
    std::error_code ec;
    return stdfs::is_directory(resolve(path), ec);
}

std::uintmax_t file_size(std::string_view path) {
    std::error_code ec;
    auto size = stdfs::file_size(resolve(path), ec);
    return ec ? 0 : size;
}

bool remove_if_exists(std::string_view path) {
    stdfs::path disk = resolve(path);
    std::error_code ec;
    auto status = stdfs::symlink_status(disk, ec);
    if (ec || !stdfs::exists(status)) return false;
    if (stdfs::is_directory(status)) {
        // A folder where the program's file goes is none of the program's to delete: it stays, and is
        // moved aside when the program next writes its file there.
        note_place(disk, PlaceChange::NotRead);
        return false;
    }
    const Standing was = standing_at(disk);
    before_change(FileChange::Remove, disk, "delete");
    if (!stdfs::remove(disk, ec) && ec) raise_errno(ec.value(), "delete " + disk.string());
    // A link (its target untouched), a pipe, a device, another name of a file: said where it was.
    note_taken_place(disk, was, PlaceChange::Removed);
    return true;
}

void remove_file(std::string_view path) {
    if (!remove_if_exists(path)) raise_error(err::kNotFound, "file not found: " + std::string(path));
}

void rename_file(std::string_view from, std::string_view to) {
    std::error_code ec;
    stdfs::path source = resolve(from);
    before_change(FileChange::Rename, source, "rename");
    stdfs::rename(source, resolve(to), ec);
    if (ec) raise_errno(ec.value(), "rename " + std::string(from));
}

void make_folder(std::string_view path) {
    try {
        make_own_folder(resolve(path));
    } catch (const RuntimeError&) {
    }
}

bool remove_folder_tree(std::string_view path) {
    std::error_code ec;
    stdfs::path disk = resolve(path);
    if (!stdfs::is_directory(stdfs::symlink_status(disk, ec))) return false;
    return stdfs::remove_all(disk, ec) != static_cast<std::uintmax_t>(-1) && !ec;
}

namespace {

// The bytes of a name as lower_ascii gives them, one at a time, without building the string.
class FoldedBytes {
public:
    explicit FoldedBytes(std::string_view s) : s_(s) {}
    bool done() const { return i_ >= s_.size(); }
    unsigned char next() {
        auto c = static_cast<unsigned char>(s_[i_]);
        if (trail_) {
            trail_ = false;
        } else if (char_length(s_, i_) == 2) {
            trail_ = true;
        } else if (c >= 'A' && c <= 'Z') {
            c = static_cast<unsigned char>(c - 'A' + 'a');
        }
        ++i_;
        return c;
    }

private:
    std::string_view s_;
    std::size_t i_ = 0;
    bool trail_ = false;
};

}  // namespace

bool name_less(std::string_view a, std::string_view b) {
    FoldedBytes x(a), y(b);
    while (!x.done() && !y.done()) {
        unsigned char cx = x.next(), cy = y.next();
        if (cx != cy) return cx < cy;
    }
    if (x.done() != y.done()) return x.done();  // a shorter folded name first
    return a < b;  // raw-byte tie-break, so case variants keep one order
}

void sort_names(std::vector<std::string>& names) {
    if (std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return name_less(a, b);
        })) {
        return;
    }
    // Keys computed once per name, not at every comparison.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(names.size());
    for (auto& name : names) keyed.emplace_back(lower_ascii(name), std::move(name));
    std::stable_sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& entry : keyed) names.push_back(std::move(entry.second));
}

bool same_name(std::string_view a, std::string_view b) { return lower_ascii(a) == lower_ascii(b); }

namespace {

// Calls `each` with the name of every plain file directly in the folder (links followed), no
// dot-file, until it returns false; false when the folder was there but could not be read to its
// end. The folder's own listing says what a file is; only a link or a file system that does not say
// is asked, as a box of thousands is listed at every start.
bool for_each_folder_file(const stdfs::path& disk, const std::function<bool(std::string_view)>& each) {
    DIR* dir = ::opendir(disk.c_str());
    if (!dir) return errno == ENOENT || errno == ENOTDIR;
    const int fd = ::dirfd(dir);
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        if (entry->d_name[0] == '.') continue;
        bool plain = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            plain = ::fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
        }
        if (plain && !each(entry->d_name)) break;
    }
    ::closedir(dir);
    return error == 0;
}

// A name on the disk as the program shows it: UTF-8 in CP932, a character CP932 cannot hold as "?";
// a name that is no UTF-8 but CP932 (made on Windows) as it is.
std::string shown_name(const std::string& disk_name) {
    if (!is_utf8(disk_name) && charset_converter("CP932", "UTF-8").strict(disk_name)) return disk_name;
    return from_utf8_lossy(disk_name);
}

}  // namespace

std::vector<std::string> list_folder_files(std::string_view folder) {
    std::vector<std::string> names;
    for_each_folder_file(resolve(folder), [&](std::string_view disk_name) {
        if (auto cp932 = from_utf8(disk_name)) names.push_back(std::move(*cp932));
        return true;
    });
    sort_names(names);
    return names;
}

bool folder_lists_files(std::string_view folder) {
    bool found = false;
    for_each_folder_file(resolve(folder), [&](std::string_view disk_name) {
        found = from_utf8(disk_name).has_value();
        return !found;
    });
    return found;
}

std::optional<std::vector<DiskFile>> list_folder_disk_files(std::string_view folder) {
    std::vector<DiskFile> files;
    const stdfs::path disk = resolve(folder);
    bool whole = for_each_folder_file(disk, [&](std::string_view disk_name) {
        files.push_back(DiskFile{shown_name(std::string(disk_name)), disk / disk_name});
        return true;
    });
    if (!whole) return std::nullopt;
    std::sort(files.begin(), files.end(), [](const DiskFile& a, const DiskFile& b) {
        if (a.name != b.name) return name_less(a.name, b.name);
        return a.disk < b.disk;
    });
    return files;
}

}  // namespace tv::files
