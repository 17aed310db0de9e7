// What the address-book import's outcome box says of what the import left out.
#pragma once

#include <string>
#include <vector>

#include "books/import_readers.h"

namespace tv::books {

// The lines under the outcome's words (CP932): for each kind of what was left out (contacts none of
// whose addresses came in, addresses of contacts that came in with another, a CSV row's further
// fields), its heading, its first contacts each with what of it and why below, and how many more of
// that kind; empty when nothing was left out.
std::string left_out_text(const std::vector<LeftOut>& left_out);

}  // namespace tv::books
