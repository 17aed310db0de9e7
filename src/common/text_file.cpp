#include "common/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/errors.h"
#include "common/file_changes.h"
#include "common/file_handle.h"
#include "common/paths.h"

namespace tv::files {

namespace stdfs = std::filesystem;

namespace {

// The flags of an open in place: never through a link put there since it was looked at, never held
// up by a pipe.
constexpr int kInPlace = O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

void write_with_flags(std::string_view path, std::string_view bytes, int flags, LinkInPlace links) {
    stdfs::path disk = write_place(resolve(path), links);
    if (replaces_what_stands(disk)) {
        replace_what_stands(disk, (flags & O_APPEND) ? bytes_read_there(disk) + std::string(bytes) : std::string(bytes),
                            false);
        return;
    }
    before_change(FileChange::Create, disk, "open");
    int fd = ::open(disk.c_str(), flags | O_WRONLY | kInPlace, 0644);
    if (fd < 0) raise_errno(errno, "open " + disk.string());
    write_whole(fd, disk, bytes);
    if (::close(fd) != 0) raise_errno(errno, "close " + disk.string());
}

}  // namespace

std::vector<std::string> split_lines(std::string_view data, std::size_t max_line_bytes) {
    if (!data.empty() && data.back() == '\x1A') data.remove_suffix(1);
    std::vector<std::string> lines;
    // A line at a time, not a byte: a list's cache of thousands of rows is read at every start.
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t end = data.find('\r', at);
        const std::string_view bytes = data.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        std::string line;
        if (bytes.find('\0') == std::string_view::npos) {
            line.assign(bytes.substr(0, max_line_bytes));
        } else {
            for (char c : bytes) {
                if (c != '\0' && line.size() < max_line_bytes) line.push_back(c);
            }
        }
        lines.push_back(std::move(line));
        if (end == std::string_view::npos) break;
        at = end + 1;
        if (at < data.size() && data[at] == '\n') ++at;
    }
    return lines;
}

std::optional<std::string> read_bytes(std::string_view path) {
    stdfs::path disk = resolve(path);
    try {
        return read_disk_bytes(disk);
    } catch (const RuntimeError& e) {
        if (!no_file_there(e)) throw;
        // No file is there to read: the program's next write of it makes way for its file.
        note_place(disk, PlaceChange::NotRead);
        return std::nullopt;
    }
}

bool no_file_there(const RuntimeError& failure) {
    const int e = failure.system_error();
    return e == EISDIR || e == ENODEV || e == ENXIO || e == ELOOP;
}

std::optional<std::string> read_disk_bytes(const std::filesystem::path& disk) {
    // A pipe in the file's place is not even opened: a writer of another program's that waits on it
    // would go on into a reader that is gone at once.
    struct stat seen {};
    if (::stat(disk.c_str(), &seen) == 0 && !S_ISREG(seen.st_mode)) {
        raise_errno(S_ISDIR(seen.st_mode) ? EISDIR : ENODEV, "not a file: " + disk.string());
    }
    // Without waiting on a pipe put there since.
    int fd = ::open(disk.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        raise_errno(errno, "open " + disk.string());
    }
    // A device or a pipe (a link to a zero device, say) is no file: read as one it would never end.
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        int e = errno;
        ::close(fd);
        raise_errno(e, "read " + disk.string());
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        raise_errno(S_ISDIR(status.st_mode) ? EISDIR : ENODEV, "not a file: " + disk.string());
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int e = errno;
            ::close(fd);
            // The error number goes with it: a read the disk failed is no malformed file.
            raise_errno(e, "read " + disk.string());
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return data;
}

std::string bytes_read_there(const stdfs::path& disk, bool through_links) {
    struct stat status {};
    if ((through_links ? ::stat(disk.c_str(), &status) : ::lstat(disk.c_str(), &status)) != 0 ||
        !S_ISREG(status.st_mode)) {
        return {};
    }
    return read_disk_bytes(disk).value_or(std::string());
}

std::optional<std::string> read_own_bytes(std::string_view path) {
    stdfs::path disk = resolve(path);
    // Without following a link, and without waiting on a pipe put there.
    FileHandle file(::open(disk.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        if (errno != ELOOP) raise_errno(errno, "open " + disk.string());
        // A link: what it leads to is the user's, a file or not.
        struct stat led_to {};
        bool to_file = ::stat(disk.c_str(), &led_to) == 0 && S_ISREG(led_to.st_mode);
        if (to_file) {
            note_place(disk, PlaceChange::NotOwn);
        } else {
            note_if_no_file(disk);
        }
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) raise_errno(errno, "read " + disk.string());
    if (!S_ISREG(status.st_mode)) {
        note_place(disk, PlaceChange::NotRead);
        return std::nullopt;
    }
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) raise_errno(errno, "read " + disk.string());
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

std::optional<std::vector<std::string>> read_own_lines(std::string_view path) {
    auto data = read_own_bytes(path);
    if (!data) return std::nullopt;
    return split_lines(*data);
}

std::optional<std::vector<std::string>> read_lines(std::string_view path) {
    auto data = read_bytes(path);
    if (!data) return std::nullopt;
    return split_lines(*data);
}

std::string read_first_line(std::string_view path) {
    auto lines = read_lines(path);
    if (!lines || lines->empty()) return {};
    return (*lines)[0];
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string out;
    std::size_t total = 0;
    for (const auto& line : lines) total += line.size() + 2;
    out.reserve(total);
    for (const auto& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

void write_lines(std::string_view path, const std::vector<std::string>& lines, LinkInPlace links) {
    write_bytes(path, join_lines(lines), links);
}

void write_line(std::string_view path, std::string_view line) {
    std::string bytes(line);
    bytes += "\r\n";
    write_bytes(path, bytes);
}

void append_lines(std::string_view path, const std::vector<std::string>& lines) {
    write_with_flags(path, join_lines(lines), O_APPEND, LinkInPlace::Replace);
}

void write_bytes(std::string_view path, std::string_view bytes, LinkInPlace links) {
    write_with_flags(path, bytes, O_TRUNC, links);
}

void create_if_missing(std::string_view path) {
    if (file_exists(path)) return;
    try {
        write_bytes(path, "");
    } catch (const RuntimeError& e) {
        if (!e.file_system_fault()) throw;
    }
}

void write_lines_atomic(std::string_view path, const std::vector<std::string>& lines, unsigned mode,
                        Durability durability, LinkInPlace links) {
    write_bytes_atomic(path, join_lines(lines), mode, durability, links);
}

ItemReader::ItemReader(std::string data) : data_(std::move(data)) {
    if (!data_.empty() && data_.back() == '\x1A') data_.pop_back();
}

void ItemReader::end_line() {
    // At a CR (or LF): consume it and an LF after a CR.
    if (pos_ < data_.size() && data_[pos_] == '\r') {
        ++pos_;
        if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    } else if (pos_ < data_.size() && data_[pos_] == '\n') {
        ++pos_;
    }
}

std::string ItemReader::next() {
    if (at_end()) raise_error(err::kFileAnomaly, "input past end of file");
    while (pos_ < data_.size() && (data_[pos_] == ' ' || data_[pos_] == '\t')) ++pos_;
    std::string item;
    if (pos_ < data_.size() && data_[pos_] == '"') {
        ++pos_;
        while (pos_ < data_.size() && data_[pos_] != '"' && data_[pos_] != '\r') {
            if (data_[pos_] != '\0') item.push_back(data_[pos_]);
            ++pos_;
        }
        if (pos_ < data_.size() && data_[pos_] == '\r') {
            end_line();
            return item;
        }
        if (pos_ < data_.size()) ++pos_;  // closing quote
        while (pos_ < data_.size() && data_[pos_] == ' ') ++pos_;
        if (pos_ >= data_.size()) return item;
        if (data_[pos_] == '\r' || data_[pos_] == '\n') {
            end_line();
        } else {
            ++pos_;  // a comma, or any further character, ends the item and is consumed
        }
        return item;
    }
    while (pos_ < data_.size()) {
        char c = data_[pos_];
        if (c == ',' || c == ':') {
            ++pos_;
            break;
        }
        if (c == '\r' || c == '\n') {
            end_line();
            break;
        }
        if (c != '\0') item.push_back(c);
        ++pos_;
    }
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.pop_back();
    return item;
}

std::optional<std::vector<std::string>> read_items(std::string_view path) {
    auto data = read_bytes(path);
    if (!data) return std::nullopt;
    ItemReader reader(std::move(*data));
    std::vector<std::string> items;
    while (!reader.at_end()) items.push_back(reader.next());
    return items;
}

std::optional<std::string> read_record(std::string_view path, std::size_t record_length, std::size_t record) {
    auto data = read_bytes(path);
    if (!data) return std::nullopt;
    std::size_t offset = (record - 1) * record_length;
    if (offset >= data->size()) return std::nullopt;
    return data->substr(offset, record_length);
}

void write_record_field(std::string_view path, std::size_t record_length, std::size_t record,
                        std::size_t offset, std::string_view bytes) {
    stdfs::path disk = resolve(path);
    const std::size_t at = (record - 1) * record_length + offset;
    if (replaces_what_stands(disk)) {
        // The record as an open in place would leave it: a gap before it reads as zero bytes.
        std::string data = bytes_read_there(disk);
        if (data.size() < at + bytes.size()) data.resize(at + bytes.size(), '\0');
        data.replace(at, bytes.size(), bytes);
        replace_what_stands(disk, data, true);
        return;
    }
    before_change(FileChange::Create, disk, "open");
    int fd = ::open(disk.c_str(), O_RDWR | kInPlace, 0644);
    if (fd < 0) raise_errno(errno, "open " + disk.string());
    if (::lseek(fd, static_cast<off_t>(at), SEEK_SET) < 0) {
        int e = errno;
        ::close(fd);
        raise_errno(e, "seek " + disk.string());
    }
    write_whole(fd, disk, bytes);
    if (::close(fd) != 0) raise_errno(errno, "close " + disk.string());
}

void close_all_files() {}

}  // namespace tv::files
