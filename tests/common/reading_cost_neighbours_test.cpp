#include "common/reading_cost_neighbours.h"

#include <gtest/gtest.h>

#include <string>

#include "common/reading_cost.h"

namespace tv {
namespace {

struct Place {
    char before;
    std::string text;
    char after;
};

std::int64_t cost(const Place& p, Language language) {
    return 2 * character_cost(p.text) + place_cost(p.before, p.text, p.after, language);
}

// Each place beside a twin that the same bytes make in the other reading: the counted tables must
// tell them apart, in the language named, by the half bits given or more.
TEST(ReadingCostNeighbours, NeighboursALanguageSetsCostLessThanOnesItDoesNot) {
    struct Pair {
        const char* what;
        Language language;
        Place likely;
        Place unlikely;
        int bits;
    };
    const Pair pairs[] = {
        {"a counter kanji after digits, not a closing quote before a capital", Language::Japanese,
         {'6', "年", '\0'}, {'6', "”N", '\0'}, 16},
        {"the same quote after digits is English neither", Language::Western, {'s', "”", ' '}, {'6', "”N", '\0'}, 16},
        {"a kanji word apart, not glued between small letters", Language::Japanese, {' ', "会議", ' '},
         {'x', "会議", 'y'}, 16},
        {"quotes round a word, not a kanji glued to it", Language::Western, {'\0', "“", 'Y'}, {'\0', "添", 'e'}, 16},
        {"an accented letter inside a word, not after a full stop", Language::Western, {'f', "é", ' '},
         {'.', "é", ' '}, 8},
        {"a half-width word, not a half-width katakana alone among letters", Language::Japanese,
         {' ', "ｼﾛ", ' '}, {'a', "ｱ", 'b'}, 16},
        {"a sign Japanese text writes, not one it hardly ever does", Language::Japanese, {' ', "★", ' '},
         {' ', "Ⅹ", ' '}, 8},
    };
    for (const Pair& p : pairs) EXPECT_GE(cost(p.unlikely, p.language) - cost(p.likely, p.language), p.bits) << p.what;
}

// A character a reading could not read tells nothing of its neighbours: it parts them as a blank
// does (its own cost is character_cost's, as what no text is written in). No neighbour costs less
// than nothing.
TEST(ReadingCostNeighbours, AnUnreadCharacterPartsItsNeighboursAndNoPairIsABonus) {
    for (Language language : {Language::Western, Language::Japanese}) {
        EXPECT_EQ(place_cost('a', "\xEF\xBF\xBD", 'b', language), place_cost('a', " ", 'b', language));
        EXPECT_EQ(place_cost('6', "\xEF\xBF\xBD", '\0', language), place_cost('6', " ", '\0', language));
        EXPECT_GE(2 * character_cost("\xEF\xBF\xBD"), 2 * kUnreadCost);
        EXPECT_GE(place_cost('\0', "会議", '\0', language), 0);
        EXPECT_GE(place_cost(' ', "“x”", ' ', language), 0);
    }
}

}  // namespace
}  // namespace tv
