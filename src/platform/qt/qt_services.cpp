/*
 * Implements the platform services on Qt: the screen work area, dispatching window messages,
 * waiting on a file descriptor, sleeping, the message box and the clipboard. Each dispatch path
 * wraps Qt's event processing in the view's upkeep. That upkeep deletes windows closed earlier,
 * runs input deferred during a pause and rethrows an exception raised by program input, so it
 * unwinds program frames rather than Qt's. Sleeping pauses the view, which queues user input while
 * painting goes on. The message box maps the program's button sets and icons to QMessageBox and
 * maps the clicked or escape button back to a MsgAnswer.
 */
#include "platform/qt/qt_services.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSocketNotifier>
#include <QSpacerItem>
#include <QTimer>
#include <algorithm>
#include <array>
#include <vector>

#include "platform/qt/form_window.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_view.h"

namespace tv::platform::qt {

std::optional<ScreenRect> work_area_at(ScreenPoint at) {
    QScreen* screen = QGuiApplication::screenAt(QPoint(at.x, at.y));
    if (!screen) screen = QGuiApplication::primaryScreen();
    // With no screen at the point and no primary screen, there is no work area.
    if (!screen) return std::nullopt;
    QRect area = screen->availableGeometry();
    return ScreenRect{area.x(), area.y(), area.width(), area.height()};
}

bool QtWindowSystem::dispatch_one_message() {
    view_.remove_closed_windows();
    // `any` is true whenever deferred input was queued, even if a pause keeps it queued.
    bool any = view_.run_deferred();
    view_.rethrow_pending();
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
        // processEvents is on the left of the `||`, so it runs even when `any` is already true.
        any = dispatcher->processEvents(QEventLoop::AllEvents) || any;
    }
    view_.rethrow_pending();
    view_.remove_closed_windows();
    // Window places are settled only after the events that may have moved them.
    view_.settle_places();
    return any;
}

void QtWindowSystem::dispatch_pending_messages() {
    view_.remove_closed_windows();
    view_.run_deferred();
    view_.rethrow_pending();
    // Unlike dispatch_one_message, this reports nothing and processes only what is already
    // pending.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    view_.rethrow_pending();
    view_.remove_closed_windows();
    view_.settle_places();
}

bool QtWindowSystem::wait_readable(int fd, int timeout_ms) {
    view_.remove_closed_windows();
    view_.run_deferred();
    view_.rethrow_pending();
    bool readable = false;
    {
        QEventLoop loop;
        QSocketNotifier notifier(fd, QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&] {
            readable = true;
            loop.quit();
        });
        // A negative timeout is clamped to 0, so -1 ends the loop on its first pass unless the
        // descriptor is already readable.
        QTimer::singleShot(std::max(timeout_ms, 0), Qt::PreciseTimer, &loop, &QEventLoop::quit);
        // Input that ends in an exception (the main window closed) ends the wait at once.
        view_.set_wait_loop(&loop);
        loop.exec(QEventLoop::AllEvents);
        view_.set_wait_loop(nullptr);
    }
    // The rethrow comes after the block, so the notifier and the loop are gone before an exception
    // leaves.
    view_.rethrow_pending();
    view_.remove_closed_windows();
    return readable;
}

void QtClock::sleep_ms(int ms) {
    // Without a Qt application there are no windows to keep painted, so a plain sleep does.
    if (!QCoreApplication::instance()) {
        SystemClock::sleep_ms(ms);
        return;
    }
    // The pause ends on every exit, the early return below included.
    struct Pause {
        explicit Pause(QtView& v) : view(v) { view.begin_pause(); }
        ~Pause() { view.end_pause(); }
        QtView& view;
    } pause(view_);
    if (ms <= 0) {
        // A zero or negative sleep still processes pending events once, without user input.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    // User input stays queued in Qt until the next dispatch of window messages.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

namespace {

struct ButtonChoice {
    QMessageBox::StandardButton button;
    MsgAnswer answer;
    const char* caption;  // UTF-8
};

constexpr ButtonChoice kOk{QMessageBox::Ok, MsgAnswer::Ok, "OK"};
constexpr ButtonChoice kCancel{QMessageBox::Cancel, MsgAnswer::Cancel, "キャンセル"};
// The "&" marks the button's keyboard mnemonic letter.
constexpr ButtonChoice kYes{QMessageBox::Yes, MsgAnswer::Yes, "はい(&Y)"};
constexpr ButtonChoice kNo{QMessageBox::No, MsgAnswer::No, "いいえ(&N)"};
constexpr ButtonChoice kRetry{QMessageBox::Retry, MsgAnswer::Retry, "再試行(&R)"};

// The buttons of each kind of box, left to right.
std::vector<ButtonChoice> buttons_of(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::Ok: return {kOk};
        case MsgButtons::OkCancel: return {kOk, kCancel};
        case MsgButtons::YesNo: return {kYes, kNo};
        case MsgButtons::YesNoCancel: return {kYes, kNo, kCancel};
        case MsgButtons::RetryCancel: return {kRetry, kCancel};
    }
    // A value outside the switch falls back to a single OK button.
    return {kOk};
}

QMessageBox::Icon icon_of(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Critical: return QMessageBox::Critical;
        case MsgIcon::Question: return QMessageBox::Question;
        case MsgIcon::Exclamation: return QMessageBox::Warning;
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The desktop draws the title in its own bar, in a bold font beside an icon and the window's
// buttons, where Qt's sizing leaves too little room: an error box's title, which carries the
// error's number, came out cut. The box is made wide enough for it, as far as its own sizing lets
// a box grow on this screen.
void make_room_for_title(QMessageBox& box) {
    constexpr int kTitleBarRoom = 160;  // icon, buttons and margins of the title bar
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    QScreen* screen = box.screen();
    if (!grid || !screen) return;
    QFont bold = box.font();
    bold.setBold(true);
    // The bold title's width plus a quarter, plus the title bar's room: a 400-pixel title wants
    // 400*5/4+160 = 660.
    int wanted = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) * 5 / 4 + kTitleBarRoom;
    int screen_width = screen->availableGeometry().width();
    // Screens up to 1024 wide allow their full width; a 1920 screen allows min(1440, 1000) = 1000,
    // and a 1280 screen allows 800.
    int widest = screen_width <= 1024 ? screen_width : std::min(screen_width - 480, 1000);
    // A fixed-width spacer in a new bottom row spanning all columns sets the box's least width.
    grid->addItem(new QSpacerItem(std::min(wanted, widest), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

MsgAnswer QtMessageBox::show(const MessageBoxRequest& request) {
    QMessageBox box(view_.dialog_parent(request.owner));
    box.setWindowTitle(to_qstring(request.title));
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(shown_text(request)));
    box.setIcon(icon_of(request.icon));
    auto choices = buttons_of(request.buttons);
    for (const auto& choice : choices) {
        QPushButton* button = box.addButton(choice.button);
        button->setText(QString::fromUtf8(choice.caption));
    }
    // The second button is the default only when the box has at least two.
    bool second = request.default_button == MsgDefault::Second && choices.size() > 1;
    box.setDefaultButton(choices[second ? 1 : 0].button);
    make_room_for_title(box);
    view_.exec_modal(box);
    // A box closed without a button has no clicked button, so `chosen` matches none of the
    // choices.
    QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
    for (const auto& choice : choices) {
        if (choice.button == chosen) return choice.answer;
    }
    // Closed without a button: the answer of the box's escape button.
    for (const auto& choice : choices) {
        // Cancel wins over No, and No over the first button: a Yes/No box closed from its title
        // bar answers No, and an OK box answers OK.
        if (choice.answer == MsgAnswer::Cancel) return MsgAnswer::Cancel;
    }
    for (const auto& choice : choices) {
        if (choice.answer == MsgAnswer::No) return MsgAnswer::No;
    }
    return choices.front().answer;
}

std::string QtClipboard::text() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return std::string();
    // The text is returned as UTF-8, not converted to CP932.
    return clipboard->text().toStdString();
}

void QtClipboard::clear() {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
}

}  // namespace tv::platform::qt
