// The top-level window that shows one loaded form: an optional menu bar above a drawing surface
// of the form's client size, on which the controls sit at their places.
#pragma once

#include <QMenu>
#include <QMenuBar>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms.h"
#include "platform/window_fit.h"
#include "platform/qt/control_view.h"
#include "platform/qt/drawing_painter.h"

class QScrollArea;
class QVBoxLayout;

namespace tv::platform::qt {

class QtView;
class FormWindow;

// Paints the form's background and drawing list; reports mouse buttons on it.
class Surface : public QWidget {
public:
    Surface(QtView& view, FormWindow& window);
    // What the last paint drew, in order.
    const std::vector<PaintedItem>& painted() const { return painted_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The second press of a double click: a double click is one press and one click, as the
    // windows' own handlers count them (Qt would hand it to the press handler again).
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QtView& view_;
    FormWindow& window_;
    bool double_click_ = false;  // the release that ends a double click raises no second click
    std::vector<PaintedItem> painted_;
};

class FormWindow : public QWidget {
public:
    FormWindow(QtView& view, Form& form);
    ~FormWindow() override;

    Form* form() const { return form_; }  // null once detached
    const std::string& form_name() const { return name_; }
    Surface* surface() const { return surface_; }
    QMenuBar* menu_bar() const { return menu_bar_; }
    // The menu of the menu bar with this caption; menus appear in the order they are first asked for.
    QMenu* menu(const QString& caption);
    // The menu bar itself, for items that stand on the bar and open no menu.
    QMenuBar* bar();

    // Brings the window and any controls it does not show yet in line with the model.
    void sync_form();
    void sync_control(Control& control);
    ControlView* control_view(const std::string& name) const;
    // The form is about to unload: every widget lets go of the model.
    void detach();
    // Puts the inside of a window the program placed where its frame at the form's place puts it,
    // once the window manager has framed it, and keeps it there until the window manager agrees.
    void settle_place();
    // How the window gives up height to fit the screen's work area: the form's y to the surface's
    // and back.
    const HeightFit& fit() const { return fit_.height; }
    // A disabled form takes no input, but keeps its looks (its controls are not greyed).
    bool accepts_input() const { return form_ && form_->enabled; }
    // Larger for a window that came to the front (shown, brought there or activated) later.
    std::uint64_t front_order() const { return front_order_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void add_new_controls();
    void apply_tab_order();  // Tab moves through the controls in the order of their tab_index
    bool apply_flags(const Form& f);  // true when the window had to be made anew
    void apply_size(const Form& f);
    void apply_visibility(const Form& f);
    void apply_input_method(const Form& f);
    // Shortens the form's shrinkable controls by what the window lacks of the work area's height,
    // given its frame (none known yet: none); true when that changed the fit.
    bool apply_fit(const Form& f, QMargins frame);
    QMargins frame_so_far() const;  // as the window manager drew it, else as it framed one of its kind
    void apply_scroll_area();  // the surface within a scroll area where the fit scrolls, else as it is
    void place(QPoint outer);
    // Where the outer window goes with this frame: the form's place, moved within the work area of
    // its screen where the window would run off it.
    QPoint place_on_screen(QMargins frame) const;
    QSize wanted_size() const;  // of the inside
    void watch_place();  // from now until the window is in place, is hidden, or the watch ends
    void end_placing();

    QtView& view_;
    Form* form_;
    std::string name_;
    QVBoxLayout* layout_ = nullptr;
    Surface* surface_ = nullptr;
    QMenuBar* menu_bar_ = nullptr;
    std::map<QString, QMenu*> menus_;
    std::map<std::string, std::unique_ptr<ControlView>> controls_;
    std::size_t controls_seen_ = 0;
    bool applying_ = false;  // the view changes the window state: no user input
    bool minimized_by_program_ = false;  // showMinimized() left the window's hints iconic
    // What was applied last, so that only changes touch the window.
    bool applied_ = false;
    QPoint position_;
    QSize applied_size_;
    WindowFit fit_;
    QScrollArea* scroll_ = nullptr;  // shows the surface where the window scrolls
    bool placing_ = false;  // placed by the program; the window manager has not put it there yet
    bool settling_ = false;
    int place_requests_ = 0;  // asks to the window manager since the program placed the window
    QTimer* place_checks_ = nullptr;
    QElapsedTimer placed_since_;
    QElapsedTimer requested_since_;  // since the window manager was last asked
    QElapsedTimer matched_since_;    // since when the window has been where it should be
    int front_requests_ = 0;
    std::uint64_t front_order_ = 0;
    std::optional<InputMethod> applied_input_method_;
    std::string caption_;
    std::string focused_;
    std::string icon_;
    MousePointer pointer_ = MousePointer::Default;
};

}  // namespace tv::platform::qt
