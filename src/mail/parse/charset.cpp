#include "mail/parse/charset.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/charset_converter.h"
#include "common/reading_cost.h"
#include "common/utf8.h"
#include "common/iso2022jp.h"
#include "common/sjis.h"

namespace tv::mail {

namespace {

struct Alias {
    std::string_view label;
    CharsetFamily family;
};

// Labels seen in Japanese mail, by the decoder that reads them as Windows writes them.
constexpr std::array<Alias, 32> kAliases{{
    {"iso-2022-jp", CharsetFamily::Jis},      {"csiso2022jp", CharsetFamily::Jis},
    {"iso-2022-jp-1", CharsetFamily::Jis},    {"iso-2022-jp-3", CharsetFamily::Jis},
    {"iso-2022-jp-ms", CharsetFamily::Jis},   {"cp50220", CharsetFamily::Jis},
    {"cp50221", CharsetFamily::Jis},          {"cp50222", CharsetFamily::Jis},
    {"shift_jis", CharsetFamily::Cp932},      {"shift-jis", CharsetFamily::Cp932},
    {"sjis", CharsetFamily::Cp932},           {"x-sjis", CharsetFamily::Cp932},
    {"ms_kanji", CharsetFamily::Cp932},       {"csshiftjis", CharsetFamily::Cp932},
    {"windows-31j", CharsetFamily::Cp932},    {"cswindows31j", CharsetFamily::Cp932},
    {"cp932", CharsetFamily::Cp932},          {"ms932", CharsetFamily::Cp932},
    {"x-ms-cp932", CharsetFamily::Cp932},     {"euc-jp", CharsetFamily::EucJp},
    {"x-euc-jp", CharsetFamily::EucJp},       {"eucjp", CharsetFamily::EucJp},
    {"euc-jp-ms", CharsetFamily::EucJp},      {"cseucpkdfmtjapanese", CharsetFamily::EucJp},
    {"utf-8", CharsetFamily::Utf8},           {"utf8", CharsetFamily::Utf8},
    {"", CharsetFamily::Unlabelled},          {"us-ascii", CharsetFamily::Unlabelled},
    {"ascii", CharsetFamily::Unlabelled},     {"unknown-8bit", CharsetFamily::Unlabelled},
    {"x-unknown", CharsetFamily::Unlabelled}, {"x-user-defined", CharsetFamily::Unlabelled},
}};

constexpr const char* kCp932 = "CP932";
constexpr const char* kEucJp = "EUC-JP-MS";

std::string normalise_label(std::string_view label) {
    std::size_t begin = 0, end = label.size();
    auto strip = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    while (begin < end && strip(label[begin])) ++begin;
    while (end > begin && strip(label[end - 1])) --end;
    std::string out(label.substr(begin, end - begin));
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// A text in `from` as UTF-8. Strict: nothing at the first byte that does not fit.
bool strict_utf8(std::string_view in, const char* from, std::string& out) {
    auto converted = charset_converter(from, "UTF-8").strict(in);
    if (!converted) return false;
    out = std::move(*converted);
    return true;
}

// Lossy: a byte that does not fit becomes U+FFFD and the conversion goes on after it; a charset
// iconv does not know is read as CP932.
std::string lossy_utf8(std::string_view in, const char* from) {
    CharsetConverter& converter = charset_converter(from, "UTF-8");
    return (converter.available() ? converter : charset_converter(kCp932, "UTF-8")).substituting(in, "\xEF\xBF\xBD");
}

bool valid_utf8(std::string_view s) { return is_utf8(s); }

constexpr std::string_view kUnread = "\xEF\xBF\xBD";  // U+FFFD

// How a charset of characters of more than one byte is built: how long a character each byte
// begins, and which bytes may continue one. Where a text does not fit its label, a lead byte
// followed by bytes that may continue it, or by the end of the text, is a character that was cut
// or broken where the text was written; any other byte that does not fit is one no character
// begins with there, which is what text in another charset shows (UTF-8 reads CP932 lead bytes
// and EUC-JP bytes as continuation bytes standing alone).
struct Shape {
    const char* charset;                    // as iconv names it
    std::size_t (*length)(unsigned char);   // of the character a byte begins; 0: it begins none
    bool (*trail)(unsigned char);
    // UTF-8 gives a U+FFFD for each byte of a broken character, as the conversion to CP932 gives a
    // "?" for each; the double-byte charsets one for the character, so that its second byte is
    // not read as a character of its own.
    bool unread_per_byte;
    // glibc's EUC-JP reads the bytes 0x80-0x9F but 0x8E and 0x8F as C1 controls, which no EUC-JP
    // text holds: there they are bytes that do not fit.
    bool c1_unread;
};

// UTF-8 by the shape of its bytes (C0-FD announce a sequence), so that an over-long form or a
// code point past U+10FFFF counts as a broken character.
std::size_t utf8_shape_length(unsigned char c) {
    if (c < 0x80) return 1;
    if (c < 0xC0 || c > 0xFD) return 0;
    return c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : c < 0xFC ? 5 : 6;
}

std::size_t cp932_length(unsigned char c) {
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) return 1;
    return is_lead_byte(c) ? 2 : 0;
}

std::size_t euc_jp_length(unsigned char c) {
    if (c < 0x80) return 1;
    if (c == 0x8F) return 3;
    return c == 0x8E || (c >= 0xA1 && c <= 0xFE) ? 2 : 0;
}

constexpr Shape kUtf8Shape{"UTF-8", utf8_shape_length, [](unsigned char c) { return c >= 0x80 && c <= 0xBF; },
                           true, false};
constexpr Shape kCp932Shape{kCp932, cp932_length,
                            [](unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); },
                            false, false};
constexpr Shape kEucJpShape{kEucJp, euc_jp_length, [](unsigned char c) { return c >= 0xA1 && c <= 0xFE; }, false,
                            true};

// Whether UTF-8 text holds a C1 control (U+0080-U+009F).
bool holds_c1_control(std::string_view utf8) {
    for (std::size_t i = utf8.find('\xC2'); i != std::string_view::npos; i = utf8.find('\xC2', i + 1)) {
        auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if (next >= 0x80 && next <= 0x9F) return true;
    }
    return false;
}

// A text read by its label with U+FFFD for what does not fit, and how much did not.
struct LabelReading {
    std::string text;
    std::size_t read = 0;    // characters past ASCII read
    std::size_t broken = 0;  // cut or broken characters
    std::size_t stray = 0;   // bytes no character begins with where they stand
    std::size_t ascii = 0;   // bytes of ASCII
};

bool high(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// The bytes of the broken character at the start of `rest`: its lead byte and the bytes after it
// that may continue it; 0 where `rest` begins with a byte that begins no character or with a lead
// byte that nothing continues but the end of the text.
std::size_t broken_length(std::string_view rest, const Shape& shape) {
    std::size_t length = shape.length(static_cast<unsigned char>(rest[0]));
    if (length < 2) return 0;
    std::size_t n = 1;
    while (n < length && n < rest.size() && shape.trail(static_cast<unsigned char>(rest[n]))) ++n;
    return n > 1 || rest.size() == 1 ? n : 0;
}

// The text read by its label, as far as it may fit: the reading ends at the first byte that begins
// nothing (then `stray` is 1 and the text cut there), which keeps a long text of another charset
// from being converted to no purpose.
LabelReading read_by_label(std::string_view in, const Shape& shape) {
    LabelReading r;
    std::size_t substitutes = 0;
    std::size_t broken_end = 0;  // where the broken character last met ends
    r.text = charset_converter(shape.charset, "UTF-8").substituting(in, kUnread, [&](std::string_view rest) {
        ++substitutes;
        std::size_t at = static_cast<std::size_t>(rest.data() - in.data());
        if (at < broken_end) return std::size_t{1};  // a byte of the broken character before
        std::size_t broken = broken_length(rest, shape);
        if (broken == 0) {
            ++r.stray;
            return rest.size();
        }
        ++r.broken;
        broken_end = at + broken;
        return shape.unread_per_byte ? std::size_t{1} : broken;
    });
    if (shape.c1_unread && holds_c1_control(r.text)) ++r.stray;
    r.ascii = in.size() - static_cast<std::size_t>(std::count_if(in.begin(), in.end(), high));
    auto characters = static_cast<std::size_t>(
        std::count_if(r.text.begin(), r.text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xC0; }));
    r.read = characters - std::min(characters, substitutes);
    return r;
}

// Whether nearly all 8-bit bytes form UTF-8 sequences (nine in ten): UTF-8 with a few broken
// bytes, which the lenient double-byte charsets would otherwise read as a garble.
bool mostly_utf8(std::string_view s) {
    std::size_t high = 0, in_sequences = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (static_cast<unsigned char>(s[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = utf8_char_length(s.substr(i));
        if (length == 0) {
            ++high;
            ++i;
            continue;
        }
        high += length;
        in_sequences += length;
        i += length;
    }
    return high > 0 && in_sequences * 10 >= high * 9;
}

// Whether a text fits the label it was read by but for a few bytes: every byte that does not fit
// is one of a cut or broken character (none begins nothing where it stands), and there are no more
// of those than one for every eight characters past ASCII read, and one more where anything at all
// reads. A word with its last character cut fits; a text of another charset seldom does, and a
// text of nothing but a broken character (CP932 "焙" is UTF-8 cut short) never.
bool fits_but_for_a_few(const LabelReading& r) {
    std::size_t allowed = r.read / 8 + (r.read + r.ascii > 0 ? 1 : 0);
    return r.stray == 0 && r.broken <= allowed;
}

// Text as EUC-JP, strictly, and only where that reading holds no C1 control (U+0080-U+009F):
// glibc's EUC-JP reads every byte 0x80-0x9F as one, so CP932 text, whose lead bytes mostly lie
// there, would pass for EUC-JP. Real EUC-JP text holds none (0x8E and 0x8F lead kana and
// JIS X 0212 characters, no controls).
bool euc_jp_utf8(std::string_view in, std::string& out) {
    return strict_utf8(in, kEucJp, out) && !holds_c1_control(out);
}

// The iconv name GMime gives `name`, where iconv reads it; else null.
const char* iconv_reading(const std::string& name) {
    const char* iconv_name = g_mime_charset_iconv_name(name.c_str());
    return iconv_name && charset_converter(iconv_name, "UTF-8").available() ? iconv_name : nullptr;
}

// The readings of unlabelled text, with how much likelier than the others each is in bits before
// its text is weighed: UTF-8 is what mailers write today, and the bytes of other charsets seldom
// form UTF-8 sequences. UTF-8 that fits but for a few bytes, or of which nine in ten bytes past
// ASCII read, is read as UTF-8, each byte that does not fit U+FFFD.
struct Reading {
    std::optional<std::string> (*read)(std::string_view);
    int odds;
};

std::optional<std::string> read_utf8(std::string_view in) {
    if (valid_utf8(in)) return std::string(in);
    if (mostly_utf8(in)) return lossy_utf8(in, "UTF-8");
    LabelReading r = read_by_label(in, kUtf8Shape);
    if (fits_but_for_a_few(r)) return std::move(r.text);
    return std::nullopt;
}

std::optional<std::string> read_euc_jp(std::string_view in) {
    std::string out;
    if (!euc_jp_utf8(in, out)) return std::nullopt;
    return out;
}

std::optional<std::string> read_cp932(std::string_view in) {
    std::string out;
    if (!strict_utf8(in, kCp932, out)) return std::nullopt;
    return out;
}

constexpr Reading kReadings[] = {{read_utf8, 4}, {read_euc_jp, 0}, {read_cp932, 0}};

// How much of a text its readings are weighed on: a long text is told by its head, up to the first
// place after 16 KiB of bytes past ASCII where each charset begins a character (after a byte below
// 0x40, which is no charset's second byte).
std::size_t weighed_length(std::string_view bytes) {
    constexpr std::size_t kWeighedHighBytes = 16 * 1024;
    std::size_t high = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80) {
            ++high;
        } else if (c < 0x40 && high >= kWeighedHighBytes) {
            return i + 1;
        }
    }
    return bytes.size();
}

// ESC $ @, ESC $ B, ESC $ ( and ESC ( I: the escapes only ISO-2022 text holds.
bool has_jis_escape(std::string_view s) {
    for (std::size_t i = s.find('\x1b'); i != std::string_view::npos; i = s.find('\x1b', i + 1)) {
        if (i + 2 >= s.size()) break;
        if ((s[i + 1] == '$' && (s[i + 2] == '@' || s[i + 2] == 'B' || s[i + 2] == '(')) ||
            (s[i + 1] == '(' && s[i + 2] == 'I')) {
            return true;
        }
    }
    return false;
}

// Where an ISO-2022-JP run that begins at `at` (an ESC) ends: after its return to ASCII, else at
// the line end that returns it there, else at the end of the text.
std::size_t jis_run_end(std::string_view s, std::size_t at) {
    for (std::size_t i = at + 1; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') return i;
        std::string_view escape = s.substr(i, 3);
        if (escape == "\x1b(B" || escape == "\x1b(J") return i + 3;
    }
    return s.size();
}

bool opens_jis_run(std::string_view s, std::size_t at) {
    std::string_view escape = s.substr(at, 3);
    return escape == "\x1b$B" || escape == "\x1b$@" || escape == "\x1b(I" || escape == "\x1b$(";
}

}  // namespace

std::string guess_japanese(std::string_view bytes, const char* fallback) {
    if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return std::string(bytes);
    }
    // The readings of the text's head, the likeliest first (on a tie, in the order of kReadings);
    // the first that reads the whole text wins. A reading alone needs no weighing.
    std::string_view head = bytes.substr(0, weighed_length(bytes));
    struct Weighed {
        const Reading* reading;
        std::int64_t cost;
        std::string text;
    };
    std::vector<Weighed> weighed;
    for (const Reading& reading : kReadings) {
        if (auto text = reading.read(head)) weighed.push_back({&reading, 0, std::move(*text)});
    }
    if (weighed.size() > 1) {
        for (Weighed& w : weighed) w.cost = reading_cost(w.text) - w.reading->odds;
        std::stable_sort(weighed.begin(), weighed.end(), [](const Weighed& a, const Weighed& b) { return a.cost < b.cost; });
    }
    for (Weighed& w : weighed) {
        if (head.size() == bytes.size()) return std::move(w.text);
        if (auto text = w.reading->read(bytes)) return std::move(*text);
    }
    return lossy_utf8(bytes, fallback);
}

namespace {

// Text that does not fit its label whole: read by the label where it fits but for a few bytes,
// else guessed.
std::string by_label_or_guessed(std::string_view bytes, const Shape& shape) {
    LabelReading r = read_by_label(bytes, shape);
    if (fits_but_for_a_few(r)) return std::move(r.text);
    return guess_japanese(bytes, shape.charset);
}

}  // namespace

bool readable_charset(std::string_view label) { return iconv_reading(normalise_label(label)) != nullptr; }

CharsetFamily charset_family(std::string_view label) {
    std::string name = normalise_label(label);
    for (const Alias& alias : kAliases) {
        if (alias.label == name) return alias.family;
    }
    return CharsetFamily::Other;
}

std::string_view windows_reading(std::string_view label) {
    switch (charset_family(label)) {
        case CharsetFamily::Cp932: return kCp932;
        case CharsetFamily::EucJp: return kEucJp;
        default: return {};
    }
}

std::string cp932_to_utf8(std::string_view bytes) { return to_utf8(bytes); }

std::string utf8_to_cp932(std::string_view utf8, std::string_view replacement) {
    return from_utf8_lossy(utf8, replacement);
}

std::string jis_runs_to_utf8(std::string_view s) {
    if (s.find('\x1b') == std::string_view::npos) return std::string(s);
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t esc = s.find('\x1b', i);
        if (esc == std::string_view::npos) break;
        if (!opens_jis_run(s, esc)) {
            out.append(s.substr(i, esc + 1 - i));
            i = esc + 1;
            continue;
        }
        out.append(s.substr(i, esc - i));
        std::size_t end = jis_run_end(s, esc);
        out += cp932_to_utf8(jis_to_cp932(s.substr(esc, end - esc)));
        i = end;
    }
    out.append(s.substr(std::min(i, s.size())));
    return out;
}

std::string decode_to_utf8(std::string_view raw, std::string_view label) {
    CharsetFamily family = charset_family(label);
    std::string without_nul;
    std::string_view bytes = raw;
    if (family != CharsetFamily::Other && raw.find('\0') != std::string_view::npos) {
        // NUL means nothing in these charsets and would only spoil the guessing.
        without_nul.reserve(raw.size());
        for (char c : raw) {
            if (c != '\0') without_nul.push_back(c);
        }
        bytes = without_nul;
    }
    std::string name = normalise_label(label);
    bool iso2022 = name.rfind("iso-2022", 0) == 0 || name.rfind("csiso2022", 0) == 0;
    if (family == CharsetFamily::Jis) {
        // A 7-bit code holds no byte past ASCII: text that does is not what its label says.
        if (std::any_of(bytes.begin(), bytes.end(), high)) return jis_runs_to_utf8(guess_japanese(bytes));
        return cp932_to_utf8(jis_to_cp932(bytes));
    }
    if (!iso2022 && has_jis_escape(bytes)) return cp932_to_utf8(jis_to_cp932(bytes));
    std::string out;
    switch (family) {
        case CharsetFamily::Utf8:
            if (valid_utf8(bytes)) return std::string(bytes);
            return by_label_or_guessed(bytes, kUtf8Shape);
        case CharsetFamily::Cp932:
            if (strict_utf8(bytes, kCp932, out)) return out;
            return by_label_or_guessed(bytes, kCp932Shape);
        case CharsetFamily::EucJp:
            if (euc_jp_utf8(bytes, out)) return out;
            return by_label_or_guessed(bytes, kEucJpShape);
        case CharsetFamily::Unlabelled:
            return guess_japanese(bytes, kCp932);
        case CharsetFamily::Other: {
            const char* iconv_name = iconv_reading(name);
            if (!iconv_name) return guess_japanese(bytes, kCp932);
            if (strict_utf8(bytes, iconv_name, out)) return out;
            return guess_japanese(bytes, iconv_name);
        }
        case CharsetFamily::Jis:
            break;
    }
    return cp932_to_utf8(jis_to_cp932(bytes));
}

}  // namespace tv::mail
