// The program's windows on a screen of 1024 x 768 (Qt's offscreen platform, whose windows have a
// frame): the compose window shows whole, its send button on the screen, and what the user types
// first lands in its To box.
#include <QApplication>
#include <QListView>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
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

// On a screen where the main window's lists give up rows (1024 x 768 less panels, 800 x 600), the
// receive list opens as on a large screen: fifteen mails, which its own height shows whole, from the
// first row, not scrolled down by what the screen took.
TEST(SmallScreenLists, TheReceiveListOpensAtItsFirstRow) {
    for (auto [width, height] : {std::pair{1024, 640}, std::pair{800, 600}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        std::filesystem::path config =
            std::filesystem::temp_directory_path() / ("talvenor-lists-" + std::to_string(getpid()) + ".json");
        std::ofstream(config) << R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": )" << width
                              << R"(, "height": )" << height << "}]}";
        test::Harness h;
        std::unique_ptr<QtPlatform> qt = test::offscreen_qt_platform(config.string());
        h.install_fake_parser();
        for (int i = 1; i <= 15; ++i) {
            char name[40];
            std::snprintf(name, sizeof name, "JUSINBOX\\20261201_1000%02d.eml", i);
            h.write_lines(name, {"DATE: 2026/12/01 10:00:00", "FROM: hanako@example.jp", "TO: taro@example.jp",
                                 "SUBJECT: mail " + std::to_string(i), "Body: line", "FILE:"});
        }
        ASSERT_TRUE(h.start());
        qt->window_system().dispatch_pending_messages();
        h.settle();
        qt->window_system().dispatch_pending_messages();
        Control& list = form("MAINFORM").control("LIST3");
        ASSERT_EQ(list.count(), 15);
        EXPECT_LT(list.visible_rows, 15);  // the screen took rows: else this shows nothing
        EXPECT_EQ(list.top_index(), 0);
        auto* view = qobject_cast<QListView*>(qt->qt_view().control_widget("MAINFORM", "LIST3"));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->indexAt(QPoint(2, 2)).row(), 0);
        qt.reset();
        std::filesystem::remove(config);
    }
}

}  // namespace
}  // namespace tv::platform::qt
