// How likely a text's characters past ASCII are beside their neighbours, in Western text and in
// Japanese: the same bytes read in windows-1252 and in a Japanese charset make characters whose
// neighbours tell which reading is the text ("2026年" after digits is common Japanese, "2026”N" no
// English; "“Yes”—he said" is English, "添es迫he said" no Japanese). The pairs are counted from real
// text (tools/reading-tables): Western from Debian's word lists and manual pages, Japanese from the
// IPA and SKK dictionaries and the Japanese manual pages.
#pragma once

#include <cstdint>
#include <string_view>

namespace tv {

enum class Language { Western, Japanese };

// The cost in bits of the neighbours of the characters past ASCII of a text (well-formed UTF-8) as
// text of `language`: for each pair of characters side by side of which one is past ASCII (the
// text's start and end count as a blank), what the second costs after the first in the language
// beyond what reading_cost() charges for it already (its share of the language's text, and how much
// less often than their shares make it the pair is counted; nothing where it is as likely or more);
// and for each ASCII character right after one past ASCII, which of its kind it is (a byte that
// another reading takes into a character past ASCII costs there what it costs here). Characters are
// told apart by kind (a kanji, a hiragana, a small ASCII letter, a digit) but for the ASCII signs and
// the characters windows-1252 has past ASCII, each of which is a kind of its own.
std::int64_t neighbour_cost(std::string_view utf8, Language language);

}  // namespace tv
