// Text the user types or pastes, from the desktop's UTF-8 into CP932. A paste is never refused for a
// character CP932 cannot hold: where a plain look-alike is obvious it goes in as that (a no-break
// or narrow space as a blank, a non-breaking or en dash as "-", a bullet or middle dot as "・"),
// a character that shows nothing (an invisible joiner, a direction mark, a soft hyphen, a
// byte-order mark) as nothing, and any other as "?", as the store keeps such a character of a mail.
// Every box, the clipboard and the input box read their text so; where such a character is typed
// rather than pasted, the box refuses it before, with a beep. A box whose text must hold exactly
// what was copied (exact_paste.h) asks where the look-alikes and "?" stand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tv::platform {

// A look-alike or a "?" in the CP932 text, and the character it stands for.
struct StandIn {
    std::size_t at = 0;      // bytes of the CP932 text before it
    std::size_t length = 0;  // its bytes
    char32_t code = 0;       // U+FFFD for a byte that is no UTF-8
    bool operator==(const StandIn&) const = default;
};

struct TypedText {
    std::string cp932;
    bool replaced = false;  // a look-alike or a "?" stands for a character, or one was dropped
    bool lost = false;      // a "?" does
    std::vector<StandIn> stand_ins;  // in the order of the text; none for what was dropped
    bool operator==(const TypedText&) const = default;
};

TypedText typed_text(std::string_view utf8);

}  // namespace tv::platform
