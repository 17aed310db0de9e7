// The Qt view against the forms model, on Qt's offscreen platform.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <chrono>
#include <functional>
#include <ctime>
#include <unistd.h>
#include <gtest/gtest.h>

#include "common/errors.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "harness/harness.h"
#include "platform/events.h"
#include "platform/drawing_styles.h"
#include "platform/forms.h"
#include "platform/exact_paste.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/qt/form_window.h"
#include "harness/qt_view_fixture.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_view.h"

namespace tv::platform::qt {
namespace {

using namespace tv::literals;

const Rgb kLightGrey{192, 192, 192};
const Rgb kRed{255, 0, 0};

Font font(const char* face, double size, SizeUnit unit, bool bold = false, bool italic = false) {
    return Font{sj(face), size, unit, bold, italic};
}

std::chrono::nanoseconds thread_time() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

TEST_F(QtViewTest, WindowsMirrorGeometryFlagsCaptionAndMenus) {
    Form& splash = show("FORM5", [](Form& f) {
        f.width = 506;
        f.height = 152;
        f.left = 100;
        f.top = 60;
        f.borderless = true;
        f.has_title_bar = false;
    });
    h.make_folder("SYSTEM_F");
    QImage(16, 16, QImage::Format_ARGB32).save(QString::fromStdString(files::resolve("SYSTEM_F\\TLVN.ico").string()));
    splash.icon = "system_f\\tlvn.ICO";  // found as the program writes it, case-blind
    splash.topmost = true;
    splash.caption = "データベースの再構築"_sj;
    splash.pointer = MousePointer::Hourglass;
    splash.changed();
    FormWindow* w = view().window("FORM5");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->surface()->size(), QSize(506, 152));
    EXPECT_EQ(w->size(), QSize(506, 152));
    EXPECT_EQ(w->pos(), QPoint(100, 60));
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("データベースの再構築"));
    EXPECT_EQ(w->cursor().shape(), Qt::WaitCursor);
    EXPECT_FALSE(w->windowIcon().isNull());

    show("MAINFORM", [](Form& f) {
        f.width = 1018;
        f.height = 719;
        for (const char* name : {"KARA", "serv", "HELP1"}) {
            Control& item = f.add(name, ControlKind::MenuItem);
            item.menu = std::string(name) == "HELP1" ? "ヘルプ"_sj : "ファイル"_sj;
            item.caption = name;
        }
        f.control("KARA").checked = true;
    });
    FormWindow* main = view().window("MAINFORM");
    ASSERT_NE(main, nullptr);
    Qt::WindowFlags flags = main->windowFlags();
    EXPECT_FALSE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowStaysOnTopHint);
    ASSERT_NE(main->menu_bar(), nullptr);
    QList<QAction*> menus = main->menu_bar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), QString::fromUtf8("ファイル"));
    EXPECT_EQ(menus[1]->text(), QString::fromUtf8("ヘルプ"));
    EXPECT_EQ(menus[0]->menu()->actions().size(), 2);
    EXPECT_TRUE(view().menu_action("MAINFORM", "KARA")->isChecked());
    EXPECT_FALSE(view().menu_action("MAINFORM", "serv")->isChecked());
    // The client area is the form's size; the menu bar lies above it, the size is fixed.
    EXPECT_EQ(main->surface()->size(), QSize(1018, 719));
    EXPECT_EQ(main->height(), 719 + main->menu_bar()->height());
    EXPECT_EQ(main->minimumSize(), main->maximumSize());

    forms().unload("FORM5");
    EXPECT_EQ(view().window("FORM5"), nullptr);
    EXPECT_NE(view().window("MAINFORM"), nullptr);
}

TEST_F(QtViewTest, ControlsSitAtTheirPlacesInTheirFontsAndFollowChanges) {
    show("MAINFORM", [](Form& f) {
        f.width = 1018;
        f.height = 719;
        Control& button = f.add("BUTTON3", ControlKind::Button);
        button.caption = "受  信"_sj;
        button.font = font("ＭＳ ゴシック", 14, SizeUnit::Points);
        button.x = 222, button.y = 54, button.width = 132, button.height = 29;
        Control& check = f.add("CHECK1", ControlKind::CheckBox);
        check.checked = true;
        check.x = 10, check.y = 10, check.width = 100, check.height = 20;
        Control& edit = f.add("TEXT1", ControlKind::Edit);
        edit.text = "件名"_sj;
        edit.x = 10, edit.y = 40, edit.width = 100, edit.height = 20;
    });
    auto* button = qobject_cast<QPushButton*>(view().control_widget("MAINFORM", "BUTTON3"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->geometry(), QRect(222, 54, 132, 29));
    EXPECT_EQ(button->text(), QString::fromUtf8("受  信"));
    EXPECT_EQ(QFontInfo(button->font()).family(), "IPAGothic");
    EXPECT_EQ(button->font().pixelSize(), 14);  // points laid out one to one with pixels
    EXPECT_TRUE(qobject_cast<QCheckBox*>(view().control_widget("MAINFORM", "CHECK1"))->isChecked());
    EXPECT_EQ(qobject_cast<QLineEdit*>(view().control_widget("MAINFORM", "TEXT1"))->text(), QString::fromUtf8("件名"));

    Control& model = form("MAINFORM").control("BUTTON3");
    model.caption = "中止"_sj;
    model.enabled = false;
    model.changed();
    EXPECT_EQ(button->text(), QString::fromUtf8("中止"));
    EXPECT_FALSE(button->isEnabled());
    model.visible = false;
    model.changed();
    EXPECT_TRUE(button->isHidden());
}

TEST_F(QtViewTest, ListRowsFollowAppendsRemovesAndClearsAndHiddenListsStayHidden) {
    Form& main = show("MAINFORM", [](Form& f) {
        f.width = 1018;
        f.height = 719;
        Control& list = f.add("LIST3", ControlKind::ListBox);
        list.font = font("ＭＳ ゴシック", 14, SizeUnit::Points);
        list.x = 12, list.y = 114, list.width = 996, list.height = 258;
        Control& listing = f.add("LIST2", ControlKind::ListBox);
        listing.sorted = true;
        listing.visible = false;
    });
    Control& list = main.control("LIST3");
    auto* widget = qobject_cast<QListView*>(view().control_widget("MAINFORM", "LIST3"));
    ASSERT_NE(widget, nullptr);
    // Counted in the processor time of this thread, which a busy machine does not stretch as it does
    // the time on the clock.
    auto started = thread_time();
    for (int i = 0; i < 10000; ++i) list.add_item("<未>差出人 "_sj + std::to_string(i));
    qt->window_system().dispatch_pending_messages();
    auto took = thread_time() - started;
    EXPECT_LT(took, std::chrono::seconds(2));
    ASSERT_EQ(widget->model()->rowCount(), 10000);
    EXPECT_EQ(widget->model()->index(9999, 0).data().toString(), QString::fromUtf8("<未>差出人 9999"));

    list.set_top_index(50);
    EXPECT_EQ(widget->indexAt(QPoint(2, 2)).row(), 50);
    widget->verticalScrollBar()->setValue(120);  // the user scrolls
    EXPECT_EQ(list.top_index(), 120);
    EXPECT_EQ(widget->indexAt(QPoint(2, 2)).row(), 120);
    list.remove_item(0);
    EXPECT_EQ(widget->model()->rowCount(), 9999);
    EXPECT_EQ(widget->model()->index(0, 0).data().toString(), QString::fromUtf8("<未>差出人 1"));
    list.select(3);
    EXPECT_EQ(widget->currentIndex().row(), 3);
    list.clear();
    EXPECT_EQ(widget->model()->rowCount(), 0);
    list.set_items({"b", "a"});
    EXPECT_EQ(widget->model()->rowCount(), 2);

    Control& listing = main.control("LIST2");
    QWidget* hidden = view().control_widget("MAINFORM", "LIST2");
    for (const char* name : {"c", "a", "b"}) listing.add_item(name);
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_EQ(qobject_cast<QListView*>(hidden)->model()->rowCount(), 0);
    listing.visible = true;
    listing.changed();
    EXPECT_EQ(qobject_cast<QListView*>(hidden)->model()->index(0, 0).data().toString(), "a");
}

QColor pixel(const QImage& image, int x, int y) { return image.pixelColor(x, y); }

TEST_F(QtViewTest, DrawingIsPaintedInOrderWithBothCornersAndTransparentText) {
    Form& f = show("FORM5", [](Form& form) {
        form.width = 506;
        form.height = 152;
        form.borderless = true;
    });
    f.font = font("ＭＳ 明朝", 16, SizeUnit::Pixels, true, true);
    f.draw_filled_box(15, 70, 480, 100, kFace, kFace);
    f.draw_filled_box(127, 76, 473, 95, kLightGrey, kWhite);
    f.draw_box(126, 75, 474, 96, kGrey);
    f.draw_line(474, 75, 474, 96, kWhite);
    f.draw_text(21, 78, "FIRST    ："_sj, kWhite);
    f.draw_text(20, 77, "FIRST    ："_sj, kGrey);
    f.draw_filled_box(300, 10, 340, 30, kRed, kRed);
    f.draw_text(300, 10, "     ", kGrey);  // blanks paint nothing over the box
    f.draw_line(10, 10, 20, 15, kGrey);

    QImage image = view().window("FORM5")->surface()->grab().toImage();
    const auto& painted = view().painted("FORM5");
    std::vector<DrawOp::Kind> kinds;
    for (const auto& item : painted) kinds.push_back(item.kind);
    using K = DrawOp::Kind;
    EXPECT_EQ(kinds, (std::vector<K>{K::FilledBox, K::FilledBox, K::Box, K::Line, K::Text, K::Text, K::FilledBox,
                                     K::Text, K::Line}));
    const PaintedItem& front = painted[5];
    EXPECT_EQ(front.text, QString::fromUtf8("FIRST    ："));
    EXPECT_EQ(front.color, QColor(128, 128, 128));
    EXPECT_EQ(front.family, "IPAMincho");
    EXPECT_EQ(front.pixel_size, 16);
    EXPECT_TRUE(front.bold && front.italic);

    EXPECT_EQ(pixel(image, 127, 76), QColor(192, 192, 192));  // both corners of the filled box
    EXPECT_EQ(pixel(image, 473, 95), QColor(192, 192, 192));
    EXPECT_EQ(pixel(image, 300, 80), QColor(255, 255, 255));  // its interior
    EXPECT_EQ(pixel(image, 126, 75), QColor(128, 128, 128));  // the outline's corner
    EXPECT_EQ(pixel(image, 474, 96), QColor(255, 255, 255));  // the line's end point over it
    EXPECT_EQ(pixel(image, 474, 75), QColor(255, 255, 255));
    EXPECT_EQ(pixel(image, 475, 97), QColor(236, 233, 216));
    EXPECT_EQ(pixel(image, 20, 15), QColor(128, 128, 128));  // a slanted line's end point
    EXPECT_EQ(pixel(image, 10, 10), QColor(128, 128, 128));
    for (int x = 301; x < 340; x += 5) EXPECT_EQ(pixel(image, x, 20), QColor(255, 0, 0));

    // The grey text inks below and right of its position, never above it.
    int inked = 0;
    for (int y = 60; y < 110; ++y) {
        for (int x = 15; x < 110; ++x) {
            if (pixel(image, x, y) == QColor(128, 128, 128)) {
                ++inked;
                EXPECT_GE(y, 77);
                EXPECT_GE(x, 20);
            }
        }
    }
    EXPECT_GT(inked, 20);

    f.clear_drawing();
    image = view().window("FORM5")->surface()->grab().toImage();
    EXPECT_TRUE(view().painted("FORM5").empty());
    EXPECT_EQ(pixel(image, 127, 76), QColor(236, 233, 216));
}

TEST_F(QtViewTest, ClicksQueueEventsAndADisabledWindowTakesNone) {
    record({"BUTTON3_ON", "KARA_ON", "LIST3_CLICK", "LIST3_DBLCLICK", "COMBO1_CHANGE", "MAINFORM_MOUSEDOWN",
            "BUTTON3_SETFOCUS"});
    Form& main = show("MAINFORM", [](Form& f) {
        f.width = 600;
        f.height = 400;
        Control& button = f.add("BUTTON3", ControlKind::Button);
        button.x = 10, button.y = 10, button.width = 80, button.height = 25;
        Control& item = f.add("KARA", ControlKind::MenuItem);
        item.menu = "ファイル"_sj;
        item.caption = "終了時にごみ箱を空にする"_sj;
        Control& list = f.add("LIST3", ControlKind::ListBox);
        list.x = 10, list.y = 50, list.width = 300, list.height = 200;
        Control& combo = f.add("COMBO1", ControlKind::ComboBox);
        combo.read_only = true;
        combo.x = 320, combo.y = 10, combo.width = 100, combo.height = 22;
        combo.set_items({"JOB", "HOBBY"});
    });
    for (const char* row : {"a", "b", "c"}) main.control("LIST3").add_item(row);
    auto* button = view().control_widget("MAINFORM", "BUTTON3");
    auto* list = qobject_cast<QListView*>(view().control_widget("MAINFORM", "LIST3"));

    QTest::mouseClick(button, Qt::LeftButton);
    view().menu_action("MAINFORM", "KARA")->trigger();
    QPoint row2 = list->visualRect(list->model()->index(2, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row2);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row2);
    // The second click of the double click raises no second row click.
    EXPECT_EQ(ran(), (std::vector<std::string>{"BUTTON3_ON", "KARA_ON", "LIST3_CLICK", "LIST3_DBLCLICK"}));
    EXPECT_EQ(main.control("LIST3").selected(), 2);

    auto* combo = qobject_cast<QComboBox*>(view().control_widget("MAINFORM", "COMBO1"));
    emit combo->activated(1);
    EXPECT_EQ(main.control("COMBO1").text, "HOBBY");
    QTest::mousePress(view().window("MAINFORM")->surface(), Qt::RightButton, {}, QPoint(40, 300));
    EXPECT_EQ(ran(), (std::vector<std::string>{"COMBO1_CHANGE", "MAINFORM_MOUSEDOWN"}));
    EXPECT_EQ(input::last_mouse_down().button, input::Button::Right);
    EXPECT_EQ(input::last_mouse_down().x, 40);
    EXPECT_EQ(input::last_mouse_down().y, 300);
    // A double click on the window is one press and one click, as the desktop delivers it: press,
    // release, double click, release.
    record({"MAINFORM_CLICK"});
    auto* surface = view().window("MAINFORM")->surface();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(60, 300));
    QTest::mouseDClick(surface, Qt::LeftButton, {}, QPoint(60, 300));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(60, 300));
    EXPECT_EQ(ran(), (std::vector<std::string>{"MAINFORM_MOUSEDOWN", "MAINFORM_CLICK"}));

    // Focus the user gives a control is reported; focus the program moves is not.
    QApplication::setActiveWindow(view().window("MAINFORM"));
    list->setFocus(Qt::OtherFocusReason);
    button->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ran(), std::vector<std::string>{"BUTTON3_SETFOCUS"});

    main.enabled = false;
    main.changed();
    QTest::mouseClick(button, Qt::LeftButton);
    view().menu_action("MAINFORM", "KARA")->trigger();
    QPoint row0 = list->visualRect(list->model()->index(0, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row0);
    EXPECT_TRUE(ran().empty());
    EXPECT_EQ(main.control("LIST3").selected(), 2);
    EXPECT_EQ(list->currentIndex().row(), 2);
    EXPECT_TRUE(button->isEnabled());  // a disabled window keeps its looks
}

// Text typed through an input method.
void commit(QWidget* widget, const char* utf8) {
    QInputMethodEvent event;
    event.setCommitString(QString::fromUtf8(utf8));
    QApplication::sendEvent(widget, &event);
}

// A key that types `utf8`, as a keyboard layout with such letters sends it.
void press(QWidget* widget, const char* utf8) {
    QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(utf8));
    QApplication::sendEvent(widget, &event);
}

// Typed text reaches the model as CP932; a character CP932 cannot hold is refused where it is typed
// (a key or an input method's commit), and so is what goes over the limit. Only a paste takes such a
// character in, as "?".
TEST_F(QtViewTest, TypedTextReachesTheModelAsCp932OrIsRefused) {
    record({"TEXT1_CHANGE", "TEXT2_CHANGE"});
    Form& main = show("FORM1", [](Form& f) {
        f.width = 400;
        f.height = 300;
        Control& line = f.add("TEXT1", ControlKind::Edit);
        line.x = 10, line.y = 10, line.width = 200, line.height = 22;
        line.max_length = 5;
        Control& body = f.add("TEXT2", ControlKind::Edit);
        body.multiline = true;
        body.x = 10, body.y = 40, body.width = 300, body.height = 200;
    });
    auto* line = qobject_cast<QLineEdit*>(view().control_widget("FORM1", "TEXT1"));
    auto* body = qobject_cast<QPlainTextEdit*>(view().control_widget("FORM1", "TEXT2"));
    ASSERT_TRUE(line && body);

    QTest::keyClicks(line, "ab");
    commit(line, "あ");
    EXPECT_EQ(main.control("TEXT1").text, "abあ"_sj);
    commit(line, "é");   // CP932 cannot hold it
    commit(line, "😀");
    press(line, "é");
    commit(line, "い");  // 6 bytes: over the limit of 5
    EXPECT_EQ(main.control("TEXT1").text, "abあ"_sj);
    EXPECT_EQ(line->text(), QString::fromUtf8("abあ"));
    QTest::keyClicks(line, "c");
    EXPECT_EQ(main.control("TEXT1").text, "abあc"_sj);
    EXPECT_EQ(ran(), std::vector<std::string>(4, "TEXT1_CHANGE"));

    QTest::keyClicks(body, "x");
    QTest::keyClick(body, Qt::Key_Return);
    QTest::keyClicks(body, "y");
    commit(body, "😀");
    press(body, "ñ");
    EXPECT_EQ(main.control("TEXT2").text, "x\r\ny");
    EXPECT_EQ(body->toPlainText(), "x\ny");
    EXPECT_EQ(ran(), std::vector<std::string>(3, "TEXT2_CHANGE"));

    main.control("TEXT2").text = "1\r\n2";
    main.control("TEXT2").changed();
    EXPECT_EQ(body->toPlainText(), "1\n2");
    EXPECT_TRUE(event_queue().empty());  // text set by the program raises no event
    // CR LF, a lone CR and a lone LF each end a shown line.
    std::string lines;
    for (int i = 0; i < 2000; ++i) lines += "1\r2\n3\r\n";
    main.control("TEXT2").text = lines;
    main.control("TEXT2").changed();
    EXPECT_EQ(body->toPlainText().size(), 2000 * 6);
    EXPECT_EQ(body->toPlainText().left(12), "1\n2\n3\n1\n2\n3\n");
    // A state change of the box leaves the text it shows as it was.
    QTextCursor cursor = body->textCursor();
    cursor.setPosition(7);
    body->setTextCursor(cursor);
    main.control("TEXT2").width = 310;
    main.control("TEXT2").changed();
    EXPECT_EQ(body->textCursor().position(), 7);
}

// A subject or sender longer than its one-line box (the viewer's) shows its start, as a box of
// several lines does; the user's caret and typing stay as they were.
TEST_F(QtViewTest, ALongTextSetByTheProgramShowsItsStartInAOneLineBox) {
    Form& viewer = show("FORM3", [](Form& f) {
        f.width = 840;
        f.height = 200;
        for (const char* name : {"EDIT15", "EDIT22"}) {
            Control& box = f.add(name, ControlKind::Edit);
            box.x = 84, box.y = name == std::string("EDIT15") ? 12 : 72, box.width = 300, box.height = 18;
            box.font = font("ＭＳ ゴシック", 12, SizeUnit::Points);
            box.read_only = name == std::string("EDIT22");
        }
    });
    const std::string subject = "【ご案内】来月の定例会議の日程と議題について、とても長い件名です。ご確認ください"_sj;
    const std::string sender = "営業部 第二課 山田 太郎 <taro.yamada.sales-division@example.co.jp>"_sj;
    auto* subject_box = qobject_cast<QLineEdit*>(view().control_widget("FORM3", "EDIT22"));
    auto* sender_box = qobject_cast<QLineEdit*>(view().control_widget("FORM3", "EDIT15"));
    ASSERT_TRUE(subject_box && sender_box);
    auto set = [&](const char* name, const std::string& text) {
        viewer.control(name).text = text;
        viewer.control(name).changed();
    };
    // The caret at the start of the box: the text is not scrolled.
    auto shows_start = [](QLineEdit* box) {
        return box->cursorPosition() == 0 && box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < box->height();
    };
    for (int opening = 1; opening <= 2; ++opening) {
        set("EDIT22", opening == 1 ? subject : "Ｒｅ："_sj + subject);
        set("EDIT15", sender);
        qt->window_system().dispatch_pending_messages();
        EXPECT_GT(subject_box->fontMetrics().horizontalAdvance(subject_box->text()), subject_box->width());
        EXPECT_TRUE(shows_start(subject_box)) << "opening " << opening << ": caret at " << subject_box->cursorPosition();
        EXPECT_TRUE(shows_start(sender_box)) << "opening " << opening << ": caret at " << sender_box->cursorPosition();
        EXPECT_EQ(from_qstring(subject_box->text()).value_or(""), viewer.control("EDIT22").text);
        subject_box->end(false);  // the user reads on to the end
    }
    // A state change of the box leaves the caret where the user put it.
    subject_box->end(false);
    viewer.control("EDIT22").width = 310;
    viewer.control("EDIT22").changed();
    EXPECT_EQ(subject_box->cursorPosition(), subject_box->text().size());
    // Typing goes in at the caret, and the caret stays after what was typed.
    sender_box->end(false);
    QTest::keyClicks(sender_box, "x");
    EXPECT_EQ(viewer.control("EDIT15").text, sender + "x");
    EXPECT_EQ(sender_box->cursorPosition(), sender_box->text().size());
}

// A form of one body box that holds 10 bytes.
Control& add_limited_body(Form& f) {
    f.width = 400;
    f.height = 300;
    Control& body = f.add("TEXT2", ControlKind::Edit);
    body.multiline = true;
    body.max_length = 10;
    body.x = 10, body.y = 40, body.width = 300, body.height = 200;
    return body;
}

// A body box whose text is over its byte limit (a reply to a long mail) never locks: deleting
// always goes, and what is typed or pasted is cut where the text reaches the limit.
TEST_F(QtViewTest, ABodyBoxOverItsLimitTakesDeletionsAndCutsWhatIsTyped) {
    Form& main = show("FORM1", [](Form& f) { add_limited_body(f); });
    Control& model = main.control("TEXT2");
    auto* body = qobject_cast<QPlainTextEdit*>(view().control_widget("FORM1", "TEXT2"));
    ASSERT_TRUE(body);
    model.text = "0123456789ab";
    model.changed();
    body->moveCursor(QTextCursor::End);
    QTest::keyClick(body, Qt::Key_Backspace);
    EXPECT_EQ(model.text, "0123456789a");
    QTest::keyClicks(body, "z");  // over the limit: nothing of it is taken
    EXPECT_EQ(model.text, "0123456789a");
    EXPECT_EQ(body->toPlainText(), "0123456789a");
    for (int i = 0; i < 7; ++i) QTest::keyClick(body, Qt::Key_Backspace);
    EXPECT_EQ(model.text, "0123");
    commit(body, "あいうえ");  // 8 bytes where 6 are left
    EXPECT_EQ(model.text, "0123あいう"_sj);
    EXPECT_EQ(body->toPlainText(), QString::fromUtf8("0123あいう"));
    EXPECT_EQ(body->textCursor().position(), 7);
    QTest::keyClick(body, Qt::Key_Return);  // no room for a line break either
    EXPECT_EQ(model.text, "0123あいう"_sj);
}

// A box that tells its fullness refuses what does not fit whole and says what it was: typed text, a
// paste that fits alone, or a paste longer than the whole box.
TEST_F(QtViewTest, AFullBoxTellsWhetherTypingOrAPasteWasRefused) {
    Form& main = show("FORM1", [](Form& f) {
        Control& body = add_limited_body(f);
        body.full_notice = "typed";
        body.paste_full_notice = "pasted";
        body.too_long_notice = "too long";
    });
    Control& model = main.control("TEXT2");
    auto* body = qobject_cast<QPlainTextEdit*>(view().control_widget("FORM1", "TEXT2"));
    ASSERT_TRUE(body);
    struct Case {
        const char* what;
        std::function<void()> input;
        const char* told;
    };
    auto paste = [&](const char* text) {
        QApplication::clipboard()->setText(QString::fromUtf8(text));
        QTest::keyClick(body, Qt::Key_V, Qt::ControlModifier);
    };
    const Case cases[] = {
        {"typed", [&] { commit(body, "あいう"); }, "typed"},
        {"pasted", [&] { paste("abcd"); }, "pasted"},
        {"pasted, longer than the box", [&] { paste("0123456789a"); }, "too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.text = "01234567";
        model.changed();
        body->moveCursor(QTextCursor::End);
        // The box comes once the edit has undone the input; it is answered whenever it comes.
        QString told;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start();
        c.input();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 30000));
        answer.stop();
        EXPECT_EQ(told, QString::fromUtf8(c.told));
        EXPECT_EQ(model.text, "01234567");
        EXPECT_EQ(body->toPlainText(), "01234567");
    }
}

// A list of addresses pasted over the whole text of a box, longer than its limit: the box holds the
// pasted text cut at the limit on a character boundary, never the pasted text with the end of the
// old one after it where the two end alike. A one-line box cuts a paste the same way.
TEST_F(QtViewTest, APasteOverTheLimitIsCutNeverMixedWithTheOldText) {
    Form& main = show("FORM1", [](Form& f) {
        f.width = 700;
        f.height = 300;
        for (const char* name : {"TEXT1", "TEXT2"}) {
            Control& box = f.add(name, ControlKind::Edit);
            box.multiline = std::string(name) == "TEXT1";
            box.max_length = 32767;
            box.x = 10, box.y = box.multiline ? 10 : 50, box.width = 600, box.height = 28;
        }
    });
    std::string pasted;
    for (int i = 1; pasted.size() < 40000; ++i) {
        pasted += (i > 1 ? ", 山田<u"_sj : "山田<u"_sj) + std::to_string(i) + "@example.jp>";
    }
    // The limit falls inside a double-byte character.
    pasted.insert(0, 32766 - pasted.rfind("山"_sj, 32766), ' ');
    const std::string kept = pasted.substr(0, 32766);
    for (const char* name : {"TEXT1", "TEXT2"}) {
        Control& model = main.control(name);
        model.text = "a@example.jp>";
        model.changed();
        QApplication::clipboard()->setText(QString::fromStdString(to_utf8(pasted)));
        QWidget* widget = view().control_widget("FORM1", name);
        if (auto* body = qobject_cast<QPlainTextEdit*>(widget)) {
            body->selectAll();
            body->paste();
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            line->setMaxLength(40000);  // Qt's own cap of 32,767 characters does not cut first
            line->selectAll();
            line->paste();
        }
        std::size_t tail = model.text.size() - std::min<std::size_t>(40, model.text.size());
        EXPECT_TRUE(model.text == kept) << name << ": " << model.text.size() << " bytes, ending "
                                        << to_utf8(model.text.substr(tail));
    }
}

// Ctrl+V with whatever another program left on the clipboard. Once the program that owned the X
// clipboard has gone (a script that copied and ended), the clipboard offers data without a single
// format: the paste puts nothing in and the boxes stay as they were. Data that holds no text puts
// nothing in either; text goes in at the caret.
TEST_F(QtViewTest, APasteOfClipboardDataWithoutTextLeavesEveryBoxAsItWas) {
    record({"TEXT1_CHANGE", "TEXT2_CHANGE", "TEXT3_CHANGE"});
    Form& main = show("FORM1", [](Form& f) {
        f.width = 700;
        f.height = 300;
        const char* names[] = {"TEXT1", "TEXT2", "TEXT3"};  // one line high, one-line, body
        for (int i = 0; i < 3; ++i) {
            Control& box = f.add(names[i], ControlKind::Edit);
            box.multiline = i != 1;
            box.word_wrap = i == 2;
            box.max_length = 32767;
            box.x = 10, box.y = 10 + 40 * i, box.width = 600, box.height = i == 2 ? 100 : 28;
        }
    });
    struct Offer {
        const char* what;
        std::vector<std::pair<const char*, const char*>> formats;  // mime type, UTF-8 data
        const char* pasted;
    };
    const Offer offers[] = {
        {"no format at all", {}, ""},
        {"no text", {{"application/octet-stream", "taro@example.jp"}}, ""},
        {"text/plain", {{"text/plain", "taro@example.jp\t"}}, "taro@example.jp\t"},
        {"text/plain;charset=utf-8", {{"text/plain;charset=utf-8", "山田 <taro@example.jp>"}}, "山田 <taro@example.jp>"},
    };
    for (const char* name : {"TEXT1", "TEXT2", "TEXT3"}) {
        for (const Offer& offer : offers) {
            SCOPED_TRACE(std::string(name) + ", " + offer.what);
            Control& model = main.control(name);
            model.text = "a@example.jp, ";
            model.changed();
            auto* data = new QMimeData;
            for (const auto& [type, bytes] : offer.formats) data->setData(type, QByteArray(bytes));
            QApplication::clipboard()->setMimeData(data);
            QWidget* widget = view().control_widget("FORM1", name);
            auto* body = qobject_cast<QPlainTextEdit*>(widget);
            auto* line = qobject_cast<QLineEdit*>(widget);
            ASSERT_TRUE(body || line);
            if (body) body->moveCursor(QTextCursor::End);
            if (line) line->end(false);
            QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
            const std::string expected = "a@example.jp, " + sj(offer.pasted);
            EXPECT_EQ(model.text, expected);
            QString shown = body ? body->toPlainText() : line->text();
            EXPECT_EQ(shown, QString::fromUtf8("a@example.jp, ") + QString::fromUtf8(offer.pasted));
            EXPECT_EQ(body ? body->textCursor().position() : line->cursorPosition(), shown.size());
            EXPECT_EQ(ran().size(), *offer.pasted ? 1u : 0u);
        }
    }
}

// A paste holding characters CP932 cannot hold goes in whole, each such character as "?" or its
// plain look-alike, in a body, a one-line box and an editable combo box alike: a paragraph pasted
// above the quoted text of a reply to "Seán" is kept, the quote after it. The byte limit and the
// caret keep their rules, and the box shows what went in.
TEST_F(QtViewTest, APasteCp932CannotHoldAllOfGoesInWithAQuestionMarkOrALookAlike) {
    record({"TEXT1_CHANGE", "TEXT2_CHANGE", "COMBO1_CHANGE"});
    Form& main = show("FORM1", [](Form& f) {
        f.width = 700;
        f.height = 300;
        Control& subject = f.add("TEXT1", ControlKind::Edit);
        subject.x = 10, subject.y = 10, subject.width = 600, subject.height = 22;
        Control& body = f.add("TEXT2", ControlKind::Edit);
        body.multiline = true;
        body.word_wrap = true;
        body.x = 10, body.y = 40, body.width = 600, body.height = 150;
        Control& combo = f.add("COMBO1", ControlKind::ComboBox);
        combo.x = 10, combo.y = 200, combo.width = 300, combo.height = 22;
    });
    const std::size_t end = std::string::npos;
    const std::string quote = "\r\n> Taro wrote:\r\n> the plan holds.\r\n";
    struct Case {
        const char* what;
        const char* box;
        std::string old_text;
        std::size_t caret;  // bytes of the old text before the caret
        std::size_t limit;
        const char* pasted;  // UTF-8
        std::string kept;
        std::size_t kept_caret;  // bytes of the kept text before the caret
    };
    const std::string paragraph = "Dear Se?n,\r\nthe plan ― as we said ― holds. ????? ?\r\n"_sj;
    const Case cases[] = {
        {"a paragraph above the quote of a reply", "TEXT2", quote, 0, 32767,
         "Dear Seán,\nthe plan — as we said — holds. 감사합니다 😀\n", paragraph + quote, paragraph.size()},
        {"a subject", "TEXT1", "Re: ", end, 32767, "Seán, café", "Re: Se?n, caf?", end},
        {"an editable combo box", "COMBO1", "", end, 32767, "José Müller", "Jos? M?ller", end},
        {"look-alikes alone", "TEXT2", "", end, 32767, "a\u00A0b \u2013 \u2022 c\u200B", "a b - ・ c"_sj, end},
        {"cut at the limit", "TEXT2", "0123", end, 10, "ééééééé", "0123??????", end},
        {"at the start of an old text it repeats, cut at the limit", "TEXT1", "abcdef", 0, 8, "abé", "ababcdef", 2},
        {"nothing left under the limit", "TEXT1", "abcdefgh", end, 8, "é", "abcdefgh", end},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Control& model = main.control(c.box);
        model.max_length = c.limit;
        model.text = c.old_text;
        model.changed();
        const std::size_t caret = std::min(c.caret, c.old_text.size());
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QWidget* widget = view().control_widget("FORM1", c.box);
        auto* body = qobject_cast<QPlainTextEdit*>(widget);
        auto* combo = qobject_cast<QComboBox*>(widget);
        QLineEdit* line = combo ? combo->lineEdit() : qobject_cast<QLineEdit*>(widget);
        ASSERT_TRUE(body || line);
        if (body) {
            QTextCursor cursor = body->textCursor();
            cursor.setPosition(static_cast<int>(lines_to_qstring(c.old_text.substr(0, caret)).size()));
            body->setTextCursor(cursor);
            body->paste();
        } else {
            line->setCursorPosition(static_cast<int>(to_qstring(c.old_text.substr(0, caret)).size()));
            line->paste();
        }
        EXPECT_EQ(model.text, c.kept) << to_utf8(model.text);
        const std::string before_caret = c.kept.substr(0, std::min(c.kept_caret, c.kept.size()));
        if (body) {
            EXPECT_EQ(body->toPlainText(), lines_to_qstring(c.kept));
            EXPECT_EQ(body->textCursor().position(), lines_to_qstring(before_caret).size());
        } else {
            EXPECT_EQ(line->text(), to_qstring(c.kept));
            EXPECT_EQ(line->cursorPosition(), to_qstring(before_caret).size());
        }
        EXPECT_EQ(ran().size(), c.kept == c.old_text ? 0u : 1u);
    }
}

// A box with exact parts (here: what stands in angle brackets, else the whole text) refuses a paste
// that would put a look-alike or a "?" there, in a one-line and a multi-line box alike: the box keeps
// its text and caret, no change reaches the model, and once the paste is undone a message box names
// the character. A "?" elsewhere, and a mark that shows nothing anywhere, go in.
TEST_F(QtViewTest, APasteThatWouldPutAStandInIntoAnExactPartIsUndoneAndNamed) {
    record({"TEXT1_CHANGE", "TEXT2_CHANGE"});
    auto in_brackets = [](std::string_view text) -> std::vector<TextSpan> {
        std::size_t open = text.find('<'), close = text.find('>');
        if (open == std::string_view::npos) return whole_text(text);
        return {{open + 1, close == std::string_view::npos ? text.size() : close}};
    };
    Form& main = show("FORM1", [&](Form& f) {
        f.width = 700;
        f.height = 300;
        for (const char* name : {"TEXT1", "TEXT2"}) {
            Control& box = f.add(name, ControlKind::Edit);
            box.multiline = std::string(name) == "TEXT2";
            box.exact_parts = in_brackets;
            box.x = 10, box.y = box.multiline ? 50 : 10, box.width = 600, box.height = 28;
        }
    });
    struct Case {
        const char* box;
        std::string old_text;
        const char* pasted;  // UTF-8
        std::string kept;    // when it goes in
        const char* named;   // the code the message names; null: no message
    };
    const Case cases[] = {
        {"TEXT1", "", "jos\u00E9@example.es", "", "U+00E9"},
        {"TEXT2", "", "jos\u00E9@example.es", "", "U+00E9"},
        {"TEXT1", "Jos? ", "<jos\u00E9@example.es>", "", "U+00E9"},
        {"TEXT2", "", "Jos\u00E9 <jose@example.es>", "Jos? <jose@example.es>"_sj, nullptr},
        {"TEXT1", "a@example.jp, ", "hanako@example.jp\u200E", "a@example.jp, hanako@example.jp", nullptr},
        {"TEXT2", "a@example.jp, ", "\u200Fhanako@example.jp", "a@example.jp, hanako@example.jp", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + ": " + c.pasted);
        Control& model = main.control(c.box);
        model.text = c.old_text;
        model.changed();
        ran();
        QWidget* widget = view().control_widget("FORM1", c.box);
        auto* body = qobject_cast<QPlainTextEdit*>(widget);
        auto* line = qobject_cast<QLineEdit*>(widget);
        ASSERT_TRUE(body || line);
        if (body) body->moveCursor(QTextCursor::End);
        if (line) line->end(false);
        QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        // The box is answered whenever it comes: a busy machine only makes the wait longer.
        QString title, text;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                text = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        answer.start();
        QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
        if (c.named) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty(); }, 30000));
        } else {
            QTest::qWait(100);
        }
        answer.stop();
        const std::string kept = c.named ? c.old_text : c.kept;
        EXPECT_EQ(model.text, kept) << to_utf8(model.text);
        QString shown = body ? body->toPlainText() : line->text();
        EXPECT_EQ(shown, to_qstring(kept));
        EXPECT_EQ(body ? body->textCursor().position() : line->cursorPosition(), shown.size());
        EXPECT_EQ(ran().size(), c.named ? 0u : 1u);
        EXPECT_EQ(title, c.named ? "BAD CHARACTER" : "");
        EXPECT_EQ(text.contains(QString::fromUtf8(c.named ? c.named : "-")), c.named != nullptr) << text.toStdString();
    }
}

// Lines pasted into a box one line high that holds a list (here with "," between its parts) stand
// apart as the separator sets them, in a line edit and in a box of one line that takes Enter alike:
// they never join into one word. A line break with nothing after it, and Enter typed anywhere, stay
// as they came (the box's own handler takes Enter). In a box one line high without a separator a
// pasted line break stands for a blank, in a line edit too, where the caret stays after the paste;
// a box of several lines keeps every line break.
TEST_F(QtViewTest, PastedLinesStandApartInABoxThatHoldsAList) {
    record({"TEXT1_CHANGE", "TEXT2_CHANGE", "TEXT3_CHANGE", "TEXT4_CHANGE", "TEXT5_CHANGE"});
    Form& main = show("FORM1", [&](Form& f) {
        f.width = 700;
        f.height = 300;
        for (const char* name : {"TEXT1", "TEXT2", "TEXT3", "TEXT4", "TEXT5"}) {
            Control& box = f.add(name, ControlKind::Edit);
            std::string n = name;
            box.multiline = n != "TEXT1" && n != "TEXT5";
            box.word_wrap = n == "TEXT3";
            box.pasted_line_separator = n == "TEXT1" || n == "TEXT2" ? ',' : 0;
            box.x = 10, box.y = 10 + 40 * static_cast<int>(f.controls().size() - 1), box.width = 600, box.height = 28;
        }
    });
    struct Case {
        const char* box;
        std::string old_text;
        const char* pasted;  // UTF-8; null: Enter typed at the caret
        std::size_t caret;   // in the old text
        std::string kept;
    };
    const Case cases[] = {
        {"TEXT1", "", "taro@example.jp\n山田様", 0, "taro@example.jp,山田様"_sj},
        {"TEXT2", "", "taro@example.jp\n山田様", 0, "taro@example.jp, 山田様"_sj},
        {"TEXT2", "", "taro@example.jp\r\n\r\nhanako@example.jp\r\n", 0, "taro@example.jp,  hanako@example.jp\r\n"},
        {"TEXT2", "", "山田様\n<taro@example.jp>", 0, "山田様 <taro@example.jp>"_sj},
        {"TEXT2", "hanako@example.jp", "taro@example.jp\n", 0, "taro@example.jp, hanako@example.jp"},
        {"TEXT1", "hanako@example.jp,", "\ntaro@example.jp", 18, "hanako@example.jp, taro@example.jp"},
        {"TEXT2", "taro@example.jp", nullptr, 8, "taro@exa\r\nmple.jp"},
        {"TEXT3", "", "taro@example.jp\n山田様", 0, "taro@example.jp\r\n山田様"_sj},
        {"TEXT4", "件名"_sj, "一行目\n二行目", 0, "一行目 二行目件名"_sj},
        {"TEXT5", "件名"_sj, "\r\n二行目\r\n三行目", 2, "件名 二行目 三行目"_sj},
        {"TEXT5", "件名"_sj, "\n", 2, "件名 "_sj},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + ": " + (c.pasted ? c.pasted : "Enter"));
        Control& model = main.control(c.box);
        model.text = c.old_text;
        model.changed();
        ran();
        QWidget* widget = view().control_widget("FORM1", c.box);
        auto* body = qobject_cast<QPlainTextEdit*>(widget);
        auto* line = qobject_cast<QLineEdit*>(widget);
        ASSERT_TRUE(body || line);
        if (body) {
            QTextCursor cursor = body->textCursor();
            cursor.setPosition(static_cast<int>(c.caret));
            body->setTextCursor(cursor);
        }
        if (line) line->setCursorPosition(static_cast<int>(c.caret));
        if (c.pasted) {
            QApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClick(widget, Qt::Key_Return);
        }
        QTest::qWait(20);
        EXPECT_EQ(model.text, c.kept) << to_utf8(model.text);
        EXPECT_EQ(body ? body->toPlainText() : line->text(), body ? lines_to_qstring(c.kept) : to_qstring(c.kept));
        if (line && c.caret == static_cast<std::size_t>(to_qstring(c.old_text).size())) {
            EXPECT_EQ(line->cursorPosition(), line->text().size());  // after what was pasted
        }
        EXPECT_EQ(ran().size(), 1u);
    }
}

TEST_F(QtViewTest, DeleteOnAListReachesTheLoopButNotFromAnEdit) {
    show("MAINFORM", [](Form& f) {
        f.width = 400;
        f.height = 300;
        Control& list = f.add("LIST3", ControlKind::ListBox);
        list.x = 10, list.y = 10, list.width = 300, list.height = 100;
        list.add_item("row");
        Control& box = f.add("EDIT1", ControlKind::Edit);
        box.x = 10, box.y = 150, box.width = 100, box.height = 22;
    });
    forms().set_active("MAINFORM");
    QTest::keyClick(view().control_widget("MAINFORM", "EDIT1"), Qt::Key_Delete);
    EXPECT_FALSE(input::take_delete_press("MAINFORM"));
    QTest::keyClick(view().control_widget("MAINFORM", "LIST3"), Qt::Key_Delete);
    EXPECT_TRUE(input::take_delete_press("MAINFORM"));
    forms().set_active("FORM3");  // another window of ours is active
    QTest::keyClick(view().control_widget("MAINFORM", "LIST3"), Qt::Key_Delete);
    EXPECT_FALSE(input::take_delete_press("MAINFORM"));
}

// A key or a drag that moves the highlight of a long list moves the model's and raises the list's
// click once, as a click on the row does; the list shows the row, and its highlight and top row are
// the model's.
TEST_F(QtViewTest, EveryHighlightMoveOnALongListIsTheModelsAndRaisesItsClick) {
    record({"LIST3_CLICK"});
    Form& main = show("MAINFORM", [](Form& f) {
        f.width = 400;
        f.height = 300;
        Control& list = f.add("LIST3", ControlKind::ListBox);
        list.x = 10, list.y = 10, list.width = 300, list.height = 200;
    });
    Control& model = main.control("LIST3");
    constexpr int kLast = 19999;
    std::vector<std::string> rows;
    for (int i = 0; i <= kLast; ++i) rows.push_back((i == 100 ? "x" : "r") + std::to_string(i));
    model.set_items(rows);
    auto* list = qobject_cast<QListView*>(view().control_widget("MAINFORM", "LIST3"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(2, 0)).center());
    EXPECT_EQ(ran(), std::vector<std::string>{"LIST3_CLICK"});
    const int page = model.visible_rows - 1;
    ASSERT_GT(page, 1);
    struct Press {
        Qt::Key key;
        int row;
    };
    const Press presses[] = {
        {Qt::Key_End, kLast},         {Qt::Key_Home, 0},          {Qt::Key_PageDown, page},
        {Qt::Key_PageDown, 2 * page}, {Qt::Key_Down, 2 * page + 1}, {Qt::Key_Up, 2 * page},
        {Qt::Key_End, kLast},         {Qt::Key_PageUp, kLast - page}, {Qt::Key_Down, kLast - page + 1},
        {Qt::Key_Home, 0},            {Qt::Key_X, 100},               {Qt::Key_Home, 0},
    };
    for (const auto& p : presses) {
        SCOPED_TRACE(p.row);
        QTest::keyClick(list, p.key);
        EXPECT_EQ(ran(), std::vector<std::string>{"LIST3_CLICK"});
        EXPECT_EQ(model.selected(), p.row);
        EXPECT_EQ(list->currentIndex().row(), p.row);
        EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
        EXPECT_EQ(list->indexAt(QPoint(2, 2)).row(), model.top_index());
    }
    QTest::keyClick(list, Qt::Key_Home);  // the highlight is there already
    EXPECT_TRUE(ran().empty());

    // A press dragged from one row to another ends as a click on the row let go of.
    auto centre = [list](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre(1));
    QTest::mouseMove(list->viewport(), centre(3));
    QTest::mouseMove(list->viewport(), centre(4));
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre(4));
    EXPECT_EQ(ran(), std::vector<std::string>{"LIST3_CLICK"});
    EXPECT_EQ(model.selected(), 4);
    EXPECT_EQ(list->currentIndex().row(), 4);
}

TEST_F(QtViewTest, TextSetByAHandlerAndAFocusMoveShow) {
    // Enter in one box: its handler tidies the text and moves the focus to the next box.
    handlers().set("TEXT1_CHANGE", [] {
        Control& box = form("FORM1").control("TEXT1");
        auto at = box.text.find("\r\n");
        if (at == std::string::npos) return;
        box.text = box.text.substr(0, at);
        box.changed();
        input::focus(form("FORM1").control("TEXT2"));
    });
    show("FORM1", [](Form& f) {
        f.width = 400;
        f.height = 300;
        for (const char* name : {"TEXT1", "TEXT2"}) {
            Control& box = f.add(name, ControlKind::Edit);
            box.multiline = true;
            box.x = 10, box.y = name == std::string("TEXT1") ? 10 : 40, box.width = 200, box.height = 24;
        }
    });
    auto* first = qobject_cast<QPlainTextEdit*>(view().control_widget("FORM1", "TEXT1"));
    QTest::keyClicks(first, "abc");
    QTest::keyClick(first, Qt::Key_Return);
    run_queued_events();
    qt->window_system().dispatch_pending_messages();
    EXPECT_EQ(form("FORM1").control("TEXT1").text, "abc");
    EXPECT_EQ(first->toPlainText(), "abc");
}

TEST_F(QtViewTest, CloseBoxRunsTheCloseHandlerAtOnceButWaitsOutAPause) {
    int asked = 0;
    handlers().set("MAINFORM_QUERYCLOSE", [&] { ++asked; });
    show("MAINFORM", [](Form& f) {
        f.width = 300;
        f.height = 200;
    });
    QCoreApplication::postEvent(view().window("MAINFORM"), new QCloseEvent);
    qt->clock().sleep_ms(5);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(forms().is_loaded("MAINFORM"));
    qt->window_system().dispatch_pending_messages();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(forms().is_loaded("MAINFORM"));
    EXPECT_EQ(view().window("MAINFORM"), nullptr);

    // A handler that refuses keeps the window; one that fails reaches the code that dispatched.
    handlers().set("MAINFORM_QUERYCLOSE", [] { input::refuse_close(); });
    forms().load("MAINFORM");
    event_queue().clear();
    view().window("MAINFORM")->close();
    EXPECT_TRUE(forms().is_loaded("MAINFORM"));
    handlers().set("MAINFORM_QUERYCLOSE", [] { raise_error(54); });
    QCoreApplication::postEvent(view().window("MAINFORM"), new QCloseEvent);
    try {
        qt->window_system().dispatch_pending_messages();
        ADD_FAILURE() << "the handler's error was lost";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 54);
    }
    handlers().set("MAINFORM_QUERYCLOSE", [] { end_program(); });
    QCoreApplication::postEvent(view().window("MAINFORM"), new QCloseEvent);
    EXPECT_TRUE(h.run([&] { qt->window_system().dispatch_pending_messages(); }));
    EXPECT_EQ(view().window("MAINFORM"), nullptr);  // the end of the program removed every window
}

TEST_F(QtViewTest, WaitingForAHelperBlocksOnItsDescriptorAndAClosingEndsTheWait) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    // Readable while the wait runs: it ends then, not at its limit.
    // The limits are long, so that a wait that ran to its limit shows however busy the machine.
    QTimer::singleShot(20, [&] { ASSERT_EQ(::write(ends[1], "x", 1), 1); });
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(qt->window_system().wait_readable(ends[0], 60000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    char byte;
    ASSERT_EQ(::read(ends[0], &byte, 1), 1);
    EXPECT_FALSE(qt->window_system().wait_readable(ends[0], 30));  // nothing comes: the limit

    // The user closes the main window meanwhile: its handler runs at once and ends the program.
    handlers().set("MAINFORM_QUERYCLOSE", [] { end_program(); });
    show("MAINFORM", [](Form& f) {
        f.width = 300;
        f.height = 200;
    });
    QTimer::singleShot(20, [&] { QCoreApplication::postEvent(view().window("MAINFORM"), new QCloseEvent); });
    start = std::chrono::steady_clock::now();
    EXPECT_TRUE(h.run([&] { qt->window_system().wait_readable(ends[0], 60000); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    ::close(ends[0]);
    ::close(ends[1]);
}

TEST_F(QtViewTest, MessageBoxShowsTheCp932TextsAndReturnsTheAnswer) {
    QString title, text;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* button : box->buttons()) buttons << button->text();
        box->button(QMessageBox::No)->click();
    });
    MsgAnswer answer = message_box("MAINFORM", "PREVINSTANCE !", "既に同じアプリケ－ションが起動されています。"_sj,
                                   MsgButtons::YesNo, MsgIcon::Question);
    EXPECT_EQ(answer, MsgAnswer::No);
    EXPECT_EQ(title, "PREVINSTANCE !");
    EXPECT_EQ(text, QString::fromUtf8("既に同じアプリケ－ションが起動されています。"));
    EXPECT_EQ(buttons.size(), 2);
    EXPECT_TRUE(buttons.contains(QString::fromUtf8("はい(&Y)")));
}

// The desktop draws the title in a bold font beside an icon and the window buttons; an error box's
// title carries the error's number, which must not be cut off.
TEST_F(QtViewTest, AMessageBoxIsWideEnoughForItsWholeTitle) {
    std::string title = "ERROR ! "_sj + " ( ER.No.：75 )"_sj + " ･･････ タルベノールメーラー Ver.2.12"_sj;
    int box_width = 0;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        box_width = box->width();
        box->close();
    });
    message_box("MAINFORM", title, "ネットワークが切断されました。"_sj, MsgButtons::Ok, MsgIcon::Exclamation);
    QFont bold = QApplication::font();
    bold.setBold(true);
    EXPECT_GE(box_width, QFontMetrics(bold).horizontalAdvance(to_qstring(title)) + 100);
}

TEST_F(QtViewTest, MinimisingByTheUserReachesTheModel) {
    record({"MAINFORM_RESIZE"});
    Form& main = show("MAINFORM", [](Form& f) {
        f.width = 300;
        f.height = 200;
    });
    FormWindow* w = view().window("MAINFORM");
    w->showMinimized();
    EXPECT_TRUE(main.minimized);
    w->showNormal();
    EXPECT_FALSE(main.minimized);
    EXPECT_EQ(ran(), std::vector<std::string>(2, "MAINFORM_RESIZE"));
    main.minimized = true;
    main.changed();
    EXPECT_TRUE(w->isMinimized());
    EXPECT_TRUE(event_queue().empty());
}

}  // namespace
}  // namespace tv::platform::qt
