// Previous and next, the web-address box, Paste and the focus handlers of the viewer.
#include <gtest/gtest.h>

#include "common/receive_list_row.h"
#include "platform/events.h"
#include "platform/input.h"
#include "save_folder.h"
#include "store/receive_list.h"
#include "viewer/viewer_controls.h"
#include "viewer_program.h"

namespace tv::viewer::test {
namespace {

// Each test starts a program built with 4 before it runs; beeps() reads the platform's beep count,
// so a step past either end of a list can be checked.
struct StepTest : ::testing::Test {
    ViewerProgram p{4};
    void SetUp() override { p.start(); }
    int beeps() { return p.h.platform.sound.beeps; }
};

TEST_F(StepTest, NextAndPreviousInTheReceiveList) {
    pf::Control& list = store::receive_list();
    // Row 2 is rebuilt carrying the unread mark, so the test can see that stepping onto it strips
    // the mark from the list and rewrites the F_JU.txt cache to match the list.
    list.set_items({list.item(0), list.item(1), build_receive_row("s3", " ", UNREAD_MARK() + "mail 3", "2026/12/01"),
                    list.item(3)});
    p.open_received(1);
    // With two rows visible and row 1 at the top, row 2 is already in view, so the step must
    // select it without scrolling: the top index stays 1.
    list.visible_rows = 2;
    list.set_top_index(1);
    p.h.click("FORM3", "BUTTON89");
    ASSERT_TRUE(p.loaded("FORM3"));
    EXPECT_EQ(p.text("EDIT22"), "mail 3");
    EXPECT_EQ(globals().VIEW_RECV_ROW, 2);
    EXPECT_EQ(list.selected(), 2);
    EXPECT_EQ(list.top_index(), 1);
    EXPECT_EQ(list.item(2).find(UNREAD_MARK()), std::string::npos);
    EXPECT_EQ(p.h.read("SYSTEM_F\\F_JU.txt"), tv::test::crlf(list.items()));
    // The main form stays disabled while the viewer is open, even after a step.
    EXPECT_FALSE(pf::form("MAINFORM").enabled);
    p.h.click("FORM3", "BUTTON89");
    // From row 2 the first step reaches row 3 (mail 4); the second step has no row to go to, so it
    // beeps once and the viewer keeps mail 4.
    p.h.click("FORM3", "BUTTON89");  // past the last row
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(p.text("EDIT22"), "mail 4");
    p.h.click("FORM3", "BUTTON88");
    EXPECT_EQ(p.text("EDIT22"), "mail 3");
    // Back on row 2, the viewer shows mail 3 and its file name follows the row, as mail_name(3).
    EXPECT_EQ(globals().MAIL_FILE_NAME, mail_name(3));
    p.close_viewer();
    // From the first row "<<" beeps, and the viewer keeps its mail.
    p.open_received(0);
    p.h.click("FORM3", "BUTTON88");
    // The beep count goes from 1 to 2, and the row and text are unchanged.
    EXPECT_EQ(beeps(), 2);
    EXPECT_EQ(p.text("EDIT22"), "mail 1");
    EXPECT_EQ(globals().VIEW_RECV_ROW, 0);
}

TEST_F(StepTest, TheSendListStepsFromTheRowShownAfterASave) {
    SaveFolder out;
    p.open_sent(0);
    // Saving a sent mail from the viewer clears the list's selection; ">>" still knows the row.
    p.h.platform.dialogs.choose_next(out / "x");
    p.h.click("FORM3", "BUTTON13");
    // A selection of -1 means no row is selected, so the next step has to rely on VIEW_SENT_ROW
    // rather than on the list.
    ASSERT_EQ(p.control("MAINFORM", "LIST1").selected(), -1);
    p.h.click("FORM3", "BUTTON89");
    EXPECT_EQ(p.text("EDIT22"), "sent 2");
    // VIEW_SENT_ROW moves from 0 to 1, VIEW_RECV_ROW is -1 while a sent mail is shown, and the
    // list selects the row again.
    EXPECT_EQ(globals().VIEW_SENT_ROW, 1);
    EXPECT_EQ(globals().VIEW_RECV_ROW, -1);
    EXPECT_EQ(p.control("MAINFORM", "LIST1").selected(), 1);
    // The last row of the send list beeps.
    p.h.click("FORM3", "BUTTON89");
    // From row 1, two steps reach row 3 (sent 4), and the third has nowhere to go, so the beep
    // count becomes 1.
    p.h.click("FORM3", "BUTTON89");
    p.h.click("FORM3", "BUTTON89");
    EXPECT_EQ(p.text("EDIT22"), "sent 4");
    EXPECT_EQ(beeps(), 1);
    // The step buttons do nothing for a mail of the trash.
    p.close_viewer();
    p.open_view(4, sent_name(1));
    // The handler runs directly. With VIEW_MODE 4 it neither beeps nor changes the mode.
    p.h.run_trapped([] { pf::handlers().run("BUTTON89_ON"); });
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(globals().VIEW_MODE, 4);
}

TEST(WebAddress, WhatTheBoxAccepts) {
    struct Case { const char* text; std::optional<std::string> address; };
    for (const auto& c : std::vector<Case>{
             {"  https://example.jp/a?b=c  ", "https://example.jp/a?b=c"},
             {"HTTP://EXAMPLE.JP", "HTTP://EXAMPLE.JP"},
             {"www.example.jp", "http://www.example.jp"},
             {"WwW.example.jp/x y", "http://WwW.example.jp/x y"},
             {"see http://example.jp", std::nullopt},
             {"javascript:alert(1)//www.", std::nullopt},
             {"file:///etc/passwd", std::nullopt},
             {"-n http://x", std::nullopt},
             {"http://a\r\nhttp://b", std::nullopt},
             {"https://example.jp/docs\n", "https://example.jp/docs"},  // a pasted line
             {"\t\r\n www.example.jp \r\n", "http://www.example.jp"},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(web_address(c.text), c.address) << c.text;
    }
    EXPECT_EQ(web_address("ｗｗｗ.example.jp"_sj), std::nullopt);  // full-width letters do not count
}

TEST(UrlBox, GoInternetClosesTheViewerAndHandsTheAddressOver) {
    ViewerProgram p;
    p.start();
    pf::Form& compose = stand_in_window("FORM9", {});
    p.open_received(0);
    pf::Form& v = p.viewer();
    v.control("EDIT34").text = "ftp://x";
    p.h.click("FORM3", "BUTTON90");
    EXPECT_EQ(p.titles(), Strings{"Bad URL !"});
    EXPECT_EQ(p.h.boxes().shown()[0].text, "URL が無効です。   "_sj);
    EXPECT_EQ(v.focused, "EDIT34");
    EXPECT_EQ(v.control("EDIT34").selection_length, 7u);
    EXPECT_TRUE(p.h.platform.shell.addresses.empty());

    // The spaces are trimmed and the address is handed over. The viewer unloads, and the main form
    // is left enabled and minimized.
    v.control("EDIT34").text = " www.example.jp ";
    p.h.click("FORM3", "BUTTON90");
    EXPECT_FALSE(p.loaded("FORM3"));
    EXPECT_EQ(p.h.platform.shell.addresses, Strings{"http://www.example.jp"});
    pf::Form& main = pf::form("MAINFORM");
    EXPECT_TRUE(main.enabled && main.minimized);
    EXPECT_TRUE(compose.visible);
}

TEST(UrlBox, APastedLineGoesWithItsLineBreak) {
    ViewerProgram p;
    p.start();
    p.open_received(0);
    // The trailing "\n" is kept by the paste and only trimmed when the address is checked, so no
    // box appears.
    p.h.platform.clipboard.content = "https://example.jp/docs\n";
    p.h.click("FORM3", "BUTTON91");
    p.h.click("FORM3", "BUTTON90");
    EXPECT_TRUE(p.titles().empty());
    EXPECT_EQ(p.h.platform.shell.addresses, Strings{"https://example.jp/docs"});
}

TEST(UrlBox, PasteAndFocus) {
    ViewerProgram p(1);
    p.start();
    p.open_received(0);
    pf::Form& v = p.viewer();
    v.control("EDIT34").text = "typed";
    p.h.platform.clipboard.content = "http://pasted\r\n";
    p.h.click("FORM3", "BUTTON91");
    // A paste replaces what was typed and keeps the line break; the text is checked only when the
    // address is used.
    EXPECT_EQ(v.control("EDIT34").text, "http://pasted\r\n");
    // A letter CP932 cannot hold would make another address of it: the paste is refused, and the
    // box names the letter. A mark that shows nothing is dropped.
    p.h.platform.clipboard.content = "https://example.jp/Müller";
    p.h.click("FORM3", "BUTTON91");
    EXPECT_EQ(v.control("EDIT34").text, "http://pasted\r\n");
    ASSERT_EQ(p.titles(), Strings{"BAD CHARACTER"});
    EXPECT_EQ(p.h.boxes().shown()[0].text, "この欄では使えない文字 U+00FC があるため、貼り付けませんでした。   \r\n\r\n"_sj +
                                               "https://example.jp/M【?】ller"_sj);
    p.h.platform.clipboard.content = "https://example.jp/docs\u200E";
    p.h.click("FORM3", "BUTTON91");
    // The invisible U+200E mark is dropped, and the rest is pasted.
    EXPECT_EQ(v.control("EDIT34").text, "https://example.jp/docs");
    p.h.platform.clipboard.content = "";
    p.h.click("FORM3", "BUTTON91");
    // An empty clipboard empties the box.
    EXPECT_EQ(v.control("EDIT34").text, "");

    v.set_input_method(pf::InputMethod::Hiragana);
    v.control("EDIT34").text = "abc";
    pf::input::focus(v.control("EDIT34"));
    p.h.settle();
    // Focusing EDIT34 turns the input method off and selects its 3 letters.
    EXPECT_EQ(v.input_method, pf::InputMethod::Off);
    EXPECT_EQ(v.control("EDIT34").selection_length, 3u);
    v.set_input_method(pf::InputMethod::Hiragana);
    pf::input::focus(v.control("EDIT15"));
    p.h.settle();
    // EDIT15 also turns the input method off on focus.
    EXPECT_EQ(v.input_method, pf::InputMethod::Off);
    pf::input::click_form(v);
    p.h.settle();
    // A click on the form itself leaves no control focused.
    EXPECT_EQ(v.focused, "");
}

}  // namespace
}  // namespace tv::viewer::test
