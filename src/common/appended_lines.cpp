#include "common/appended_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/errors.h"
#include "common/file_changes.h"
#include "common/paths.h"
#include "common/text_file.h"

namespace tv::files {

namespace stdfs = std::filesystem;

namespace {

// Whether the open file's data ends with a line end (or is empty): the common case, told from its
// last two bytes.
bool ends_whole(int fd, const stdfs::path& disk) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) raise_errno(errno, "stat " + disk.string());
    if (status.st_size == 0) return true;
    char tail[2] = {};
    off_t from = status.st_size >= 2 ? status.st_size - 2 : 0;
    ssize_t n = ::pread(fd, tail, sizeof tail, from);
    if (n <= 0) raise_errno(n < 0 ? errno : EIO, "read " + disk.string());
    char last = tail[n - 1];
    return last == '\r' || (last == '\n' && n == 2 && tail[0] == '\r');
}

// Takes a last line cut short off the open file.
void drop_cut_line(int fd, const stdfs::path& disk) {
    if (ends_whole(fd, disk)) return;
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(data.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) raise_errno(errno, "read " + disk.string());
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    before_change(FileChange::Write, disk, "write");
    if (::ftruncate(fd, static_cast<off_t>(whole_lines_length(data))) != 0) raise_errno(errno, "write " + disk.string());
}

}  // namespace

std::size_t whole_lines_length(std::string_view data) {
    if (!data.empty() && data.back() == '\x1A') data.remove_suffix(1);
    std::size_t cr = data.rfind('\r');
    if (cr == std::string_view::npos) return 0;
    return cr + 1 < data.size() && data[cr + 1] == '\n' ? cr + 2 : cr + 1;
}

std::optional<std::vector<std::string>> read_whole_lines(std::string_view path) {
    auto data = read_bytes(path);
    if (!data) return std::nullopt;
    data->resize(whole_lines_length(*data));
    return split_lines(*data);
}

void append_whole_line(std::string_view path, std::string_view line, unsigned mode, Durability durability) {
    stdfs::path disk = resolve(path);
    before_change(FileChange::Create, disk, "open");
    int fd = ::open(disk.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, mode);
    if (fd < 0) raise_errno(errno, "open " + disk.string());
    {
        FileHandle closed_on_failure(fd);
        drop_cut_line(fd, disk);
        closed_on_failure.release();
    }
    std::string bytes(line);
    bytes += "\r\n";
    write_whole(fd, disk, bytes);  // closes the file when it fails
    FileHandle file(fd);
    if (durability == Durability::Synced && ::fdatasync(fd) != 0) raise_errno(errno, "write " + disk.string());
    if (int e = file.close(); e != 0) raise_errno(e, "close " + disk.string());
}

}  // namespace tv::files
