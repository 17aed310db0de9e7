#include "books/export_charset.h"

#include <algorithm>

#include "common/charset_converter.h"
#include "common/invisible_characters.h"
#include "common/reading_cost.h"
#include "common/sjis.h"
#include "common/utf8.h"

namespace tv::books {

namespace {

struct ByteOrderMark {
    std::string_view mark;
    const char* charset;
};

constexpr ByteOrderMark kMarks[] = {
    {"\xEF\xBB\xBF", "UTF-8"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
};

bool high(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// Whether every character past ASCII is one that shows nothing, of three bytes in UTF-8: text copied
// from a web page (direction marks, joiners), which CP932 would read as a rare kanji and a kana. The
// two-byte ones (a soft hyphen, C2 AD) are also two CP932 half-width katakana ("ﾂｭ"), and are
// weighed as other text is.
bool only_invisible_past_ascii(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = std::max<std::size_t>(1, utf8_char_length(utf8.substr(i)));
        if (n == 2 || n > 3 || (n == 3 && !shows_nothing(utf8_code_point(utf8.substr(i), n)))) return false;
        i += n;
    }
    return true;
}

// Whether a file without a byte-order mark is UTF-8 rather than CP932. Many files read in both:
// half-width katakana in CP932 are often well-formed two-byte UTF-8 ("ﾕｷ" is D5 B7, UTF-8 for
// Armenian "շ"), UTF-8 Cyrillic and accented Latin read as CP932 half-width katakana and kanji
// ("Анна" as "ﾐ籍ｽﾐｽﾐｰ"), and level-2 kanji can be well-formed UTF-8 ("凜子" EA A3 8E 71 is
// U+A8CE and "q"). A reading that makes no word past ASCII (only signs and letters of an alphabet
// standing alone: CP932 "ﾂｰ" and "ﾃｭ" are UTF-8 "°" and "í") loses to one that makes words; else
// such a file is read the way that is likelier as names (common/reading_cost.h); where both are as
// likely, it is UTF-8 unless every byte past ASCII lies in A1-DF, the range where two-byte UTF-8
// and CP932 half-width katakana overlap. A file whose only characters past ASCII are direction
// marks and joiners is UTF-8.
bool reads_as_utf8(std::string_view bytes) {
    if (std::none_of(bytes.begin(), bytes.end(), high)) return false;
    if (!is_utf8(bytes)) return false;
    if (only_invisible_past_ascii(bytes)) return true;
    auto cp932 = charset_converter("CP932", "UTF-8").strict(bytes);
    if (!cp932) return true;
    bool utf8_words = has_word_past_ascii(bytes), cp932_words = has_word_past_ascii(*cp932);
    if (utf8_words != cp932_words) return utf8_words;
    std::int64_t utf8_cost = reading_cost(bytes, TextOrigin::Utf8Bytes);
    std::int64_t cp932_cost = reading_cost(*cp932, TextOrigin::Converted);
    if (utf8_cost != cp932_cost) return utf8_cost < cp932_cost;
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        auto b = static_cast<unsigned char>(c);
        return b >= 0x80 && (b < 0xA1 || b > 0xDF);
    });
}

// The file as text of the charset it was written in, before the test that it is text at all:
// UTF-8 (by its byte-order mark or by its reading) or CP932 as it stands.
struct Decoded {
    std::string text;
    bool utf8 = false;
};

std::optional<Decoded> decoded(std::string_view bytes) {
    for (const auto& [mark, charset] : kMarks) {
        if (bytes.substr(0, mark.size()) != mark) continue;
        auto utf8 = charset_converter(charset, "UTF-8").strict(bytes.substr(mark.size()));
        if (utf8) return Decoded{std::move(*utf8), true};
        // UTF-16 that does not convert is no text; a UTF-8 mark before other bytes is passed over.
        if (std::string_view(charset) != "UTF-8") return std::nullopt;
        bytes.remove_prefix(mark.size());
        break;
    }
    return Decoded{std::string(bytes), reads_as_utf8(bytes)};
}

}  // namespace

std::optional<std::string> exported_text(std::string_view bytes, std::string_view lost) {
    auto text = decoded(bytes);
    if (!text) return std::nullopt;
    // A control byte is one byte in UTF-8 and in CP932 alike, and never the second of a character.
    if (!text->text.empty() && text->text.back() == '\x1A') text->text.pop_back();
    for (char c : text->text) {
        if (is_control_byte(c) && c != '\r' && c != '\n' && c != '\t') return std::nullopt;
    }
    if (!text->utf8) return std::move(text->text);
    return from_utf8_lossy(without_invisible_characters(text->text), lost);
}

}  // namespace tv::books
