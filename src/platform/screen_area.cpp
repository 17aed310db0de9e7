#include "platform/screen_area.h"

#include <algorithm>

namespace tv::platform {

namespace {

// One axis: the start of a window of `length` at `start`, within the area's stretch.
int within(int start, int length, int area_start, int area_length) {
    if (length >= area_length) return area_start;
    return std::clamp(start, area_start, area_start + area_length - length);
}

}  // namespace

ScreenPoint place_within(const ScreenRect& window, const ScreenRect& area) {
    if (area.width <= 0 || area.height <= 0) return {window.left, window.top};
    return {within(window.left, window.width, area.left, area.width),
            within(window.top, window.height, area.top, area.height)};
}

}  // namespace tv::platform
