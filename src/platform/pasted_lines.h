// Lines pasted into a box one line high that holds a list (Control::pasted_line_separator): a cell of
// a spreadsheet or a line of a mail copied with the next one. There a line break joined the two
// lines into one word ("taro@example.jp" and "山田様" into "taro@example.jp山田様"); it stands for the
// list's separator instead, so that what was on each side stays apart.
#pragma once

#include <string>

#include "platform/forms.h"

namespace tv::platform {

// Each line break (CR LF, CR or LF) in bytes [typed.begin, typed.end) of `text`, what was just typed
// or pasted, that has other text than blanks and line breaks before it and after it in `text`
// becomes the control's separator: "," for a lone CR or LF, ", " for CR LF; where that separator
// already stands beside it (past blanks), blanks. The text keeps its length, so that every place
// found in it stays where it was. A change that is one line break alone is Enter, which a box of
// several lines takes as such; so is a line break there with nothing before or after it. A line
// edit takes no Enter: there such a line break is blanks, which the box's reader trims. True when
// the text changed.
bool separate_pasted_lines(const Control& control, std::string& text, TextSpan typed);

}  // namespace tv::platform
