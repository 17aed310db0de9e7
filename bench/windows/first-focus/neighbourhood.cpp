// Where the keyboard focus is when each window of the program opens, and where a user who types at
// once, without a click, puts the text: every way a window opens (the main window at the start, each
// button and menu item of the main window, the picker and the unsent list from their buttons, the
// viewer, each reply), on the headless platform in a program folder of its own.
//
//   first-focus-neighbourhood < cases.tsv > results.tsv
//
// A case is one line, an opening: steps separated by " > ", each "FORM.CONTROL" (a click), "menu
// FORM.CONTROL ITEM" (the right button on the list's first row and the item of its menu) or "dbl
// FORM.LIST" (a double click on its first row). Each result is, for every window shown, its name,
// the control with the focus and its input method, and where the text typed at once went. Written against the harness and the program's handlers alone, so
// that it builds on older trees (bench/addresses/address-boxes/build-against builds it).
#include <set>
#include <string>
#include <vector>

#include "common/globals.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "harness/harness.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/platform.h"

#include "../../common/neighbourhood_cases.h"

namespace tv::test {
namespace {

namespace pf = tv::platform;
using namespace cases;

const std::vector<std::string> kMail{"DATE: 2026/12/01 10:00:00", "FROM: Hanako <hanako@example.jp>",
                                     "TO: taro@example.jp", "SUBJECT: hello", "Body: line 1", "FILE:"};

std::vector<std::string> split(const std::string& text, const std::string& by) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(by, start)) != std::string::npos; start = at + by.size()) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

bool step(Harness& h, const std::string& s) {
    std::vector<std::string> words = split(s, " ");
    auto control_of = [](const std::string& dotted) {
        std::vector<std::string> p = split(dotted, ".");
        return std::pair{p[0], p.size() > 1 ? p[1] : ""};
    };
    if (words[0] == "menu" && words.size() == 3) {
        auto [form, list] = control_of(words[1]);
        if (!pf::forms().is_loaded(form)) return false;
        pf::Form& f = pf::form(form);
        const pf::Control& rows = f.control(list);
        pf::input::activate(f);
        h.settle();
        h.platform.popup_menu.choose_next(words[2]);
        pf::input::press_right_button(f, rows.x + 20, rows.y + 4);
        h.settle();
        return true;
    }
    if (words[0] == "dbl" && words.size() == 2) {
        auto [form, list] = control_of(words[1]);
        if (!pf::forms().is_loaded(form)) return false;
        pf::input::double_click_row(pf::form(form).control(list), 0);
        h.settle();
        return true;
    }
    auto [form, control] = control_of(words[0]);
    if (!pf::forms().is_loaded(form)) return false;
    h.boxes().answer_next(pf::MsgAnswer::Yes);
    h.click(form, control);
    return true;
}

std::string run(const std::string& opening) {
    Harness h;
    std::vector<std::string> sent;
    lay_out_program(h, [&](const std::vector<std::string>& lines) { sent = lines; });
    h.write_lines("SYSTEM_F\\ADDRESS.txt", {"\" \",\" \"", "\"Hanako\",\"hanako@example.jp\""});
    h.write_lines("JUSINBOX\\20261201_100000.eml", kMail);
    for (const char* folder : {"GOMIBAKO\\JUSIN_FO", "SYSTEM_F\\FORDA_FO\\JOB\\JUSIN_FO"}) {
        h.write_lines(files::join(folder, "20261201_100000.eml"), kMail);
    }
    h.write_lines("SYSTEM_F\\BADSOU\\20261201100000_DEL_SOUSIN.txt",
                  {"TO:jiro@example.jp", "FROM:Taro<taro@example.jp>", "SUBJECT:kept", "kept line", "FILE:", "MAIL_END"});
    if (!h.start()) return "the program did not start";
    h.boxes().clear();
    std::set<std::string> before;
    pf::forms().for_each_loaded([&](pf::Form& f) {
        if (f.visible) before.insert(f.name());
    });
    if (opening != "start") {
        for (const auto& s : split(opening, " > ")) {
            if (!step(h, s)) return "step not possible: " + s;
        }
    }
    // The windows shown now that were not before (all of them at the start).
    std::string out;
    std::string typed_into;
    pf::forms().for_each_loaded([&](pf::Form& f) {
        if (!f.visible || (opening != "start" && before.count(f.name()))) return;
        out += (out.empty() ? "" : " ; ") + f.name() + " focus " + (f.focused.empty() ? "(window)" : f.focused) +
               (f.input_method == pf::InputMethod::Hiragana ? " hiragana" : " ime-off");
    });
    // Typed at once into the window in front that has a focused edit.
    std::string front;
    pf::forms().for_each_loaded([&](pf::Form& f) {
        if (!f.visible || !f.enabled || (opening != "start" && before.count(f.name()))) return;
        if (f.has(f.focused) && f.control(f.focused).kind() == pf::ControlKind::Edit) front = f.name();
    });
    if (!front.empty()) {
        pf::Form& f = pf::form(front);
        pf::Control& box = f.control(f.focused);
        std::string name = box.name();
        pf::input::type_text(box, "at-once");
        h.settle();
        for (pf::Control* c : pf::forms().is_loaded(front) ? f.controls() : std::vector<pf::Control*>{}) {
            if (c->kind() == pf::ControlKind::Edit && c->text.find("at-once") != std::string::npos) typed_into = c->name();
        }
        out += " | typed at once into " + (typed_into.empty() ? "nothing" : typed_into);
    } else {
        out += " | no box to type into";
    }
    std::string told = boxes_shown(h);
    return out + (told.empty() ? "" : " | told " + told);
}

}  // namespace
}  // namespace tv::test

int main(int argc, char** argv) {
    return tv::test::cases::run_cases(argc, argv, 1, [](const std::vector<std::string>& f) { return tv::test::run(f[0]); });
}
