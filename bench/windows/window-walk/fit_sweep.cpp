// How every window of the program shows on work areas of every height around the screens it meets,
// before (each window at the size its definition gives it) and now (the fit of window_fit.h), with
// the frame and menu bar openbox gave them in the walks (a border of 1 and a title bar of 20; the main
// window's menu bar 18) and a scroll bar 16 wide.
//
//   window-fit-neighbourhood > results.tsv
//
// A line: window, work area (width x height), before, now. Before is "fits" or "runs past" (by how
// much, across and down: the window then sits at the area's top-left corner and the rest is off the
// area, under a panel or off the screen). Now is "fits" (as before), "fits, N less" (its shrinkable
// controls gave N pixels) or "scrolls" (the window takes what the area holds and its inside scrolls);
// a window the user can size (the source window) is as before.
// The summary on stderr counts each change of result.
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "platform/forms.h"
#include "platform/window_fit.h"

namespace tv::test {
namespace {

namespace pf = tv::platform;

constexpr int kFrameWidth = 2, kFrameHeight = 21, kMenuBar = 18, kScrollBar = 16;

struct Window {
    std::string label;
    const char* form;
    std::vector<std::pair<const char*, bool>> shown;  // controls a layout shows or hides
    int width = 0, height = 0;                          // the size a layout gives it, if any
};

std::string before(const pf::Form& f, pf::ScreenSize around, pf::ScreenSize area) {
    int across = f.width + around.width - area.width, down = f.height + around.height - area.height;
    if (across <= 0 && down <= 0) return "fits";
    return "runs past " + std::to_string(std::max(0, across)) + "," + std::to_string(std::max(0, down));
}

std::string now(const pf::Form& f, pf::ScreenSize around, pf::ScreenSize area) {
    if (f.sizable) return before(f, around, area);  // the user's to size, as before
    pf::WindowFit fit = pf::fit_window(f, around, area, kScrollBar);
    if (fit.scrolled) return "scrolls";
    if (fit.height.removed() > 0) return "fits, " + std::to_string(fit.height.removed()) + " less";
    return "fits";
}

std::string kind_of(const std::string& result) {
    if (result.starts_with("fits, ")) return "fits, giving up height";
    if (result.starts_with("runs past")) return "runs past";
    return result;
}

int run() {
    Harness h;
    h.install_program();
    const std::vector<Window> windows = {
        {"main", "MAINFORM", {}},          {"source", "FORM2", {}},        {"viewer", "FORM3", {}},
        {"account", "FORM4", {}},          {"progress", "FORM5", {}},      {"send status", "FORM6", {}},
        {"address book", "FORM7", {}},     {"trash", "FORM8", {}},         {"compose", "FORM9", {}},
        {"picker", "FORM10", {{"LIST30", false}}, 714, 684},
        {"unsent list", "FORM10", {{"LIST13", false}}},
        {"answering settings", "FORM11", {}}, {"reject book", "FORM12", {}}, {"reply-text editor", "FORM13", {}},
        {"sender books", "FORM14", {}},    {"folders", "FORM16", {}},
    };
    std::map<std::string, int> changes;
    for (const Window& w : windows) {
        pf::forms().load(w.form);
        pf::Form& f = pf::form(w.form);
        for (auto [name, visible] : w.shown) f.control(name).visible = visible;
        if (w.width) {
            f.width = w.width;
            f.height = w.height;
        }
        bool menu = false;
        for (const pf::Control* c : f.controls()) menu = menu || c->kind() == pf::ControlKind::MenuItem;
        pf::ScreenSize around{f.borderless ? 0 : kFrameWidth, (f.borderless ? 0 : kFrameHeight) + (menu ? kMenuBar : 0)};
        for (int width : {800, 1024, 1366}) {
            for (int height = 400; height <= 1080; ++height) {
                pf::ScreenSize area{width, height};
                std::string was = before(f, around, area), is = now(f, around, area);
                std::cout << w.label << '\t' << width << 'x' << height << '\t' << was << '\t' << is << '\n';
                std::string was_class = kind_of(was), is_class = kind_of(is);
                if (was_class != is_class) ++changes[was_class + " -> " + is_class];
                if (was_class == is_class) ++changes[was_class + " (unchanged)"];
            }
        }
        pf::forms().unload(w.form);
    }
    for (const auto& [change, count] : changes) std::cerr << change << '\t' << count << '\n';
    return 0;
}

}  // namespace
}  // namespace tv::test

int main() { return tv::test::run(); }
