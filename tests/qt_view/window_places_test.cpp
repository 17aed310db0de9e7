// A window opens with its inside at one place, whenever the window manager's
// frame comes: on a real X display (Xvfb) under a window manager that frames
// windows late in the two ways seen on busy machines
// (tests/qt_view/slow_window_manager.py). Where the inside is, is asked of the
// X server. The watch that keeps a window there ends, also with no window
// manager at all.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include "harness/harness.h"
#include "platform/forms.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_view.h"

// Places print as "x,y" in a failure.
inline void PrintTo(const QPoint& p, std::ostream* os) {
    *os << p.x() << "," << p.y();
}

namespace tv::platform::qt {
namespace {

namespace fs = std::filesystem;

// The slow window manager frames with a border of 1 and a title bar of 20.
const QPoint kFrameCorner(1, 20);

pid_t start(const std::vector<std::string>& argv, int keep_fd = -1) {
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (int fd = 3; fd < 1024; ++fd) {
            if (fd != keep_fd) close(fd);
        }
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

void stop(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

// The screen of a desktop, and the panels above and below that its work area leaves out (none: no
// work area announced).
struct Screen {
    int width = 1280, height = 1024;
    int panel_above = -1, panel_below = -1;
};

// An X display of its own (Xvfb) with the slow window manager on it, or with no window manager
// at all when `mode` is empty.
class SlowDesktop {
public:
    SlowDesktop(const std::string& mode, const fs::path& folder, Screen screen = {}, int delay_ms = 300) {
        int pipe_fds[2];
        if (pipe(pipe_fds) != 0) return;
        xvfb_ = start({"/usr/bin/Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-screen", "0",
                       std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24", "-nolisten", "tcp"},
                      pipe_fds[1]);
        close(pipe_fds[1]);
        std::string number;
        char c;
        while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipe_fds[0]);
        if (number.empty()) return;
        display_ = ":" + number;
        ::setenv("DISPLAY", display_.c_str(), 1);
        if (mode.empty()) {
            ready_ = true;
            return;
        }
        fs::path ready = folder / "wm-ready";
        std::vector<std::string> argv{"/usr/bin/python3", std::string(SLOW_WINDOW_MANAGER), mode,
                                      std::to_string(delay_ms), ready.string()};
        if (screen.panel_above >= 0) {
            argv.push_back(std::to_string(screen.panel_above));
            argv.push_back(std::to_string(screen.panel_below));
        }
        manager_ = start(argv);
        QElapsedTimer waited;
        waited.start();
        while (!fs::exists(ready) && waited.elapsed() < 60000) usleep(20000);
        ready_ = fs::exists(ready);
    }
    ~SlowDesktop() {
        stop(manager_);
        stop(xvfb_);
    }
    bool ready() const { return ready_; }

private:
    pid_t xvfb_ = -1;
    pid_t manager_ = -1;
    std::string display_;
    bool ready_ = false;
};

// Where the X server has the window's inside, once the window manager shows it
// framed.
std::optional<QPoint> inside_on_screen(QWidget& window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    std::optional<QPoint> inside;
    auto id = static_cast<xcb_window_t>(window.winId());
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, id), nullptr);
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
    if (tree && attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && tree->parent != tree->root) {
        xcb_translate_coordinates_reply_t* at =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, tree->root, 0, 0), nullptr);
        if (at) inside = QPoint(at->dst_x, at->dst_y);
        free(at);
    }
    free(tree);
    free(attributes);
    xcb_disconnect(c);
    return inside;
}

// The Qt view on a display of its own, under the window manager named (none: "").
class OnXvfb {
protected:
    void start_desktop(const std::string& manager, Screen screen = {}, int delay_ms = 300) {
        desktop = std::make_unique<SlowDesktop>(manager, h.folder, screen, delay_ms);
        ASSERT_TRUE(desktop->ready()) << "Xvfb or the window manager did not start";
        static int argc = 1;
        static char name[] = "talvenor-tests";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        qt = std::make_unique<QtPlatform>(argc, argv);
        qt->install();
    }
    void stop_desktop() {
        qt.reset();
        desktop.reset();
    }

    Form& open(const std::string& name, int left, int top) {
        forms().define(name, [left, top](Form& f) {
            f.width = 300;
            f.height = 200;
            f.left = left;
            f.top = top;
        });
        forms().load(name);
        Form& f = form(name);
        f.visible = true;
        f.changed();
        return f;
    }

    test::Harness h;
    std::unique_ptr<SlowDesktop> desktop;
    std::unique_ptr<QtPlatform> qt;
};

class WindowPlaces : public ::testing::TestWithParam<const char*>, public OnXvfb {
protected:
    void SetUp() override { start_desktop(GetParam()); }
    void TearDown() override { stop_desktop(); }

    // Where the window's inside ends: it must be there and stay there once the
    // window manager is done.
    std::optional<QPoint> settled_inside(const std::string& name, QPoint expected) {
        QElapsedTimer waited;
        waited.start();
        std::optional<QPoint> inside;
        while (waited.elapsed() < 30000) {
            QTest::qWait(50);
            inside = inside_on_screen(*qt->qt_view().window(name));
            if (inside == expected) break;
        }
        QTest::qWait(700);  // a move the window manager makes late would show now
        return inside_on_screen(*qt->qt_view().window(name));
    }
};

TEST_P(WindowPlaces, EveryOpeningPutsTheInsideAtOnePlace) {
    // The first window of its kind, the same window opened again and again,
    // another of its kind.
    for (int opening = 1; opening <= 3; ++opening) {
        open("FORM8", 290, 98);
        EXPECT_EQ(settled_inside("FORM8", QPoint(290, 98) + kFrameCorner), QPoint(290, 98) + kFrameCorner)
            << "opening " << opening;
        forms().unload("FORM8");
    }
    open("FORM9", 249, 66);
    EXPECT_EQ(settled_inside("FORM9", QPoint(249, 66) + kFrameCorner), QPoint(249, 66) + kFrameCorner);
    // The program places a shown window anew.
    Form& f = form("FORM9");
    f.left = 80;
    f.top = 20;
    f.changed();
    EXPECT_EQ(settled_inside("FORM9", QPoint(80, 20) + kFrameCorner), QPoint(80, 20) + kFrameCorner);
}

// A window whose frame would run off the screen (1280 x 1024) is moved in by the frame the window
// manager draws, also where that frame comes late: 300 x 200 inside a frame of 1, 1, 20, 1.
TEST_P(WindowPlaces, AWindowThatWouldRunOffTheScreenIsMovedInByItsFrame) {
    open("FORM8", 1100, 900);
    const QPoint inside = QPoint(1280 - 302, 1024 - 221) + kFrameCorner;
    EXPECT_EQ(settled_inside("FORM8", inside), inside);
}

INSTANTIATE_TEST_SUITE_P(LateFrames, WindowPlaces, ::testing::Values("small-frame", "early-extents"),
                         [](const auto& info) {
                             return std::string(info.param) == "small-frame" ? "SmallFrameFirst"
                                                                             : "ExtentsFirst";
                         });

class WithoutWindowManager : public ::testing::Test, public OnXvfb {
protected:
    void SetUp() override { start_desktop(""); }
    void TearDown() override { stop_desktop(); }
};

// Whether the window's place is still being checked: its timer of checks runs.
bool watching_place(QWidget& window) {
    for (QTimer* timer : window.findChildren<QTimer*>(Qt::FindDirectChildrenOnly)) {
        if (timer->isActive()) return true;
    }
    return false;
}

// With no window manager no frame ever comes, so a placed window is checked for the whole time of
// its watch. A window hidden meanwhile (the trash window opened soon after the start, then
// closed) is checked no more, and is watched anew when it is shown again.
TEST_F(WithoutWindowManager, AWindowHiddenBeforeItsPlaceSettledIsWatchedNoMore) {
    Form& f = open("FORM8", 290, 98);
    QTest::qWait(200);
    FormWindow* window = qt->qt_view().window("FORM8");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(watching_place(*window));
    f.visible = false;
    f.changed();
    QTest::qWait(200);
    EXPECT_FALSE(watching_place(*window));
    f.visible = true;
    f.changed();
    QTest::qWait(200);
    EXPECT_TRUE(watching_place(*window));
    EXPECT_EQ(window->geometry().topLeft(), QPoint(290, 98));
    f.visible = false;
    f.changed();
    QTest::qWait(200);
    EXPECT_FALSE(watching_place(*window));
}

// Every window of the program on a screen with panels, each window as its definition makes it
// (the main window as the start draws it, with its status line). Each must lie within the work
// area, frame included, with every control and every drawn text and box inside what it shows, so
// that the status line and the lowest buttons are on the screen. Where a window fits, it shows at
// its own size; on a screen too small for that it scrolls, within the work area all the same.
struct Desktop {
    const char* name;
    Screen screen;
    bool every_window_fits;
};

class EveryWindowWithinTheWorkArea : public ::testing::TestWithParam<Desktop>, public OnXvfb {
protected:
    void SetUp() override { start_desktop("early-extents", GetParam().screen, 20); }
    void TearDown() override { stop_desktop(); }
};

std::string shown(const QRect& r) {
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " → " + std::to_string(r.right() + 1) + "," +
           std::to_string(r.bottom() + 1);
}

TEST_P(EveryWindowWithinTheWorkArea, EveryWindowShowsWholeWithinIt) {
    const Screen& screen = GetParam().screen;
    const QRect area(0, std::max(0, screen.panel_above), screen.width,
                     screen.height - std::max(0, screen.panel_above) - std::max(0, screen.panel_below));
    ASSERT_TRUE(h.start());
    std::vector<std::string> names{"MAINFORM"};
    for (const char* name : {"FORM2", "FORM3", "FORM4", "FORM5", "FORM6", "FORM7", "FORM8", "FORM9", "FORM10",
                             "FORM11", "FORM12", "FORM13", "FORM14", "FORM16"}) {
        forms().load(name);
        form(name).show();
        names.push_back(name);
    }
    // Until the window manager has framed them all and each is where the program put it.
    QElapsedTimer waited;
    waited.start();
    auto settled = [&] {
        for (const std::string& name : names) {
            FormWindow& window = *qt->qt_view().window(name);
            if (!inside_on_screen(window) || watching_place(window)) return false;
        }
        return true;
    };
    while (!settled() && waited.elapsed() < 60000) QTest::qWait(50);

    for (const std::string& name : names) {
        SCOPED_TRACE(std::string(GetParam().name) + " " + name);
        Form& f = form(name);
        FormWindow* window = qt->qt_view().window(name);
        std::optional<QPoint> inside = inside_on_screen(*window);
        ASSERT_TRUE(inside);
        QRect outer(*inside, window->size());
        if (!f.borderless) outer.adjust(-kFrameCorner.x(), -kFrameCorner.y(), 1, 1);
        // A window the user sizes (the source window, 840 wide) keeps the size it opens with.
        if (!f.sizable || area.width() >= 1024) {
            EXPECT_TRUE(area.contains(outer)) << "window " << shown(outer) << ", work area " << shown(area);
        }
        QWidget* surface = window->surface();
        for (Control* c : f.controls()) {
            QWidget* widget = qt->qt_view().control_widget(name, c->name());
            if (!widget || !c->visible) continue;
            EXPECT_TRUE(surface->rect().contains(widget->geometry()))
                << c->name() << " at " << shown(widget->geometry()) << " beyond " << shown(surface->rect());
        }
        // Drawn texts and boxes lie within its height (a row of blanks that clears a line may run
        // past the right edge, as the window draws it anywhere).
        for (const PaintedItem& item : window->surface()->painted()) {
            EXPECT_TRUE(item.rect.top() >= 0 && item.rect.bottom() < surface->height())
                << item.text.toStdString() << " drawn at " << shown(item.rect) << " below " << shown(surface->rect());
        }
        if (GetParam().every_window_fits && !f.sizable) {
            EXPECT_EQ(surface->size(), QSize(f.width, f.height));
        }
    }
    // The status line is where the answering mode tells what it could not do.
    EXPECT_FALSE(qt->qt_view().painted("MAINFORM").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Panels, EveryWindowWithinTheWorkArea,
    ::testing::Values(Desktop{"1024x768, 40 below", {1024, 768, 0, 40}, false},
                      Desktop{"1024x768, 24 above and 40 below", {1024, 768, 24, 40}, false},
                      Desktop{"1366x768, 40 below", {1366, 768, 0, 40}, false},
                      Desktop{"1366x768, 24 above and 40 below", {1366, 768, 24, 40}, false},
                      Desktop{"1920x1080, 40 below", {1920, 1080, 0, 40}, true},
                      // Narrower than the windows, and too low for some: they scroll within it.
                      Desktop{"800x600, 40 below", {800, 600, 0, 40}, false}),
    [](const auto& info) {
        std::string name;
        for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

}  // namespace
}  // namespace tv::platform::qt
