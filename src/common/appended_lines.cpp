#include "common/appended_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/errors.h"
#include "common/file_changes.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "common/write_place.h"

namespace tv::files {

namespace stdfs = std::filesystem;

namespace {

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Whether the open file's data ends with a line end (or is empty): the common case, told from its
// last byte.
bool ends_whole(int fd, const stdfs::path& disk) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) raise_errno(errno, "stat " + disk.string());
    if (status.st_size == 0) return true;
    char last = 0;
    ssize_t n = ::pread(fd, &last, 1, status.st_size - 1);
    if (n <= 0) raise_errno(n < 0 ? errno : EIO, "read " + disk.string());
    return is_line_end(last);
}

std::string read_open_file(int fd, const stdfs::path& disk) {
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(data.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) raise_errno(errno, "read " + disk.string());
        if (n == 0) return data;
        data.append(buffer, static_cast<std::size_t>(n));
    }
}

// Takes a last line cut short off the open file; what has to go before the next line: CR LF after a
// whole last line that has no end.
std::string mend_last_line(int fd, const stdfs::path& disk, const WholeLineTest& whole) {
    if (ends_whole(fd, disk)) return {};
    std::string data = read_open_file(fd, disk);
    std::size_t length = whole_lines_length(data, whole);
    if (length < data.size()) {
        before_change(FileChange::Write, disk, "write");
        if (::ftruncate(fd, static_cast<off_t>(length)) != 0) raise_errno(errno, "write " + disk.string());
    }
    return length > 0 && !is_line_end(data[length - 1]) ? "\r\n" : "";
}

}  // namespace

std::size_t whole_lines_length(std::string_view data, const WholeLineTest& whole) {
    if (!data.empty() && data.back() == '\x1A') data.remove_suffix(1);
    std::size_t end = data.find_last_of("\r\n");
    std::size_t length = end == std::string_view::npos ? 0 : end + 1;
    if (length < data.size() && whole && whole(data.substr(0, length), data.substr(length))) return data.size();
    return length;
}

std::vector<std::string> split_appended_lines(std::string_view data) {
    // The line reader's rules, a lone LF ending a line as a CR does.
    std::string ended(data);
    for (std::size_t at = ended.find('\n'); at != std::string::npos; at = ended.find('\n', at + 1)) {
        if (at == 0 || ended[at - 1] != '\r') ended[at] = '\r';
    }
    return split_lines(ended);
}

void append_whole_line(std::string_view path, std::string_view line, unsigned mode, Durability durability,
                       const WholeLineTest& whole) {
    stdfs::path disk = resolve(path);
    if (replaces_what_stands(disk)) {
        // Never appended through a link, into a pipe or into a file's other name: the program's file
        // takes the place, with the whole lines of a file of several names (a backup's hard link,
        // read as the program's) before the new one, and nothing of a link or a pipe.
        std::string data = bytes_read_there(disk, false);
        data.resize(whole_lines_length(data, whole));
        if (!data.empty() && !is_line_end(data.back())) data += "\r\n";
        data.append(line).append("\r\n");
        replace_what_stands(disk, data, durability == Durability::Synced);
        return;
    }
    before_change(FileChange::Create, disk, "open");
    int fd = ::open(disk.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) raise_errno(errno, "open " + disk.string());
    std::string bytes;
    {
        FileHandle closed_on_failure(fd);
        bytes = mend_last_line(fd, disk, whole);
        closed_on_failure.release();
    }
    bytes += line;
    bytes += "\r\n";
    write_whole(fd, disk, bytes);  // closes the file when it fails
    FileHandle file(fd);
    if (durability == Durability::Synced && ::fdatasync(fd) != 0) raise_errno(errno, "write " + disk.string());
    if (int e = file.close(); e != 0) raise_errno(e, "close " + disk.string());
}

std::optional<std::uintmax_t> appended_length(std::string_view path) {
    stdfs::path disk = resolve(path);
    struct stat status {};
    if (::lstat(disk.c_str(), &status) != 0) {
        if (errno == ENOENT) return std::nullopt;
        raise_errno(errno, "stat " + disk.string());
    }
    // An append puts a new file in place of anything else, which begins with what was read there.
    if (replaces_what_stands(disk)) return bytes_read_there(disk).size();
    return static_cast<std::uintmax_t>(status.st_size);
}

void take_back_appended(std::string_view path, std::optional<std::uintmax_t> length) {
    if (!length) {
        remove_if_exists(path);
        return;
    }
    stdfs::path disk = resolve(path);
    before_change(FileChange::Write, disk, "write");
    // What a link in its place leads to was never appended to: it is not cut either.
    FileHandle file(::open(disk.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file) {
        if (errno == ENOENT || errno == ELOOP) return;
        raise_errno(errno, "write " + disk.string());
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) raise_errno(errno, "stat " + disk.string());
    if (!S_ISREG(status.st_mode)) return;
    if (status.st_nlink > 1) {
        // A file that has other names since (a backup's hard link) is not cut in place, which would
        // cut them too: it is written anew without what was appended. That needs room, which a full
        // disk refuses (raised); a file of one name is cut where it is, which frees room.
        if (static_cast<std::uintmax_t>(status.st_size) <= *length) return;
        file.reset();
        std::string data = bytes_read_there(disk, false);
        if (data.size() <= *length) return;
        data.resize(static_cast<std::size_t>(*length));
        replace_what_stands(disk, data, true);
        return;
    }
    if (::ftruncate(file.get(), static_cast<off_t>(*length)) != 0) raise_errno(errno, "write " + disk.string());
}

bool can_append(std::string_view path) {
    stdfs::path disk = resolve(path);
    // Without blocking: a named pipe in its place takes no lines, nor does a link.
    FileHandle file(::open(disk.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (file) return true;
    return errno == ENOENT && folder_takes_new_file(path);
}

bool folder_takes_new_file(std::string_view path) {
    stdfs::path folder = resolve(path).parent_path();
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace tv::files
