// How a message box quotes what the user typed or a file holds (an address a box refuses, a contact
// an import leaves out): every such quote goes through quoted_text, so that no paste, however long,
// makes a box taller or wider than the screen and puts its buttons out of reach.
#pragma once

#include <string>
#include <string_view>

namespace tv {

// The most a quote holds, in bytes: a box cannot wrap a run of ASCII without a blank, and one of 100
// characters still fits its width on a screen 800 pixels wide (an address typed with sentence dots
// wraps, and takes two lines).
constexpr std::size_t kQuotedBytes = 100;

// `text` (CP932) as a message quotes it: whole where it holds at most kQuotedBytes, else its first
// kQuotedBytes bytes cut at a character boundary, then "…".
std::string quoted_text(std::string_view text);

}  // namespace tv
