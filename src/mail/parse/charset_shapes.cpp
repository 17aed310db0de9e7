#include "mail/parse/charset_shapes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <vector>

#include "common/charset_converter.h"
#include "common/reading_cost.h"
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

bool in(unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; }

bool in32(char32_t c, char32_t low, char32_t high) { return c >= low && c <= high; }

// A sign windows-1252 puts at 80-9F: all but its letters there and the five bytes it leaves out.
bool windows1252_sign(unsigned char c) {
    constexpr std::string_view kNotSigns = "\x81\x83\x88\x8A\x8C\x8D\x8E\x8F\x90\x98\x9A\x9C\x9D\x9E\x9F";
    return in(c, 0x80, 0x9F) && kNotSigns.find(static_cast<char>(c)) == std::string_view::npos;
}

// Of those, the punctuation Western text sets at a word's edge, two side by side: quotes, dashes, the
// bullet, the ellipsis (not "™", "‰", "†", which CP932 kanji glued to a word hold: "等" is 93 99).
bool windows1252_punctuation(unsigned char c) {
    constexpr std::string_view kPunctuation = "\x82\x84\x85\x91\x92\x93\x94\x95\x96\x97";
    return kPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

bool ascii_digit(char c) { return in(static_cast<unsigned char>(c), '0', '9'); }

// Whether `utf8` is a word of half-width katakana letters (not its punctuation "｡｢｣､･").
bool half_width_word(std::string_view utf8) {
    std::size_t letters = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = utf8_char_length(utf8.substr(i));
        if (length == 0) return false;
        if (!in32(utf8_code_point(utf8.substr(i), length), 0xFF66, 0xFF9F)) return false;
        i += length;
        ++letters;
    }
    return letters > 0;
}

enum class LetterCase { None, Small, Capital };

// The case of a letter of ISO 8859-1, ASCII included ("ß" and "ÿ" are small).
LetterCase latin1_case(unsigned char c) {
    if (in(c, 'a', 'z') || (c >= 0xDF && c != 0xF7)) return LetterCase::Small;
    if (in(c, 'A', 'Z') || (in(c, 0xC0, 0xDE) && c != 0xD7)) return LetterCase::Capital;
    return LetterCase::None;
}

// The signs of ISO 8859-1 that Western text glues to the end of a word: degrees, powers and
// ordinals ("20°", "m²", "1º"), "®", "©" and the closing guillemet.
bool sign_after_words(unsigned char c) {
    constexpr std::string_view kSigns = "\xB0\xB2\xB3\xB9\xAA\xBA\xAE\xA9\xBB";
    return c >= 0xA0 && kSigns.find(static_cast<char>(c)) != std::string_view::npos;
}

// Whether the bytes [begin, end) are letters of ISO 8859-1 that go on a word of ASCII letters
// glued to them, in a case words are written in: small letters, a capital before them or none
// ("gemäß", "Íñigo", "Café"). Capitals side by side ("GÀÅ"), a small letter before a capital
// ("àA") and capitals before a small letter ("ÀÄAs") are no word's; the digits glued between
// letters are part of the word ("Áøi4W").
bool letters_of_a_word(std::string_view bytes, std::size_t begin, std::size_t end) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = begin; i < end; ++i) {
        if (latin1_case(at(i)) == LetterCase::None) return false;
    }
    bool glued_letter =
        (begin > 0 && ascii_letter(bytes[begin - 1])) || (end < bytes.size() && ascii_letter(bytes[end]));
    if (!glued_letter) return false;
    while (begin > 0 && ascii_letter_or_digit(bytes[begin - 1])) --begin;
    while (end < bytes.size() && ascii_letter_or_digit(bytes[end])) ++end;
    bool letter_before = false, small = false;
    for (std::size_t i = begin; i < end; ++i) {
        LetterCase c = latin1_case(at(i));
        if (c == LetterCase::Capital && letter_before) return false;
        small = small || c == LetterCase::Small;
        letter_before = letter_before || c != LetterCase::None;
    }
    return small;
}

// Whether the bytes not read (`unread`, then `next`) end in a CP932 lead byte whose second byte is
// the ASCII byte after them: most often a CP932 character the reading took apart ("97 5C" is "予"),
// where a character cut before ASCII ("需" cut before "R1K", E9 9C) pairs its own bytes.
bool glued_to_lead_byte(std::string_view unread, std::string_view next) {
    if (next.empty() || !in(static_cast<unsigned char>(next[0]), 0x40, 0x7E)) return false;
    std::size_t i = 0;
    while (i + 1 < unread.size()) i += is_lead_byte(static_cast<unsigned char>(unread[i])) ? 2 : 1;
    return i + 1 == unread.size() && is_lead_byte(static_cast<unsigned char>(unread[i]));
}

// Whether a reading reads a character past ASCII: its text holds one but U+FFFD.
bool reads_past_ascii(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        if (utf8.substr(i, kUnread.size()) == kUnread) {
            i += kUnread.size();
        } else if (past_ascii(utf8[i])) {
            return true;
        } else {
            ++i;
        }
    }
    return false;
}

// glibc's EUC-JP reads the bytes 0x80-0x9F but 0x8E and 0x8F as C1 controls, which no EUC-JP
// text holds: they are bytes it could not read. Such a byte always stands alone in the reading (it
// continues no EUC-JP character), so the bytes tell which of them an ASCII byte is glued to.
void mark_c1_controls(std::string_view bytes, CodeReading& r) {
    std::string& s = r.text;
    bool marked = false;
    for (std::size_t i = s.find('\xC2'); i != std::string::npos; i = s.find('\xC2', i + 1)) {
        auto next = i + 1 < s.size() ? static_cast<unsigned char>(s[i + 1]) : 0;
        if (next < 0x80 || next > 0x9F) continue;
        s.replace(i, 2, kUnread);
        ++r.unread;
        ++r.marks;
        marked = true;
    }
    bool reads_some = marked && reads_past_ascii(s);
    for (std::size_t i = 0; marked && i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        bool c1 = in(c, 0x80, 0x9F) && c != 0x8E && c != 0x8F;
        if (!c1) continue;
        if (glued_to_lead_byte(bytes.substr(i, 1), bytes.substr(i + 1))) ++r.glued;
        // Alone between a whole character and ASCII it is what a sign pasted from Windows-1252
        // leaves: damage to EUC-JP text. So is its apostrophe (92) between ASCII letters in text
        // whose reading holds a character past ASCII ("It" 92 "s 昌敏"); other bytes of 80-9F
        // glued to ASCII there are as often CP932 pairs (83 41 "ア").
        bool before_ascii = i + 1 == bytes.size() || !past_ascii(bytes[i + 1]);
        bool after_whole = i >= 2 && in(static_cast<unsigned char>(bytes[i - 1]), 0xA1, 0xFE) &&
                           in(static_cast<unsigned char>(bytes[i - 2]), 0xA1, 0xFE);
        bool apostrophe = c == 0x92 && i > 0 && ascii_letter(bytes[i - 1]) && i + 1 < bytes.size() &&
                          ascii_letter(bytes[i + 1]) && reads_some;
        if ((before_ascii && after_whole) || apostrophe) ++r.damaged;
    }
}

// The piece of broken UTF-8 at the start of `rest` that one U+FFFD stands for: the longest start of
// a well-formed character (a character cut short), else the byte alone (a byte that begins none
// where it stands, or a lead byte whose next byte no character of it has, as in an over-long form).
// A start is one where continuation bytes after it would make a character by the one rule.
std::size_t utf8_piece(std::string_view rest) {
    std::size_t length = utf8_length(static_cast<unsigned char>(rest[0]));
    if (length < 2 || length > 4) return 1;
    std::size_t n = 1;
    for (; n < length && n < rest.size(); ++n) {
        std::string completed(rest.substr(0, n + 1));
        completed.resize(length, '\x80');
        if (utf8_char_length(completed) != length) break;
    }
    return n;
}

// How many bytes the character at the start of `rest` takes where its shape is whole (not whether
// its code assigns it); 0 where it is not.
std::size_t whole_shape(std::string_view rest, TextCode code) {
    auto at = [&](std::size_t i) { return i < rest.size() ? static_cast<unsigned char>(rest[i]) : 0; };
    unsigned char c = at(0);
    if (c < 0x80) return 1;
    switch (code) {
        case TextCode::Utf8: return utf8_char_length(rest);
        case TextCode::EucJp:
            if (c == 0x8E) return in(at(1), 0xA1, 0xDF) ? 2 : 0;
            if (c == 0x8F) return in(at(1), 0xA1, 0xFE) && in(at(2), 0xA1, 0xFE) ? 3 : 0;
            return in(c, 0xA1, 0xFE) && in(at(1), 0xA1, 0xFE) ? 2 : 0;
        case TextCode::Cp932:
            if (in(c, 0xA1, 0xDF)) return 1;
            return is_lead_byte(c) && (in(at(1), 0x40, 0x7E) || in(at(1), 0x80, 0xFC)) ? 2 : 0;
        case TextCode::Windows1252: return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D ? 0 : 1;
    }
    return 0;
}

// How many characters of `bytes` the reading in `code` leaves unread by their shape alone, counted
// up to `limit`: a pair the code does not assign is not seen here, so the reading leaves at least
// as many. It tells without converting that a reading would reach its limit.
std::size_t unread_by_shape(std::string_view bytes, TextCode code, std::size_t limit) {
    std::size_t unread = 0;
    for (std::size_t i = 0; i < bytes.size() && unread < limit;) {
        std::string_view rest = bytes.substr(i);
        if (std::size_t n = whole_shape(rest, code)) {
            i += n;
            continue;
        }
        ++unread;
        i += code == TextCode::Utf8    ? unread_length(rest, kUtf8Shape)
             : code == TextCode::EucJp ? unread_length(rest, kEucJpShape)
                                           : 1;
    }
    return unread;
}

}  // namespace

bool ascii_letter(char c) { return in(static_cast<unsigned char>(c) | 0x20, 'a', 'z'); }

bool ascii_letter_or_digit(char c) { return ascii_letter(c) || in(static_cast<unsigned char>(c), '0', '9'); }

bool japanese_sign(std::string_view utf8) {
    std::size_t length = utf8_char_length(utf8);
    if (length == 0 || length != utf8.size()) return false;
    char32_t c = utf8_code_point(utf8, length);
    return in32(c, 0x3001, 0x303F) || c == 0x30FB || in32(c, 0xFF01, 0xFF0F) || in32(c, 0xFF1A, 0xFF20) ||
           in32(c, 0xFF3B, 0xFF40) || in32(c, 0xFF5B, 0xFF60) || in32(c, 0xFFE0, 0xFFE5) || c == 0x203B ||
           in32(c, 0x2190, 0x2193) || in32(c, 0x25A0, 0x25EF) || c == 0x2605 || c == 0x2606;
}

bool one_kana(std::string_view utf8) {
    std::size_t length = utf8_char_length(utf8);
    return length != 0 && length == utf8.size() && in32(utf8_code_point(utf8, length), 0x3041, 0x30FA);
}

std::size_t lone_latin_runs(std::string_view bytes, TextCode code, LatinBytes latin) {
    if (code != TextCode::EucJp && code != TextCode::Cp932) return 0;
    struct Run {
        std::size_t begin, end;  // bytes, the ASCII second bytes of its pairs included
        std::size_t past_ascii;
        bool latin1;  // its bytes past ASCII are all of ISO 8859-1
        bool signs;   // or else signs of 80-9F the label reads as such
        bool punctuation;  // all of them quotes, dashes, the bullet or the ellipsis of 80-9F
    };
    std::vector<Run> runs;
    for (std::size_t i = 0; i < bytes.size();) {
        std::string_view rest = bytes.substr(i);
        std::size_t n = std::max<std::size_t>(1, whole_shape(rest, code));
        if (past_ascii(rest[0])) {
            if (runs.empty() || runs.back().end != i) runs.push_back({i, i, 0, true, true, true});
            Run& run = runs.back();
            for (std::size_t k = 0; k < n && k < rest.size(); ++k) {
                auto c = static_cast<unsigned char>(rest[k]);
                if (c < 0x80) continue;
                ++run.past_ascii;
                run.latin1 = run.latin1 && c >= 0xA0;
                bool sign = latin == LatinBytes::Latin1AndSigns && windows1252_sign(c);
                run.signs = run.signs && (c >= 0xA0 || sign);
                run.punctuation = run.punctuation && sign && windows1252_punctuation(c);
            }
            run.end = i + n;
        }
        i += n;
    }
    // Two runs share a word where only ASCII letters and digits stand between them.
    auto one_word = [&](const Run& a, const Run& b) {
        return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(a.end),
                           bytes.begin() + static_cast<std::ptrdiff_t>(b.begin), ascii_letter_or_digit);
    };
    const bool latin_around = std::any_of(bytes.begin(), bytes.end(), ascii_letter_or_digit);
    std::size_t count = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        // A pair of windows-1252 signs or letters of 80-9F is a common CP932 kanji ("‰ï" is "会"). A
        // pair is Latin text where it is glued to an ASCII letter or digit ("gemäß", "10××20") or set
        // apart by blanks in a text that holds one ("Size ±± 1"); elsewhere it is a word of one
        // Japanese character as often ("会" alone, "ﾏﾙ.txt").
        auto blank_or_edge = [&](std::size_t at) {
            return at >= bytes.size() || std::isspace(static_cast<unsigned char>(bytes[at]));
        };
        bool glued = (run.begin > 0 && ascii_letter_or_digit(bytes[run.begin - 1])) ||
                     (run.end < bytes.size() && ascii_letter_or_digit(bytes[run.end]));
        bool apart = (run.begin == 0 || blank_or_edge(run.begin - 1)) && blank_or_edge(run.end) && latin_around;
        std::size_t latin_end = run.begin + run.past_ascii;  // the bytes the label reads past ASCII
        bool side_by_side = std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(run.begin),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(latin_end), past_ascii);
        // Two signs of 80-9F side by side are the punctuation the 8-bit labels' text sets at a word's
        // edge ("end’–", "’“Start", "x ”’ y"), whatever CP932 kanji they make ("猪", "駐", "白").
        // Not glued to a digit, though ("3泊", 33 94 91, is no "3”‘"), nor to a word of one letter ("泊A"), nor a
        // closing quote before a word or an opening one after it ("部A", 95 94 41): those pairs are the CP932
        // kanji of a count, a name or a word glued to ASCII.
        auto byte_at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
        auto opening = [](unsigned char c) { return c == 0x82 || c == 0x84 || c == 0x91 || c == 0x93; };
        auto closing = [](unsigned char c) { return c == 0x92 || c == 0x94; };
        std::size_t letters_before = 0, letters_after = 0;
        while (letters_before < run.begin && ascii_letter(bytes[run.begin - letters_before - 1])) ++letters_before;
        while (run.end + letters_after < bytes.size() && ascii_letter(bytes[run.end + letters_after])) ++letters_after;
        bool digit_beside = (run.begin > 0 && ascii_digit(bytes[run.begin - 1])) ||
                            (run.end < bytes.size() && ascii_digit(bytes[run.end]));
        bool faces_word = (letters_before > 0 && opening(byte_at(run.begin))) ||
                          (letters_after > 0 && closing(byte_at(run.end - 1))) || letters_before == 1 ||
                          letters_after == 1;
        bool punctuation = run.past_ascii == 2 && run.punctuation && run.end == run.begin + 2 && (glued || apart) &&
                           !digit_beside && !faces_word;
        bool latin_text = run.past_ascii == 1 ? run.signs
                                              : run.past_ascii == 2 && (run.latin1 || punctuation) && (glued || apart);
        // Where the code reads the run as a kanji of the dictionary's words, the run is Latin text
        // only as a doubled byte ("±±", "ÀÀ") or letters going on a word ("Íñigo" is EUC-JP "卵igo");
        // two signs ("M°½" is "M綾") or letters no word is written with ("àA" is CP932 "漓") are
        // that kanji as often. A rare kanji, a private-use character or half-width katakana is
        // Latin text.
        bool letter_alone = run.past_ascii == 1 && latin1_case(byte_at(run.begin)) != LetterCase::None;
        // Set apart by blanks, such a run is no word of either ("Size ±¯ cm", "ﾁﾖ (No.342)").
        bool glued_to_latin = (run.begin > 0 && ascii_letter_or_digit(bytes[run.begin - 1])) ||
                              (latin_end < bytes.size() && ascii_letter_or_digit(bytes[latin_end]));
        std::string_view latin_bytes = bytes.substr(run.begin, run.past_ascii);
        bool doubled = latin_bytes.size() == 2 && latin_bytes[0] == latin_bytes[1];
        // A letter and a sign that Western text puts at a word's end ("Café°", "m²") go on the
        // word as the letter does; so does Spanish "¡" or "¿" before one of its capitals ("¡Éxito").
        bool sign_ends_word = latin_bytes.size() == 2 && sign_after_words(byte_at(latin_end - 1)) &&
                              (latin_end == bytes.size() || !ascii_letter_or_digit(bytes[latin_end]));
        constexpr std::string_view kSpanishCapitals = "\xC1\xC9\xCD\xD1\xD3\xDA";  // Á É Í Ñ Ó Ú
        bool spanish_opening = latin_bytes.size() == 2 && (byte_at(run.begin) == 0xA1 || byte_at(run.begin) == 0xBF) &&
                               kSpanishCapitals.find(latin_bytes[1]) != std::string_view::npos;
        std::size_t letters_begin = spanish_opening ? run.begin + 1 : run.begin;
        std::size_t letters_end = sign_ends_word ? latin_end - 1 : latin_end;
        bool western_letters = latin_text && side_by_side &&
                               (doubled || letters_of_a_word(bytes, letters_begin, letters_end));
        std::string japanese = latin_text ? read_in(bytes.substr(run.begin, run.end - run.begin), code).text : "";
        if (latin_text && !punctuation && glued_to_latin && side_by_side && (run.past_ascii == 2 || letter_alone)) {
            latin_text = western_letters || !(dictionary_kanji(japanese) || one_kana(japanese));
        }
        // Where the code makes of the run what Japanese text writes there and the label's reading
        // makes no Western word of it, the run is Japanese: a sign of Japanese text ("￥1,200",
        // "（n/d）", EUC-JP "¡ï1,200" and "¡Ên/d¡Ë"), a kanji after digits (CP932 "1,200円", not
        // "1,200‰~"), a word of half-width katakana beside digits or blanks ("ｼﾛ748", "No.574 ｼﾛ";
        // glued to letters it is as often two Latin letters, "Re:ÏÙx").
        if (latin_text && !western_letters) {
            bool after_digit = run.begin > 0 && ascii_digit(bytes[run.begin - 1]);
            bool glued_to_letter = (run.begin > 0 && ascii_letter(bytes[run.begin - 1])) ||
                                   (run.end < bytes.size() && ascii_letter(bytes[run.end]));
            bool sign = run.past_ascii == 2 && side_by_side && japanese_sign(japanese);
            bool counted = run.past_ascii == 1 && run.end == run.begin + 2 && after_digit && dictionary_kanji(japanese);
            bool half_width = run.past_ascii == 2 && side_by_side && !glued_to_letter && half_width_word(japanese);
            if (sign || counted || half_width) latin_text = false;
        }
        bool alone = (r == 0 || !one_word(runs[r - 1], run)) &&
                     (r + 1 == runs.size() || !one_word(run, runs[r + 1]));
        if (latin_text && alone) ++count;
    }
    return count;
}

std::size_t trail_backslashes(std::string_view bytes) {
    std::size_t count = 0;
    for (std::size_t i = 0; i + 1 < bytes.size();) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        auto trail = static_cast<unsigned char>(bytes[i + 1]);
        if (!cp932_pair(lead, trail)) {
            ++i;
            continue;
        }
        // An opening quote before a backslash opens quoted code ("‘\0’", "“\\server”").
        constexpr std::string_view kOpeningQuotes = "\x82\x84\x91\x93";
        if (trail == 0x5C && lead <= 0x9F && kOpeningQuotes.find(static_cast<char>(lead)) == std::string_view::npos) {
            ++count;
        }
        i += 2;
    }
    return count;
}

bool cp932_pair(unsigned char lead, unsigned char trail) {
    if (!is_lead_byte(lead) || trail < 0x40 || trail > 0xFC || trail == 0x7F) return false;
    // Each pair asked about is converted once: a text asks about a few hundred of the 11,000.
    enum : std::uint8_t { kUnknown, kLeftOut, kAssigned };
    constexpr int kTrails = 0xFD - 0x40;
    static std::array<std::atomic<std::uint8_t>, (0xFC - 0x81 + 1) * kTrails> known{};
    auto& state = known[static_cast<std::size_t>((lead - 0x81) * kTrails + (trail - 0x40))];
    std::uint8_t seen = state.load(std::memory_order_relaxed);
    if (seen == kUnknown) {
        const char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
        auto text = charset_converter("CP932", "UTF-8").strict(std::string_view(pair, 2));
        seen = text && utf8_char_length(*text) == text->size() ? kAssigned : kLeftOut;
        state.store(seen, std::memory_order_relaxed);
    }
    return seen == kAssigned;
}

const char* iconv_name(TextCode code) {
    switch (code) {
        case TextCode::Utf8: return "UTF-8";
        case TextCode::EucJp: return "EUC-JP-MS";
        case TextCode::Cp932: return "CP932";
        case TextCode::Windows1252: return "CP1252";
    }
    return "CP932";
}

CodeReading read_in(std::string_view bytes, TextCode code, std::size_t limit) {
    CodeReading r;
    if (code == TextCode::Utf8 && is_utf8(bytes)) {
        r.text = std::string(bytes);  // nothing to convert
        return r;
    }
    CharsetConverter& converter = charset_converter(iconv_name(code), "UTF-8");
    if (!converter.available() || (limit != kNoLimit && unread_by_shape(bytes, code, limit) >= limit)) {
        r.whole = false;  // where iconv cannot open the code, no reading in it
        return r;
    }
    std::size_t unread_end = 0;  // where the UTF-8 character not read last met ends
    std::size_t resumed_at = 0;  // where that character goes on past one ASCII byte put into it
    std::size_t to_resume = 0;   // and how many bytes of it may follow there
    std::size_t signs_after_ascii = 0;  // bytes of 80-9F alone between ASCII: damage where the
                                        // reading reads a character past ASCII
    auto skip = [&](std::string_view rest) -> std::size_t {
        ++r.marks;
        auto at = static_cast<std::size_t>(rest.data() - bytes.data());
        if (at < unread_end) return utf8_piece(rest);  // a further piece of that character
        if (to_resume > 0 && at == resumed_at) {
            std::size_t k = 0;
            auto continues = [&](std::size_t i) { return in(static_cast<unsigned char>(rest[i]), 0x80, 0xBF); };
            while (k < to_resume && k < rest.size() && continues(k)) ++k;
            to_resume = 0;
            if (k > 0) {
                unread_end = at + k;
                return utf8_piece(rest);
            }
        }
        if (++r.unread >= limit) {
            r.whole = false;
            return rest.size();
        }
        auto first = static_cast<unsigned char>(rest[0]);
        std::size_t n = 1;  // CP932: a lead byte takes only itself, the byte after it may begin anew
        if (code == TextCode::Utf8) {
            // The character by its shape counts once; each piece of it shows a "?" (an over-long
            // form, whose lead byte no character has, shows two). Damage to UTF-8 text leaves a
            // character cut short where the text or its run past ASCII ends (a subject cut in its
            // last character, a name cut before ".txt", Latin text cut after the lead byte of an
            // accented letter), a byte of 80-9F alone before ASCII (a Windows-1252 dash, ellipsis
            // or quote pasted in) after a whole character, or after ASCII in text whose reading
            // holds a character past ASCII ("Today" 92 "s 遜る": else it is as often a CP932 pair,
            // 89 40 "院"), or a whole shape no character has.
            std::size_t span = unread_length(rest, kUtf8Shape);
            std::size_t announced = utf8_length(first);
            n = utf8_piece(rest);
            bool run_ends = span == rest.size() || !past_ascii(rest[span]);
            bool after_letter = at > 0 && ascii_letter(bytes[at - 1]);
            bool cut_short = (n >= 2 || (in(first, 0xC2, 0xDF) && after_letter)) && run_ends;
            bool after_whole = at > 0 && past_ascii(bytes[at - 1]) && unread_end < at;
            bool after_ascii = at == 0 || !past_ascii(bytes[at - 1]);
            bool sign = span == 1 && in(first, 0x80, 0x9F) && run_ends;
            if (cut_short || (sign && after_whole) || (span >= 2 && span == announced && announced <= 4)) {
                ++r.damaged;
            } else if (sign && after_ascii) {
                ++signs_after_ascii;
            }
            unread_end = at + span;
            if (span < announced && announced <= 4 && span + 1 < rest.size() && !past_ascii(rest[span])) {
                resumed_at = at + span + 1;
                to_resume = announced - span;
            }
        } else if (code == TextCode::EucJp) {
            n = unread_length(rest, kEucJpShape);
        }
        std::size_t end = code == TextCode::Utf8 ? unread_end - at : n;
        if (glued_to_lead_byte(rest.substr(0, end), rest.substr(end))) ++r.glued;
        return n;
    };
    r.text = converter.substituting(bytes, kUnread, skip);
    if (signs_after_ascii > 0 && reads_past_ascii(r.text)) r.damaged += signs_after_ascii;
    if (code == TextCode::EucJp) mark_c1_controls(bytes, r);
    for (std::size_t at = r.text.find(kUnread); at != std::string::npos; at = r.text.find(kUnread, at)) {
        ++r.spots;
        while (r.text.compare(at, kUnread.size(), kUnread) == 0) at += kUnread.size();
    }
    if (r.unread >= limit) r.whole = false;
    return r;
}

}  // namespace tv::mail
