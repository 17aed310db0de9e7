// Characters that show nothing: an invisible joiner, a mark that sets the direction of the text, a
// soft hyphen, a byte-order mark. Text copied from a web page or a document carries them unseen; they
// are no letter of a name or an address, so text that comes in from outside leaves them out.
#pragma once

#include <string>
#include <string_view>

namespace tv {

bool shows_nothing(char32_t code);

// UTF-8 without them; bytes that are no UTF-8 stay as they are.
std::string without_invisible_characters(std::string_view utf8);

}  // namespace tv
