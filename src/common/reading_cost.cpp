#include "common/reading_cost.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "common/charset_converter.h"
#include "common/sjis.h"
#include "common/utf8.h"

namespace tv {

namespace {

struct KanjiCost {
    int cost;
    const char* kanji;  // UTF-8
};

#include "common/reading_cost_tables.inc"

// An ideograph the kanji table leaves out: a rare kanji, or one of the ideographs Chinese names
// are written in (CP932 lacks many of them, but a name of them is still a name).
constexpr int kRareIdeograph = 20;
constexpr int kUnlikely = kUnreadCost;  // what no text is written in
constexpr int kMixed = 8;        // a letter glued to a letter of another script
constexpr int kLoneAccented = 8; // a word of accented Latin letters without an ASCII letter
constexpr int kOneLetter = 6;    // a word of one letter of another script ("ж" for CP932 "ﾐｶ")
constexpr int kGluedSign = kGluedByteCost;  // an ASCII sign or a small letter alone glued to the end
                                            // of an ideograph, a letter alone to a sign CP932 lacks
constexpr int kForeignSign = 4;  // a sign CP932 lacks, beyond what a sign costs
// Half-width "｡" or "､" after a word of two half-width characters or more: beyond what the word's
// end costs. The pair table comes from words, which hold no punctuation, so it prices these as
// noise (13 to 17 bits after a katakana); text of half-width katakana stops a sentence with them.
constexpr int kHalfWidthStop = 9;
// A character past ASCII right after another where either is an accented Latin letter (but for the
// signs Western words hold, sign_of_words), in a reading that is not the label's: Western words
// seldom hold two such characters side by side and a third hardly ever (of the 438,000 words with
// one in the Debian word lists of German, French, Portuguese, Spanish, Italian and Danish, 2 % hold
// two in a row and 5 hold three), while Japanese bytes read as windows-1252 or as UTF-8 make runs
// of them ("甘汞" in CP932 is "ŠÃŸ‡", "対極" in EUC-JP "ÂÐ¶Ë"). Under a Latin label they are the
// label's letters: a pair of bytes there is no kanji of the private-use rows ("õÀ" is not EUC-JP
// F5 C0).
constexpr int kLatinPair = 6;
constexpr int kLatinRun = 12;  // each after the second
// A sign past ASCII between two Latin letters, in a reading that is not the label's: Western text
// sets its signs apart by blanks or puts them at a word's edge, but for the apostrophe and the
// middle dot (sign_of_words); a CP932 lead byte read as windows-1252 is such a sign before its
// second byte ("益友" is "‰v—F").
constexpr int kSignAmongLetters = 16;

enum class Kind {
    Apart,        // parts words: ASCII but letters, signs and punctuation of any width
    AsciiLetter,
    Latin,        // accented Latin letters
    Mark,         // a combining mark: part of the letter before it
    Japanese,     // kana, kanji, full-width letters and digits
    HalfWidth,    // half-width katakana, scored in pairs
    Alphabet,     // a letter of another script; each range is a script of its own unless it
                  // names the range its script begins in
    Unlikely,
};

struct Range {
    char32_t first, last;
    Kind kind;
    int cost;       // of each character
    int entry = 0;  // of a word in this script
    char32_t script = 0;  // of letters: where the first range of their script begins, if not here
};

// Past ASCII, in code point order; a character in no range is Unlikely.
constexpr Range kRanges[] = {
    {0x0080, 0x009F, Kind::Unlikely, kUnlikely},   // C1 controls
    {0x00A0, 0x00BF, Kind::Apart, 10},             // Latin-1 signs
    {0x00C0, 0x00D6, Kind::Latin, 7},
    {0x00D7, 0x00D7, Kind::Apart, 10},             // ×
    {0x00D8, 0x00F6, Kind::Latin, 7},
    {0x00F7, 0x00F7, Kind::Apart, 10},             // ÷
    {0x00F8, 0x00FF, Kind::Latin, 7},
    {0x0100, 0x017F, Kind::Latin, 9},
    {0x0180, 0x024F, Kind::Latin, 12},
    {0x0250, 0x02FF, Kind::Latin, 14},             // phonetic letters, modifier letters
    {0x0300, 0x036F, Kind::Mark, 4},
    {0x0370, 0x03FF, Kind::Alphabet, 6, 6},        // Greek
    {0x0400, 0x045F, Kind::Alphabet, 6, 6},        // Cyrillic: Russian and the other Slavic languages
    {0x0460, 0x052F, Kind::Alphabet, 12, 6, 0x0400},  // letters no Russian text uses: archaic ones and
                                                   // those of other languages ("兢兢" in EUC-JP is "ѾѾ")
    {0x0530, 0x058F, Kind::Alphabet, 7, 10},       // Armenian
    {0x0590, 0x05FF, Kind::Alphabet, 7, 10},       // Hebrew
    {0x0600, 0x065F, Kind::Alphabet, 7, 10},       // Arabic
    {0x0660, 0x0669, Kind::Alphabet, 7, 10},       // Arabic-Indic digits: a number, a word apart
    {0x066A, 0x06EF, Kind::Alphabet, 7, 10, 0x0600},
    {0x06F0, 0x06F9, Kind::Alphabet, 7, 10, 0x0660},
    {0x06FA, 0x06FF, Kind::Alphabet, 7, 10, 0x0600},
    {0x0700, 0x07FF, Kind::Alphabet, 9, 10},       // Syriac, Thaana, NKo
    {0x0800, 0x08FF, Kind::Alphabet, 9, 10},       // Samaritan, Mandaic and other scripts
    {0x0900, 0x097F, Kind::Alphabet, 7, 10},       // Devanagari
    {0x0980, 0x09FF, Kind::Alphabet, 7, 10},       // Bengali
    {0x0A00, 0x0A7F, Kind::Alphabet, 7, 10},       // Gurmukhi
    {0x0A80, 0x0AFF, Kind::Alphabet, 7, 10},       // Gujarati
    {0x0B00, 0x0B7F, Kind::Alphabet, 7, 10},       // Oriya
    {0x0B80, 0x0BFF, Kind::Alphabet, 7, 10},       // Tamil
    {0x0C00, 0x0C7F, Kind::Alphabet, 7, 10},       // Telugu
    {0x0C80, 0x0CFF, Kind::Alphabet, 7, 10},       // Kannada
    {0x0D00, 0x0D7F, Kind::Alphabet, 7, 10},       // Malayalam
    {0x0D80, 0x0DFF, Kind::Alphabet, 7, 10},       // Sinhala
    {0x0E00, 0x0E7F, Kind::Alphabet, 7, 10},       // Thai
    {0x0E80, 0x0EFF, Kind::Alphabet, 7, 10},       // Lao
    {0x0F00, 0x0FFF, Kind::Alphabet, 7, 10},       // Tibetan
    {0x1000, 0x109F, Kind::Alphabet, 7, 10},       // Myanmar
    {0x10A0, 0x10FF, Kind::Alphabet, 7, 10},       // Georgian
    {0x1100, 0x11FF, Kind::Alphabet, 11, 10},      // Hangul jamo
    {0x1200, 0x139F, Kind::Alphabet, 7, 10},       // Ethiopic
    {0x13A0, 0x13FF, Kind::Alphabet, 9, 10},       // Cherokee
    {0x1400, 0x167F, Kind::Alphabet, 9, 10},       // Canadian syllabics
    {0x1680, 0x177F, Kind::Alphabet, 9, 10},       // Ogham, Runic, Philippine scripts
    {0x1780, 0x17FF, Kind::Alphabet, 7, 10},       // Khmer
    {0x1800, 0x18AF, Kind::Alphabet, 9, 10},       // Mongolian
    {0x18B0, 0x1CFF, Kind::Alphabet, 9, 10},       // Tai, Balinese and other scripts
    {0x1D00, 0x1DBF, Kind::Latin, 14},             // phonetic letters
    {0x1DC0, 0x1DFF, Kind::Mark, 6},
    {0x1E00, 0x1EFF, Kind::Latin, 9},
    {0x1F00, 0x1FFF, Kind::Alphabet, 9, 6},        // Greek with accents
    {0x2000, 0x200F, Kind::Apart, 10},             // blanks of other widths
    {0x2010, 0x2BFF, Kind::Apart, 10},             // dashes, quotes, arrows, circled numbers, shapes
    {0x2E80, 0x2FDF, Kind::Japanese, 16},          // radicals
    {0x3000, 0x3000, Kind::Apart, 5},              // the full-width blank
    {0x3001, 0x303F, Kind::Apart, 7},              // Japanese punctuation
    {0x3041, 0x309F, Kind::Japanese, 5},           // hiragana
    {0x30A0, 0x30FA, Kind::Japanese, 6},           // katakana
    {0x30FB, 0x30FB, Kind::Apart, 7},              // ・
    {0x30FC, 0x30FF, Kind::Japanese, 6},
    {0x3130, 0x318F, Kind::Alphabet, 11, 10},      // Hangul jamo
    {0x31F0, 0x31FF, Kind::Japanese, 12},
    {0x3200, 0x33FF, Kind::Apart, 10},             // enclosed and squared letters
    {0x3400, 0x4DBF, Kind::Japanese, kRareIdeograph},
    {0x4E00, 0x9FFF, Kind::Japanese, kRareIdeograph},  // the kanji table says more
    {0xA000, 0xABFF, Kind::Alphabet, 14, 10},      // Yi, Vai and other rare scripts
    {0xAC00, 0xD7A3, Kind::Alphabet, 11, 10},      // Hangul
    {0xD7B0, 0xD7FF, Kind::Alphabet, 14, 10},
    {0xF900, 0xFAFF, Kind::Japanese, kRareIdeograph},
    {0xFB00, 0xFB4F, Kind::Alphabet, 14, 10},      // ligatures, Hebrew forms
    {0xFB50, 0xFDFF, Kind::Alphabet, 12, 10},      // Arabic forms
    {0xFE00, 0xFE0F, Kind::Apart, 0},              // variation selectors (of emoji, mostly)
    {0xFE30, 0xFE4F, Kind::Apart, 14},
    {0xFE70, 0xFEFE, Kind::Alphabet, 12, 10},      // Arabic forms
    {0xFF01, 0xFF0F, Kind::Apart, 8},              // full-width signs
    {0xFF10, 0xFF19, Kind::Japanese, 8},           // full-width digits
    {0xFF1A, 0xFF20, Kind::Apart, 8},
    {0xFF21, 0xFF3A, Kind::Japanese, 8},
    {0xFF3B, 0xFF40, Kind::Apart, 8},
    {0xFF41, 0xFF5A, Kind::Japanese, 8},
    {0xFF5B, 0xFF60, Kind::Apart, 8},
    {0xFF61, 0xFF9F, Kind::HalfWidth, 0},          // half-width punctuation and katakana
    {0xFFA0, 0xFFDC, Kind::Alphabet, 14, 10},      // half-width Hangul
    {0xFFE0, 0xFFE6, Kind::Apart, 9},              // full-width currency signs
    {0x1F000, 0x1FAFF, Kind::Apart, 12},           // emoji and pictographs
    {0x20000, 0x3134F, Kind::Japanese, kRareIdeograph},
};

constexpr Range kAsciiLetter{0x41, 0x7A, Kind::AsciiLetter, 0};
constexpr Range kAsciiApart{0x00, 0x7F, Kind::Apart, 0};
constexpr Range kNowhere{0, 0, Kind::Unlikely, kUnlikely};

const Range& range_of(char32_t c) {
    if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? kAsciiLetter : kAsciiApart;
    std::size_t low = 0, high = std::size(kRanges);
    while (low < high) {
        std::size_t mid = (low + high) / 2;
        if (kRanges[mid].last < c) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low < std::size(kRanges) && kRanges[low].first <= c ? kRanges[low] : kNowhere;
}

constexpr char32_t kFirstKanji = 0x4E00, kLastKanji = 0x9FFF;

const std::array<std::uint8_t, kLastKanji - kFirstKanji + 1>& kanji_costs() {
    static const auto table = [] {
        std::array<std::uint8_t, kLastKanji - kFirstKanji + 1> t;
        t.fill(kRareIdeograph);
        for (const KanjiCost& k : kKanjiCosts) {
            std::string_view s = k.kanji;
            for (std::size_t i = 0; i < s.size();) {
                std::size_t length = utf8_char_length(s.substr(i));
                char32_t c = utf8_code_point(s.substr(i), length);
                if (c >= kFirstKanji && c <= kLastKanji) t[c - kFirstKanji] = static_cast<std::uint8_t>(k.cost);
                i += length;
            }
        }
        return t;
    }();
    return table;
}

// The signs a text of Japanese holds (those CP932 has): a sign it lacks is one that, read from
// the bytes of another charset, is more likely noise.
constexpr char32_t kFirstSign = 0x2010, kLastSign = 0x33FF;

bool cp932_holds_sign(char32_t c) {
    static const auto held = [] {
        std::bitset<kLastSign - kFirstSign + 1> bits;
        std::string utf32;
        for (char32_t s = kFirstSign; s <= kLastSign; ++s) {
            for (int shift = 0; shift < 32; shift += 8) utf32.push_back(static_cast<char>((s >> shift) & 0xFF));
        }
        // One conversion of them all: a sign CP932 lacks becomes 0xFF, which CP932 never writes.
        std::string cp932 = charset_converter("UTF-32LE", "CP932").substituting(utf32, "\xFF", [](std::string_view) {
            return std::size_t{4};
        });
        std::size_t at = 0;
        for (std::size_t i = 0; i < bits.size() && at < cp932.size(); ++i) {
            bits[i] = static_cast<unsigned char>(cp932[at]) != 0xFF;
            at += char_length(cp932, at);
        }
        return bits;
    }();
    return c >= kFirstSign && c <= kLastSign && held[c - kFirstSign];
}

// The signs Western text puts inside its words: the apostrophe "’" ("l’été") and the Catalan middle
// dot "·" ("col·lecció").
bool sign_of_words(char32_t c) { return c == 0x2019 || c == 0xB7; }

int half_width_pair(int before, int after) { return kHalfWidthPairCosts[before][after] - 'A'; }

bool ideograph(char32_t c) {
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3134F);
}

// Of the ASCII signs that can be the second byte of a CP932 kanji (a rare kanji, first byte
// E0-EA, before one reads in UTF-8 as an ideograph and the sign: "范怡" as "䗜}"), those text
// seldom glues to the end of an ideograph: a closing bracket is one where no bracket opened it
// ("[重要]" is common), "_" and "~" are not ("議事録_1", "月~金"). An opening bracket is one that
// no bracket closes ("閨房" as "聖["), counted at the text's end.
bool glued_sign(char32_t c, bool brackets_open) {
    if (c == ']' || c == '}') return !brackets_open;
    return c == '@' || c == '\\' || c == '^' || c == '`' || c == '|';
}

// Which letters form one word together: Latin letters with and without accents; kana, kanji and
// half-width katakana; the letters of one other script. None for what parts words.
constexpr int kNoWord = -1, kLatinWord = 0, kJapaneseWord = 1;

int word_group(const Range& r) {
    switch (r.kind) {
        case Kind::AsciiLetter:
        case Kind::Latin: return kLatinWord;
        case Kind::Japanese:
        case Kind::HalfWidth: return kJapaneseWord;
        case Kind::Alphabet: return 2 + static_cast<int>((r.script ? &range_of(r.script) : &r) - kRanges);
        default: return kNoWord;
    }
}

}  // namespace

// The cost of a text; where `characters_only`, of each character on its own (a half-width katakana
// by the one before it, as its own script's pairs), none of what its neighbours of other kinds add.
std::int64_t cost_of(std::string_view utf8, TextOrigin origin, Reading reading, bool characters_only) {
    const auto& kanji = kanji_costs();
    std::int64_t cost = 0;
    int group = kNoWord;         // of the letter before
    int half_width_before = 0;   // the half-width katakana before (U+FF60 + it), 0 at a word's edge
    int half_width_letters = 0;  // of the half-width word so far, since its edge or a "｡｢｣､"
    bool accented = false, ascii = false;  // what the Latin word so far holds
    int latin_letters = 0;                 // of the Latin word so far
    bool glued_letter = false;   // the Latin word began with a letter glued as a CP932 kanji's
                                 // second byte reads in UTF-8: a small letter to an ideograph, a
                                 // letter to a sign CP932 lacks ("竊盜" as "↟X")
    int letters = 0;             // of the word so far in another script
    char32_t before = 0;
    bool latin_after_japanese = false;  // the Latin word so far began glued to kana, kanji or
                                        // half-width katakana
    bool glued_at_start = false;     // the Japanese word so far began glued to an ASCII letter
    bool start_was_free = false;     // and that cost nothing there
    bool lead_byte_before = false;  // the character before may end in a CP932 lead byte of the
                                    // text: in UTF-8 read from its bytes, where its last byte is
                                    // one; in CP932 text, always (its pairs may be shifted)
    bool foreign_before = false;    // the character before is a sign CP932 lacks
    std::vector<bool> open_brackets;  // "[" or "{" not closed yet, the innermost last: whether
                                      // each was glued to the end of an ideograph
    const bool reads_whole = utf8.find("\xEF\xBF\xBD") == std::string_view::npos;  // no U+FFFD
    Kind kind_before = Kind::Apart;  // of the character before
    int latin_glued = 0;             // characters past ASCII glued so far in this run past ASCII
                                     // to one before them, either of the two an accented letter
    bool sign_after_letter = false;  // the character before is a sign past ASCII after a Latin letter
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = utf8_char_length(utf8.substr(i));
        if (length == 0) return cost + kUnlikely;  // not UTF-8: no caller gives it
        char32_t c = utf8_code_point(utf8.substr(i), length);
        i += length;
        const Range& r = range_of(c);
        if (r.kind == Kind::Mark && (group == kLatinWord || group > kJapaneseWord)) {
            cost += r.cost;  // part of the letter before it
            continue;
        }
        Kind kind = r.kind == Kind::Mark ? Kind::Unlikely : r.kind;  // a mark of nothing
        if (half_width_before != 0 && kind != Kind::HalfWidth) {
            cost += half_width_pair(half_width_before, 0);
            half_width_before = half_width_letters = 0;
        }
        bool foreign = false;
        if (kind == Kind::HalfWidth) {
            int k = static_cast<int>(c - 0xFF60);
            if ((c == 0xFF61 || c == 0xFF64) && half_width_letters >= 2) {  // ｡ or ､
                cost += half_width_pair(half_width_before, 0) + kHalfWidthStop;
            } else {
                cost += half_width_pair(half_width_before, k);
            }
            half_width_before = k;
            half_width_letters = c <= 0xFF64 ? 0 : half_width_letters + 1;  // after ｡｢｣､ a new word
        } else if (kind == Kind::Japanese && c >= kFirstKanji && c <= kLastKanji) {
            cost += kanji[c - kFirstKanji];
        } else if (kind == Kind::Unlikely) {
            cost += kUnlikely;
        } else {
            cost += r.cost;
            foreign = kind == Kind::Apart && c >= kFirstSign && c <= kLastSign && !cp932_holds_sign(c);
            if (foreign && !characters_only) cost += kForeignSign;  // its neighbours say how Japanese it is
        }
        if (characters_only) {
            group = kind == Kind::Unlikely ? kNoWord : word_group(r);  // a mark after a letter is its part
            continue;
        }
        bool both_read = kind != Kind::Unlikely && kind_before != Kind::Unlikely;  // U+FFFD is none
        if (c < 0x80) {
            latin_glued = 0;
        } else if (before >= 0x80 && both_read && (kind == Kind::Latin || kind_before == Kind::Latin) &&
                   !sign_of_words(c) && !sign_of_words(before) && reading == Reading::Other) {
            cost += latin_glued++ == 0 ? kLatinPair : kLatinRun;
        }
        kind_before = kind;
        if (ideograph(before) && glued_sign(c, !open_brackets.empty())) cost += kGluedSign;
        if (c == '[' || c == '{') open_brackets.push_back(ideograph(before));
        if ((c == ']' || c == '}') && !open_brackets.empty()) open_brackets.pop_back();
        int g = kind == Kind::Unlikely ? kNoWord : word_group(r);
        if (sign_after_letter && g == kLatinWord && reading == Reading::Other) cost += kSignAmongLetters;
        sign_after_letter = kind == Kind::Apart && c >= 0x80 && c < 0x3000 && !sign_of_words(c) && group == kLatinWord;
        bool lone_letter_ends = group == kLatinWord && g != kLatinWord && latin_letters == 1;
        if (group == kLatinWord && g != kLatinWord) {
            if (accented && !ascii) cost += kLoneAccented;
            if (glued_letter && latin_letters == 1) cost += kGluedSign;
            accented = ascii = glued_letter = false;
            latin_letters = 0;
        }
        if (g == kLatinWord) {
            (kind == Kind::Latin ? accented : ascii) = true;
            if (latin_letters == 0) latin_after_japanese = group == kJapaneseWord;
            if (latin_letters++ == 0) {
                // Under a UTF-8 label its own reading's letter is the text's where that reading
                // reads every character: "fig餃a.png" (餃 is E9 A4 83) is not CP932 "fig鬢ヂ.png".
                bool own_utf8 = reading == Reading::Labelled && origin == TextOrigin::Utf8Bytes && reads_whole;
                glued_letter = (ideograph(before) && lead_byte_before && c >= 'a' && c <= 'z' && !own_utf8) ||
                               (foreign_before && c < 0x80);
            }
        }
        if (g != group) {
            if (letters == 1) cost += kOneLetter;
            letters = 0;
        }
        if (g > kJapaneseWord) ++letters;
        if (g != kNoWord && g != group) {
            // ASCII letters glued to kana and kanji are common Japanese ("PDF資料", "Web会議"), to
            // half-width katakana seldom: Latin text read as CP932 makes its accented letters
            // half-width katakana ("Café" is "Cafﾃｩ"). A word of kana and kanji glued to letters at
            // both its ends is not "PDF資料" either, nor is a letter alone between Japanese on both
            // sides: most often bytes past ASCII that a reading paired among Latin letters
            // ("jan勃ﾃ｡r" for "jan" 96 "uár"), or a byte put among Japanese ("疑騨A淆" for CP932
            // "ｵｿﾂﾍ" "A" "ﾞﾂ"). Read as its label says, it is what was written ("fig時a.png"): one
            // end costs as letters of two scripts.
            Kind kind_before = range_of(before).kind;
            bool letter_after_kanji = kind == Kind::AsciiLetter && kind_before == Kind::Japanese;
            bool kanji_after_letter = kind == Kind::Japanese && kind_before == Kind::AsciiLetter;
            if (group == kNoWord) {
                cost += r.entry;
            } else if (letter_after_kanji && glued_at_start && reading == Reading::Other) {
                cost += kMixed + (start_was_free ? kMixed : 0);
            } else if (kanji_after_letter && lone_letter_ends && latin_after_japanese) {
                cost += kMixed;
            } else if (!letter_after_kanji && !kanji_after_letter) {
                cost += kMixed;
            }
            if (g == kJapaneseWord) {
                glued_at_start = kind_before == Kind::AsciiLetter;
                start_was_free = kanji_after_letter;
            }
        }
        group = g;
        before = c;
        auto last_byte = static_cast<unsigned char>(utf8[i - 1]);
        lead_byte_before =
            origin == TextOrigin::Cp932Bytes || (origin == TextOrigin::Utf8Bytes && is_lead_byte(last_byte));
        foreign_before = foreign;
    }
    if (half_width_before != 0) cost += half_width_pair(half_width_before, 0);
    if (characters_only) return cost;
    if (group == kLatinWord && accented && !ascii) cost += kLoneAccented;
    if (group == kLatinWord && glued_letter && latin_letters == 1) cost += kGluedSign;
    if (letters == 1) cost += kOneLetter;
    for (bool glued : open_brackets) {
        if (glued) cost += kGluedSign;
    }
    return cost;
}

std::int64_t reading_cost(std::string_view utf8, TextOrigin origin, Reading reading) {
    return cost_of(utf8, origin, reading, false);
}

std::int64_t character_cost(std::string_view utf8) { return cost_of(utf8, TextOrigin::Converted, Reading::Other, true); }

int kanji_before_half_width(std::string_view utf8) {
    int count = 0;
    bool kanji_before = false;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = utf8_char_length(utf8.substr(i));
        if (length == 0) return count;  // not UTF-8: no caller gives it
        char32_t c = utf8_code_point(utf8.substr(i), length);
        i += length;
        if (kanji_before && c >= 0xFF61 && c <= 0xFF9F) ++count;
        kanji_before = c >= kFirstKanji && c <= kLastKanji;
    }
    return count;
}

bool one_letter_outside_latin(std::string_view utf8) {
    std::size_t length = utf8_char_length(utf8);
    if (length == 0 || length != utf8.size()) return false;
    const Range& r = range_of(utf8_code_point(utf8, length));
    return r.kind != Kind::Unlikely && word_group(r) >= kJapaneseWord;
}

bool dictionary_kanji(std::string_view utf8) {
    std::size_t length = utf8_char_length(utf8);
    if (length == 0 || length != utf8.size()) return false;
    char32_t c = utf8_code_point(utf8, length);
    return c >= kFirstKanji && c <= kLastKanji && kanji_costs()[c - kFirstKanji] < kRareIdeograph;
}

bool has_word_past_ascii(std::string_view utf8) {
    int group = kNoWord;  // of the word so far
    std::size_t letters = 0;
    bool past_ascii = false;
    auto is_word = [&] { return past_ascii && (letters >= 2 || group == kJapaneseWord); };
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = utf8_char_length(utf8.substr(i));
        if (length == 0) return false;  // not UTF-8: no caller gives it
        char32_t c = utf8_code_point(utf8.substr(i), length);
        i += length;
        const Range& r = range_of(c);
        if (r.kind == Kind::Mark && group != kNoWord) continue;  // part of the letter before it
        int g = r.kind == Kind::Mark || r.kind == Kind::Unlikely ? kNoWord : word_group(r);
        if (g != group) {
            if (is_word()) return true;
            letters = 0;
            past_ascii = false;
        }
        if (g != kNoWord) {
            ++letters;
            past_ascii = past_ascii || c >= 0x80;
        }
        group = g;
    }
    return is_word();
}

}  // namespace tv
