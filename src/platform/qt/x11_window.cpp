/*
 * Reads a top-level window's actual place and framing straight from the X server over Qt's own xcb
 * connection, and moves a window's inside with a configure request. Each function returns nothing,
 * or does nothing, when the application is not on X11 or the widget has no native window yet. xcb
 * replies are malloc'd, so they are held by unique_ptr with free.
 */
#include "platform/qt/x11_window.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace tv::platform::qt {

namespace {

xcb_connection_t* connection() {
    // qGuiApp is null before the application exists, and the interface lookup yields null on other
    // platforms.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> owned(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

}  // namespace

bool on_x11() {
    return connection() != nullptr;
}

std::optional<X11Place> x11_place(QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c || !window.windowHandle()) return std::nullopt;
    auto id = static_cast<xcb_window_t>(window.winId());
    // All three requests are sent before any reply is read, so they go out together instead of
    // costing three round trips.
    xcb_query_tree_cookie_t tree_cookie = xcb_query_tree(c, id);
    xcb_get_window_attributes_cookie_t attributes_cookie = xcb_get_window_attributes(c, id);
    xcb_get_geometry_cookie_t geometry_cookie = xcb_get_geometry(c, id);
    auto tree = owned(xcb_query_tree_reply(c, tree_cookie, nullptr));
    auto attributes = owned(xcb_get_window_attributes_reply(c, attributes_cookie, nullptr));
    auto geometry = owned(xcb_get_geometry_reply(c, geometry_cookie, nullptr));
    if (!tree || !attributes || !geometry) return std::nullopt;
    // Translating the window's (0,0) into root coordinates gives the inside's top-left on the
    // screen, whatever frames wrap it.
    auto at = owned(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, tree->root, 0, 0), nullptr));
    if (!at) return std::nullopt;
    X11Place place;
    // A window counts as framed only when it is viewable and has been reparented away from the
    // root.
    place.framed = attributes->map_state == XCB_MAP_STATE_VIEWABLE && tree->parent != tree->root;
    place.inside = QPoint(at->dst_x, at->dst_y);
    place.size = QSize(geometry->width, geometry->height);
    return place;
}

void x11_place_inside(QWidget& window, QRect inside) {
    xcb_connection_t* c = connection();
    if (!c || !window.windowHandle()) return;
    // The values follow the ascending bit order of the mask (X, Y, WIDTH, HEIGHT), which is the
    // order X reads them in.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(inside.x()), static_cast<std::uint32_t>(inside.y()),
                                    static_cast<std::uint32_t>(inside.width()),
                                    static_cast<std::uint32_t>(inside.height())};
    xcb_configure_window(c, static_cast<xcb_window_t>(window.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    // Without a flush, the request would wait in xcb's output buffer.
    xcb_flush(c);
}

}  // namespace tv::platform::qt
