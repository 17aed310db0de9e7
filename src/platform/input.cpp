/*
 * Turns user actions into changes of the forms model and queued named events. Each action first
 * checks accepts_input, then changes the control or form and posts an event; request_close instead
 * runs the QUERYCLOSE handler at once. File-local globals hold the last mouse-down, the close mode
 * and single presses of Delete, Escape and the right button, and each take_* function reads a
 * press only once. Text changes pass through within_limit, which finds the inserted part with
 * agreed_caret and kept_front and cuts it at a character boundary under the byte limit.
 */
#include "platform/input.h"

#include <algorithm>

#include "common/sjis.h"
#include "platform/events.h"
#include "platform/exact_paste.h"
#include "platform/full_edit.h"
#include "platform/pasted_lines.h"
#include "platform/platform.h"

namespace tv::platform::input {

namespace {

MouseState g_mouse;
// Set by refuse_close() during a QUERYCLOSE handler; request_close clears it before and after the
// handler.
bool g_close_refused = false;
CloseMode g_close_mode = CloseMode::User;
std::string g_delete_pressed;
bool g_escape_pressed = false;
// Kept apart from g_pointer, so taking the press leaves the position readable through pointer().
bool g_right_pending = false;
RightPress g_pointer;

// Every action that queues an event returns the queue's result.
bool post(const std::string& name) { return event_queue().post(name); }

}  // namespace

bool accepts_input(const Form& form) { return form.loaded && form.visible && form.enabled; }

bool accepts_input(const Control& control) {
    return accepts_input(control.form()) && control.visible && control.enabled;
}

bool click(Control& control) {
    // A menu item skips the control's own visibility check; only its form and its enabled flag
    // matter.
    if (control.kind() == ControlKind::MenuItem) {
        if (!accepts_input(control.form()) || !control.enabled) return false;
    } else if (!accepts_input(control)) {
        return false;
    }
    // The check box toggles and notifies its change before the event is queued, so the handler
    // sees the new state.
    if (control.kind() == ControlKind::CheckBox) {
        control.checked = !control.checked;
        control.changed();
    } else if (control.kind() == ControlKind::Radio) {
        control.set_checked(true);
    }
    return post(control.event_name.empty() ? control.name() + "_ON" : control.event_name);
}

bool click_row(Control& list, int row) {
    if (!accepts_input(list) || row < 0 || row >= list.count()) return false;
    // A combo box takes the row's text and queues _CHANGE instead of _CLICK.
    if (list.kind() == ControlKind::ComboBox) {
        list.text = list.item(row);
        list.select(row);
        return post(list.name() + "_CHANGE");
    }
    list.select(row);
    return post(list.name() + "_CLICK");
}

bool double_click_row(Control& list, int row) {
    // A click that fails queues neither event.
    if (!click_row(list, row)) return false;
    return post(list.name() + "_DBLCLICK");
}

bool second_click_row(Control& list, int row) {
    if (!accepts_input(list) || row < 0 || row >= list.count()) return false;
    // Re-selects only when the row differs and queues no _CLICK, because the first click already
    // did.
    if (list.selected() != row) list.select(row);
    return post(list.name() + "_DBLCLICK");
}

void scroll_list(Control& list, int row) {
    if (!accepts_input(list) || row == list.top_index()) return;
    list.set_top_index(row);
}

bool press_list_key(Control& list, ListKey key) {
    if (!accepts_input(list) || list.count() == 0) return false;
    // With 10 rows shown and top 20: bottom is 29 and a page is 9. PageDown from 25 goes to 29,
    // and from 29 goes to 38, clamped to the last row. With nothing highlighted (-1), Down gives 0
    // and PageUp gives -10, clamped to 0.
    const int current = list.selected();  // -1: none
    const int last = list.count() - 1;
    const int shown = std::max(1, list.visible_rows);
    const int page = std::max(1, shown - 1);  // a page keeps one row of the last in sight
    const int top = list.top_index();
    const int bottom = top + shown - 1;
    int row = current;
    switch (key) {
        case ListKey::Up: row = current - 1; break;
        case ListKey::Down: row = current + 1; break;
        case ListKey::Home: row = 0; break;
        case ListKey::End: row = last; break;
        case ListKey::PageUp: row = current > top ? top : current - page; break;
        case ListKey::PageDown: row = current < bottom ? bottom : current + page; break;
    }
    row = std::clamp(row, 0, last);
    // No move means no click and no event.
    if (row == current) return false;
    return click_row(list, row);
}

bool type_in_list(Control& list, const std::string& typed) {
    if (!accepts_input(list) || typed.empty() || list.count() == 0) return false;
    const std::string wanted = upper_ascii(typed);
    const int count = list.count();
    for (int i = 0; i < count; ++i) {
        // Starts after the highlight and wraps around, and the highlighted row itself is never
        // tested. With 4 rows and row 2 highlighted it checks 3, 0, 1; with none highlighted (-1)
        // it checks all rows from 0.
        int row = (list.selected() + 1 + i) % count;
        if (row == list.selected()) break;
        // Compares the leading bytes; an item shorter than the typed text never matches.
        if (upper_ascii(list.item(row)).compare(0, wanted.size(), wanted) == 0) return click_row(list, row);
    }
    return false;
}

namespace {

// A character of a text, a CR LF taken as one, so that no cut splits a line break.
std::size_t unit_at(std::string_view text, std::size_t i) {
    // Other characters take their length from char_length.
    return text.compare(i, 2, "\r\n") == 0 ? std::size_t{2} : char_length(text, i);
}

// The caret where the text after it is the end of the old text; else the end of the new text.
std::size_t agreed_caret(std::string_view old_text, std::string_view new_text, std::size_t caret) {
    // Old "abXY", new "ab123XY": caret 5 leaves "XY" behind, which ends the old text, so 5 is
    // kept; caret 3 leaves "23XY", which does not, so 7 is used.
    caret = std::min(caret, new_text.size());
    std::size_t behind = new_text.size() - caret;  // what stayed behind the caret
    if (behind > old_text.size() || old_text.substr(old_text.size() - behind) != new_text.substr(caret)) {
        return new_text.size();
    }
    return caret;
}

// The end of the old text that stayed in front of what was typed before an agreed caret.
std::size_t kept_front(std::string_view old_text, std::string_view new_text, std::size_t caret) {
    // The number of old bytes in front of what follows the caret; in the example above 4 - 2 = 2,
    // and both "a" and "b" match, so front is 2.
    const std::size_t old_front = old_text.size() - (new_text.size() - caret);
    std::size_t front = 0;
    while (front < caret) {
        std::size_t n = unit_at(new_text, front);
        if (front + n > caret || front + n > old_front) break;
        if (new_text.compare(front, n, old_text.substr(front, n)) != 0) break;
        front += n;
    }
    return front;
}

}  // namespace

std::string within_limit(std::string_view old_text, std::string_view new_text, std::size_t limit,
                         std::size_t caret, std::size_t* typed_end) {
    caret = agreed_caret(old_text, new_text, caret);
    if (typed_end) *typed_end = caret;
    // Kept whole when there is no limit, when it fits, or when no bytes were added.
    if (limit == 0 || new_text.size() <= limit || new_text.size() <= old_text.size()) return std::string(new_text);

    const std::size_t behind = new_text.size() - caret;
    std::size_t end = kept_front(old_text, new_text, caret);
    auto unit = [&](std::size_t i) { return unit_at(new_text, i); };
    while (end < caret && end + unit(end) <= caret && behind + end + unit(end) <= limit) end += unit(end);
    if (typed_end) *typed_end = end;
    return std::string(new_text.substr(0, end)) + std::string(new_text.substr(caret));
}

TextSpan typed_part(std::string_view old_text, std::string_view new_text, std::size_t caret) {
    caret = agreed_caret(old_text, new_text, caret);
    return {kept_front(old_text, new_text, caret), caret};
}

bool paste(Control& control) {
    if (!accepts_input(control) || control.read_only) return false;
    TypedText pasted = clipboard_text();
    if (pasted.cp932.empty()) return false;
    const std::size_t from = control.text.size();
    TypedText text{control.text + pasted.cp932, pasted.replaced, pasted.lost, {}};
    for (StandIn s : pasted.stand_ins) {
        s.at += from;
        text.stand_ins.push_back(s);
    }
    TextSpan typed{from, text.cp932.size()};
    separate_pasted_lines(control, text, typed);
    std::size_t to = 0;
    // The uncut text is kept so that a refusal because the box is full can be judged and
    // explained.
    std::string wanted = text.cp932;
    text.cp932 = within_limit(control.text, text.cp932, control.max_length, std::string::npos, &to);
    if (refused_when_full(control, wanted, text.cp932)) {
        tell_full(control, wanted, true);
        return false;
    }
    if (auto refused = refused_stand_in(control, text, from, to)) {
        tell_refused_paste(control, text, *refused);
        return false;
    }
    // Beeps when a character was lost or the insertion was cut short.
    if (pasted.lost || to < from + pasted.cp932.size()) beep();
    // Nothing went in: no event.
    if (to == from) return false;
    return change_text(control, text.cp932);
}

bool change_text(Control& control, const std::string& text, std::size_t caret) {
    if (!accepts_input(control) || control.read_only) return false;
    std::string value = within_limit(control.text, text, control.max_length, caret);
    if (refused_when_full(control, text, value)) {
        tell_full(control, text, false);
        return false;
    }
    control.text = value;
    control.changed();
    return post(control.name() + "_CHANGE");
}

bool type_text(Control& control, const std::string& typed) {
    std::string text = control.text;
    for (char c : typed) {
        if (c == '\n' || c == '\r') {
            // In a multi-line edit each CR and each LF becomes CR LF, so a typed "\r\n" gives two
            // line breaks; a single-line edit drops them.
            if (!control.multiline) continue;
            text += "\r\n";
        } else {
            text += c;
        }
    }
    return change_text(control, text);
}

bool focus(Control& control) {
    if (!accepts_input(control)) return false;
    control.form().set_focus(control.name());
    return true;
}

bool focus(Form& form) {
    // Only loaded is checked, not visible or enabled.
    if (!form.loaded) return false;
    return post(form.name() + "_SETFOCUS");
}

bool press_tab(Form& form, bool backwards) {
    if (!accepts_input(form)) return false;
    std::vector<Control*> stops = form.tab_stops();
    if (backwards) std::reverse(stops.begin(), stops.end());
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    auto at = std::find_if(stops.begin(), stops.end(), [&](const Control* c) { return c->name() == form.focused; });
    // With no focused stop found, -1 makes the first step land on the first stop (the last when
    // backwards).
    std::ptrdiff_t from = at == stops.end() ? -1 : at - stops.begin();
    // Each stop is tried at most once, and the focused one last; with no stops the loop does not
    // run, so there is no modulo by zero.
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        Control* next = stops[static_cast<std::size_t>((from + step) % count)];
        if (accepts_input(*next)) return focus(*next);
    }
    return false;
}

bool mouse_down(Form& form, Button button, int x, int y) {
    if (!accepts_input(form)) return false;
    // Stored before posting, so the handler reads it through last_mouse_down().
    g_mouse = MouseState{button, x, y};
    return post(form.name() + "_MOUSEDOWN");
}

bool click_form(Form& form) {
    if (!accepts_input(form)) return false;
    return post(form.name() + "_CLICK");
}

const MouseState& last_mouse_down() { return g_mouse; }

bool request_close(Form& form, CloseMode mode) {
    if (!form.loaded) return false;
    bool has_close_box = form.has_title_bar && !form.borderless && form.close_box_enabled;
    // Only a user request needs an enabled window with a close box; a session end skips this
    // check.
    if (mode == CloseMode::User && (!form.enabled || !has_close_box)) return false;
    g_close_refused = false;
    // The destructor restores the outer mode on every way out of this function.
    struct ModeScope {  // a nested request (inside a box of the handler) keeps the outer mode
        CloseMode outer = g_close_mode;
        ~ModeScope() { g_close_mode = outer; }
    } scope;
    g_close_mode = mode;
    handlers().run(form.name() + "_QUERYCLOSE");
    bool refused = g_close_refused;
    g_close_refused = false;
    // A form the handler unloaded itself counts as closed even if the handler refused; a refused
    // form that is still loaded returns false.
    if (refused || !form.loaded) return !form.loaded;
    forms().unload(form.name());
    return true;
}

void refuse_close() { g_close_refused = true; }

CloseMode close_mode() { return g_close_mode; }

void press_delete(Form& form) {
    // Only the active window takes the Delete key.
    if (!form.loaded || forms().active() != form.name()) return;
    g_delete_pressed = form.name();
}

bool take_delete_press(const std::string& form_name) {
    if (g_delete_pressed != form_name) return false;
    g_delete_pressed.clear();
    return true;
}

void press_right_button(Form& form, int x, int y) {
    if (!form.loaded) return;
    g_pointer = RightPress{form.name(), x, y};
    g_right_pending = true;
}

bool take_right_press(RightPress& press) {
    if (!g_right_pending) return false;
    g_right_pending = false;
    press = g_pointer;
    return true;
}

const RightPress& pointer() { return g_pointer; }

void activate(Form& form) {
    // An already active window queues nothing.
    if (!form.loaded || forms().active() == form.name()) return;
    forms().set_active(form.name());
    post(form.name() + "_SETFOCUS");
}

void deactivate(Form& form) {
    if (forms().active() == form.name()) forms().set_active("");
}

void set_window_state(Form& form, WindowState state) {
    // A window without a minimise box stays on the screen: minimised by the desktop anyway, it
    // could leave the user with no window to reach (its owner waits disabled or hidden).
    if (state == WindowState::Minimized && !form.minimize_box) return;
    form.set_window_state(state);
}

void set_minimized(Form& form, bool minimized) {
    if (!form.loaded || form.minimized == minimized) return;
    // Restoring returns to Maximized when the form is flagged maximized.
    set_window_state(form, minimized ? WindowState::Minimized
                                     : (form.maximized ? WindowState::Maximized : WindowState::Normal));
}

void resize(Form& form, int client_width, int client_height) {
    if (!form.sizable) return;
    form.set_size(client_width, client_height);
}

void press_escape() { g_escape_pressed = true; }

void press_escape(Form& form) {
    press_escape();
    // The cancel button goes through click(), so a hidden or disabled cancel button is not
    // pressed, though the Escape press is still recorded.
    if (form.loaded && !form.cancel_button.empty() && form.has(form.cancel_button)) {
        click(form.control(form.cancel_button));
    }
}

bool take_escape_press() {
    // Reading clears the press, so each press is taken once.
    bool pressed = g_escape_pressed;
    g_escape_pressed = false;
    return pressed;
}

}  // namespace tv::platform::input
