#include "platform/typed_text.h"

#include <algorithm>
#include <array>

#include "common/sjis.h"
#include "common/utf8.h"

namespace tv::platform {

namespace {

struct LookAlike {
    char32_t first, last;
    const char* utf8;  // what stands for them, itself held by CP932
};

constexpr std::array<LookAlike, 11> kLookAlikes{{
    {0x00A0, 0x00A0, " "},        // no-break space
    {0x2000, 0x200A, " "},        // the typographic spaces
    {0x202F, 0x202F, " "},        // narrow no-break space
    {0x205F, 0x205F, " "},        // medium mathematical space
    {0x2011, 0x2013, "-"},        // non-breaking hyphen, figure dash, en dash
    {0x00B7, 0x00B7, "・"},       // middle dot
    {0x2022, 0x2022, "・"},       // bullet
    {0x00AD, 0x00AD, ""},         // soft hyphen
    {0x200B, 0x200D, ""},         // zero-width space and joiners
    {0x2060, 0x2060, ""},         // word joiner
    {0xFEFF, 0xFEFF, ""},         // byte-order mark
}};

const char* look_alike(char32_t code) {
    for (const LookAlike& l : kLookAlikes) {
        if (code >= l.first && code <= l.last) return l.utf8;
    }
    return nullptr;
}

}  // namespace

TypedText typed_text(std::string_view utf8) {
    std::string plain;
    plain.reserve(utf8.size());
    bool replaced = false;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = utf8_char_length(utf8.substr(i));
        if (n > 1) {
            if (const char* stand_in = look_alike(utf8_code_point(utf8.substr(i), n))) {
                plain += stand_in;
                replaced = true;
                i += n;
                continue;
            }
        }
        n = std::max<std::size_t>(n, 1);
        plain.append(utf8.substr(i, n));
        i += n;
    }
    if (auto exact = from_utf8(plain)) return {std::move(*exact), replaced, false};
    return {from_utf8_lossy(plain, "?"), true, true};
}

}  // namespace tv::platform
