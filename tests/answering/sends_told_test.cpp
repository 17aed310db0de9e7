// A forward or a reply of an answering check that did not go (the server refused it, or its address) waits
// among the unsent: the status line tells it by kind and count beside what went, after its check and after
// every later one, and from the next start after a kill, until the user stops the mode; the box of the stop
// and the exit's box name it.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "answering_program.h"
#include "common/sjis.h"
#include "platform/input.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;

// The status line's message, without its time.
std::string said() {
    std::string line = Harness::last_status_text();
    return line.substr(0, line.find(" *** "));
}

// The send refuses the requests whose "TO:" line holds `refused` (the forward's or a sender's address),
// as the mail component does a 554 to the end of the data or a recipient it cannot send to; the others go.
void refuse_sends_to(AnsweringProgram& p, std::vector<std::string> refused) {
    p.h.scripts().on("sam042.wsf", [&p, refused] {
        p.requests.push_back(p.h.read("SYSTEM_F\\DEL_SOUSIN.txt"));
        const std::string to = files::split_lines(p.requests.back())[0];
        bool refuse = std::any_of(refused.begin(), refused.end(), [&](const std::string& r) { return to.find(r) != std::string::npos; });
        p.h.write("SYSTEM_F\\T_OUT_DONE.txt", refuse ? "ERROR554 5.7.1 Message refused\r\n" : "DONE\r\n");
        p.h.scripts().report("sam042.wsf", {refuse ? "not sent" : "sent"});
    });
}

TEST(SendsTold, WhatDidNotGoIsToldBesideWhatWentUntilTheUserStopsTheMode) {
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> mails;  // the first check's
        std::vector<std::string> refused;
        std::string after_the_check;  // beside what went
        std::string standing;         // after the next check
        std::string stop_box;         // after "タルベノールを停止しました。     \r\n\r\n"
        std::string exit_box;         // its first line after "未送信メールに、\r\n"
    };
    const std::string see = "を送信できず、未送信メールに保存しました。未送信メールで確認して下さい。"_sj;
    const std::string stop = "を、未送信メールに保存しました。\r\n「未送信メール」ボタンで確認して下さい。   "_sj;
    const std::vector<Case> cases{
        {"the forward refused, the reply went", {AnsweringProgram::mail("a@example.jp", "m1")}, {"phone.example.jp"},
         "返信1通を送信しました。転送1通"_sj + see, "転送1通"_sj + see, "送信できなかった転送1通"_sj + stop,
         "送信していないメールが1通あります（タルベノールの転送1通を含みます）。   "_sj},
        // A sender's address the send refuses before anything goes (a sentence dot after the domain).
        {"the reply refused, the forward went", {AnsweringProgram::mail("c3@example.co.jp。"_sj, "m1")},
         {"c3@example.co.jp"}, "転送1通を送信しました。返信1通"_sj + see, "返信1通"_sj + see,
         "送信できなかった返信1通"_sj + stop, "送信していないメールが1通あります（タルベノールの返信1通を含みます）。   "_sj},
        {"both refused", {AnsweringProgram::mail("a@example.jp", "m1")}, {"phone.example.jp", "a@example.jp"},
         "転送1通と返信1通"_sj + see, "転送1通と返信1通"_sj + see, "送信できなかった転送1通と返信1通"_sj + stop,
         "送信していないメールが2通あります（タルベノールの転送1通と返信1通を含みます）。   "_sj},
        {"one of two forwards refused",
         {AnsweringProgram::mail("a@example.jp", "m1"), AnsweringProgram::mail("b@example.jp", "refuse me")},
         {"refuse me"}, "転送1通と返信2通を送信しました。転送1通"_sj + see, "転送1通"_sj + see,
         "送信できなかった転送1通"_sj + stop, "送信していないメールが1通あります（タルベノールの転送1通を含みます）。   "_sj},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringProgram p;
        p.receives = {c.mails};
        std::vector<std::string> refused = c.refused;
        // A forward's "TO:" is the phone's: one mail's forward is refused by its subject.
        if (refused.front() == "refuse me") {
            p.h.scripts().on("sam042.wsf", [&p] {
                p.requests.push_back(p.h.read("SYSTEM_F\\DEL_SOUSIN.txt"));
                bool refuse = files::split_lines(p.requests.back())[2] == "SUBJECT:<転>refuse me"_sj;
                p.h.write("SYSTEM_F\\T_OUT_DONE.txt", refuse ? "ERROR554 5.7.1 Message refused\r\n" : "DONE\r\n");
            });
        } else {
            refuse_sends_to(p, refused);
        }
        p.start_mode();
        p.run_seconds(5);
        EXPECT_EQ(said(), c.after_the_check) << to_utf8(said());
        p.run_seconds(30);  // the right-click hint's time
        EXPECT_EQ(said(), c.after_the_check) << to_utf8(said());
        p.run_seconds(60);
        EXPECT_EQ(said(), c.standing) << to_utf8(said());
        // A kill while the user is away (a shutdown): the next start tells it, and its checks.
        ASSERT_TRUE(p.h.restart());
        EXPECT_EQ(said(), c.standing) << to_utf8(said());
        p.start_mode();
        p.run_seconds(5);
        EXPECT_EQ(said(), c.standing) << to_utf8(said());
        p.h.boxes().clear();
        p.restore_window();
        ASSERT_EQ(p.h.boxes().shown().size(), 1u);
        EXPECT_EQ(p.h.boxes().shown()[0].text, "タルベノールを停止しました。     \r\n\r\n"_sj + c.stop_box)
            << to_utf8(p.h.boxes().shown()[0].text);
        // The user has seen them: the mode's next run tells none of it, nor does a start after a kill.
        p.start_mode();
        p.run_seconds(5);
        EXPECT_EQ(said(), "新着メールはありませんでした。"_sj) << to_utf8(said());
        ASSERT_TRUE(p.h.restart());
        EXPECT_EQ(said().find("送信できず"_sj), std::string::npos) << to_utf8(said());
        p.start_mode();
        p.run_seconds(5);
        // They wait among the unsent: the exit names them.
        p.restore_window();
        p.h.boxes().clear();
        p.h.boxes().answer_next(pf::MsgAnswer::No);
        p.h.run([] { pf::input::request_close(pf::form("MAINFORM")); });
        ASSERT_FALSE(p.h.boxes().shown().empty());
        EXPECT_EQ(p.h.boxes().shown().back().text, "未送信メールに、\r\n"_sj + c.exit_box + "\r\n" +
                                                         "「未送信メール」ボタンで確認して下さい。   \r\n\r\nプログラムを終了しますか？　　"_sj)
            << to_utf8(p.h.boxes().shown().back().text);
    }
}

// The exit's box counts what waits among the unsent by what is known of it, each named as the list marks
// it: a mail of the user's and a forward of the mode not sent, a reply that may have gone.
TEST(SendsTold, TheExitCountsTheUnsentMailByWhatIsKnownOfIt) {
    const std::string store = "SYSTEM_F\\BADSOU\\";
    const std::string may = "20261209085003_DEL_SOUSIN.txt";
    AnsweringProgram p(AnsweringProgram::settings(),
                       {{store + "20261209085001_DEL_SOUSIN.txt", "TO:a@example.jp\r\nFROM:Taro <taro@example.jp>\r\n"
                                                                 "SUBJECT:lunch\r\nhello\r\nFILE:\r\nMAIL_END\r\n"},
                        {store + "20261209085002_DEL_SOUSIN.txt",
                         "TO:me@phone.example.jp\r\nFROM:Taro <taro@example.jp>\r\nSUBJECT:<転>m1\r\n<日時>\r\n"
                         "2026/12/09 08:50:00\r\n<本文>\r\nhello\r\nFILE:\r\nMAIL_END\r\n"_sj},
                        {store + may, "TO:b@example.jp\r\nFROM:Taro <taro@example.jp>\r\nSUBJECT:<返>Ｒｅ：m2\r\n"
                                      "Thank you.\r\nFILE:\r\nMAIL_END\r\n"_sj},
                        {"SYSTEM_F\\SENT_UNSENT.txt", "MAYBE:" + may + "\r\n"},
                        {"SYSTEM_F\\SENT_UNSENT_2.txt", "MAYBE:" + may + "\r\n"}});
    p.h.boxes().answer_next(pf::MsgAnswer::No);
    p.h.run([] { pf::input::request_close(pf::form("MAINFORM")); });
    ASSERT_EQ(p.h.boxes().shown().size(), 1u);
    EXPECT_EQ(p.h.boxes().shown()[0].text,
              "未送信メールに、\r\n送信していないメールが2通あります（タルベノールの転送1通を含みます）。   \r\n"
              "送信できたかどうか分からないメール（【送信結果不明】）が1通あります。   \r\n"
              "「未送信メール」ボタンで確認して下さい。   \r\n\r\nプログラムを終了しますか？　　"_sj)
        << to_utf8(p.h.boxes().shown()[0].text);
    EXPECT_FALSE(p.h.program_ended());
}

}  // namespace
}  // namespace tv::test
