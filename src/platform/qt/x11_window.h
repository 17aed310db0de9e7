// What the X server itself says of a top-level window. Qt keeps as a window's
// place what it last asked for; a window manager that frames the window late
// can put it elsewhere without Qt hearing.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace tv::platform::qt {

struct X11Place {
    bool framed = false;  // shown, inside a frame of the window manager
    QPoint inside;        // the top-left corner of the window's inside on the screen
    QSize size;           // the inside's size
};

// Whether the windows show on an X11 display.
bool on_x11();

// Nothing when the window is not on an X11 display.
std::optional<X11Place> x11_place(QWidget& window);

// Asks the window manager to put the inside of a window that Qt places by its
// inside (static gravity) at `inside` with its size, where Qt believes it is
// already and so would ask nothing.
void x11_place_inside(QWidget& window, QRect inside);

}  // namespace tv::platform::qt
