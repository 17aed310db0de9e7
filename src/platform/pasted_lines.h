// Lines pasted into a box one line high: a cell of a spreadsheet, or a line of a mail copied with the
// next one. A line break there joined the two lines into one word ("一行目の件名" and "二行目" into
// "一行目の件名二行目"; "taro@example.jp" and "山田様" into "taro@example.jp山田様"), or stayed in a line
// edit as a raw CR or LF. It stands for what sets the two lines apart in that box instead.
#pragma once

#include <string>

#include "platform/forms.h"
#include "platform/typed_text.h"

namespace tv::platform {

// The line breaks (CR LF, CR or LF) in bytes [typed.begin, typed.end) of `text`, what was just typed
// or pasted into `control`, as that box takes them:
// - A box of several lines (not Control::one_line) takes them as they came.
// - A box one line high that takes Enter as CR LF (a multi-line edit that scrolls sideways, whose
//   change handler takes the CR LF out): a change that is one line break alone is Enter, and so is
//   the last line break of a change that ends the text (past blanks); it is put as the CR LF that
//   Enter types there. Any other line break is not Enter.
// - A line break between two texts (past blanks and other line breaks) stands for the box's
//   separator (Control::pasted_line_separator): "," for a lone CR or LF, ", " for CR LF. It stands
//   for a blank instead in a box without one, where the separator already stands beside it (past
//   blanks), inside quotes, and where "<" follows it and the item before it holds no address
//   (an "@" outside quotes, or a ">" at its end): "山田様" over "<taro@example.jp>" is one recipient.
// - A line break that is none of these (before or after all the text, in a line edit that takes no
//   Enter) stands for a blank, which the box's reader trims.
// A line break that stands for a blank is one blank. `text.stand_ins` and `typed.end` are moved with
// the text. True when the text changed.
bool separate_pasted_lines(const Control& control, TypedText& text, TextSpan& typed);

}  // namespace tv::platform
