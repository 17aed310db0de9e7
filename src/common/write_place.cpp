/*
 * Classifies what stands at a disk path without following a link, and from that decides where a
 * write of the program goes: the path itself, the plain file a link leads to, or a refusal. A
 * link, pipe, device or folder in the place of the program's file gives way to a new file of the
 * program's, written to a temporary file and renamed in, or is moved aside under a free name. Each
 * such change goes into one process-wide list guarded by a mutex. A callback set by
 * tell_places_at_once hears each change as it is noted, and take_place_notes empties the list.
 */
#include "common/write_place.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <set>
#include <utility>

#include "common/atomic_file.h"
#include "common/errors.h"
#include "common/file_changes.h"
#include "common/paths.h"
#include "common/sjis.h"

namespace tv::files {

namespace stdfs = std::filesystem;

Standing standing_at(const stdfs::path& disk) {
    struct stat status {};
    // Any lstat failure, not only ENOENT, counts as Nothing. lstat sees a link itself rather than
    // what it leads to.
    if (::lstat(disk.c_str(), &status) != 0) return Standing::Nothing;
    // A regular file with st_nlink 2, such as a hard-linked backup, is Shared.
    if (S_ISREG(status.st_mode)) return status.st_nlink > 1 ? Standing::Shared : Standing::File;
    if (S_ISDIR(status.st_mode)) return Standing::Folder;
    return S_ISLNK(status.st_mode) ? Standing::Link : Standing::Other;
}

bool place_taken(std::string_view path) { return standing_at(resolve(path)) != Standing::Nothing; }

namespace {

[[noreturn]] void refuse(const stdfs::path& disk, Standing standing) {
    // A Link ends up here only under Refuse, or under FollowToFile when its target is no plain
    // file; both give ELOOP.
    int e = standing == Standing::Folder ? EISDIR : standing == Standing::Other ? ENODEV : ELOOP;
    raise_errno(e, "no file of the program's: " + disk.string());
}

}  // namespace

stdfs::path write_place(const stdfs::path& disk, LinkInPlace rule) {
    Standing standing = standing_at(disk);
    // Under Replace, disk is returned whatever stands there; the caller's rename then replaces the
    // link itself.
    if (rule == LinkInPlace::Replace || standing == Standing::Nothing || standing == Standing::File ||
        standing == Standing::Shared) {
        return disk;
    }
    if (rule == LinkInPlace::FollowToFile) {
        // A folder, a pipe or a device holds no account and gives way to it.
        if (standing != Standing::Link) return disk;
        stdfs::path target = write_target(disk);
        Standing led_to = standing_at(target);
        // A link to nothing, a folder or another link falls through to refuse with ELOOP, since
        // standing is still Link.
        if (led_to == Standing::File || led_to == Standing::Shared) return target;
    }
    refuse(disk, standing);
}

bool replaces_what_stands(const stdfs::path& disk) {
    Standing standing = standing_at(disk);
    // Shared counts too, so a file of several names is replaced by a rename and its other names
    // keep their bytes.
    return standing != Standing::Nothing && standing != Standing::File;
}

void note_taken_place(const stdfs::path& disk, Standing was, PlaceChange change) {
    if (was == Standing::Link || was == Standing::Other) note_place(disk, change);
}

void replace_what_stands(const stdfs::path& disk, std::string_view bytes, bool durable) {
    // Readable by its owner alone, as every file of the program's folder: what it replaces may have
    // been anyone's.
    AtomicTemp temp = create_atomic_temp(disk, 0600);
    write_into_temp(bytes, temp);
    put_own_file_in_place(std::move(temp), disk, durable ? Durability::Synced : Durability::Transient);
}

int open_own_file(const stdfs::path& disk, int flags, unsigned mode) {
    Standing standing = standing_at(disk);
    if (standing != Standing::Nothing && standing != Standing::File && standing != Standing::Shared) {
        try {
            // An empty, unsynced file is enough: the file opened here is a lock and holds nothing.
            replace_what_stands(disk, {}, false);
        } catch (const RuntimeError& e) {
            // Falls back to EIO when the error carries no system code, so a caller never sees -1
            // with errno 0.
            errno = e.system_error() != 0 ? e.system_error() : EIO;
            return -1;
        }
    }
    // O_NOFOLLOW fails the open if a link stands there again after the replacement; O_NONBLOCK
    // keeps a pipe from blocking the open.
    return ::open(disk.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
}

namespace {

// Names tried for a thing moved aside before giving up.
constexpr int kAsideAttempts = 1000;

struct Notes {
    std::mutex lock;
    std::vector<PlaceNote> notes;
    // Survives take_place_notes and is cleared only by forget_place_notes, so each not-read place
    // is given once a run.
    std::set<std::string> told_not_read;  // places told as not read in this run
    std::function<void(const PlaceNote&)> told;
};

Notes& notes() {
    static Notes n;
    return n;
}

// A place as the user reads it: below the program folder as the program names its files.
std::string shown_place(const stdfs::path& disk) {
    stdfs::path inside = disk.lexically_normal().lexically_relative(program_folder().lexically_normal());
    // Outside the program folder the whole path is shown. For example, with program folder /p,
    // /p/SYSTEM_F/F_JU.txt shows as "SYSTEM_F\F_JU.txt".
    if (inside.empty() || *inside.begin() == "..") return from_utf8_lossy(disk.string());
    std::string shown;
    for (const stdfs::path& part : inside) {
        if (!shown.empty()) shown += '\\';
        shown += from_utf8_lossy(part.string());
    }
    return shown;
}

}  // namespace

void move_aside(const stdfs::path& disk) {
    before_change(FileChange::Rename, disk, "rename");
    const std::string name = disk.filename().string() + ".moved-aside";
    // Tries NAME.moved-aside, then NAME.moved-aside-2 up to -1000. EEXIST or ENOTEMPTY means the
    // name is taken; any other error raises at once.
    for (int n = 1; n <= kAsideAttempts; ++n) {
        std::string aside = n == 1 ? name : name + "-" + std::to_string(n);
        int e = rename_without_replacing(disk, disk.parent_path() / aside);
        if (e == 0) {
            note_place(disk, PlaceChange::MovedAside, from_utf8_lossy(aside));
            return;
        }
        if (e != EEXIST && e != ENOTEMPTY) raise_errno(e, "move aside " + disk.string());
    }
    raise_errno(EEXIST, "move aside " + disk.string());
}

void make_own_folder(const stdfs::path& disk) {
    std::error_code ec;
    if (stdfs::is_directory(disk, ec)) return;
    before_change(FileChange::MakeFolder, disk, "create folder");
    if (standing_at(disk) != Standing::Nothing) move_aside(disk);
    // EEXIST is let pass, for a folder made there meanwhile.
    if (::mkdir(disk.c_str(), 0777) != 0 && errno != EEXIST) raise_errno(errno, "create folder " + disk.string());
}

void note_place(const stdfs::path& disk, PlaceChange change, const std::string& aside) {
    note_place(PlaceNote{change, shown_place(disk), aside});
}

void note_place(const PlaceNote& note) {
    std::function<void(const PlaceNote&)> told;
    {
        Notes& n = notes();
        std::lock_guard<std::mutex> guard(n.lock);
        // A duplicate note is dropped; notes keep the order in which they were first met.
        if (std::find(n.notes.begin(), n.notes.end(), note) == n.notes.end()) n.notes.push_back(note);
        // The callback is copied under the lock and called after it is released, so a callback
        // that notes again does not deadlock.
        told = n.told;
    }
    if (told && !is_not_read(note.change)) told(note);
}

bool is_not_read(PlaceChange change) {
    return change == PlaceChange::NotRead || change == PlaceChange::NotOwn || change == PlaceChange::CopyNotRead;
}

void note_if_no_file(const stdfs::path& disk, PlaceChange change) {
    struct stat status {};
    if (::stat(disk.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) note_place(disk, change);
}

void tell_places_at_once(std::function<void(const PlaceNote& note)> told) {
    Notes& n = notes();
    std::lock_guard<std::mutex> guard(n.lock);
    n.told = std::move(told);
}

std::vector<PlaceNote> take_place_notes() {
    Notes& n = notes();
    std::lock_guard<std::mutex> guard(n.lock);
    std::vector<PlaceNote> taken;
    for (PlaceNote& note : n.notes) {
        if (is_not_read(note.change)) {
            bool changed = std::any_of(n.notes.begin(), n.notes.end(), [&](const PlaceNote& other) {
                return other.place == note.place && !is_not_read(other.change);
            });
            // A not-read note is dropped when the same batch holds a real change of that place, or
            // when the place was already given this run.
            if (changed || !n.told_not_read.insert(note.place).second) continue;
        }
        taken.push_back(std::move(note));
    }
    n.notes.clear();
    return taken;
}

void forget_place_notes() {
    Notes& n = notes();
    std::lock_guard<std::mutex> guard(n.lock);
    n.notes.clear();
    n.told_not_read.clear();
}

}  // namespace tv::files
