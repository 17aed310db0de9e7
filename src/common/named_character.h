// How a message names a character that a box or a path cannot take: by its code, and shown where it
// stands in its text, so that the user finds it also where it looks like another or shows nothing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tv {

// "U+301C".
std::string code_name(char32_t code);

// One line of the CP932 `text`: the character at bytes [at, at + length) in 【】, with the part
// [begin, end) around it, at most `around` bytes of it on either side and "…" where it is cut.
// Control bytes are left out. `shown_at` gets where the character stands in the line.
std::string bracketed(std::string_view text, std::size_t begin, std::size_t end, std::size_t at, std::size_t length,
                      std::size_t around, std::size_t* shown_at = nullptr);

}  // namespace tv
