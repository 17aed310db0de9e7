#include "common/reading_cost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tv {
namespace {

// The import weighs whole files: some 179 MB of C1 controls, the dearest characters for their
// size, cost more bits than an int holds, and the sum must still order the readings.
TEST(ReadingCost, AWholeLargeFileIsWeighedWithoutOverflow) {
    constexpr std::size_t kControls = 90'000'000;
    std::string text(2 * kControls, '\x80');
    for (std::size_t i = 0; i < text.size(); i += 2) text[i] = '\xC2';  // U+0080, C2 80
    const std::int64_t one = reading_cost("\xC2\x80", TextOrigin::Utf8Bytes);
    ASSERT_GT(one, 0);
    EXPECT_EQ(static_cast<std::int64_t>(reading_cost(text, TextOrigin::Utf8Bytes)), one * static_cast<std::int64_t>(kControls));
}

}  // namespace
}  // namespace tv
