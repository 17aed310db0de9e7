#include "mail/parse/charset_shapes.h"

#include "common/charset_converter.h"
#include "common/sjis.h"
#include "common/utf8.h"

namespace tv::mail {

namespace {

// How long a character a byte begins (0: it begins none), and which bytes may continue one.
struct Shape {
    std::size_t (*length)(unsigned char);
    bool (*trail)(unsigned char);
};

// UTF-8 by the shape of its bytes (C0-FD announce a sequence), so that an over-long form or a
// code point past U+10FFFF counts as one broken character.
std::size_t utf8_length(unsigned char c) {
    if (c < 0x80) return 1;
    if (c < 0xC0 || c > 0xFD) return 0;
    return c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : c < 0xFC ? 5 : 6;
}

std::size_t euc_jp_length(unsigned char c) {
    if (c < 0x80) return 1;
    if (c == 0x8F) return 3;
    return c == 0x8E || (c >= 0xA1 && c <= 0xFE) ? 2 : 0;
}

constexpr Shape kUtf8Shape{utf8_length, [](unsigned char c) { return c >= 0x80 && c <= 0xBF; }};
constexpr Shape kEucJpShape{euc_jp_length, [](unsigned char c) { return c >= 0xA1 && c <= 0xFE; }};

// The bytes of the character at the start of `rest` that its charset could not read: its lead
// byte and the bytes after it that may continue it; the byte alone where it begins none.
std::size_t unread_length(std::string_view rest, const Shape& shape) {
    std::size_t length = shape.length(static_cast<unsigned char>(rest[0]));
    std::size_t n = 1;
    while (n < length && n < rest.size() && shape.trail(static_cast<unsigned char>(rest[n]))) ++n;
    return n;
}

// glibc's EUC-JP reads the bytes 0x80-0x9F but 0x8E and 0x8F as C1 controls, which no EUC-JP
// text holds: they are bytes it could not read.
void mark_c1_controls(CodeReading& r) {
    std::string& s = r.text;
    for (std::size_t i = s.find('\xC2'); i != std::string::npos; i = s.find('\xC2', i + 1)) {
        auto next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        if (next < 0x80 || next > 0x9F) continue;
        s.replace(i, 2, kUnread);
        ++r.unread;
        ++r.marks;
    }
}

bool in(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

// How many bytes the character at the start of `rest` takes where its shape is whole (not whether
// its code assigns it); 0 where it is not.
std::size_t whole_shape(std::string_view rest, JapaneseCode code) {
    auto at = [&](std::size_t i) { return i < rest.size() ? static_cast<unsigned char>(rest[i]) : 0; };
    unsigned char c = at(0);
    if (c < 0x80) return 1;
    switch (code) {
        case JapaneseCode::Utf8: return utf8_char_length(rest);
        case JapaneseCode::EucJp:
            if (c == 0x8E) return in(at(1), 0xA1, 0xDF) ? 2 : 0;
            if (c == 0x8F) return in(at(1), 0xA1, 0xFE) && in(at(2), 0xA1, 0xFE) ? 3 : 0;
            return in(c, 0xA1, 0xFE) && in(at(1), 0xA1, 0xFE) ? 2 : 0;
        case JapaneseCode::Cp932:
            if (in(c, 0xA1, 0xDF)) return 1;
            return is_lead_byte(c) && (in(at(1), 0x40, 0x7E) || in(at(1), 0x80, 0xFC)) ? 2 : 0;
    }
    return 0;
}

// How many characters of `bytes` the reading in `code` leaves unread by their shape alone, counted
// up to `limit`: a pair the code does not assign is not seen here, so the reading leaves at least
// as many. It tells without converting that a reading would reach its limit.
std::size_t unread_by_shape(std::string_view bytes, JapaneseCode code, std::size_t limit) {
    std::size_t unread = 0;
    for (std::size_t i = 0; i < bytes.size() && unread < limit;) {
        std::string_view rest = bytes.substr(i);
        if (std::size_t n = whole_shape(rest, code)) {
            i += n;
            continue;
        }
        ++unread;
        i += code == JapaneseCode::Utf8    ? unread_length(rest, kUtf8Shape)
             : code == JapaneseCode::EucJp ? unread_length(rest, kEucJpShape)
                                           : 1;
    }
    return unread;
}

}  // namespace

const char* iconv_name(JapaneseCode code) {
    switch (code) {
        case JapaneseCode::Utf8: return "UTF-8";
        case JapaneseCode::EucJp: return "EUC-JP-MS";
        case JapaneseCode::Cp932: return "CP932";
    }
    return "CP932";
}

CodeReading read_in(std::string_view bytes, JapaneseCode code, std::size_t limit) {
    CodeReading r;
    if (code == JapaneseCode::Utf8 && is_utf8(bytes)) {
        r.text = std::string(bytes);  // nothing to convert
        return r;
    }
    if (limit != kNoLimit && unread_by_shape(bytes, code, limit) >= limit) {
        r.whole = false;
        return r;
    }
    std::size_t unread_end = 0;  // where the UTF-8 character not read last met ends
    auto skip = [&](std::string_view rest) -> std::size_t {
        ++r.marks;
        auto at = static_cast<std::size_t>(rest.data() - bytes.data());
        if (at < unread_end) return 1;  // a further byte of that character
        if (++r.unread >= limit) {
            r.whole = false;
            return rest.size();
        }
        switch (code) {
            case JapaneseCode::Utf8:
                // A U+FFFD for each byte, as the conversion to CP932 writes a "?" for each.
                unread_end = at + unread_length(rest, kUtf8Shape);
                return 1;
            case JapaneseCode::EucJp:
                return unread_length(rest, kEucJpShape);
            case JapaneseCode::Cp932:
                // A lead byte takes only itself: the byte after it may begin the next character.
                return 1;
        }
        return 1;
    };
    r.text = charset_converter(iconv_name(code), "UTF-8").substituting(bytes, kUnread, skip);
    if (code == JapaneseCode::EucJp) mark_c1_controls(r);
    if (r.unread >= limit) r.whole = false;
    return r;
}

}  // namespace tv::mail
