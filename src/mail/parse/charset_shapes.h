// The readings of a text in the three Japanese charsets mail comes in, and in windows-1252, which
// the Latin labels name, as UTF-8, with what each could not read. How each charset builds a
// character from its bytes decides what counts as one character not read: a cut or broken
// character, a pair the charset leaves unassigned, a byte no character begins with.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tv::mail {

enum class TextCode { Utf8, EucJp, Cp932, Windows1252 };

// What a reading writes for a character it could not read: U+FFFD, later "?".
inline constexpr std::string_view kUnread = "\xEF\xBF\xBD";

inline bool past_ascii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// The iconv name the code is read by (CP932 and EUC-JP with the rows Windows adds; windows-1252,
// whose five bytes it leaves unassigned, 81 8D 8F 90 9D, no text holds).
const char* iconv_name(TextCode code);

struct CodeReading {
    std::string text;         // UTF-8, U+FFFD in place of what was not read
    std::size_t unread = 0;   // characters not read
    std::size_t marks = 0;    // U+FFFD written for them: UTF-8 writes one for each piece that
                              // begins no character of its own (a lead byte and what continues it
                              // as far as a character could go on, or a byte alone)
    std::size_t damaged = 0;  // characters not read that damage to the code leaves: in UTF-8 a
                              // character cut short (a lead byte and one or more of the bytes that
                              // would continue it, or after a letter the lead byte of a two-byte
                              // character alone) before the end or ASCII, or of a whole shape of
                              // two to four bytes that no character has (an over-long form, a
                              // surrogate, a code point past U+10FFFF); in UTF-8 and EUC-JP a byte
                              // of 80-9F alone between a whole character and ASCII or the end
    std::size_t glued = 0;    // characters not read whose bytes end in a CP932 lead byte followed
                              // by an ASCII byte of 0x40-0x7E, its likely second byte
    std::size_t spots = 0;    // runs of characters not read, each after something read or the start
    bool whole = true;        // false where the reading stopped at `limit` characters not read
};

constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

// Which bytes past ASCII a Latin label's reading reads as Latin text: the signs and letters of
// ISO 8859-1 (A0-FF), and under the 8-bit labels, which browsers read as windows-1252, the signs
// windows-1252 puts at 80-9F too (dashes, quotes, the bullet, the euro; not its letters there, "ƒ",
// "Š", "Œ", "Ž", which are rarer in Western text than the CP932 lead bytes they are: 83 begins "ホ").
enum class LatinBytes { Latin1, Latin1AndSigns };

// How many runs of characters past ASCII of `bytes` read in `code` (EUC-JP or CP932) are so short
// that they are no evidence for that code under a Latin label: a run of one or two bytes past ASCII
// (a CP932 pair may take an ASCII byte as its second) that stands alone in its word (no other
// character past ASCII among the ASCII letters and digits glued to it) and whose bytes the label
// reads as Latin text (`latin`; of two bytes, both of ISO 8859-1 or both signs of 80-9F, glued to an
// ASCII letter or digit or set apart by blanks in a text that holds one: elsewhere a pair is as often
// a word of one Japanese character, "会" alone or "ﾏﾙ.txt"; two quotes, dashes, bullets or ellipses
// at a longer word's edge or set apart are punctuation, "end’–" is not CP932 "end猪", but glued to a
// digit or a letter alone they are a kanji, "3泊" and "泊A"). "10×20" is not CP932 "10ﾗ20", "A–Z" not "A忙",
// "gemäß" not "gem葹", "Íñigo" not EUC-JP "卵igo"; in "御坊J山" the "山" is a word's, and "x会議a" is a
// run of two characters. Where `code` reads such a run of two bytes or of one letter as a kanji of
// the dictionary's words, it counts only as a doubled byte ("±±", "ÀÀ") or as letters going on the
// word of ASCII letters glued to them in one case, a sign that ends words after them or none
// ("Íñigo", "Café°"): two signs ("M°½" is EUC-JP "M綾") or letters out of case ("àA" is CP932 "漓")
// are that kanji as often. Where `code` makes of the run what Japanese text writes there (a sign of
// Japanese text, a kanji after digits, a half-width word beside digits or blanks) the run counts
// not. A longer run is no label's evidence alone: the neighbours of its characters tell ("blóðæðr"
// is no EUC-JP "bl齔胛r", "x末裔a" no "xËöêãa").
std::size_t lone_latin_runs(std::string_view bytes, TextCode code, LatinBytes latin);

// Whether a byte is an ASCII letter; or an ASCII letter or digit: what a word glued to bytes past
// ASCII is made of.
bool ascii_letter(char c);
bool ascii_letter_or_digit(char c);

// Whether `utf8` is one hiragana or full-width katakana: a particle or an ending glued to an ASCII
// word ("fileを", "mutexの", "とfile") as often as two Latin bytes that make no word there.
bool one_kana(std::string_view utf8);

// How many bytes 5C (a backslash in ASCII) CP932 reads in `bytes` as the second byte of a pair whose
// first is a byte of 80-9F ("表" is 95 5C, "能" 94 5C): a reading that takes them for the backslash
// cuts a file name there as at a folder. A letter of ISO 8859-1 before a backslash (E9 5C, "é\")
// is a Western path's as often, and an opening quote before one quoted code ("‘\0’").
std::size_t trail_backslashes(std::string_view bytes);

// Whether `utf8` is one sign Japanese text writes that another charset's reading of two Latin
// bytes makes: CJK punctuation and brackets ("（", "「", "【", "〒"), full-width signs ("￥", "＃"),
// "※", arrows and the marks of lists ("★", "■", "○").
bool japanese_sign(std::string_view utf8);

// Whether CP932 assigns a character to the pair of a lead byte and the byte after it: a lead byte
// whose pair it leaves out is read alone, and the byte after it begins anew.
bool cp932_pair(unsigned char lead, unsigned char trail);

// The text in `code`. A lead byte followed by a byte that cannot continue it is a character cut
// there: it is one character not read, and the byte after it begins anew; in CP932 a lead byte
// whose pair is not assigned takes only itself too, so that a lost trail byte costs the next
// character nothing. In UTF-8 the bytes that continue a character past one ASCII byte inside it
// are that one character still: a byte put into a character leaves one character not read. A
// reading that reaches `limit` characters not read stops there (a strict reading has the limit 1),
// and `whole` is false; so is a reading whose conversion iconv cannot open (text that is UTF-8
// throughout needs none).
CodeReading read_in(std::string_view bytes, TextCode code, std::size_t limit = kNoLimit);

}  // namespace tv::mail
