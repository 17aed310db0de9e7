#include "books/quoted_printable_value.h"

#include <gmime/gmime.h>

#include <optional>
#include <vector>

#include "books/export_charset.h"
#include "common/charset_converter.h"
#include "common/invisible_characters.h"
#include "common/sjis.h"

namespace tv::books {

namespace {

std::string decoded_bytes(std::string_view value) {
    std::vector<unsigned char> out(value.size() + 1);
    int state = 0;
    guint32 save = 0;
    std::size_t n = g_mime_encoding_quoted_decode_step(reinterpret_cast<const unsigned char*>(value.data()),
                                                       value.size(), out.data(), &state, &save);
    return std::string(reinterpret_cast<const char*>(out.data()), n);
}

// A control character as a blank, a line break (CR LF too) as one: in UTF-8, CP932 and the charsets
// that agree with ASCII, each is one byte, never part of another character.
std::string controls_as_blanks(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += is_control_byte(text[i]) ? ' ' : text[i];
    }
    return out;
}

// The bytes as UTF-8, read as the charset `charset` names; nullopt where it names none iconv knows,
// or the bytes are not of it.
std::optional<std::string> named_reading(std::string_view bytes, std::string_view charset) {
    if (charset.empty()) return std::nullopt;
    static const bool gmime_ready = [] {
        g_mime_init();  // GMime's table of charset names
        return true;
    }();
    (void)gmime_ready;
    const char* iconv_name = g_mime_charset_iconv_name(std::string(charset).c_str());
    if (!iconv_name) return std::nullopt;
    return charset_converter(iconv_name, "UTF-8").strict(bytes);
}

}  // namespace

std::string quoted_printable_text(std::string_view value, std::string_view charset, std::string_view lost) {
    std::string bytes = decoded_bytes(value);
    if (auto utf8 = named_reading(bytes, charset)) {
        return from_utf8_lossy(without_invisible_characters(controls_as_blanks(*utf8)), lost);
    }
    // Without control bytes the bytes are text in every reading.
    return exported_text(controls_as_blanks(bytes), lost).value_or(std::string());
}

}  // namespace tv::books
