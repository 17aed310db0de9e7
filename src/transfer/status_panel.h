// The status panel at the foot of the main window: the right-click hint or a transfer's status line.
#pragma once

#include <string>

namespace tv::transfer {

// Fills and frames the empty panel.
void clear_status_panel();
// The panel with a text: the white copy at (26, 684) and the grey one at (25, 683), or with
// `grey_below` the white at (25, 683) and the grey at (26, 684); in "ＭＳ 明朝" of `points`.
void draw_status_panel(const std::string& text, bool grey_below = false, int points = 14);
// The size a line is drawn in so that it reads whole in the panel: 14, or 12 for a longer one, or 10
// for the longest (several notices of the answering mode at once).
int status_points(const std::string& line);
// Whether the line reads whole in the panel at the smallest of those sizes.
bool status_fits(const std::string& line);
// The panel with the right-click hint, as the main window shows it when no transfer reports; or with
// the answering mode's notice where one stands (answering_notices.h).
void draw_hint_panel();
// A status line: the message, " *** ", the date as yy/mm/dd, "(", the time and ") ***".
std::string status_text(const std::string& message);

}  // namespace tv::transfer
