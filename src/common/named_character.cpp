/*
 * Builds what a message shows for one character: its code name, and an excerpt with the character
 * in brackets, cut to whole characters on either side.
 */
#include "common/named_character.h"

#include <algorithm>
#include <cstdio>

#include "common/sjis.h"

namespace tv {

using namespace tv::literals;

std::string code_name(char32_t code) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
    return name;
}

std::string bracketed(std::string_view text, std::size_t begin, std::size_t end, std::size_t at, std::size_t length,
                      std::size_t around, std::size_t* shown_at) {
    std::size_t from = std::min(begin, at);
    while (at - from > around) from += char_length(text, from);
    std::size_t after_at = at + length;
    end = std::max(end, after_at);
    std::string after = left_whole_chars(text.substr(after_at, end - after_at), around);
    std::string shown = (from > begin ? "…"_sj : "") + without_control_bytes(text.substr(from, at - from)) + "【"_sj;
    if (shown_at) *shown_at = shown.size();
    return shown + without_control_bytes(text.substr(at, length)) + "】"_sj + without_control_bytes(after) +
           (after_at + after.size() < end ? "…"_sj : "");
}

}  // namespace tv
