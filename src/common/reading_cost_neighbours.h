// How likely a text's characters past ASCII are beside their neighbours, in Western text and in
// Japanese: the same bytes read in windows-1252 and in a Japanese charset make characters whose
// neighbours tell which reading is the text ("2026年" after digits is common Japanese, "2026”N" no
// English; "“Yes”—he said" is English, "添es迫he said" no Japanese). The pairs are counted from
// running text Debian installs (tools/reading-tables): Western from the message catalogues of every
// language windows-1252 holds, the Debian Reference, the fortune packages, the manual pages and the
// word lists; Japanese from the Japanese message catalogues, Debian Reference and manual pages, and
// the IPA and SKK dictionaries.
#pragma once

#include <cstdint>
#include <string_view>

namespace tv {

enum class Language { Western, Japanese };

// The cost in half bits of `utf8`, the characters of one place where two readings of the same bytes
// differ, as text of `language` standing between the ASCII characters `before` and `after` ('\0'
// for the text's edge, which counts as a blank): what each character costs after the one before
// it, from `before` on to `after`, less what character_cost() charges for it already (-log2 of how
// often it follows the one before in the language's text, less its own share: a pair counted more
// often than its second character's share makes it costs less than nothing, down to -8 bits, and a
// pair never counted at most 16 bits); an ASCII character of the place (a byte that the other reading
// takes into a character past ASCII) costs which of its kind it is as well. So the cost of a place
// may be below zero ("Windowsの" before "update"): only what two readings of the same bytes cost is
// compared, and character_cost() and the neighbours together are what a reading's characters cost. Characters are told apart
// by kind (a kanji, a hiragana, a small ASCII letter, a digit) but for the ASCII signs and the
// characters windows-1252 has past ASCII, each of which is a kind of its own. A character a reading
// could not read (U+FFFD) stands among its neighbours as a blank: nothing tells what it was.
std::int64_t place_cost(char before, std::string_view utf8, char after, Language language);

}  // namespace tv
