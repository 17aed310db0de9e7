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
#include "platform/input.h"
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

// Whether row `row` of a shown list lies whole between the top and bottom of what its viewport shows
// (a long row runs past its right edge).
bool row_whole(QListView* view, int row) {
    QRect r = view->visualRect(view->model()->index(row, 0));
    return r.isValid() && r.top() >= 0 && r.bottom() <= view->viewport()->rect().bottom();
}

// The lists of a window that gives up height on a small screen (1024 x 768 less a panel, 800 x 600)
// and one that does not: the newest mail, which each list scrolls to as it opens, shows whole at the
// bottom, and the top row shows whole; nine mails, which the shortened list holds whole, open at the
// first row. The unsent list, taller, gets more mails than it holds at any size.
TEST(SmallScreenLists, TheNewestRowsShowWholeInShortenedLists) {
    struct Case {
        int width, height, mails, unsent;
    };
    for (Case c : {Case{1024, 728, 20, 30}, Case{800, 600, 20, 30}, Case{800, 600, 9, 9}, Case{1280, 1024, 20, 30}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", " + std::to_string(c.mails) +
                     " mails");
        std::filesystem::path config =
            std::filesystem::temp_directory_path() / ("talvenor-lists-" + std::to_string(getpid()) + ".json");
        std::ofstream(config) << R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": )" << c.width
                              << R"(, "height": )" << c.height << "}]}";
        test::Harness h;
        std::unique_ptr<QtPlatform> qt = test::offscreen_qt_platform(config.string());
        h.install_fake_parser();
        for (const char* folder : {"JUSINBOX", "GOMIBAKO\\JUSIN_FO"}) {
            for (int i = 1; i <= c.mails; ++i) {
                char name[80];
                std::snprintf(name, sizeof name, "%s\\20261201_10%02d00_00%02d.eml", folder, i, i);
                h.write_lines(name, {"DATE: 2026/12/01 10:00:00", "FROM: hanako@example.jp", "TO: taro@example.jp",
                                     "SUBJECT: mail " + std::to_string(i), "Body: line", "FILE:"});
            }
        }
        for (int i = 1; i <= c.unsent; ++i) {
            char name[80];
            std::snprintf(name, sizeof name, "SYSTEM_F\\BADSOU\\202612011000%02d_DEL_SOUSIN.txt", i);
            h.write_lines(name, {"TO:hanako@example.jp", "FROM:Taro<taro@example.jp>", "SUBJECT:unsent " + std::to_string(i),
                                 "line", "FILE:", "MAIL_END"});
        }
        auto shown = [&](const char* window, const char* list, int rows) {
            SCOPED_TRACE(std::string(window) + " " + list);
            qt->window_system().dispatch_pending_messages();
            h.settle();
            qt->window_system().dispatch_pending_messages();
            ASSERT_EQ(form(window).control(list).count(), rows);
            auto* view = qobject_cast<QListView*>(qt->qt_view().control_widget(window, list));
            ASSERT_NE(view, nullptr);
            EXPECT_TRUE(row_whole(view, rows - 1)) << "the newest row is out of view";
            int top = view->indexAt(QPoint(2, 2)).row();
            EXPECT_TRUE(row_whole(view, top)) << "the top row " << top << " is cut";
            if (rows <= form(window).control(list).visible_rows) {
                EXPECT_EQ(top, 0);
            }
        };
        ASSERT_TRUE(h.start());
        shown("MAINFORM", "LIST3", c.mails);
        h.click("MAINFORM", "BUTTON80");
        shown("FORM8", "LIST10", c.mails);
        input::request_close(form("FORM8"));
        h.settle();
        h.click("MAINFORM", "BUTTON72");
        shown("FORM10", "LIST30", c.unsent);
        qt.reset();
        std::filesystem::remove(config);
    }
}

}  // namespace
}  // namespace tv::platform::qt
