#include "common/invisible_characters.h"

#include "common/utf8.h"

namespace tv {

namespace {

struct Range {
    char32_t first, last;
};

constexpr Range kInvisible[] = {
    {0x00AD, 0x00AD},  // soft hyphen
    {0x061C, 0x061C},  // Arabic letter mark
    {0x200B, 0x200F},  // zero-width space and joiners, left-to-right and right-to-left marks
    {0x202A, 0x202E},  // direction embeddings and overrides
    {0x2060, 0x2060},  // word joiner
    {0x2066, 0x2069},  // direction isolates
    {0xFEFF, 0xFEFF},  // byte-order mark
};

}  // namespace

bool shows_nothing(char32_t code) {
    for (const Range& r : kInvisible) {
        if (code >= r.first && code <= r.last) return true;
    }
    return false;
}

std::string without_invisible_characters(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = utf8_char_length(utf8.substr(i));
        if (n < 2 || !shows_nothing(utf8_code_point(utf8.substr(i), n))) out.append(utf8.substr(i, n > 0 ? n : 1));
        i += n > 0 ? n : 1;
    }
    return out;
}

}  // namespace tv
