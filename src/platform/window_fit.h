// How a window taller than the screen's work area fits it: the controls its form names as shrinkable
// (a mail list, a body) give up what it lacks, and what lies below each of them moves up by as much,
// so that its lowest buttons and its status line stay on the screen.
#pragma once

#include <optional>
#include <vector>

#include "platform/forms.h"
#include "platform/screen_area.h"

namespace tv::platform {

class HeightFit {
public:
    // One shrinkable control that gives up height: its bottom edge (client pixels of the form) and
    // the pixels it gives.
    struct Cut {
        int at = 0;
        int removed = 0;
        bool operator==(const Cut&) const = default;
    };

    HeightFit() = default;  // nothing given: the form's own geometry
    explicit HeightFit(std::vector<Cut> cuts);

    // The pixels the window gives up in all.
    int removed() const;
    // Where a y of the form shows: less what every cut at or above it gave.
    int shown_y(int y) const;
    // The y of the form at a point shown: below a cut's shown line, the part moved up is there.
    int form_y(int shown) const;
    bool operator==(const HeightFit&) const = default;

private:
    std::vector<Cut> cuts_;  // by their place, top down
};

// The fit of a form that lacks `lack` pixels of height: the visible shrinkable controls give it
// in proportion to their heights, each at most half of its own (a list keeps rows to choose
// from) and no more than keeps what moves up below it clear of the controls beside it, so the fit
// may give less than asked; none where nothing is lacking.
HeightFit fit_height(const Form& form, int lack);

// How a window of a fixed size shows within the work area: its fit, and where even that does not
// make it fit, or where it is wider than the area, the size of the scroll area that shows its
// client area (the rest scrolls; none where all of it shows).
struct WindowFit {
    HeightFit height;
    std::optional<ScreenSize> scrolled;
    bool operator==(const WindowFit&) const = default;
};

// `around`: what the window adds to its client area (frame, title bar, menu bar); `scroll_bar`: the
// width of a scroll bar. A sizable window is the user's to size: it keeps its size.
WindowFit fit_window(const Form& form, ScreenSize around, ScreenSize area, int scroll_bar);

}  // namespace tv::platform
