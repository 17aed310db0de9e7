// Reading and writing the system's text files (CP932, CR LF).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/atomic_file.h"
#include "common/errors.h"

namespace tv::files {

// Longest line a reader takes; the rest of a longer line is dropped without an error.
constexpr std::size_t kMaxLineBytes = 32767;

// Splits file data into lines: CR ends a line and an LF right after it is skipped; a lone LF stays
// in the line; NUL bytes are dropped; a Ctrl-Z as the last byte ends the data. Data that ends with
// a line end gives no extra empty line. A line is cut at `max_line_bytes`.
std::vector<std::string> split_lines(std::string_view data, std::size_t max_line_bytes = kMaxLineBytes);

// Whole file bytes; nullopt when no file is there: none, or what stands in its place (a link
// followed) is a folder, a pipe or a device, which is noted for the telling (write_place.h) and
// given way to by the next write of the program's file there. Read failures raise a runtime error.
std::optional<std::string> read_bytes(std::string_view path);
// The same for a file named by its disk path, but that a folder, a device or a pipe in its place
// raises (EISDIR, ENODEV): a file the user chose is told as not read.
std::optional<std::string> read_disk_bytes(const std::filesystem::path& disk);
// Whether a read of read_disk_bytes failed because no file stands there: a folder, a device, a pipe,
// a socket, a loop of links.
bool no_file_there(const RuntimeError& failure);

// What the program's readers read at `disk` where the program's file is to take the place of what
// stands there (write_place.h): the bytes of the plain file there (whatever its count of names), or
// where a link leads for a reader that follows links (`through_links`), else none. What an append or
// a record written there keeps of the file begins with them.
std::string bytes_read_there(const std::filesystem::path& disk, bool through_links = true);

// A note or log of the program's own (names of mails, steps to finish, addresses answered: what it
// acts on): read where it is a plain file, no link followed. A file of several names is read as any
// (after a backup made with hard links its bytes are the program's own; a write then replaces it). A
// symbolic link, a pipe, a device or a folder in its place is none of the program's, and is read as
// none, its content untouched; the place is noted for the telling (write_place.h). nullopt for that
// and for no file; read failures raise as read_bytes.
std::optional<std::string> read_own_bytes(std::string_view path);
std::optional<std::vector<std::string>> read_own_lines(std::string_view path);

// Lines of a file; nullopt as read_bytes.
std::optional<std::vector<std::string>> read_lines(std::string_view path);

// First line of a file (empty for an empty or missing file).
std::string read_first_line(std::string_view path);

// Creates or empties the file and writes each line followed by CR LF. What a link (or a pipe, a
// device) in the file's place becomes is `links`' rule (write_place.h): a write here never goes
// through one.
void write_lines(std::string_view path, const std::vector<std::string>& lines,
                 LinkInPlace links = LinkInPlace::Replace);
void write_line(std::string_view path, std::string_view line);
// Appends each line followed by CR LF, creating the file when missing. The file that takes a link's
// place begins with what the program read through the link.
void append_lines(std::string_view path, const std::vector<std::string>& lines);
// Writes raw bytes, creating or emptying the file.
void write_bytes(std::string_view path, std::string_view bytes, LinkInPlace links = LinkInPlace::Replace);
// Creates an empty file where none is. A disk that refuses or fails it leaves none, and raises
// nothing: what reads the file takes its default.
void create_if_missing(std::string_view path);

// write_bytes_atomic for lines, each followed by CR LF.
void write_lines_atomic(std::string_view path, const std::vector<std::string>& lines, unsigned mode = 0644,
                        Durability durability = Durability::Synced, LinkInPlace links = LinkInPlace::Replace);

// Joins lines with CR LF after each.
std::string join_lines(const std::vector<std::string>& lines);

// Comma-separated item input. Leading blanks are skipped; a quoted item runs to the next double
// quote (commas, colons and blanks kept) and then to the following comma or line end; an unquoted
// item ends at a comma, an ASCII colon or the line end and loses its trailing blanks; a CR ends an
// item even inside quotes (an LF after it is consumed); an empty line is one empty item. Asking for
// an item when no byte is left raises error 54.
class ItemReader {
public:
    explicit ItemReader(std::string data);
    bool at_end() const { return pos_ >= data_.size(); }
    std::string next();

private:
    void end_line();
    std::string data_;
    std::size_t pos_ = 0;
};

// Every item of a file (nullopt when missing).
std::optional<std::vector<std::string>> read_items(std::string_view path);

// Fixed-length records, read and written in place. Record numbers start at 1.
// Reading a record the file does not reach gives nullopt; a partly present record gives its bytes.
std::optional<std::string> read_record(std::string_view path, std::size_t record_length, std::size_t record);
// Writes `bytes` at `offset` within the record, creating the file when missing; bytes around it
// stay as they are. A link in the file's place is replaced by the program's file, which holds what
// the program read through the link, with the record written into it.
void write_record_field(std::string_view path, std::size_t record_length, std::size_t record,
                        std::size_t offset, std::string_view bytes);

// Closes every file the program holds open. Files are opened and closed within each operation,
// so this only has work when an operation was interrupted by an error.
void close_all_files();

}  // namespace tv::files
