#include "common/write_place.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <utility>

#include "common/atomic_file.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/sjis.h"

namespace tv::files {

namespace stdfs = std::filesystem;

Standing standing_at(const stdfs::path& disk) {
    struct stat status {};
    if (::lstat(disk.c_str(), &status) != 0) return Standing::Nothing;
    if (S_ISREG(status.st_mode)) return Standing::File;
    if (S_ISDIR(status.st_mode)) return Standing::Folder;
    return S_ISLNK(status.st_mode) ? Standing::Link : Standing::Other;
}

bool place_taken(std::string_view path) { return standing_at(resolve(path)) != Standing::Nothing; }

namespace {

[[noreturn]] void refuse(const stdfs::path& disk, Standing standing) {
    raise_errno(standing == Standing::Link ? ELOOP : ENODEV, "no file of the program's: " + disk.string());
}

}  // namespace

stdfs::path write_place(const stdfs::path& disk, LinkInPlace rule) {
    Standing standing = standing_at(disk);
    if (rule == LinkInPlace::Replace || standing == Standing::Nothing || standing == Standing::File ||
        standing == Standing::Folder) {
        return disk;
    }
    if (rule == LinkInPlace::FollowToFile && standing == Standing::Link) {
        stdfs::path target = write_target(disk);
        if (standing_at(target) == Standing::File) return target;
    }
    refuse(disk, standing);
}

bool replaces_what_stands(const stdfs::path& disk) {
    Standing standing = standing_at(disk);
    return standing == Standing::Link || standing == Standing::Other;
}

void replace_what_stands(const stdfs::path& disk, std::string_view bytes, unsigned mode, bool durable) {
    AtomicTemp temp = create_atomic_temp(disk, mode);
    write_into_temp(bytes, temp);
    put_atomic_temp_in_place(std::move(temp), disk, durable ? Durability::Synced : Durability::Transient);
    note_replaced(disk);
}

int open_own_file(const stdfs::path& disk, int flags, unsigned mode) {
    if (replaces_what_stands(disk)) {
        try {
            replace_what_stands(disk, {}, mode, false);
        } catch (const RuntimeError& e) {
            errno = e.system_error() != 0 ? e.system_error() : EIO;
            return -1;
        }
    }
    return ::open(disk.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
}

namespace {

struct Replaced {
    std::mutex lock;
    std::vector<std::string> places;
    std::function<void(const std::string&)> told;
};

Replaced& replaced() {
    static Replaced r;
    return r;
}

// A place as the user reads it: below the program folder as the program names its files.
std::string shown_place(const stdfs::path& disk) {
    stdfs::path inside = disk.lexically_normal().lexically_relative(program_folder().lexically_normal());
    if (inside.empty() || *inside.begin() == "..") return from_utf8_lossy(disk.string());
    std::string shown;
    for (const stdfs::path& part : inside) {
        if (!shown.empty()) shown += '\\';
        shown += from_utf8_lossy(part.string());
    }
    return shown;
}

}  // namespace

void note_replaced(const stdfs::path& disk) { note_replaced_place(shown_place(disk)); }

void note_replaced_place(const std::string& place) {
    std::function<void(const std::string&)> told;
    {
        Replaced& r = replaced();
        std::lock_guard<std::mutex> guard(r.lock);
        if (std::find(r.places.begin(), r.places.end(), place) == r.places.end()) r.places.push_back(place);
        told = r.told;
    }
    if (told) told(place);
}

void tell_replaced_at_once(std::function<void(const std::string& place)> told) {
    Replaced& r = replaced();
    std::lock_guard<std::mutex> guard(r.lock);
    r.told = std::move(told);
}

std::vector<std::string> take_replaced() {
    Replaced& r = replaced();
    std::lock_guard<std::mutex> guard(r.lock);
    return std::exchange(r.places, {});
}

}  // namespace tv::files
