// A paste into a box whose text must hold exactly what was copied (Control::exact_parts: an address,
// a URL, a password). There a look-alike or a "?" for a character CP932 cannot hold would make it
// another text that still looks right, so such a paste is refused whole and the user is told which
// character it was. A character that shows nothing is dropped there as anywhere (typed_text.h).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/forms.h"
#include "platform/typed_text.h"

namespace tv::platform {

// The one exact part of a box that holds one such text: all of it but the blanks, tabs and line
// breaks at its ends, which its reader passes over.
std::vector<TextSpan> whole_text(std::string_view text);

// The first look-alike or "?" of `text` that the paste put in (bytes [from, to) of it) and that
// lies in an exact part of `text`; nothing when there is none, or the control has no exact parts.
std::optional<StandIn> refused_stand_in(const Control& control, const TypedText& text, std::size_t from,
                                        std::size_t to);

// Tells the user the paste was refused: a box over the control's window that names the character
// by its code and shows the part it would have stood in (not in a password box).
void tell_refused_paste(const Control& control, const TypedText& text, const StandIn& refused);

}  // namespace tv::platform
