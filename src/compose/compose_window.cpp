#include "compose/compose_window.h"

#include "common/errors.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/recipient_line.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "compose/body_lines.h"
#include "compose/composed_mail.h"
#include "compose/handover_pickup.h"
#include "compose/messages.h"
#include "compose/unsent_mail.h"
#include "platform/drawing_styles.h"
#include "platform/enter_key.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/timers.h"
#include "store/receive_list.h"
#include "store/write_failure.h"
#include "transfer/component_check.h"
#include "transfer/handover_files.h"
#include "transfer/send.h"
#include "transfer/unsent_store.h"

namespace tv::compose {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

constexpr std::size_t kEditLimit = 32767;

struct ButtonSpec {
    const char* name;
    const char* caption;  // UTF-8 source text
    double points;
    int x, y, width, height;
};

constexpr ButtonSpec kButtons[] = {
    {"BUTTON26", "宛　先", 16, 18, 12, 108, 27},
    {"BUTTON33", "添付ファイル", 14, 18, 42, 108, 27},
    {"BUTTON29", "キャンセル", 12, 684, 42, 72, 27},
    {"BUTTON27", "送　信", 20, 768, 12, 156, 54},
    {"BUTTON79", "未送信メールとして保存", 12, 768, 72, 156, 27},
};

enum class EditLook { OneLineScrolling, ReadOnlyLine, Body };

// Where a paste into the To box must go in exactly: its addresses, as the send reads the line; a
// display name may keep a "?" for a letter CP932 cannot hold.
std::vector<pf::TextSpan> to_addresses(std::string_view text) {
    std::vector<pf::TextSpan> spans;
    for (auto [begin, end] : address_places(text)) spans.push_back({begin, end});
    return spans;
}

struct EditSpec {
    const char* name;
    EditLook look;
    double points;
    int x, y, width, height;
    std::vector<pf::TextSpan> (*exact_parts)(std::string_view text);
};

constexpr EditSpec kEdits[] = {
    {"EDIT12", EditLook::OneLineScrolling, 18, 132, 12, 624, 28, to_addresses},
    {"EDIT13", EditLook::ReadOnlyLine, 16, 132, 42, 546, 28, nullptr},
    {"EDIT14", EditLook::OneLineScrolling, 18, 132, 72, 624, 28, nullptr},
    {"EDIT11", EditLook::Body, 18, 18, 108, 906, 540, nullptr},
};

// The Tab key's order: what is written, top to bottom, then the buttons, sending first. The attachment
// line is no tab stop: it takes no typing, and what was typed there after a Tab was lost.
constexpr const char* kTabOrder[] = {"EDIT12",   "EDIT14",   "EDIT11",   "BUTTON27",
                                     "BUTTON79", "BUTTON26", "BUTTON33", "BUTTON29"};

// Set at each load: the window was opened on a stored unsent mail.
bool g_edits_unsent = false;

bool is_open() { return pf::forms().is_loaded("FORM9"); }
pf::Form& compose_form() { return pf::form("FORM9"); }
pf::Control& control(const char* name) { return compose_form().control(name); }

void define(pf::Form& f) {
    f.left = 249;
    f.top = 66;
    f.width = 944;
    f.height = 692;
    f.minimize_box = true;
    f.maximize_box = false;
    f.sizable = false;
    f.background = pf::kFace;
    for (const auto& spec : kButtons) {
        auto& b = f.add(spec.name, pf::ControlKind::Button, spec.x, spec.y, spec.width, spec.height);
        b.caption = sj(spec.caption);
        b.font = pf::mincho(spec.points);
    }
    for (const auto& spec : kEdits) {
        auto& e = f.add(spec.name, pf::ControlKind::Edit, spec.x, spec.y, spec.width, spec.height);
        e.font = pf::gothic(spec.points);
        e.max_length = kEditLimit;
        e.multiline = spec.look != EditLook::ReadOnlyLine;
        e.read_only = spec.look == EditLook::ReadOnlyLine;
        e.word_wrap = spec.look == EditLook::Body;
        e.scroll_bars = spec.look == EditLook::Body ? pf::ScrollBars::Vertical : pf::ScrollBars::None;
        if (spec.exact_parts) e.exact_parts = spec.exact_parts;
    }
    f.control("EDIT12").pasted_line_separator = ',';  // recipients pasted on lines of their own
    // A long quote can fill the body: what is typed then must not go missing from the mail unseen.
    f.control("EDIT11").full_notice = "本文がいっぱいのため、入力した文字を本文に入れられませんでした。"_sj + "\r\n" +
                                      "本文は32,767バイト（全角で16,383文字）までです。引用した文などを削ってから入力して下さい。   "_sj;
    // A paste that fits alone: it went nowhere, and what to cut is the body's.
    f.control("EDIT11").paste_full_notice = "貼り付けた文章は本文に入りきらないため、貼り付けませんでした。"_sj + "\r\n" +
                                            "本文は32,767バイト（全角で16,383文字）までです。引用した文などを削ってから貼り付けて下さい。   "_sj;
    // A paste longer than the whole body: nothing of the body is to cut.
    f.control("EDIT11").too_long_notice = "貼り付けた文章は本文の上限より長いため、貼り付けませんでした。"_sj + "\r\n" +
                                          "本文は32,767バイト（全角で16,383文字）までです。文章を分けて貼り付けるか、ファイルにして添付して下さい。   "_sj;
    f.shrinkable = {"EDIT11"};
    for (int i = 0; const char* name : kTabOrder) f.control(name).tab_index = i++;
    f.control("EDIT13").tab_stop = false;
    for (const char* name : {"LIST12", "LIST14"}) f.add(name, pf::ControlKind::ListBox).visible = false;
    auto& timer = f.add("TIMER2", pf::ControlKind::Timer);
    timer.interval = 1;
}

// The label of the subject box: a framed panel and a text with a light shadow.
void draw_subject_label(pf::Form& f) {
    constexpr pf::Rgb kPanelEdge{0, 0, 128};
    constexpr pf::Rgb kShadow{192, 192, 192};
    f.draw_box(19, 73, 125, 98, kPanelEdge);
    f.draw_line(125, 73, 125, 98, pf::kWhite);
    f.draw_line(19, 98, 125, 98, pf::kWhite);
    f.font = pf::mincho(18);
    f.draw_text(46, 78, "件  名"_sj, kShadow);
    f.draw_text(45, 77, "件  名"_sj, pf::Rgb{0, 0, 0});
}

// The stored unsent mail named by UNSENT_FILE_NAME, into the boxes and the attachment list.
void load_unsent_mail() {
    const std::string& name = globals().UNSENT_FILE_NAME;
    if (!files::file_exists(files::join(transfer::kUnsentFolder, trim(name)))) return;
    UnsentMail mail = read_unsent_file(name);
    pf::Control& attachments = control("LIST12");
    for (const auto& path : mail.attachments) attachments.add_item(path);
    control("EDIT12").set_text(mail.recipient);
    control("EDIT14").set_text(mail.subject);
    control("EDIT13").set_text("");
    std::string body;
    for (std::size_t i = 0; i < mail.body.size(); ++i) body += (i ? "\r\n" : "") + mail.body[i];
    control("EDIT11").set_text(body);
    pf::pause(20);
    EDIT11_CHANGE();
    pf::pause(20);
}

// Enter in a one-line box: the line break goes and the focus moves on.
void enter_moves_on(const char* box_name, const char* next) {
    if (pf::take_enter(control(box_name))) compose_form().set_focus(next);
}

void set_timer(bool running) {
    pf::Control& timer = control("TIMER2");
    if (running) {
        pf::start_timer(timer);
    } else {
        pf::stop_timer(timer);
    }
}

void show_window(const char* name) {
    pf::Form& f = pf::form(name);
    f.show();
    f.set_enabled(true);
    f.bring_to_front();
}

}  // namespace

void define_compose_window() { pf::forms().define("FORM9", define); }

bool edits_unsent_mail() { return g_edits_unsent; }

void BUTTON1_ON() {
    // Only one mail is composed at a time; the open compose window is not brought forward.
    if (compose_window_busy("MAINFORM")) return;
    transfer::BASP_CHECK();
    pf::forms().load("FORM9");
    compose_form().show();
    pf::Form& main = pf::form("MAINFORM");
    main.set_topmost(false);
    main.set_window_state(pf::WindowState::Minimized);
}

void FORM9_START() {
    if (!is_open()) return;
    Globals& g = globals();
    g.COMPOSING = 1;
    g_edits_unsent = g.UNSENT_MODE > 0;
    pf::Form& f = compose_form();
    f.background = pf::kFace;
    f.clear_drawing();
    f.caption = (g.UNSENT_MODE > 0 ? "未送信メール_"_sj : "メールの作成_"_sj) + program_caption();
    f.changed();
    store::receive_list().select(-1);
    pf::form("MAINFORM").control("LIST1").select(-1);
    pf::pause(20);
    set_timer(true);
    if (g.UNSENT_MODE > 0) {
        control("EDIT12").enabled = false;
        control("EDIT12").changed();
        control("BUTTON79").enabled = false;
        control("BUTTON79").changed();
    }
    control("LIST12").clear();
    control("LIST14").clear();
    draw_subject_label(f);
    if (g.UNSENT_MODE > 0) {
        load_unsent_mail();
        // A To text that an earlier version kept and this one refuses stays open to correction;
        // locked, the mail could only be thrown away.
        if (recipient_refused(composed_mail().recipient)) {
            control("EDIT12").enabled = true;
            control("EDIT12").changed();
        }
    }
    // The window is filled in before anything typed can reach it: a reply's or a pick's hand-over
    // is taken at once by the timer's first tick, which leaves the caret in the body under the quote
    // (in the subject after a recipient alone). A new mail takes what is typed first in the To box,
    // a kept mail whose To box is locked in the body.
    if (g.ATESAKI_PENDING > 0 || g.HENSIN_PENDING > 0) {
        TIMER2_TIMER();
    } else {
        f.set_focus(control("EDIT12").enabled ? "EDIT12" : "EDIT11");
    }
}

ComposeReturn compose_return(int unsent_mode, int from_trash, int from_folder, bool main_visible) {
    if (unsent_mode > 0) return ComposeReturn::UnsentList;
    if (from_trash == 0 && from_folder == 0) return ComposeReturn::MainWindow;
    if (main_visible) return ComposeReturn::MainClosingOthers;
    return from_trash > 0 ? ComposeReturn::Trash : ComposeReturn::Folder;
}

void set_handovers_idle_quietly() {
    Globals& g = globals();
    g.ATESAKI_PENDING = 0;
    g.HENSIN_PENDING = 0;
    g.COMPOSE_TICKS = 0;
    store::written(transfer::set_handovers_idle);
}

void close_trash_and_folder_windows() {
    Globals& g = globals();
    for (auto [window, open] : {std::pair{"FORM8", &Globals::TRASH_WINDOW_OPEN}, std::pair{"FORM16", &Globals::FOLDER_WINDOW_OPEN}}) {
        if (!pf::forms().is_loaded(window)) continue;
        pf::forms().unload(window);
        g.*open = 0;
    }
}

void FORM9_QUERYCLOSE() {
    if (!pf::confirm("FORM9", "作成中止"_sj, "メールの作成を中止します。　よろしいですか？    "_sj)) {
        pf::input::refuse_close();
        return;
    }
    Globals& g = globals();
    g.COMPOSING = 0;
    pf::Form& main = pf::form("MAINFORM");
    if (main.minimized) main.set_window_state(pf::WindowState::Normal);
    transfer::refresh_unsent_button();
    set_handovers_idle_quietly();
    control("LIST12").clear();
    set_timer(false);
    pf::forms().unload("FORM9");

    switch (compose_return(g.UNSENT_MODE, g.REPLY_FROM_TRASH, g.REPLY_FROM_FOLDER, main.visible)) {
        case ComposeReturn::UnsentList:
            // The main window stays disabled under the list until the list closes.
            main.show();
            if (!load_into_child_slot("FORM10", "MAINFORM")) {
                g.UNSENT_MODE = 0;
                main.set_enabled(true);
            }
            break;
        case ComposeReturn::MainWindow:
            main.show();
            main.set_enabled(true);
            break;
        case ComposeReturn::MainClosingOthers:
            main.set_enabled(true);
            pf::pause(20);
            close_trash_and_folder_windows();
            break;
        case ComposeReturn::Trash:
        case ComposeReturn::Folder: {
            const char* window = g.REPLY_FROM_TRASH > 0 ? "FORM8" : "FORM16";
            if (!pf::forms().is_loaded(window)) pf::forms().load(window);
            main.hide();
            show_window(window);
            break;
        }
    }
}

void FORM9_RESIZE() {}

// The focus events may arrive after the window went; they then have nothing to do.
void EDIT11_SETFOCUS() {
    if (is_open()) compose_form().set_input_method(pf::InputMethod::Hiragana);
}

void EDIT14_SETFOCUS() {
    if (is_open()) compose_form().set_input_method(pf::InputMethod::Hiragana);
}

void EDIT12_SETFOCUS() {
    if (!is_open()) return;
    compose_form().set_input_method(pf::InputMethod::Off);
    set_timer(false);
}

void EDIT12_KILLFOCUS() {
    if (!is_open()) return;
    compose_form().set_input_method(pf::InputMethod::Off);
    set_timer(true);
}

void EDIT13_SETFOCUS() {
    if (!is_open()) return;
    set_timer(false);
    compose_form().set_input_method(pf::InputMethod::Off);
}

void EDIT13_KILLFOCUS() {
    if (is_open()) set_timer(true);
}

void EDIT12_CHANGE() {
    if (is_open()) enter_moves_on("EDIT12", "EDIT14");
}

void EDIT14_CHANGE() {
    if (is_open()) enter_moves_on("EDIT14", "EDIT11");
}

void EDIT11_CHANGE() {
    if (!is_open()) return;
    control("LIST14").set_items(split_body(control("EDIT11").text));
}

}  // namespace tv::compose
