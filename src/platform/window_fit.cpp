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

HeightFit fit_height(const Form& form, int lack) {
    if (lack <= 0) return {};
    std::vector<const Control*> parts;
    for (const Control* c : form.controls()) {
        bool named = std::ranges::find(form.shrinkable, c->name()) != form.shrinkable.end();
        if (named && c->visible && c->height > 1) parts.push_back(c);
    }
    int room = 0, heights = 0;
    for (const Control* c : parts) {
        room += c->height / 2;
        heights += c->height;
    }
    int take = std::min(lack, room);
    std::vector<int> shares;
    int given = 0;
    for (const Control* c : parts) {
        shares.push_back(take * c->height / heights);
        given += shares.back();
    }
    // What rounding left goes a pixel at a time to the parts that can still give.
    for (std::size_t i = 0; given < take; i = (i + 1) % parts.size()) {
        if (shares[i] < parts[i]->height / 2) {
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
