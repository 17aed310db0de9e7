// Input past an edit's byte limit. A plain edit takes what fits and beeps; an edit whose subsystem
// says what its fullness means (Control::full_notice: a mail's body) refuses the whole input that
// does not fit and tells so in a box, so that nothing typed goes missing unseen.
#pragma once

#include <string_view>

#include "platform/forms.h"

namespace tv::platform {

// Whether the input that made `wanted` of the edit's text, which its limit cut to `kept`, is refused
// whole and told (tell_full).
bool refused_when_full(const Control& control, std::string_view wanted, std::string_view kept);

// The box over the control's window with its full_notice; with its too_long_notice where the input,
// which would have made the edit's text `wanted`, would not fit even with the box emptied, so that
// nothing of the box is to cut; with its paste_full_notice where the input was `pasted` and fits
// alone, so that the user learns what became of the paste.
void tell_full(const Control& control, std::string_view wanted, bool pasted);

}  // namespace tv::platform
