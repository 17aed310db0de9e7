// The program's windows on a screen of 1024 x 768 (Qt's offscreen platform, whose windows have a
// frame): the compose window shows whole, its send button on the screen, and what the user types
// first lands in its To box.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "harness/harness.h"
#include "harness/offscreen_qt.h"
#include "platform/forms.h"
#include "platform/qt/form_window.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_view.h"

namespace tv::platform::qt {
namespace {

class SmallScreen : public ::testing::Test {
protected:
    SmallScreen() {
        std::ofstream(config) << R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768}]})";
        qt = test::offscreen_qt_platform(config.string());
    }
    ~SmallScreen() override {
        qt.reset();
        std::filesystem::remove(config);
    }
    std::string shown(const QRect& r) {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + " x " +
               std::to_string(r.height());
    }

    test::Harness h;
    std::filesystem::path config =
        std::filesystem::temp_directory_path() / ("talvenor-screen-" + std::to_string(getpid()) + ".json");
    std::unique_ptr<QtPlatform> qt;
};

TEST_F(SmallScreen, TheComposeWindowShowsWholeAndTakesWhatIsTypedFirstInItsToBox) {
    ASSERT_TRUE(h.start());
    h.click("MAINFORM", "BUTTON1");
    qt->window_system().dispatch_pending_messages();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen, QRect(0, 0, 1024, 768));
    FormWindow* compose = qt->qt_view().window("FORM9");
    ASSERT_NE(compose, nullptr);
    EXPECT_TRUE(screen.contains(compose->frameGeometry())) << shown(compose->frameGeometry());
    QWidget* send = qt->qt_view().control_widget("FORM9", "BUTTON27");
    QRect send_on_screen(send->mapToGlobal(QPoint(0, 0)), send->size());
    EXPECT_TRUE(screen.contains(send_on_screen)) << shown(send_on_screen);

    QWidget* to = qt->qt_view().control_widget("FORM9", "EDIT12");
    ASSERT_EQ(QApplication::focusWidget(), to);
    QTest::keyClicks(to, "taro@example.jp");
    qt->window_system().dispatch_pending_messages();
    h.settle();
    EXPECT_EQ(form("FORM9").control("EDIT12").text, "taro@example.jp");
}

}  // namespace
}  // namespace tv::platform::qt
