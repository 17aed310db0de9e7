/*
 * Shortens a quote longer than kQuotedBytes to whole CP932 characters, then an ellipsis.
 */
#include "common/quoted_text.h"

#include "common/sjis.h"

namespace tv {

using namespace tv::literals;

std::string quoted_text(std::string_view text) {
    // A text of exactly 100 bytes stays whole.
    if (text.size() <= kQuotedBytes) return std::string(text);
    return left_whole_chars(text, kQuotedBytes) + "…"_sj;
}

}  // namespace tv
