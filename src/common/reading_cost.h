// How likely a text is as what a Japanese user reads and writes: mail, subjects, the names of an
// address book. The same bytes often read in more than one charset (CP932 half-width katakana are
// EUC-JP kanji in pairs, and now and then two-byte UTF-8; EUC-JP kanji are CP932 half-width
// katakana; CP932 kanji can be well-formed UTF-8); the reading that costs least is the likeliest.
#pragma once

#include <cstdint>
#include <string_view>

namespace tv {

// Where a text comes from: its own bytes read as UTF-8, the bytes of another charset converted, or
// CP932 bytes converted (whose pairs may take an ASCII byte of 0x40-0x7E as their second byte).
enum class TextOrigin { Utf8Bytes, Converted, Cp932Bytes };

// Whether a text is read as its charset label says (`Labelled`: then what only bytes misread make
// costs it nothing) or in another charset or without a label (`Other`).
enum class Reading { Other, Labelled };

// The cost in bits of a text (well-formed UTF-8): each character costs as rare as it is (a kanji by
// how common it is, a half-width katakana by how often it follows the one before it, half-width "｡"
// and "､" after a word as its end, a letter of another script by its alphabet and, where the
// alphabet's common text does not use it, more); a word glued to a word of another script (but
// ASCII letters to kana and kanji, as "PDF資料" and "Web会議" are written, unless the kana and kanji
// are glued to letters at both their ends in a reading that is not the label's) or to a number in
// its digits, a word of accented letters without an ASCII letter, a word of one letter of another
// script, an ASCII sign glued to the end of an ideograph (an opening bracket where nothing closes
// it) and a letter alone glued to a sign CP932 lacks cost more, and so does what no text is written
// in (controls, private use, unassigned code points). In a text read from its own bytes as UTF-8,
// so does a small letter alone glued to an ideograph whose last byte is a CP932 lead byte: most
// often a CP932 kanji whose first byte UTF-8 read into the ideograph ("邁進" as "簐i"); in CP932 text,
// after any ideograph (a letter its pairs left over where a byte among them shifted them); in other
// converted text the letter is one of the text's own ("脊h" in EUC-JP). ASCII, the same in every
// reading, costs nothing. The sum is wide: the import weighs whole files, and a character may cost
// 24 bits. U+FFFD, a character a reading could not read, costs kUnreadCost.
std::int64_t reading_cost(std::string_view utf8, TextOrigin origin, Reading reading = Reading::Other);

// What reading_cost charges for each character of a text on its own (a kanji by how common it is,
// a half-width katakana by the one before it, a sign, a letter of another script by its alphabet),
// none of what it charges for their neighbours: where the neighbours are weighed by what real text
// sets beside each other (reading_cost_neighbours.h), those are its part.
std::int64_t character_cost(std::string_view utf8);

// What a character costs that a reading could not read: as much as what no text is written in.
inline constexpr int kUnreadCost = 24;

// What an ASCII byte of 0x40-0x7E costs after a character a reading could not read whose bytes end
// in a CP932 lead byte: most often it is that character's second byte. As a sign glued to an
// ideograph costs.
inline constexpr int kGluedByteCost = 20;

// How many times a kanji stands right before a half-width katakana in a text (well-formed UTF-8):
// the shape UTF-8 and EUC-JP kana and kanji take read as CP932 ("の" as "縺ｮ", "カ" as "繧ｫ").
// CP932 text holds it too ("送信ﾃﾞｰﾀ"), so only a reading that needs its label to be wrong pays
// for it (mail/parse/charset_reading.cpp).
int kanji_before_half_width(std::string_view utf8);

// Whether a text (well-formed UTF-8) holds a word past ASCII: two letters of one script or more
// together, one of them past ASCII, or kana and kanji of any number. A text whose characters past
// ASCII are signs and letters of an alphabet each standing alone ("°", "í", "Ц") holds none: no
// name is written so.
bool has_word_past_ascii(std::string_view utf8);

// Whether a text (well-formed UTF-8) is one letter of a script other than the Latin one and nothing
// else: a kana, a kanji, a full-width letter or digit, a half-width katakana, a Greek or Cyrillic
// letter.
bool one_letter_outside_latin(std::string_view utf8);

// Whether a text (well-formed UTF-8) is one kanji that the dictionary's words hold (the kanji
// table); one it leaves out is rare.
bool dictionary_kanji(std::string_view utf8);

}  // namespace tv
