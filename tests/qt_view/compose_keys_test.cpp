// The compose window in the Qt view, driven by keys as a user types: what is typed after a Tab lands
// in the box the caret went to.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "common/sjis.h"
#include "harness/harness.h"
#include "harness/offscreen_qt.h"
#include "platform/events.h"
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

// A reply opened and typed into at once, without a click: the window is filled in, and the typing
// goes into the body above the quote, never into the To box (whose focus would keep the reply out).
TEST(ComposeKeys, AReplyTypedIntoAtOnceTakesTheTypingInItsBody) {
    test::Harness h;
    std::unique_ptr<QtPlatform> qt = test::offscreen_qt_platform();
    h.install_fake_parser();
    h.write_lines("SYSTEM_F\\ADDRESS.txt", {"\" \",\" \"", "\"Hanako\",\"hanako@example.jp\""});
    h.write_lines("JUSINBOX\\20261201_100000.eml", {"DATE: 2026/12/01 10:00:00", "FROM: Hanako <hanako@example.jp>",
                                                    "TO: taro@example.jp", "SUBJECT: hello", "Body: line 1", "FILE:"});
    ASSERT_TRUE(h.start());
    form("MAINFORM").control("LIST3").select(0);
    h.run_trapped([] { handlers().run("BUTTON32_ON"); });
    h.settle();
    qt->window_system().dispatch_pending_messages();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClicks(QApplication::focusWidget(), "thanks");
    qt->window_system().dispatch_pending_messages();
    h.settle();
    Form& compose = form("FORM9");
    EXPECT_EQ(compose.control("EDIT12").text, "Hanako<hanako@example.jp>");
    EXPECT_EQ(compose.control("EDIT14").text, "Ｒｅ：hello"_sj);
    EXPECT_EQ(compose.control("EDIT11").text, "thanks  \r\n  \r\n  \r\n>line 1\r\n");
    EXPECT_EQ(compose.focused, "EDIT11");
}

}  // namespace
}  // namespace tv::platform::qt
