// A text file that grows by whole lines appended to it, so that each step of a long task costs the
// bytes of its own line, not a rewrite of the file. The program ends each line with CR LF; a file
// edited by hand may end its lines with LF alone, or CR alone, and those end lines here too. A kill
// can cut the last line short: readers leave it out, and the next append takes it away before it
// writes. A last line without its end that the file's own rule finds whole (an editor may strip the
// last line end) stays: the next append ends it first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/atomic_file.h"

namespace tv::files {

// Whether the last line of a file, which has no line end, is whole all the same; `before` is the
// data before it.
using WholeLineTest = std::function<bool(std::string_view before, std::string_view line)>;

// The length of the data's whole lines: up to the last line end (CR LF, CR or LF), and the last line
// too where it has no end but `whole` finds it whole. A trailing Ctrl-Z, which ends the data, is
// left out.
std::size_t whole_lines_length(std::string_view data, const WholeLineTest& whole);

// The lines of such data: CR LF, CR or LF ends a line; NUL bytes are dropped, and a line is cut at
// the line reader's limit.
std::vector<std::string> split_appended_lines(std::string_view data);

// Appends `line` and CR LF to the file, creating it with permission `mode` when missing. A last line
// cut short is removed first; a last line that `whole` finds whole is ended with CR LF first. Never
// through a symbolic link, into a pipe or into a file of several names: the program's file takes the
// place of what stands there (write_place.h), with the whole lines of a file of several names (a
// backup's hard link) before the new one, and beginning with the new line in place of anything else.
void append_whole_line(std::string_view path, std::string_view line, unsigned mode, Durability durability,
                       const WholeLineTest& whole);

// The file's length now, where a line appended next begins; nullopt where there is no file. Where
// an append replaces what stands there (write_place.h), the length of what it keeps of it.
std::optional<std::uintmax_t> appended_length(std::string_view path);
// Takes back what was appended to the file since it had `length` bytes, or removes it where it did
// not exist then (nullopt). A file of one name is cut where it is, which frees room, so a full disk
// does not stop it; a file of several names (a backup's hard link made since) is written anew
// without it, its other names untouched, which needs room. A link or a pipe in its place is left as
// it is: it was never appended to.
void take_back_appended(std::string_view path, std::optional<std::uintmax_t> length);

// Whether lines can be appended to the file now: it opens for writing (a link in its place does not)
// or, where it does not exist, its folder takes a new file. A disk that fills is only met by the append itself.
bool can_append(std::string_view path);

// Whether the folder of the file takes a new file now: what a whole-file write of it needs beside it
// (a link in its place is replaced there, not followed).
bool folder_takes_new_file(std::string_view path);

}  // namespace tv::files
