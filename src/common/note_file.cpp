#include "common/note_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include "common/appended_lines.h"
#include "common/atomic_file.h"
#include "common/file_changes.h"
#include "common/file_handle.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "common/write_place.h"

namespace tv::files {

using namespace tv::literals;

namespace {

// What ends a last line that an addition finds without its end, or cannot see: a control byte, so
// that no reader takes the line for a name or an address.
constexpr char kUnseenEnd = '\x7F';

Note unreadable(int system_error) {
    Note note;
    note.state = Note::State::Unreadable;
    note.system_error = system_error;
    return note;
}

}  // namespace

Note read_note(std::string_view path, std::size_t max_bytes) {
    // O_NONBLOCK: a named pipe in its place must not hold the program up.
    FileHandle file(::open(resolve(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        return unreadable(errno);
    }
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return unreadable(errno);
    if (S_ISDIR(status.st_mode)) return unreadable(EISDIR);
    if (!S_ISREG(status.st_mode)) return unreadable(ENODEV);
    if (static_cast<std::uintmax_t>(status.st_size) > max_bytes) return unreadable(EFBIG);
    std::string data;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return unreadable(errno);
        }
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        // It grew while it was read.
        if (data.size() > max_bytes) return unreadable(EFBIG);
    }
    Note note;
    note.empty = data.empty();
    note.state = !data.empty() && (data.back() == '\r' || data.back() == '\n') ? Note::State::Whole : Note::State::Cut;
    note.lines = split_appended_lines(data);
    if (note.state == Note::State::Cut && !note.lines.empty()) note.lines.pop_back();
    // An editor that saves UTF-8 puts its byte order mark first; no CP932 text begins with those bytes.
    // A first line that held the mark alone is the editor's, not a line of the note.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (!note.lines.empty() && note.lines.front().starts_with(kByteOrderMark)) {
        note.lines.front().erase(0, kByteOrderMark.size());
        if (note.lines.front().empty()) note.lines.erase(note.lines.begin());
    }
    // A DEL alone is what an addition put down where it could not see whether the line before had its
    // end (append_to_note): that line had it, and the DEL holds nothing.
    std::erase(note.lines, std::string(1, kUnseenEnd));
    return note;
}

void write_note(std::string_view path, const std::vector<std::string>& lines) {
    if (lines.empty()) {
        remove_if_exists(path);
    } else {
        write_lines_atomic(path, lines);
    }
}

void append_to_note(std::string_view path, const std::vector<std::string>& lines) {
    std::filesystem::path disk = resolve(path);
    if (replaces_what_stands(disk)) {
        // A note of several names (a backup's hard link) was read as the note, and goes on with what
        // it holds in a file of its own; anything else was never read as one (its reader follows no
        // link), and the note begins anew in its place.
        std::string kept = bytes_read_there(disk, false);
        if (kept.size() > kMaxNoteBytes) raise_errno(EFBIG, "past its bound: " + std::string(path));
        if (!kept.empty() && kept.back() != '\r' && kept.back() != '\n') kept += std::string(1, kUnseenEnd) + "\r\n";
        replace_what_stands(disk, kept + join_lines(lines), true);
        return;
    }
    before_change(FileChange::Create, disk, "open");
    int fd = ::open(disk.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) raise_errno(errno, "not a note of the program's: " + std::string(path));
    FileHandle file(fd);
    struct stat status {};
    if (::fstat(fd, &status) != 0) raise_errno(errno, "stat " + disk.string());
    if (!S_ISREG(status.st_mode)) raise_errno(ENODEV, "not a note of the program's: " + std::string(path));
    if (static_cast<std::uintmax_t>(status.st_size) > kMaxNoteBytes) {
        raise_errno(EFBIG, "past its bound: " + std::string(path));
    }
    std::string bytes;
    if (status.st_size > 0) {
        char last = 0;
        bool ended = ::pread(fd, &last, 1, status.st_size - 1) == 1 && (last == '\r' || last == '\n');
        if (!ended) bytes = std::string(1, kUnseenEnd) + "\r\n";
    }
    bytes += join_lines(lines);
    write_whole(file.release(), disk, bytes);  // closes the file where it fails
    FileHandle written(fd);
    if (::fdatasync(fd) != 0) raise_errno(errno, "write " + disk.string());
    if (int e = written.close(); e != 0) raise_errno(e, "close " + disk.string());
}

std::string note_fault_words(const Note& note) {
    switch (note.state) {
        case Note::State::Missing:
        case Note::State::Whole: return {};
        case Note::State::Cut: return note.empty ? "中身がありません"_sj : "途中で切れています"_sj;
        case Note::State::Unreadable: break;
    }
    switch (note.system_error) {
        case EIO: return "ディスクの入出力エラー"_sj;
        case EACCES: case EPERM: return "読み取りが許可されていません"_sj;
        case EISDIR: return "同じ名前のフォルダがあります"_sj;
        case ELOOP: return "同じ名前のリンクがあります"_sj;
        case ENODEV: return "ファイルではありません"_sj;
        case EFBIG: return "大きすぎます"_sj;
        default: return std::generic_category().message(note.system_error);
    }
}

void take_back_from_note(std::string_view path, const std::vector<std::string>& lines) {
    std::filesystem::path disk = resolve(path);
    FileHandle file(::open(disk.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!file) raise_errno(errno, "not a note of the program's: " + std::string(path));
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) raise_errno(errno, "stat " + disk.string());
    if (!S_ISREG(status.st_mode)) raise_errno(ENODEV, "not a note of the program's: " + std::string(path));
    const std::string added = join_lines(lines);
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (added.empty() || size < added.size()) return;
    std::string tail(added.size(), '\0');
    const auto from = static_cast<off_t>(size - added.size());
    if (::pread(file.get(), tail.data(), tail.size(), from) != static_cast<ssize_t>(tail.size()) || tail != added) return;
    if (from == 0) {
        // Nothing was written down before them: the note goes, as a note of no line does (an empty
        // one would read as cut short).
        file.reset();
        remove_if_exists(path);
        return;
    }
    if (status.st_nlink > 1) {
        // A cut in place would cut the file's other names too (a backup's hard link): the note is
        // written anew without the lines. That needs room, which a full disk refuses (raised); a note
        // of one name is cut where it is, which frees room.
        std::optional<std::string> data = read_disk_bytes(disk);
        file.reset();
        if (!data || !data->ends_with(added)) return;
        data->resize(data->size() - added.size());
        replace_what_stands(disk, *data, true);
        return;
    }
    before_change(FileChange::Write, disk, "write");
    if (::ftruncate(file.get(), from) != 0 || ::fdatasync(file.get()) != 0) raise_errno(errno, "write " + disk.string());
    if (int e = file.close(); e != 0) raise_errno(e, "close " + disk.string());
}

}  // namespace tv::files
