// A name the program reads back from a file (a note, the answering log, a parse result, a receive
// note) and then opens, deletes or makes a folder from: only a bare name of the folder it speaks of,
// as that folder's listing gives one, is such a name. Whatever else a file holds names nothing.
#pragma once

#include <string_view>

namespace tv::files {

// Whether `name` is a name the listing of a folder gives: something, at most 255 bytes, no "\" or "/"
// (CP932-aware), not beginning with "." (no listing gives a dot-file, and ".", ".." and "...txt" are
// among them), no control byte, no lead byte without its trail byte.
bool is_listed_name(std::string_view name);

// Whether `line`, trimmed, is a bare file name of the folder a note speaks of: a listed name without
// ":" (a drive, a marker). Nothing else a note holds may name a file to open, send or delete.
bool is_bare_name(std::string_view line);

}  // namespace tv::files
