/*
 * Makes reads of one folder's listing fail with EIO after a set number of entries, through a
 * readdir that the program's own calls reach before the C library's. A BrokenListing sets the
 * shared state while it lives and switches it off when destroyed. readdir finds its folder by
 * resolving each stream's descriptor, and counts the entries given per stream.
 */
#include "broken_listing.h"

#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <string>

namespace {

struct Breakage {
    bool on = false;
    std::string folder;
    int entries = 0;
    std::map<DIR*, int> read;  // entries given of each listing of the folder opened since
};

Breakage& breakage() {
    static Breakage b;
    return b;
}

std::string folder_of(DIR* dir) {
    char path[4096];
    std::string link = "/proc/self/fd/" + std::to_string(dirfd(dir));
    ssize_t n = ::readlink(link.c_str(), path, sizeof path);
    // A failed readlink gives an empty string, which never matches a canonical folder.
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

extern "C" struct dirent* readdir(DIR* dir) {
    using Readdir = struct dirent* (*)(DIR*);
    static const auto next = reinterpret_cast<Readdir>(dlsym(RTLD_NEXT, "readdir"));
    Breakage& b = breakage();
    // The count is compared before it grows: with entries 4, reads at counts 0 to 3 pass and the
    // fifth read fails.
    if (b.on && folder_of(dir) == b.folder && b.read[dir]++ >= b.entries) {
        errno = EIO;
        return nullptr;
    }
    return next(dir);
}

namespace tv::test {

BrokenListing::BrokenListing(const std::filesystem::path& folder, int entries) {
    Breakage& b = breakage();
    // Canonical, so it matches the resolved path that readlink reports.
    b.folder = std::filesystem::canonical(folder).string();
    b.entries = entries;
    b.read.clear();
    b.on = true;
}

BrokenListing::~BrokenListing() { breakage().on = false; }

}  // namespace tv::test
