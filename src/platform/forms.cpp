/*
 * Holds the in-memory model of windows and their controls, which the attached view mirrors. Every
 * change to a Form or Control sets its fields and then calls changed(), which tells the view when
 * there is one. Follow-up work such as _START, _RESIZE, first focus, _SETFOCUS and _KILLFOCUS is
 * posted to the event queue, not run at once. Forms is the process-wide registry: get creates
 * forms on demand, load resets a form and runs its definition, and unload clears it and then runs
 * its hook. It also keeps the single child-window slot and the active window's name.
 */
#include "platform/forms.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/errors.h"
#include "common/paths.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/screen_area.h"

namespace tv::platform {

namespace {

// The view may be absent, and every caller here checks for null before using it.
FormsView* view() { return services().view; }

void require_loaded(const Form& f) {
    if (!f.loaded) raise_error(err::kWindowClosed, "window " + f.name() + " is closed");
}

void post_resize(const Form& f) { event_queue().post(f.name() + "_RESIZE"); }

// The keyboard focus a window takes when it first shows, as the desktop gives it: once the events
// queued before have run (its load event among them), the control the code gave it, else its first
// tab stop that takes input. Both views follow the model, so a test sees where typing goes at once.
void give_first_focus(const std::string& name) {
    // The form may have been unloaded, hidden, or given a focus between the posting and this run,
    // so each case is checked again here.
    if (!forms().is_loaded(name)) return;
    Form& f = forms().get(name);
    if (!f.visible || f.minimized || !f.focused.empty()) return;
    for (Control* stop : f.tab_stops()) {
        if (!input::accepts_input(*stop)) continue;
        // set_focus posts the _SETFOCUS event, just as a user's click would.
        f.set_focus(stop->name());
        return;
    }
}

// A window without border shows without taking the focus.
void post_first_focus(const Form& f) {
    if (f.borderless) return;
    event_queue().post(Event{f.name() + "_FIRSTFOCUS", [name = f.name()] { give_first_focus(name); }});
}

// A window runs off no edge of the screen's work area where it first shows: a smaller screen, or
// one with panels, would hide its buttons.
void keep_on_screen(Form& f) {
    // With no window system or no work area for that point, the window keeps its set position.
    WindowSystem* windows = services().window_system;
    std::optional<ScreenRect> area = windows ? windows->work_area({f.left, f.top}) : std::nullopt;
    if (!area) return;
    ScreenPoint at = place_within({f.left, f.top, f.outer_width(), f.outer_height()}, *area);
    f.left = at.x;
    f.top = at.y;
}

}  // namespace

int character_height(const Font& font) {
    return std::max(1, static_cast<int>(std::lround(font.size)));
}

std::string Control::item(int i) const {
    // An out-of-range index returns an empty row rather than failing.
    if (i < 0 || i >= count()) return {};
    return items_[static_cast<std::size_t>(i)];
}

void Control::rows_changed(RowsChange::Kind kind, int row) {
    // The counter and the last change are set before the view is told, so it can read which row
    // moved.
    ++rows_revision_;
    last_rows_change_ = RowsChange{kind, row};
    changed();
}

int Control::add_item(std::string row) {
    int at = count();
    if (sorted) {
        // upper_bound places a new row after any equal names, so equal rows keep their insertion
        // order. In a sorted {a, c}, adding b returns 1.
        auto it = std::upper_bound(items_.begin(), items_.end(), row,
                                   [](const std::string& a, const std::string& b) { return files::name_less(a, b); });
        at = static_cast<int>(it - items_.begin());
        items_.insert(it, std::move(row));
    } else {
        items_.push_back(std::move(row));
    }
    rows_changed(RowsChange::Kind::Insert, at);
    return at;
}

void Control::remove_item(int i) {
    if (i < 0 || i >= count()) return;
    items_.erase(items_.begin() + i);
    // The selection is cleared only when its index falls past the new end.
    if (selected_ >= count()) selected_ = -1;
    rows_changed(RowsChange::Kind::Remove, i);
}

void Control::clear() {
    items_.clear();
    selected_ = -1;
    top_index_ = asked_top_ = 0;
    rows_changed(RowsChange::Kind::Reset, 0);
}

void Control::set_items(std::vector<std::string> rows) {
    // Sorting uses the same name order as add_item, so both ways of filling agree.
    if (sorted) files::sort_names(rows);
    items_ = std::move(rows);
    selected_ = -1;
    top_index_ = asked_top_ = 0;
    rows_changed(RowsChange::Kind::Reset, 0);
}

void Control::select(int i) {
    // Any index out of range clears the selection. Scrolling moves just enough: with 5 visible
    // rows and the top at 0, selecting row 7 sets the top to 3.
    selected_ = (i >= 0 && i < count()) ? i : -1;
    if (selected_ >= 0) {
        int rows = std::max(1, visible_rows);
        if (selected_ < top_index_) {
            top_index_ = selected_;
        } else if (selected_ >= top_index_ + rows) {
            top_index_ = selected_ - rows + 1;
        }
        // The resulting top is remembered as the asked one, so a later change of row count keeps
        // the selection in view.
        asked_top_ = top_index_;
    }
    changed();
}

void Control::set_text(std::string value) {
    text = std::move(value);
    changed();
}

void Control::select_all() {
    selection_start = 0;
    selection_length = text.size();
    // The count rises on every call, so a request repeating the same range is still a new one.
    ++selection_requests;
    changed();
}

void Control::set_checked(bool value) {
    // A radio group is the radios of the same form with the same menu value; checking one unchecks
    // the others and tells the view about each.
    if (value && kind_ == ControlKind::Radio) {
        for (Control* other : form_->controls()) {
            if (other != this && other->kind() == ControlKind::Radio && other->menu == menu && other->checked) {
                other->checked = false;
                other->changed();
            }
        }
    }
    checked = value;
    changed();
}

void Control::set_top_index(int i) {
    // An empty list ignores the request. Otherwise the asked top is kept as given while the shown
    // top is clamped.
    if (items_.empty()) return;
    asked_top_ = i;
    top_index_ = shown_top(i);
    changed();
}

void Control::set_shown_rows(int rows) {
    if (rows == visible_rows) return;
    visible_rows = rows;
    // Clamping starts again from the asked top, so shrinking and then growing restores it. With 10
    // rows and asked top 8, 5 visible rows show 5 and 2 visible rows show 8. The view is not told.
    if (!items_.empty()) top_index_ = shown_top(asked_top_);
}

int Control::shown_top(int asked) const {
    // The top is clamped to [0, count - rows]: 10 items, 4 visible rows and an asked top of 9 give
    // 6.
    return std::clamp(asked, 0, std::max(0, count() - std::max(1, visible_rows)));
}

void Control::changed() {
    if (auto* v = view()) v->control_changed(*form_, *this);
}

Control& Form::add(const std::string& name, ControlKind kind) {
    auto control = std::make_unique<Control>(this, name, kind);
    Control& ref = *control;
    // order_ keeps the order in which controls were added, while controls_ owns them by name.
    order_.push_back(&ref);
    controls_[name] = std::move(control);
    return ref;
}

Control& Form::add(const std::string& name, ControlKind kind, int x, int y, int width, int height) {
    Control& c = add(name, kind);
    c.x = x;
    c.y = y;
    c.width = width;
    c.height = height;
    return c;
}

std::vector<Control*> Form::tab_stops() const {
    std::vector<Control*> stops;
    for (Control* c : order_) {
        switch (c->kind()) {
            case ControlKind::Button:
            case ControlKind::Edit:
            case ControlKind::ListBox:
            case ControlKind::CheckBox:
            case ControlKind::Radio:
            case ControlKind::ComboBox:
                // Only input kinds with tab_stop set take part.
                if (c->tab_stop) stops.push_back(c);
                break;
            case ControlKind::Label:
            case ControlKind::Timer:
            case ControlKind::MenuItem:
            case ControlKind::Frame: break;
        }
    }
    // stable_sort keeps the add order among controls with equal tab_index.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const Control* a, const Control* b) { return a->tab_index < b->tab_index; });
    return stops;
}

Control& Form::control(const std::string& name) {
    auto it = controls_.find(name);
    if (it == controls_.end()) {
        // A control of a form that is not loaded (or not defined) answers as an empty one.
        return add(name, ControlKind::Label);
    }
    return *it->second;
}

void Form::reset_controls() {
    controls_.clear();
    order_.clear();
}

void Form::add_op(DrawOp op) {
    drawing_.push_back(std::move(op));
    if (auto* v = view()) v->drawing_changed(*this);
}

void Form::clear_drawing() {
    drawing_.clear();
    if (auto* v = view()) v->drawing_changed(*this);
}

void Form::draw_text(int x, int y, const std::string& text, Rgb color) {
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.x1 = x;
    op.y1 = y;
    op.text = text;
    op.color = color;
    op.font = font;
    add_op(std::move(op));
}

void Form::draw_filled_box(int x1, int y1, int x2, int y2, Rgb outline, Rgb fill) {
    // A filled box hides what lies wholly inside it: drop those shapes and texts, so that a window
    // redrawn again and again keeps a drawing list as long as one drawing. A text's cell is its
    // character height high and half of that wide per byte (the fixed-pitch layouts' grid).
    std::erase_if(drawing_, [&](const DrawOp& op) {
        int ax = std::min(op.x1, op.x2), bx = std::max(op.x1, op.x2);
        int ay = std::min(op.y1, op.y2), by = std::max(op.y1, op.y2);
        if (op.kind == DrawOp::Kind::Text) {
            int height = character_height(op.font);
            ax = op.x1;
            ay = op.y1;
            bx = op.x1 + static_cast<int>(op.text.size()) * ((height + 1) / 2) - 1;
            by = op.y1 + height - 1;
        }
        // An op is dropped only if it lies wholly inside; one that merely crosses the box stays.
        return ax >= std::min(x1, x2) && bx <= std::max(x1, x2) && ay >= std::min(y1, y2) && by <= std::max(y1, y2);
    });
    add_op(DrawOp{DrawOp::Kind::FilledBox, x1, y1, x2, y2, outline, fill, {}, {}});
}

void Form::draw_box(int x1, int y1, int x2, int y2, Rgb outline) {
    add_op(DrawOp{DrawOp::Kind::Box, x1, y1, x2, y2, outline, {}, {}, {}});
}

void Form::draw_line(int x1, int y1, int x2, int y2, Rgb color) {
    add_op(DrawOp{DrawOp::Kind::Line, x1, y1, x2, y2, color, {}, {}, {}});
}

void Form::draw_picture(int x, int y, int width, int height, const std::string& path) {
    // Width and height become inclusive corners: x = 5 and width = 10 end at x = 14.
    add_op(DrawOp{DrawOp::Kind::Picture, x, y, x + width - 1, y + height - 1, {}, {}, path, {}});
}

void Form::changed() {
    if (auto* v = view()) v->form_changed(*this);
}

void Form::show() {
    require_loaded(*this);
    // Only the first show after a load places the window, posts a resize and gives the first
    // focus. A later show of a hidden window just makes it visible.
    bool first = !shown_since_load;
    shown_since_load = true;
    if (visible && !first) return;
    if (first) keep_on_screen(*this);
    visible = true;
    changed();
    if (!first) return;
    post_resize(*this);
    post_first_focus(*this);
}

void Form::hide() {
    require_loaded(*this);
    if (!visible) return;
    visible = false;
    changed();
}

void Form::set_enabled(bool value) {
    require_loaded(*this);
    if (enabled == value) return;
    enabled = value;
    changed();
}

WindowState Form::window_state() const {
    if (minimized) return WindowState::Minimized;
    return maximized ? WindowState::Maximized : WindowState::Normal;
}

void Form::set_window_state(WindowState state) {
    if (!loaded || state == window_state()) return;
    minimized = state == WindowState::Minimized;
    // maximized is left alone while the window is minimized, so the maximized flag survives a
    // minimize.
    if (!minimized) maximized = state == WindowState::Maximized;
    changed();
    post_resize(*this);
}

void Form::set_size(int client_width, int client_height) {
    // An unchanged size posts no resize event.
    if (!loaded || (client_width == width && client_height == height)) return;
    width = client_width;
    height = client_height;
    changed();
    post_resize(*this);
}

void Form::set_topmost(bool value) {
    if (!loaded || topmost == value) return;
    topmost = value;
    changed();
}

void Form::set_pointer(MousePointer value) {
    pointer = value;
    changed();
}

void Form::bring_to_front() {
    if (!loaded) return;
    ++front_requests;
    changed();
    input::activate(*this);
}

void Form::set_focus(const std::string& control) {
    if (!loaded || focused == control) return;
    std::string old = focused;
    focused = control;
    changed();
    // _KILLFOCUS goes to the old control only if it still exists; an empty name clears the focus
    // without any _SETFOCUS.
    if (!old.empty() && has(old)) event_queue().post(old + "_KILLFOCUS");
    if (!control.empty()) event_queue().post(control + "_SETFOCUS");
}

void Form::set_input_method(InputMethod method) {
    if (input_method == method) return;
    input_method = method;
    // While the form is not loaded, the method is stored without telling the view.
    if (loaded) changed();
}

void Forms::define(const std::string& name, Definition definition) { definitions_[name] = std::move(definition); }

Form& Forms::get(const std::string& name) {
    auto it = forms_.find(name);
    // Asking for an unknown name creates an unloaded form, so get never fails.
    if (it == forms_.end()) it = forms_.emplace(name, std::make_unique<Form>(name)).first;
    return *it->second;
}

bool Forms::is_loaded(const std::string& name) const {
    auto it = forms_.find(name);
    return it != forms_.end() && it->second->loaded;
}

void Forms::load(const std::string& name) {
    Form& f = get(name);
    // Loading a form that is already loaded does nothing.
    if (f.loaded) return;
    f.reset_controls();
    f.clear_drawing();
    // A window loaded again starts as a new one, whatever its last life left behind.
    static_cast<FormState&>(f) = FormState{};
    auto it = definitions_.find(name);
    if (it != definitions_.end()) it->second(f);
    f.loaded = true;
    f.changed();
    // _START is posted only after the definition has added the controls, so its handler finds
    // them.
    event_queue().post(name + "_START");
}

void Forms::unload(const std::string& name) {
    Form& f = get(name);
    if (!f.loaded) return;
    f.loaded = false;
    f.visible = false;
    f.shown_since_load = false;
    f.topmost = false;
    f.pointer = MousePointer::Default;
    // The view hears of the unload before the drawing and controls go, and the unload hook runs
    // last, after the form has freed the child and active slots.
    f.changed();
    f.clear_drawing();
    f.reset_controls();
    if (child_ == name) child_.clear();
    if (active_ == name) active_.clear();
    auto hook = unload_hooks_.find(name);
    if (hook != unload_hooks_.end()) hook->second();
}

void Forms::on_unload(const std::string& name, std::function<void()> fn) { unload_hooks_[name] = std::move(fn); }

void Forms::reset() {
    forms_.clear();
    definitions_.clear();
    unload_hooks_.clear();
    child_.clear();
    active_.clear();
}

void Forms::for_each_loaded(const std::function<void(Form&)>& fn) {
    // fn runs over a snapshot of the loaded forms, so forms it loads along the way are not
    // visited.
    std::vector<Form*> loaded;
    for (auto& [name, f] : forms_) {
        if (f->loaded) loaded.push_back(f.get());
    }
    for (Form* f : loaded) fn(*f);
}

void Forms::take_child_slot(const std::string& name) {
    // Only one child window may hold the slot; the same name taking it again is allowed.
    if (!child_.empty() && child_ != name) raise_error(err::kSlotOccupied, "child window slot occupied by " + child_);
    child_ = name;
}

void Forms::free_child_slot(const std::string& name) {
    // A name that does not hold the slot frees nothing.
    if (child_ == name) child_.clear();
}

Forms& forms() {
    // The registry is created on the first call and shared by every caller.
    static Forms registry;
    return registry;
}

}  // namespace tv::platform
