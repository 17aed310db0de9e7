// Where a window shows on the screen: within the screen's work area, the screen less its panels
// and docks.
#pragma once

namespace tv::platform {

struct ScreenPoint {
    int x = 0, y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

struct ScreenSize {
    int width = 0, height = 0;
    bool operator==(const ScreenSize&) const = default;
};

struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// The top-left corner for a window whose outer rectangle (frame and title bar included) is `window`,
// so that it shows within `area`: its own place where it fits; moved in just far enough where it
// runs off an edge. A window wider or taller than the area has that edge of it on the area's left
// or top edge, so that its title bar stays on the screen and the window can be moved. An empty
// area (no screen known) leaves the window where it is.
ScreenPoint place_within(const ScreenRect& window, const ScreenRect& area);

}  // namespace tv::platform
