#include "platform/window_fit.h"

#include <algorithm>
#include <numeric>

namespace tv::platform {

HeightFit::HeightFit(std::vector<Cut> cuts) : cuts_(std::move(cuts)) {
    std::erase_if(cuts_, [](const Cut& c) { return c.removed <= 0; });
    std::ranges::sort(cuts_, {}, &Cut::at);
}

int HeightFit::removed() const {
    return std::accumulate(cuts_.begin(), cuts_.end(), 0, [](int sum, const Cut& c) { return sum + c.removed; });
}

int HeightFit::shown_y(int y) const {
    int shown = y;
    for (const Cut& c : cuts_) {
        if (y >= c.at) shown -= c.removed;
    }
    return shown;
}

int HeightFit::form_y(int shown) const {
    // A shown point lies below the shown line of the cuts whose moved part begins at or above it.
    int given = 0, moved = 0;
    for (const Cut& c : cuts_) {
        given += c.removed;
        if (shown >= c.at - given) moved = given;
    }
    return shown + moved;
}

namespace {

bool side_by_side(const Control& a, const Control& b) { return a.x < b.x + b.width && b.x < a.x + a.width; }

// How far what lies below a shrinkable control can move up before it meets a control that stays,
// beside the shrinkable one and above its bottom edge, in the same column.
int clearance_below(const Form& form, const Control& part) {
    int line = part.y + part.height, clearance = part.height;
    for (const Control* stays : form.controls()) {
        if (stays == &part || !stays->visible || stays->y >= line || stays->y + stays->height > line) continue;
        for (const Control* moves : form.controls()) {
            if (!moves->visible || moves->y < line || !side_by_side(*stays, *moves)) continue;
            clearance = std::min(clearance, moves->y - (stays->y + stays->height));
        }
    }
    return std::max(0, clearance);
}

}  // namespace

HeightFit fit_height(const Form& form, int lack) {
    if (lack <= 0) return {};
    std::vector<const Control*> parts;
    for (const Control* c : form.controls()) {
        bool named = std::ranges::find(form.shrinkable, c->name()) != form.shrinkable.end();
        if (named && c->visible && c->height > 1) parts.push_back(c);
    }
    // Each gives at most half its height, and no more than keeps what moves up below it clear of
    // what stays beside it (a button beside a list, over a check box below the list).
    std::vector<int> caps;
    int room = 0, heights = 0;
    for (const Control* c : parts) {
        caps.push_back(std::min(c->height / 2, clearance_below(form, *c)));
        room += caps.back();
        heights += c->height;
    }
    int take = std::min(lack, room);
    std::vector<int> shares;
    int given = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        shares.push_back(std::min(caps[i], take * parts[i]->height / heights));
        given += shares.back();
    }
    // What rounding or a part's cap left goes a pixel at a time to the parts that can still give.
    for (std::size_t i = 0; given < take; i = (i + 1) % parts.size()) {
        if (shares[i] < caps[i]) {
            ++shares[i];
            ++given;
        }
    }
    std::vector<HeightFit::Cut> cuts;
    for (std::size_t i = 0; i < parts.size(); ++i) cuts.push_back({parts[i]->y + parts[i]->height, shares[i]});
    return HeightFit(std::move(cuts));
}

WindowFit fit_window(const Form& form, ScreenSize around, ScreenSize area, int scroll_bar) {
    WindowFit fit;
    if (form.sizable) return fit;
    ScreenSize inside{area.width - around.width, area.height - around.height};
    // A window wider than the area scrolls sideways, its scroll bar a row of its own below.
    bool sideways = form.width > inside.width;
    int below = sideways ? scroll_bar : 0;
    fit.height = fit_height(form, form.height + below - inside.height);
    // What the shrinkable controls cannot give scrolls too, within what the area holds: never a
    // window that runs under a panel.
    int shown_height = form.height - fit.height.removed() + below;
    if (sideways || shown_height > inside.height) {
        int width = form.width + (shown_height > inside.height ? scroll_bar : 0);
        fit.scrolled = ScreenSize{std::min(width, inside.width), std::min(shown_height, inside.height)};
    }
    return fit;
}

}  // namespace tv::platform
