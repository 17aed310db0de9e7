/*
 * Reads a file's size, change times and inode by stat alone, for one file or for every plain,
 * non-dot file in a folder; both paths turn the stat record into a FileStamp through the one
 * shared conversion.
 */
#include "common/file_stamps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "common/paths.h"

namespace tv::files {

namespace {

// Whole seconds are scaled to nanoseconds in 64 bits before the fraction is added: 2 s and 5 ns
// give 2000000005.
std::int64_t nanoseconds(const timespec& t) { return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

FileStamp stamp_of(const struct stat& st) {
    return FileStamp{static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim),
                     static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

std::optional<FileStamp> file_stamp(std::string_view path) {
    struct stat st {};
    if (::stat(resolve(path).c_str(), &st) != 0) return std::nullopt;
    return stamp_of(st);
}

std::vector<std::pair<std::string, FileStamp>> folder_file_stamps(std::string_view folder) {
    std::vector<std::pair<std::string, FileStamp>> files;
    const std::filesystem::path disk = resolve(folder);
    DIR* dir = ::opendir(disk.c_str());
    if (!dir) {
        if (errno == ENOENT || errno == ENOTDIR) return files;
        raise_errno(errno, "open folder " + disk.string());
    }
    const int fd = ::dirfd(dir);
    for (;;) {
        // readdir returns null both at the end and on a failure; only errno cleared before each
        // call tells the two apart once the loop ends.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        if (entry->d_name[0] == '.') continue;
        struct stat st {};
        // Links followed, as the folder listings follow them.
        if (::fstatat(fd, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        files.emplace_back(entry->d_name, stamp_of(st));
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) raise_errno(error, "read folder " + disk.string());
    return files;
}

}  // namespace tv::files
