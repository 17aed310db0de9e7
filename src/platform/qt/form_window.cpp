#include "platform/qt/form_window.h"

#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QGuiApplication>
#include <QInputMethod>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "common/paths.h"
#include "platform/input.h"
#include "platform/screen_area.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_view.h"
#include "platform/qt/x11_window.h"

namespace tv::platform::qt {

Surface::Surface(QtView& view, FormWindow& window) : QWidget(&window), view_(view), window_(window) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Surface::paintEvent(QPaintEvent*) {
    painted_.clear();
    const Form* form = window_.form();
    if (!form) return;
    QPainter painter(this);
    painter.fillRect(rect(), to_qcolor(form->background));
    paint_drawing(painter, form->drawing(), window_.fit(), &painted_);
}

void Surface::mousePressEvent(QMouseEvent* event) {
    input::Button button;
    if (event->button() == Qt::LeftButton) {
        button = input::Button::Left;
    } else if (event->button() == Qt::RightButton) {
        button = input::Button::Right;
    } else {
        return;
    }
    QPoint shown = event->position().toPoint();
    QPoint at(shown.x(), window_.fit().form_y(shown.y()));
    std::string name = window_.form_name();
    view_.deliver([&] {
        if (forms().is_loaded(name)) input::mouse_down(forms().get(name), button, at.x(), at.y());
    });
}

void Surface::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) double_click_ = true;
}

void Surface::mouseReleaseEvent(QMouseEvent* event) {
    bool ends_double_click = std::exchange(double_click_, false);
    if (event->button() != Qt::LeftButton || ends_double_click || !rect().contains(event->position().toPoint())) return;
    std::string name = window_.form_name();
    view_.deliver([&] {
        if (forms().is_loaded(name)) input::click_form(forms().get(name));
    });
}

FormWindow::FormWindow(QtView& view, Form& form)
    : QWidget(nullptr, Qt::Window), view_(view), form_(&form), name_(form.name()) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->setSizeConstraint(QLayout::SetFixedSize);  // no sizing border, no maximising
    surface_ = new Surface(view, *this);
    layout_->addWidget(surface_);
}

FormWindow::~FormWindow() { controls_.clear(); }

QMenuBar* FormWindow::bar() {
    if (!menu_bar_) {
        menu_bar_ = new QMenuBar(this);
        menu_bar_->setNativeMenuBar(false);  // the menu bar is part of the window's outer size
        layout_->setMenuBar(menu_bar_);
    }
    return menu_bar_;
}

QMenu* FormWindow::menu(const QString& caption) {
    bar();
    auto it = menus_.find(caption);
    if (it != menus_.end()) return it->second;
    QMenu* menu = menu_bar_->addMenu(caption);
    menus_[caption] = menu;
    return menu;
}

namespace {

std::optional<QMargins> drawn_frame(const QWidget& window);

}  // namespace

void FormWindow::sync_form() {
    if (!form_) return;
    const Form& f = *form_;
    applying_ = true;
    bool recreated = apply_flags(f);
    apply_size(f);
    bool first_sync = !applied_;
    if (!applied_ || f.caption != caption_) setWindowTitle(to_qstring(f.caption));
    caption_ = f.caption;
    if (!applied_ || f.icon != icon_) {
        QIcon icon;
        if (!f.icon.empty()) icon = QIcon(QString::fromStdString(files::resolve(f.icon).string()));
        setWindowIcon(icon);
    }
    icon_ = f.icon;
    if (!applied_ || f.pointer != pointer_) {
        switch (f.pointer) {
            case MousePointer::Hourglass: setCursor(Qt::WaitCursor); break;
            case MousePointer::Arrow: setCursor(Qt::ArrowCursor); break;
            case MousePointer::Default: unsetCursor(); break;
        }
    }
    pointer_ = f.pointer;
    applied_ = true;
    add_new_controls();  // a menu bar among them adds to the window's height
    apply_fit(f, frame_so_far());
    QPoint position(f.left, f.top);
    // Once placed, the window stays where the user moves it until the program places it anew.
    if (first_sync || recreated || position != position_) place(position);
    apply_input_method(f);
    apply_visibility(f);
    if (f.front_requests != front_requests_ && f.visible) {
        raise();
        activateWindow();
        front_order_ = view_.next_front_order();
    }
    front_requests_ = f.front_requests;
    // The program moved the keyboard focus (Enter moving on to the next box, or to the window). The
    // model gives a window its first focus: until then the window itself holds it, so that Qt,
    // activating the window, picks no box of its own.
    if (first_sync || f.focused != focused_) {
        focused_ = f.focused;
        ControlView* target = control_view(f.focused);
        QWidget* widget = target ? target->widget() : nullptr;
        if (widget) {
            widget->setFocus(Qt::OtherFocusReason);
        } else if (f.focused.empty()) {
            surface_->setFocus(Qt::OtherFocusReason);
        }
    }
    surface_->update();
    applying_ = false;
}

namespace {

// How long a window the program placed is watched until the window manager has put it there, how
// often, and how often it is asked to: a window manager that keeps it elsewhere has the last word.
constexpr int kPlaceWatchMs = 10000;
constexpr int kPlaceCheckMs = 50;
constexpr int kPlaceSettledMs = 150;  // in place this long: the window manager has done placing it
constexpr int kPlaceRequests = 4;
constexpr int kPlaceRequestGapMs = 1000;  // time for a busy window manager to grant the last request

// The frame as the window manager has drawn it; nothing while it is still framing the window (no
// frame yet, or one that does not yet hold the window: a side that is negative).
std::optional<QMargins> drawn_frame(const QWidget& window) {
    if (window.windowFlags() & Qt::FramelessWindowHint) return QMargins();
    QMargins frame = window.windowHandle()->frameMargins();
    if (frame.isNull() || frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0) {
        return std::nullopt;
    }
    return frame;
}

}  // namespace

void FormWindow::place(QPoint outer) {
    // The form's place is that of the outer window, frame and title bar included, so that a window
    // at (0, 0) shows its title bar on the screen. The frame is known only once the window manager
    // has framed the window, which on a busy machine comes late. A window of a kind framed before
    // asks for its inside's place at once; the first of its kind sits at the place until then.
    // Either way the window is watched until the window manager has put its inside in its frame
    // at the place: Qt cannot tell, as it keeps the place it asked for as the window's.
    position_ = outer;
    placing_ = true;
    place_requests_ = 0;
    requested_since_.invalidate();
    matched_since_.invalidate();
    std::optional<QMargins> frame = view_.known_frame(windowFlags());
    QPoint at = place_on_screen(frame.value_or(QMargins()));
    if (frame && on_x11()) {
        setGeometry(QRect(at + QPoint(frame->left(), frame->top()), geometry().size()));
    } else {
        move(at);
    }
    if (isVisible()) watch_place();
    settle_place();
}

QSize FormWindow::wanted_size() const {
    // A window of a fixed size has it from its layout at once, before it is first shown.
    return layout_->sizeConstraint() == QLayout::SetFixedSize ? sizeHint() : size();
}

QPoint FormWindow::place_on_screen(QMargins frame) const {
    QSize inside = wanted_size();
    ScreenRect outer{position_.x(), position_.y(), inside.width() + frame.left() + frame.right(),
                     inside.height() + frame.top() + frame.bottom()};
    std::optional<ScreenRect> area = work_area_at({position_.x(), position_.y()});
    if (!area) return position_;
    ScreenPoint at = place_within(outer, *area);
    return {at.x, at.y};
}

void FormWindow::watch_place() {
    placed_since_.start();
    if (!on_x11()) return;  // elsewhere no window manager frames a window behind Qt's back
    if (!place_checks_) {
        place_checks_ = new QTimer(this);
        place_checks_->setInterval(kPlaceCheckMs);
        connect(place_checks_, &QTimer::timeout, this, [this] { settle_place(); });
    }
    place_checks_->start();
}

void FormWindow::end_placing() {
    placing_ = false;
    if (place_checks_) place_checks_->stop();
}

void FormWindow::settle_place() {
    QWindow* handle = windowHandle();
    if (!placing_ || settling_ || !isVisible() || !handle) return;
    if (placed_since_.isValid() && placed_since_.elapsed() > kPlaceWatchMs) return end_placing();
    std::optional<QMargins> frame = drawn_frame(*this);
    if (!frame) return;  // not framed (yet)
    // The frame tells what the window lacks of the work area at last.
    if (form_ && apply_fit(*form_, *frame)) matched_since_.invalidate();
    // The client area goes inside the frame whose corner is the form's place (within the screen),
    // at the size the window fits the work area with: a window manager busy framing it can lose
    // a resize as it loses a move.
    QRect client(place_on_screen(*frame) + QPoint(frame->left(), frame->top()), wanted_size());
    std::optional<X11Place> real = x11_place(*this);
    if (!real) {  // no window manager to wait for: Qt's own record is the place
        end_placing();
        // Without one nothing loses a resize: the window has the size its layout gives it.
        QRect inside(client.topLeft(), geometry().size());
        if (geometry() != inside) setGeometry(inside);
        return;
    }
    if (!real->framed) return;  // asked now, a move could be lost while the window manager frames it
    if (real->inside == client.topLeft() && real->size == client.size()) {
        if (!matched_since_.isValid()) matched_since_.start();
        if (matched_since_.elapsed() < kPlaceSettledMs) return;
        view_.remember_frame(windowFlags(), *frame);
        return end_placing();
    }
    matched_since_.invalidate();
    if (requested_since_.isValid() && requested_since_.elapsed() < kPlaceRequestGapMs) return;
    if (place_requests_ >= kPlaceRequests) return end_placing();
    ++place_requests_;
    requested_since_.start();
    settling_ = true;
    if (geometry() != client) {
        setGeometry(client);
    } else {
        x11_place_inside(*this, client);
    }
    settling_ = false;
}

void FormWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    settle_place();
}

void FormWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (placing_) watch_place();
    settle_place();
}

void FormWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden window has no place to check: its watch would run on for as long as it stays
    // hidden. It starts anew, for its whole time, when the window is shown again.
    if (!isVisible() && place_checks_) place_checks_->stop();
}

QMargins FormWindow::frame_so_far() const {
    std::optional<QMargins> frame = windowHandle() ? drawn_frame(*this) : std::nullopt;
    if (!frame) frame = view_.known_frame(windowFlags());
    return frame.value_or(QMargins());
}

bool FormWindow::apply_fit(const Form& f, QMargins frame) {
    WindowFit fit;
    if (std::optional<ScreenRect> area = work_area_at({f.left, f.top})) {
        int bar_height = menu_bar_ ? menu_bar_->sizeHint().height() : 0;
        fit = fit_window(f, {frame.left() + frame.right(), frame.top() + frame.bottom() + bar_height},
                         {area->width, area->height}, style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    }
    if (fit == fit_) return false;
    fit_ = fit;
    apply_size(f);
    apply_scroll_area();
    layout_->activate();  // the window takes its new fixed size now, before it is placed
    for (auto& [name, view] : controls_) view->sync();
    surface_->update();
    return true;
}

void FormWindow::apply_scroll_area() {
    if (fit_.scrolled) {
        if (!scroll_) {
            scroll_ = new QScrollArea(this);
            scroll_->setFrameShape(QFrame::NoFrame);
            layout_->removeWidget(surface_);
            scroll_->setWidget(surface_);
            layout_->addWidget(scroll_);
        }
        scroll_->setFixedSize(fit_.scrolled->width, fit_.scrolled->height);
        return;
    }
    if (!scroll_) return;
    layout_->removeWidget(scroll_);
    scroll_->takeWidget();
    surface_->setParent(this);
    layout_->addWidget(surface_);
    surface_->show();
    delete scroll_;
    scroll_ = nullptr;
}

void FormWindow::apply_size(const Form& f) {
    QSize size(std::max(0, f.width), std::max(0, f.height));
    if (!f.sizable) {
        size.setHeight(std::max(0, f.height - fit_.height.removed()));
        if (surface_->size() != size || surface_->minimumSize() != size) surface_->setFixedSize(size);
        return;
    }
    if (size == applied_size_) return;
    applied_size_ = size;
    surface_->setMinimumSize(0, 0);
    surface_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    int bar_height = menu_bar_ ? menu_bar_->sizeHint().height() : 0;
    if (!isMaximized() && !isMinimized()) resize(size.width(), size.height() + bar_height);
}

void FormWindow::apply_input_method(const Form& f) {
    if (applied_input_method_ && *applied_input_method_ == f.input_method) return;
    applied_input_method_ = f.input_method;
    // Off shuts the desktop's input method out of the window's boxes; on lets it in, in the mode
    // the desktop gives (hiragana where the input method honours the hint).
    bool on = f.input_method == InputMethod::Hiragana;
    for (auto& [name, view] : controls_) {
        QWidget* widget = view->widget();
        if (!widget || !(widget->focusPolicy() & Qt::ClickFocus)) continue;
        widget->setAttribute(Qt::WA_InputMethodEnabled, on);
        widget->setInputMethodHints(on ? Qt::ImhNone : Qt::ImhLatinOnly);
    }
    if (QGuiApplication::inputMethod()) QGuiApplication::inputMethod()->update(Qt::ImEnabled | Qt::ImHints);
}

bool FormWindow::apply_flags(const Form& f) {
    Qt::WindowFlags flags = Qt::Window;
    if (f.borderless) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint;
        if (f.has_title_bar) {
            flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
            // A greyed close box: the desktop offers none while the program refuses the request.
            if (f.close_box_enabled) flags |= Qt::WindowCloseButtonHint;
            if (f.minimize_box) flags |= Qt::WindowMinimizeButtonHint;
            if (f.sizable && f.maximize_box) flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (f.topmost) flags |= Qt::WindowStaysOnTopHint;
    // A window without border (a splash or progress window) does not take the focus from others.
    setAttribute(Qt::WA_ShowWithoutActivating, f.borderless);
    layout_->setSizeConstraint(f.sizable ? QLayout::SetDefaultConstraint : QLayout::SetFixedSize);
    if (flags == windowFlags()) return false;
    setWindowFlags(flags);  // hides the window; apply_visibility shows it again
    return true;
}

void FormWindow::apply_visibility(const Form& f) {
    if (!f.visible) {
        if (!isHidden()) hide();
        return;
    }
    bool newly_shown = isHidden();
    switch (f.window_state()) {
        case WindowState::Minimized:
            if (newly_shown || !isMinimized()) showMinimized();
            minimized_by_program_ = true;
            break;
        case WindowState::Maximized:
            if (newly_shown || !isMaximized()) showMaximized();
            break;
        case WindowState::Normal:
            if (newly_shown && minimized_by_program_ && windowHandle()) {
                // Our minimise asked the window manager to map this window iconic, and its restore
                // did not take that back: a state change while hidden does, so it maps normal.
                windowHandle()->setWindowStates(Qt::WindowMaximized);
                windowHandle()->setWindowStates(Qt::WindowNoState);
                minimized_by_program_ = false;
            }
            if (newly_shown || isMinimized() || isMaximized()) showNormal();
            break;
    }
    if (newly_shown) front_order_ = view_.next_front_order();
    if (newly_shown && f.topmost) raise();
}

void FormWindow::add_new_controls() {
    const auto& controls = form_->controls();
    if (controls.size() == controls_seen_) return;
    for (Control* control : controls) {
        if (controls_.count(control->name())) continue;
        auto view = make_control_view(view_, *this, *control);
        ControlView& ref = *view;
        controls_[control->name()] = std::move(view);
        ref.sync();
    }
    controls_seen_ = controls.size();
    apply_tab_order();
    applied_input_method_.reset();  // the new boxes take the window's input method too
}

// The model's tab stops in its order, as the Tab key in the harness visits them; a control that is
// no tab stop keeps the focus a click gives it.
void FormWindow::apply_tab_order() {
    for (Control* control : form_->controls()) {
        QWidget* widget = control_view(control->name())->widget();
        if (widget && !control->tab_stop && widget->focusPolicy() & Qt::TabFocus) {
            widget->setFocusPolicy(Qt::FocusPolicy(widget->focusPolicy() & ~Qt::TabFocus));
        }
    }
    std::vector<QWidget*> chain;
    for (Control* control : form_->tab_stops()) {
        QWidget* widget = control_view(control->name())->widget();
        if (widget && widget->focusPolicy() & Qt::TabFocus) chain.push_back(widget);
    }
    for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void FormWindow::sync_control(Control& control) {
    if (!form_) return;
    auto it = controls_.find(control.name());
    if (it == controls_.end()) {
        add_new_controls();
        apply_input_method(*form_);
        return;
    }
    it->second->sync();
    // A shrinkable control shown, hidden or moved changes what the window can give up.
    if (std::ranges::find(form_->shrinkable, control.name()) != form_->shrinkable.end()) {
        apply_fit(*form_, frame_so_far());
    }
}

ControlView* FormWindow::control_view(const std::string& name) const {
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second.get();
}

void FormWindow::detach() {
    for (auto& [name, view] : controls_) view->detach();
    form_ = nullptr;
}

void FormWindow::closeEvent(QCloseEvent* event) {
    // The model decides: the window leaves the screen when its form unloads.
    event->ignore();
    if (!form_ || !form_->enabled) return;  // a disabled window cannot be closed by the user
    std::string name = name_;
    view_.user_input([name] {
        if (forms().is_loaded(name)) input::request_close(forms().get(name));
    });
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
    // Delete reaches the window when no control of it takes the key (a list does not; an edit
    // does): the program's loop decides what it moves.
    if (event->key() != Qt::Key_Delete || !form_) {
        QWidget::keyPressEvent(event);
        return;
    }
    std::string name = name_;
    view_.user_input([name] {
        if (forms().is_loaded(name)) input::press_delete(forms().get(name));
    });
}

void FormWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && form_) {
        // The window that becomes active raises its focus event; one that loses it is active no more.
        std::string name = name_;
        bool active = isActiveWindow();
        if (active) front_order_ = view_.next_front_order();  // a window manager raises what it activates
        view_.user_input([name, active] {
            if (!forms().is_loaded(name)) return;
            if (active) {
                input::activate(forms().get(name));
            } else {
                input::deactivate(forms().get(name));
            }
        });
        return;
    }
    if (event->type() != QEvent::WindowStateChange || applying_ || !form_) return;
    WindowState state = isMinimized() ? WindowState::Minimized
                                      : (isMaximized() ? WindowState::Maximized : WindowState::Normal);
    if (state == form_->window_state()) return;
    std::string name = name_;
    view_.user_input([name, state] {
        if (forms().is_loaded(name)) input::set_window_state(forms().get(name), state);
    });
    // A window the program lets nobody minimise comes back at once: the model kept it shown.
    if (state == WindowState::Minimized && !form_->minimize_box) {
        QTimer::singleShot(0, this, [this] {
            if (form_ && isMinimized()) sync_form();
        });
    }
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (applying_ || !form_ || !form_->sizable || isMinimized()) return;
    // The client area is the window less its menu bar.
    int bar_height = menu_bar_ ? menu_bar_->sizeHint().height() : 0;
    QSize size(event->size().width(), event->size().height() - bar_height);
    applied_size_ = size;
    if (size == QSize(form_->width, form_->height)) return;
    std::string name = name_;
    view_.user_input([name, size] {
        if (forms().is_loaded(name)) input::resize(forms().get(name), size.width(), size.height());
    });
}

}  // namespace tv::platform::qt
