/*
 * Checks reading_cost, which gives a text a cost under a text origin and a reading so that
 * readings can be ordered. The first test weighs a 180,000,000-byte text and requires the total to
 * equal kControls times the cost of one character, so the sum must not wrap. The second test pairs
 * each text with a twin that lacks one shape, most often by a blank that parts two words. It
 * requires the cost difference to be exactly the stated price under the given origin and reading.
 */
#include "common/reading_cost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tv {
namespace {

// The import weighs whole files: some 179 MB of C1 controls, the dearest characters for their
// size, cost more bits than an int holds, and the sum must still order the readings.
TEST(ReadingCost, AWholeLargeFileIsWeighedWithoutOverflow) {
    // 90,000,000 characters of two bytes each. If one character costs 24 or more, the total passes
    // 2,147,483,647, the largest 32-bit int.
    constexpr std::size_t kControls = 90'000'000;
    std::string text(2 * kControls, '\x80');
    // Every even byte becomes the lead C2 and every odd byte stays 80, so the text is kControls
    // whole copies of U+0080 with no character cut.
    for (std::size_t i = 0; i < text.size(); i += 2) text[i] = '\xC2';  // U+0080, C2 80
    const std::int64_t one = reading_cost("\xC2\x80", TextOrigin::Utf8Bytes);
    // A zero cost would make the equality below hold however the sum was kept.
    ASSERT_GT(one, 0);
    // Both sides are widened to 64 bits before the product and the comparison, so the expected
    // value cannot wrap either.
    EXPECT_EQ(static_cast<std::int64_t>(reading_cost(text, TextOrigin::Utf8Bytes)), one * static_cast<std::int64_t>(kControls));
}

// Each price of the scorer on a text it alone decides, beside its twin without the shape (mostly a
// blank that parts the two words): the difference is that price, and nothing else moves it.
TEST(ReadingCost, EachPriceHasAPairItAloneDecides) {
    struct Pair {
        const char* what;
        std::string text;
        std::string twin;
        TextOrigin origin;
        Reading reading;
        // The exact cost of text minus the cost of twin, in the scorer's units; 0 means the shape
        // is free under that origin and reading.
        std::int64_t difference;
    };
    // Shorthands for the origin and reading most pairs share.
    constexpr auto kConverted = TextOrigin::Converted;
    constexpr auto kOther = Reading::Other;
    const Pair pairs[] = {
        {"ASCII letters glued to kanji are how Japanese is written", "PDF資料", "PDF 資料", kConverted, kOther, 0},
        {"a kanji word glued to letters at both ends, in another charset's reading", "fig時a", "fig 時a", kConverted,
         kOther, 16},
        {"the same read as its label says", "fig時a", "fig 時a", kConverted, Reading::Labelled, 0},
        {"glued at both ends, the other end parted", "fig時a", "fig時 a", kConverted, kOther, 16},
        {"a letter alone between Japanese", "資料A資料", "資料 A 資料", kConverted, kOther, 8},
        {"the same read as its label says", "資料A資料", "資料 A 資料", kConverted, Reading::Labelled, 8},
        {"letters glued to half-width katakana", "Aｱｲ", "A ｱｲ", kConverted, kOther, 8},
        {"letters glued to another script", "Жx", "Ж x", kConverted, kOther, 8},
        {"a word of accented letters without an ASCII letter", "é", "aé", kConverted, kOther, 8},
        {"a word of one letter of another script costs as one of two", "ж", "жж", kConverted, kOther, 0},
        {"letters no Russian text uses", "ѾѾ", "жж", kConverted, kOther, 12},
        {"an ASCII sign glued to the end of an ideograph", "会議@", "会議 @", kConverted, kOther, 20},
        {"a closing bracket that nothing opened", "会議]", "[会議]", kConverted, kOther, 20},
        {"an opening bracket glued to an ideograph that nothing closes", "聖[", "聖 [", kConverted, kOther, 20},
        {"a small letter alone after an ideograph ending in a CP932 lead byte, UTF-8 bytes", "簐i", "簐 i",
         TextOrigin::Utf8Bytes, kOther, 20},
        {"the same after an ideograph ending in no lead byte", "漢i", "漢 i", TextOrigin::Utf8Bytes, kOther, 0},
        {"the same in CP932 text, after any ideograph", "簐i", "簐 i", TextOrigin::Cp932Bytes, kOther, 20},
        {"the same in other converted text: the text's own letter", "簐i", "簐 i", kConverted, kOther, 0},
        {"the same read as its label says: the letter is the text's own (\"fig餃a.png\")", "簐i", "簐 i",
         TextOrigin::Utf8Bytes, Reading::Labelled, 0},
        {"but not where that reading leaves a character unread", "\uFFFD簐i", "\uFFFD簐 i", TextOrigin::Utf8Bytes,
         Reading::Labelled, 20},
        {"a letter alone glued to a sign CP932 lacks", "↟X", "↟ X", kConverted, kOther, 20},
        {"an accented letter glued to another character past ASCII", "xüßx", "xüxßx", kConverted, kOther, 6},
        {"a third character past ASCII in such a run", "xüßäx", "xüßxäx", kConverted, kOther, 12},
        {"the same read as its label says", "xüßäx", "xüxßxäx", kConverted, Reading::Labelled, 0},
        {"an apostrophe glued to an accented letter, as Western words hold it", "l’été", "l’ été", kConverted,
         kOther, 0},
        {"a sign past ASCII between two Latin letters", "a‰v", "a‰ v", kConverted, kOther, 16},
        {"the same read as its label says", "a‰v", "a‰ v", kConverted, Reading::Labelled, 0},
        {"the apostrophe between two letters", "l’x", "l’ x", kConverted, kOther, 0},
        {"a sign CP932 lacks", "↟", "←", kConverted, kOther, 4},
        {"half-width \"｡\" after a word", "ｺﾒﾂ｡", "ｺﾒﾂ", kConverted, kOther, 14},
        {"what no text is written in", "\xC2\x80", "a", kConverted, kOther, kUnreadCost},
    };
    for (const Pair& p : pairs) {
        // Equality, not a lower bound: a second rule firing on either text would change the
        // difference. For example, "fig時a" against "fig 時a" must give 16 under Reading::Other and
        // 0 under Reading::Labelled.
        EXPECT_EQ(reading_cost(p.text, p.origin, p.reading) - reading_cost(p.twin, p.origin, p.reading), p.difference)
            << p.what << ": " << p.text << " against " << p.twin;
    }
}

}  // namespace
}  // namespace tv
