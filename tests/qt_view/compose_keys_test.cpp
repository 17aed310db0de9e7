// The compose window in the Qt view, driven by keys as a user types: what is typed after a Tab lands
// in the box the caret went to.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "common/sjis.h"
#include "harness/harness.h"
#include "harness/offscreen_qt.h"
#include "platform/forms.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_view.h"

namespace tv::platform::qt {
namespace {

using namespace tv::literals;

TEST(ComposeKeys, TabGoesFromTheToBoxToTheSubjectAndTheBody) {
    test::Harness h;
    std::unique_ptr<QtPlatform> qt = test::offscreen_qt_platform();
    ASSERT_TRUE(h.start());
    h.click("MAINFORM", "BUTTON1");
    qt->window_system().dispatch_pending_messages();
    auto type = [&](const char* keys) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), keys);
    };
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        qt->window_system().dispatch_pending_messages();
        h.settle();
    };
    type("tab@example.jp");
    press(Qt::Key_Tab);
    type("subject");
    press(Qt::Key_Tab);
    type("body");
    qt->window_system().dispatch_pending_messages();
    h.settle();
    Form& compose = form("FORM9");
    EXPECT_EQ(compose.control("EDIT12").text, "tab@example.jp");
    EXPECT_EQ(compose.control("EDIT14").text, "subject");
    EXPECT_EQ(compose.control("EDIT11").text, "body");
    EXPECT_EQ(compose.focused, "EDIT11");
    // On through the buttons, the send button first, and back.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), qt->qt_view().control_widget("FORM9", "BUTTON27"));
    EXPECT_EQ(compose.focused, "BUTTON27");
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), qt->qt_view().control_widget("FORM9", "EDIT14"));
}

}  // namespace
}  // namespace tv::platform::qt
