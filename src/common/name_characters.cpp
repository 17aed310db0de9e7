/*
 * Turns a UTF-8 name into CP932 one character at a time. ASCII bytes pass unchanged, and other
 * characters convert through from_utf8. A character that would convert to a single ASCII byte is
 * first swapped for a full-width form found by searching. A single character without a reading
 * makes the whole name nullopt.
 */
#include "common/name_characters.h"

#include <glib.h>

#include "common/sjis.h"
#include "common/utf8.h"

namespace tv {

bool written_as_other_ascii(std::string_view c) {
    // A single byte is ASCII itself, so it cannot be written as another ASCII byte.
    if (c.size() < 2) return false;
    std::optional<std::string> cp932 = from_utf8(c);
    return cp932 && cp932->size() == 1 && static_cast<unsigned char>((*cp932)[0]) < 0x80;
}

std::optional<std::string> full_width_form(std::string_view c) {
    std::size_t length = utf8_char_length(c);
    if (length == 0) return std::nullopt;
    char32_t code = utf8_code_point(c, length);
    // Scans the full-width block for a character whose compatibility decomposition is exactly
    // `code`, taking the first that CP932 can also hold.
    for (gunichar wide = 0xFF01; wide <= 0xFFEE; ++wide) {
        gunichar decomposed[4];
        if (g_unichar_fully_decompose(wide, TRUE, decomposed, 4) != 1 || decomposed[0] != code) continue;
        char utf8[8];
        std::string form(utf8, static_cast<std::size_t>(g_unichar_to_utf8(wide, utf8)));
        if (from_utf8(form)) return form;
    }
    return std::nullopt;
}

std::optional<std::string> name_character(std::string_view c) {
    if (c.empty() || utf8_char_length(c) != c.size()) return std::nullopt;
    std::optional<std::string> form = written_as_other_ascii(c) ? full_width_form(c) : std::string(c);
    std::optional<std::string> cp932 = form ? from_utf8(*form) : std::nullopt;
    if (!cp932 || cp932->empty()) return std::nullopt;
    return cp932;
}

std::optional<std::string> cp932_name(std::string_view utf8) {
    std::string name;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = utf8_char_length(utf8.substr(i));
        if (length == 0) return std::nullopt;
        if (length == 1) {
            name += utf8[i];
        } else if (std::optional<std::string> c = name_character(utf8.substr(i, length))) {
            name += *c;
        } else {
            return std::nullopt;
        }
        i += length;
    }
    return name;
}

}  // namespace tv
