#include "common/reading_cost_neighbours.h"

#include <gtest/gtest.h>

#include <string>

namespace tv {
namespace {

// Each text beside a twin of the same characters past ASCII whose neighbours a language sets less
// often: the counted tables must tell them apart, in the language named, by the bits given or more.
TEST(ReadingCostNeighbours, NeighboursALanguageSetsCostLessThanOnesItDoesNot) {
    struct Pair {
        const char* what;
        Language language;
        std::string likely;
        std::string unlikely;
        int bits;
    };
    const Pair pairs[] = {
        {"a counter kanji after digits, not before letters", Language::Japanese, "2026年", "年abc", 8},
        {"a kanji apart, not glued between small letters", Language::Japanese, "x 会議 y", "x会議y", 8},
        {"a full-width sign before digits, not before letters", Language::Japanese, "＝12", "＝nimo", 3},
        {"a closing quote after a word, not before a capital", Language::Western, "Yes” he", "”Nhe", 4},
        {"an accented letter inside a word, not after a full stop", Language::Western, "café", ".é", 4},
    };
    for (const Pair& p : pairs) {
        EXPECT_GE(neighbour_cost(p.unlikely, p.language) - neighbour_cost(p.likely, p.language), p.bits) << p.what;
    }
}

// Only the neighbours of characters past ASCII count: ASCII alone costs nothing in either
// language, and no neighbour costs less than nothing.
TEST(ReadingCostNeighbours, AsciiAloneCostsNothingAndNoPairIsABonus) {
    for (Language language : {Language::Western, Language::Japanese}) {
        EXPECT_EQ(neighbour_cost("Re: the Q3 report, 10:30 (draft)", language), 0);
        EXPECT_GE(neighbour_cost("会議", language), 0);
        EXPECT_GE(neighbour_cost("“x”", language), 0);
    }
}

}  // namespace
}  // namespace tv
