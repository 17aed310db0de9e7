// Text the user types or pastes, from the desktop's UTF-8 into CP932. A paste is never refused for a
// character CP932 cannot hold: where a plain look-alike is obvious it goes in as that (a no-break
// or narrow space as a blank, a non-breaking or en dash as "-", a bullet or middle dot as "・",
// an invisible joiner, soft hyphen or byte-order mark as nothing), else as "?", as the store keeps
// such a character of a mail. Every box, the clipboard and the input box read their text so; where
// such a character is typed rather than pasted, the box refuses it before, with a beep.
#pragma once

#include <string>
#include <string_view>

namespace tv::platform {

struct TypedText {
    std::string cp932;
    bool replaced = false;  // a look-alike or a "?" stands for a character
    bool lost = false;      // a "?" does
    bool operator==(const TypedText&) const = default;
};

TypedText typed_text(std::string_view utf8);

}  // namespace tv::platform
