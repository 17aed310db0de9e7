// Where windows show on a small screen: a window keeps its place where it fits in the screen's work
// area (the screen less its panels) and is moved in where it would run off; the program's windows,
// opened as a user opens them, all show within a 1024 x 768 screen with a panel above and below.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/screen_area.h"
#include "platform/window_fit.h"

namespace tv::platform {

void PrintTo(const ScreenPoint& p, std::ostream* os) { *os << p.x << "," << p.y; }

namespace {

TEST(PlaceWithin, KeepsWhatFitsMovesInWhatRunsOffAndShowsTheTopLeftOfWhatIsLarger) {
    const ScreenRect screen{0, 0, 1024, 768};
    const ScreenRect panels{0, 30, 1024, 698};       // a panel of 30 above and one of 40 below
    const ScreenRect dock{64, 0, 1302, 768};         // 1366 x 768 with a dock on the left
    const ScreenRect second{1024, 0, 1280, 1024};    // a second screen right of the first
    struct Case {
        const char* what;
        ScreenRect window, area;
        ScreenPoint place;
    };
    const Case cases[] = {
        {"fits", {100, 50, 300, 200}, screen, {100, 50}},
        {"fills the screen", {0, 0, 1024, 768}, screen, {0, 0}},
        {"touches the right and bottom edges", {724, 568, 300, 200}, screen, {724, 568}},
        {"runs off the right", {900, 50, 300, 200}, screen, {724, 50}},
        {"runs off the bottom", {100, 700, 300, 200}, screen, {100, 568}},
        {"runs off both (the compose window framed)", {249, 66, 946, 713}, screen, {78, 55}},
        {"runs off the left and top", {-20, -5, 300, 200}, screen, {0, 0}},
        {"wider than the screen", {50, 100, 1100, 200}, screen, {0, 100}},
        {"taller than the screen", {100, 50, 300, 800}, screen, {100, 0}},
        {"larger both ways", {30, 40, 1100, 800}, screen, {0, 0}},
        {"fits between the panels", {143, 53, 760, 574}, panels, {143, 53}},
        {"under the top panel", {100, 0, 300, 200}, panels, {100, 30}},
        {"over the bottom panel", {208, 126, 965, 760}, panels, {59, 30}},
        {"the main window between the panels", {0, 0, 1024, 768}, panels, {0, 30}},
        {"beside a dock", {0, 0, 1024, 768}, dock, {64, 0}},
        {"framed compose window beside a dock", {249, 66, 946, 713}, dock, {249, 55}},
        {"on the second screen", {1100, 50, 300, 200}, second, {1100, 50}},
        {"off the second screen's right", {2200, 50, 300, 200}, second, {2004, 50}},
        {"no screen known", {2200, 900, 300, 200}, ScreenRect{}, {2200, 900}},
    };
    for (const Case& c : cases) EXPECT_EQ(place_within(c.window, c.area), c.place) << c.what;
}

TEST(ScreenPlaces, AWindowIsMovedInWhereItFirstShowsAndEachLoadStartsFromItsOwnPlace) {
    test::Harness h;
    forms().define("FORM9", [](Form& f) {
        f.left = 249;
        f.top = 66;
        f.width = 944;
        f.height = 692;
    });
    forms().load("FORM9");
    Form& f = form("FORM9");
    f.show();
    EXPECT_EQ((ScreenPoint{f.left, f.top}), (ScreenPoint{249, 66})) << "no screen known: where it was put";
    forms().unload("FORM9");

    h.platform.window_system.screen = ScreenRect{0, 0, 1024, 768};
    forms().load("FORM9");
    EXPECT_EQ((ScreenPoint{f.left, f.top}), (ScreenPoint{249, 66})) << "loaded, not yet shown";
    f.show();
    EXPECT_EQ((ScreenPoint{f.left, f.top}), (ScreenPoint{80, 66}));
    f.hide();
    f.show();
    EXPECT_EQ((ScreenPoint{f.left, f.top}), (ScreenPoint{80, 66}));
}

// A user's steps to a window: a click on a button or menu item, a double click on the first row of
// a list, or the first row highlighted (for a button that acts on it).
enum class Act { Click, OpenFirstRow, HighlightFirstRow };
struct Step {
    const char* form;
    const char* control;
    Act act = Act::Click;
};

struct Opening {
    const char* window;
    std::vector<Step> steps;
    ScreenPoint own_place;  // where the window's definition puts it
};

// One axis of a window at `at`, `length` long, whose own place is `own`, on the area's stretch: within
// it and at its own place where that fits, else moved in; where it is longer, at the area's start.
bool shows_within(int at, int length, int own, int start, int size) {
    if (length > size) return at == start;
    bool own_fits = own >= start && own + length <= start + size;
    return at >= start && at + length <= start + size && (at == own || !own_fits);
}

TEST(ScreenPlaces, EveryWindowOpensWithinASmallScreenWithPanelsAndKeepsItsPlaceWhereItFits) {
    const ScreenRect area{0, 24, 1024, 704};  // 1024 x 768 less a panel of 24 above and one of 40 below
    const Opening openings[] = {
        {"MAINFORM", {}, {0, 0}},
        {"FORM9", {{"MAINFORM", "BUTTON1"}}, {249, 66}},
        {"FORM10", {{"MAINFORM", "BUTTON1"}, {"FORM9", "BUTTON26"}}, {0, 0}},
        {"FORM10", {{"MAINFORM", "BUTTON72"}}, {0, 0}},
        {"FORM3", {{"MAINFORM", "LIST3", Act::OpenFirstRow}}, {80, 20}},
        {"FORM2", {{"MAINFORM", "LIST3", Act::HighlightFirstRow}, {"MAINFORM", "BUTTON4"}}, {90, 60}},
        {"FORM8", {{"MAINFORM", "BUTTON80"}}, {290, 98}},
        {"FORM16", {{"MAINFORM", "JOB_F"}}, {208, 126}},
        {"FORM16", {{"MAINFORM", "PRIVATE_F"}}, {208, 126}},
        {"FORM16", {{"MAINFORM", "HOBBY_F"}}, {208, 126}},
        {"FORM16", {{"MAINFORM", "ANOTHER_F"}}, {208, 126}},
        {"FORM4", {{"MAINFORM", "KANKYOYU"}}, {143, 53}},
        {"FORM7", {{"MAINFORM", "ADDRESS"}}, {69, 20}},
        {"FORM12", {{"MAINFORM", "KYOHI_ADDRESS"}}, {69, 57}},
        {"FORM14", {{"MAINFORM", "TOKUTEI_SASI"}}, {69, 57}},
        {"FORM14", {{"MAINFORM", "YUUSENHENSINKYOHI"}}, {69, 57}},
        {"FORM11", {{"MAINFORM", "TALVENORSETTEI"}}, {0, 0}},
        {"FORM13", {{"MAINFORM", "TALVENORSETTEI"}, {"FORM11", "BUTTON40"}}, {94, 62}},
    };
    for (const Opening& o : openings) {
        std::string what = o.window + std::string(" after ") + (o.steps.empty() ? "the start" : o.steps.back().control);
        test::Harness h;
        h.platform.window_system.screen = area;
        h.install_fake_parser();
        h.add_mail("JUSINBOX", "20261201_100001.eml", "Tue, 1 Dec 2026 10:00:01", "s1 <s1@example.jp>", "mail 1");
        h.write("SYSTEM_F\\F_D_F\\20261201_100001.dxd",
                "\"DATE: 2026/12/01 10:00:01\",\"FROM: s1\",\"SUBJECT: mail 1\",\" \"\r\n");
        ASSERT_TRUE(h.start()) << what;
        for (const Step& s : o.steps) {
            Control& c = form(s.form).control(s.control);
            switch (s.act) {
                case Act::Click: input::click(c); break;
                case Act::OpenFirstRow: input::double_click_row(c, 0); break;
                case Act::HighlightFirstRow: c.select(0); break;
            }
            h.settle();
        }
        ASSERT_TRUE(forms().is_loaded(o.window) && form(o.window).visible) << what;
        const Form& f = form(o.window);
        std::string place = std::to_string(f.left) + "," + std::to_string(f.top) + ", " +
                            std::to_string(f.outer_width()) + " x " + std::to_string(f.outer_height());
        EXPECT_TRUE(shows_within(f.left, f.outer_width(), o.own_place.x, area.left, area.width)) << what << ": " << place;
        EXPECT_TRUE(shows_within(f.top, f.outer_height(), o.own_place.y, area.top, area.height)) << what << ": " << place;
    }
}

// A window taller than the work area gives up what it lacks from the controls its form names: two
// lists one above the other (200 and 100 high) with a status line below, and a list beside the
// first that may not shrink. Each gives in proportion to its height, at most half of it; what lies
// below a list moves up by what it gave, what lies beside it stays.
TEST(HeightFits, ShrinkableControlsGiveWhatTheWindowLacksAndWhatLiesBelowMovesUp) {
    Form f("FORM1");
    f.height = 400;
    f.add("LIST1", ControlKind::ListBox, 0, 50, 500, 200);    // bottom 250
    f.add("LIST2", ControlKind::ListBox, 0, 270, 500, 100);   // bottom 370
    f.add("LIST3", ControlKind::ListBox, 520, 50, 100, 300);  // beside, not named
    f.shrinkable = {"LIST1", "LIST2", "NOSUCH"};
    struct Case {
        const char* what;
        int lack;
        int removed;
        int list1_bottom, list2_top, list2_bottom, status_line;  // shown
    };
    const Case cases[] = {
        {"nothing lacking", 0, 0, 250, 270, 370, 380},
        {"a window that fits with room", -40, 0, 250, 270, 370, 380},
        {"a pixel", 1, 1, 249, 269, 369, 379},
        {"shares by height", 30, 30, 230, 250, 340, 350},
        {"shares that do not divide evenly", 31, 31, 229, 249, 339, 349},
        {"all each can give", 150, 150, 150, 170, 220, 230},
        {"more than they can give", 400, 150, 150, 170, 220, 230},
    };
    for (const Case& c : cases) {
        HeightFit fit = fit_height(f, c.lack);
        EXPECT_EQ(fit.removed(), c.removed) << c.what;
        EXPECT_EQ(fit.shown_y(250), c.list1_bottom) << c.what;
        EXPECT_EQ(fit.shown_y(270), c.list2_top) << c.what;
        EXPECT_EQ(fit.shown_y(370), c.list2_bottom) << c.what;
        EXPECT_EQ(fit.shown_y(380), c.status_line) << c.what;
        EXPECT_EQ(fit.shown_y(50), 50) << c.what << ": the lists' tops stay";
        EXPECT_EQ(fit.shown_y(240), 240) << c.what << ": beside a list, above its bottom, nothing moves";
        // A click on what is shown reaches what the form has there.
        for (int y : {0, 100, 250, 269, 270, 300, 370, 380, 399}) {
            EXPECT_EQ(fit.form_y(fit.shown_y(y)), y) << c.what << " at " << y;
        }
    }
    // A hidden list gives nothing: the unsent mails' list of a window that shows its other list.
    f.control("LIST1").visible = false;
    EXPECT_EQ(fit_height(f, 30).shown_y(370), 340) << "the visible list gives it all";
    EXPECT_EQ(fit_height(f, 30).shown_y(250), 250);
}

// What moves up below a list stays clear of what stays beside it: a button beside the list, near its
// bottom, over a check box below the list (the answering settings' spam words). A control beside
// the list in another column does not hold it.
TEST(HeightFits, WhatMovesUpBelowAListStaysClearOfWhatStandsBesideIt) {
    Form f("FORM1");
    f.height = 400;
    f.add("LIST1", ControlKind::ListBox, 0, 50, 500, 200);        // bottom 250
    f.add("BUTTON1", ControlKind::Button, 520, 200, 100, 40);     // beside, bottom 240
    f.add("CHECK1", ControlKind::CheckBox, 400, 260, 200, 18);    // below both
    f.add("BUTTON2", ControlKind::Button, 700, 100, 80, 145);     // beside, bottom 245, nothing below
    f.shrinkable = {"LIST1"};
    HeightFit fit = fit_height(f, 50);
    EXPECT_EQ(fit.removed(), 20);
    EXPECT_EQ(fit.shown_y(260), 240) << "the check box comes up to the button's bottom edge";
    f.control("CHECK1").x = 0;  // under the list alone
    f.control("CHECK1").width = 500;
    EXPECT_EQ(fit_height(f, 50).removed(), 50);
}

// Where the shrinkable controls cannot give enough, or the window is wider than the area, the window
// takes what the area holds and scrolls (a scroll bar across takes a row of its own); a sizable
// window is the user's to size.
TEST(HeightFits, WhatTheControlsCannotGiveScrollsWithinTheArea) {
    Form f("FORM1");
    f.width = 600;
    f.height = 400;
    f.add("LIST1", ControlKind::ListBox, 0, 50, 500, 200);
    f.shrinkable = {"LIST1"};
    const ScreenSize around{2, 21};  // a frame and a title bar
    struct Case {
        const char* what;
        ScreenSize area;
        int removed;
        std::optional<ScreenSize> scrolled;
    };
    const Case cases[] = {
        {"fits", {800, 600}, 0, std::nullopt},
        {"fits exactly", {602, 421}, 0, std::nullopt},
        {"the list gives it", {800, 371}, 50, std::nullopt},
        {"the list gives its half, the rest scrolls", {800, 221}, 100, ScreenSize{616, 200}},
        {"wider: it scrolls across, its scroll bar a row below", {500, 600}, 0, ScreenSize{498, 416}},
        {"wider and lower: the list gives the scroll bar's row too", {500, 400}, 37, ScreenSize{498, 379}},
    };
    for (const Case& c : cases) {
        WindowFit fit = fit_window(f, around, c.area, 16);
        EXPECT_EQ(fit.height.removed(), c.removed) << c.what;
        EXPECT_EQ(fit.scrolled, c.scrolled) << c.what;
    }
    f.sizable = true;
    EXPECT_EQ(fit_window(f, around, {500, 221}, 16), WindowFit{});
}

}  // namespace
}  // namespace tv::platform
