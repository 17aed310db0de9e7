// A text file that grows by whole lines appended to it, so that each step of a long task costs the
// bytes of its own line, not a rewrite of the file. A kill can cut the last line short: readers
// leave it out, and the next append takes it away before it writes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/atomic_file.h"

namespace tv::files {

// The length of the data's whole lines: up to the last CR and the LF right after it (a trailing
// Ctrl-Z, which ends the data, left out). Lone LFs end no line, as the line reader reads them.
std::size_t whole_lines_length(std::string_view data);

// The whole lines of the file, as the line reader splits them; a last line without its end is left
// out. nullopt when the file does not exist.
std::optional<std::vector<std::string>> read_whole_lines(std::string_view path);

// Appends `line` and CR LF to the file, creating it with permission `mode` when missing; a last
// line cut short is removed first. Synced: on the disk before the call returns.
void append_whole_line(std::string_view path, std::string_view line, unsigned mode, Durability durability);

}  // namespace tv::files
