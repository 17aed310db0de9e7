// Where the caret is when the compose window opens: what the user types first must land in a box.
#include <gtest/gtest.h>

#include <functional>

#include "common/sjis.h"
#include "compose_fixture.h"
#include "platform/events.h"
#include "store/mail_stores.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;
using Lines = std::vector<std::string>;

const Lines kMail{"DATE: 2026/12/01 10:00:00", "FROM: Hanako <hanako@example.jp>", "TO: taro@example.jp",
                  "SUBJECT: hello", "Body: line 1", "FILE:"};

// A program with a mail from Hanako, who is in the address book, in the receive box, the trash and
// the JOB folder, and a kept unsent mail.
struct FocusProgram : ComposeFixture {
    FocusProgram() {
        h.write_lines("SYSTEM_F\\ADDRESS.txt", {"\" \",\" \"", "\"Hanako\",\"hanako@example.jp\""});
        h.write_lines("JUSINBOX\\20261201_100000.eml", kMail);
        for (const store::MailStore* s : {&store::trash_store(), &store::store_by_folder_no(1)}) {
            h.write_lines(files::join(s->mail_folder, "20261201_100000.eml"), kMail);
            h.write(files::join(s->record_folder, "20261201_100000.dxd"),
                    "\"DATE: 2026/12/01 10:00:00\",\"FROM: Hanako <hanako@example.jp>\",\"SUBJECT: hello\",\" \"\r\n");
        }
        h.write_lines("SYSTEM_F\\BADSOU\\20261201100000_DEL_SOUSIN.txt",
                      {"TO:jiro@example.jp", "FROM:Taro<taro@example.jp>", "SUBJECT:kept", "kept line", "FILE:",
                       "MAIL_END"});
        EXPECT_TRUE(start());
    }
    // The user types without clicking anywhere: into the box that has the caret, if any. A line
    // break is Enter, after which the caret may be in another box.
    void type_at_caret(const std::string& typed) {
        for (std::size_t from = 0; from <= typed.size();) {
            std::size_t end = std::min(typed.find('\n', from), typed.size());
            std::string keys = typed.substr(from, end - from) + (end < typed.size() ? "\n" : "");
            from = end + 1;
            if (keys.empty()) continue;
            ASSERT_TRUE(compose().has(compose().focused)) << "no box has the caret";
            pf::input::type_text(box(compose().focused.c_str()), keys);
            h.settle();
        }
    }
    // The right button on the first row of a list of the window in front, and the item chosen from
    // its menu.
    void choose_on_first_row(const char* window, const char* list, const char* item) {
        const pf::Control& rows = pf::form(window).control(list);
        pf::input::activate(pf::form(window));
        h.settle();
        h.platform.popup_menu.choose_next(item);
        pf::input::press_right_button(pf::form(window), rows.x + 20, rows.y + 4);
        h.settle();
    }
};

struct ComposeFocusTest : ::testing::Test, FocusProgram {};

// Every way into the compose window, each by its real steps, with a user who types at once, before
// any later tick of the window's timer: the window is filled in already, the caret is where the mail
// is written on, and what was typed is in the mail sent.
TEST(ComposeWaysIn, EachFillsInAtOnceAndTakesWhatIsTypedWhereTheCaretIs) {
    struct Way {
        const char* name;
        std::function<void(FocusProgram&)> open;
        const char* typed;
        const char* caret;  // after the typing
        std::string to, subject, body;
        Lines sent;  // the request's lines from TO: on, without the From line
    };
    const std::string quote = "  \r\n  \r\n  \r\n>line 1\r\n";
    const Lines reply_sent{"TO:Hanako<hanako@example.jp>", "SUBJECT:" + "Ｒｅ：hello"_sj, "", "", "", ">line 1", "thanks",
                           "FILE:", "MAIL_END"};
    auto reply = [&](const char* name, std::function<void(FocusProgram&)> open) {
        return Way{name, std::move(open), "thanks", "EDIT11", "Hanako<hanako@example.jp>", "Ｒｅ：hello"_sj,
                   quote + "thanks", reply_sent};
    };
    const Way ways[] = {
        {"new mail", [](FocusProgram& p) { p.open_compose(); }, "typed@example.jp\nnew subject\nnew body", "EDIT11",
         "typed@example.jp", "new subject", "new body",
         {"TO:typed@example.jp", "SUBJECT:new subject", "new body", "FILE:", "MAIL_END"}},
        reply("reply, receive list's menu", [](FocusProgram& p) { p.choose_on_first_row("MAINFORM", "LIST3", "HENSIN_P_JUSIN"); }),
        reply("reply, trash window's menu",
              [](FocusProgram& p) {
                  p.h.click("MAINFORM", "GOMINAKO");
                  p.choose_on_first_row("FORM8", "LIST10", "SASIDA_HEN");
              }),
        reply("reply, folder window's menu",
              [](FocusProgram& p) {
                  p.h.click("MAINFORM", "JOB_F");
                  p.choose_on_first_row("FORM16", "LIST27", "SASIDA_HEN");
              }),
        {"kept unsent mail",
         [](FocusProgram& p) {
             p.h.click("MAINFORM", "BUTTON72");
             pf::input::double_click_row(pf::form("FORM10").control("LIST30"), 0);
             p.h.settle();
         },
         "\nmore", "EDIT11", "jiro@example.jp", "kept", "kept line\r\nmore",
         {"TO:jiro@example.jp", "SUBJECT:kept", "kept line", "more", "FILE:", "MAIL_END"}},
        {"pick in the destination picker",
         [](FocusProgram& p) {
             p.open_compose();
             p.h.click("FORM9", "BUTTON26");
             pf::Control& book = pf::form("FORM10").control("LIST13");
             int row = -1;
             for (int i = 0; i < book.count(); ++i) {
                 if (book.item(i).starts_with("Hanako")) row = i;
             }
             pf::input::double_click_row(book, row);
             p.h.settle();
         },
         "picked\nbody", "EDIT11", "Hanako<hanako@example.jp>", "picked", "body",
         {"TO:Hanako<hanako@example.jp>", "SUBJECT:picked", "body", "FILE:", "MAIL_END"}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        FocusProgram p;
        way.open(p);
        if (!pf::forms().is_loaded("FORM9")) {
            ADD_FAILURE() << "no compose window";
            continue;
        }
        p.type_at_caret(way.typed);
        EXPECT_EQ(p.compose().focused, way.caret);
        EXPECT_EQ(p.box("EDIT12").text, way.to);
        EXPECT_EQ(p.box("EDIT14").text, way.subject);
        EXPECT_EQ(p.box("EDIT11").text, way.body);

        p.h.click("FORM9", "BUTTON27");
        Lines sent = p.requests.empty() ? Lines{} : p.requests[0];
        if (sent.size() > 1) sent.erase(sent.begin() + 1);  // the account's From line
        EXPECT_EQ(sent, way.sent);
    }
}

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
