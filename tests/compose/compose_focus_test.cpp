// Where the caret is when the compose window opens: what the user types first must land in a box.
#include <gtest/gtest.h>

#include "common/sjis.h"
#include "compose_fixture.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;

struct ComposeFocusTest : ::testing::Test, ComposeFixture {
    ComposeFocusTest() {
        h.write_lines("SYSTEM_F\\ADDRESS.txt", {"\" \",\" \"", "\"Hanako\",\"hanako@example.jp\""});
        h.write_lines("JUSINBOX\\20261201_100000.eml", {"DATE: 2026/12/01 10:00:00", "FROM: Hanako <hanako@example.jp>",
                                                        "TO: taro@example.jp", "SUBJECT: hello", "Body: line 1",
                                                        "FILE:"});
        h.write_lines("SYSTEM_F\\BADSOU\\20261201100000_DEL_SOUSIN.txt",
                      {"TO:jiro@example.jp", "FROM:Taro<taro@example.jp>", "SUBJECT:kept", "kept line", "FILE:",
                       "MAIL_END"});
        EXPECT_TRUE(start());
    }
    // The user types without clicking anywhere: into the box that has the caret, if any.
    void type_at_caret(const std::string& typed) {
        ASSERT_TRUE(compose().has(compose().focused)) << "no box has the caret";
        pf::input::type_text(box(compose().focused.c_str()), typed);
        h.settle();
    }
};

TEST_F(ComposeFocusTest, ANewMailTakesWhatIsTypedFirstInTheToBox) {
    open_compose();
    type_at_caret("taro@example.jp\n");
    EXPECT_EQ(box("EDIT12").text, "taro@example.jp");
    type_at_caret("subject\n");  // Enter moves on as ever
    EXPECT_EQ(box("EDIT14").text, "subject");
    EXPECT_EQ(compose().focused, "EDIT11");
}

// Tab goes from the To box to the subject and on to the body, then through the buttons; never to the
// attachment line, which takes no typing: a subject typed there after the first Tab was lost.
TEST_F(ComposeFocusTest, TabGoesFromTheToBoxToTheSubjectAndTheBody) {
    open_compose();
    auto tab = [&](bool backwards = false) {
        pf::input::press_tab(compose(), backwards);
        h.settle();
    };
    type_at_caret("tab@example.jp");
    tab();
    type_at_caret("件名"_sj);
    tab();
    type_at_caret("本文"_sj);
    EXPECT_EQ(box("EDIT12").text, "tab@example.jp");
    EXPECT_EQ(box("EDIT14").text, "件名"_sj);
    EXPECT_EQ(box("EDIT11").text, "本文"_sj);

    std::vector<std::string> visited;
    for (int i = 0; i < 8; ++i) {
        tab();
        visited.push_back(compose().focused);
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"BUTTON27", "BUTTON79", "BUTTON26", "BUTTON33", "BUTTON29", "EDIT12",
                                                 "EDIT14", "EDIT11"}));
    tab(true);
    EXPECT_EQ(compose().focused, "EDIT14");
}

TEST_F(ComposeFocusTest, AReplyKeepsTheCaretInTheBodyUnderItsQuote) {
    main().control("LIST3").select(0);
    h.run_trapped([] { pf::handlers().run("BUTTON32_ON"); });
    h.settle();
    tick();
    EXPECT_EQ(box("EDIT12").text, "Hanako<hanako@example.jp>");
    EXPECT_EQ(box("EDIT14").text, "Ｒｅ：hello"_sj);
    type_at_caret("thanks");
    EXPECT_EQ(box("EDIT11").text, "  \r\n  \r\n  \r\n>line 1\r\nthanks");
}

TEST_F(ComposeFocusTest, AKeptMailWhoseToBoxIsLockedTakesItInTheBody) {
    h.click("MAINFORM", "BUTTON72");
    pf::input::double_click_row(pf::form("FORM10").control("LIST30"), 0);
    h.settle();
    ASSERT_FALSE(box("EDIT12").enabled);
    type_at_caret("\nmore");
    EXPECT_EQ(box("EDIT11").text, "kept line\r\nmore");
}

}  // namespace
}  // namespace tv::test
