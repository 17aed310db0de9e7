#include "platform/typed_text.h"

#include <array>
#include <optional>

#include "common/invisible_characters.h"
#include "common/sjis.h"
#include "common/utf8.h"

namespace tv::platform {

namespace {

struct LookAlike {
    char32_t first, last;
    const char* utf8;  // what stands for them, itself held by CP932
};

constexpr std::array<LookAlike, 7> kLookAlikes{{
    {0x00A0, 0x00A0, " "},   // no-break space
    {0x2000, 0x200A, " "},   // the typographic spaces
    {0x202F, 0x202F, " "},   // narrow no-break space
    {0x205F, 0x205F, " "},   // medium mathematical space
    {0x2011, 0x2013, "-"},   // non-breaking hyphen, figure dash, en dash
    {0x00B7, 0x00B7, "・"},  // middle dot
    {0x2022, 0x2022, "・"},  // bullet
}};

// What stands for the character: its look-alike, nothing for one that shows nothing, else null.
const char* look_alike(char32_t code) {
    if (shows_nothing(code)) return "";
    for (const LookAlike& l : kLookAlikes) {
        if (code >= l.first && code <= l.last) return l.utf8;
    }
    return nullptr;
}

void put_stand_in(TypedText& out, std::string_view cp932, char32_t code) {
    out.replaced = true;
    if (cp932.empty()) return;
    out.stand_ins.push_back({out.cp932.size(), cp932.size(), code});
    out.cp932 += cp932;
}

// Text without look-alikes: in one piece where CP932 holds all of it, as it always does for what
// is typed; else character by character, a "?" for each CP932 lacks and for each byte that is no
// UTF-8.
void put_converted(TypedText& out, std::string_view utf8) {
    if (auto exact = from_utf8(utf8)) {
        out.cp932 += *exact;
        return;
    }
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = utf8_char_length(utf8.substr(i));
        if (n == 0) {
            put_stand_in(out, "?", 0xFFFD);
            out.lost = true;
            ++i;
            continue;
        }
        if (n == 1) {
            out.cp932 += utf8[i];
        } else if (auto one = from_utf8(utf8.substr(i, n))) {
            out.cp932 += *one;
        } else {
            put_stand_in(out, "?", utf8_code_point(utf8.substr(i), n));
            out.lost = true;
        }
        i += n;
    }
}

}  // namespace

TypedText typed_text(std::string_view utf8) {
    TypedText out;
    out.cp932.reserve(utf8.size());
    std::size_t plain_from = 0;  // the text since the last look-alike
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = utf8_char_length(utf8.substr(i));
        if (n > 1) {
            char32_t code = utf8_code_point(utf8.substr(i), n);
            if (const char* stand_in = look_alike(code)) {
                put_converted(out, utf8.substr(plain_from, i - plain_from));
                put_stand_in(out, sj(stand_in), code);
                i += n;
                plain_from = i;
                continue;
            }
        }
        i += n > 0 ? n : 1;
    }
    put_converted(out, utf8.substr(plain_from));
    return out;
}

}  // namespace tv::platform
