// Whether a mail of the answering mode went is what the mail component says of it, without the disk:
// a mail it says went counts as sent even where its result file could not be written, one whose
// send said nothing and wrote no result is forwarded again and answered no more, and neither leaves
// a copy among the unsent that could go again.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "answering_program.h"
#include "common/sjis.h"
#include "harness/file_faults.h"
#include "transfer/unsent_store.h"

namespace tv::test {
namespace {

using namespace tv::literals;

const std::string kReplyLog = "SYSTEM_F\\TODAY_HENSIN\\20261210_TODAY_HENSIN.txt";

// The send goes out, then its result file cannot be written (the disk fills, or fails): the
// component says so. The forward and the reply count as sent at once: nothing is kept among the
// unsent, the sender stays answered for the day, and neither a later check nor one after an exit
// sends anything more.
TEST(SendOutcome, AMailTheComponentSaysWentIsSentWithoutItsResult) {
    for (int error : {ENOSPC, EIO}) {
        for (bool exited : {false, true}) {
            SCOPED_TRACE(std::string(error == ENOSPC ? "ENOSPC" : "EIO") + (exited ? ", then an exit" : ""));
            AnsweringProgram p;
            p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}};
            bool disk_fails = true;
            p.h.scripts().on("sam042.wsf", [&] {
                p.requests.push_back(p.h.read("SYSTEM_F\\DEL_SOUSIN.txt"));
                if (!disk_fails) p.h.write("SYSTEM_F\\T_OUT_DONE.txt", "DONE\r\n");
                p.h.scripts().report("sam042.wsf", disk_fails ? std::vector<std::string>{"sent", "failed " + std::to_string(error)}
                                                              : std::vector<std::string>{"sent"});
            });
            p.start_mode();
            p.run_seconds(5);
            disk_fails = false;
            EXPECT_EQ(Harness::last_status_text().rfind("メールを送信しました！"_sj, 0), 0u) << Harness::last_status_text();
            EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
            EXPECT_EQ(p.h.read(kReplyLog), "a@example.jp\r\n");
            if (exited) {
                ASSERT_TRUE(p.exit_and_start_again());
            }
            p.run_seconds(60);
            AnsweringProgram::Sends s = p.sends();
            EXPECT_EQ(s.forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 1}}));
            EXPECT_EQ(s.replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}}));
            EXPECT_EQ(p.h.read(kReplyLog), "a@example.jp\r\n");
            EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
        }
    }
}

// The send says nothing and writes no result (it died, or was stopped at its limit): whether the
// mail went is not known. The forward goes again at the next check and the line says so until then;
// a reply is not taken back (its sender stays answered for the day). Neither is kept among the
// unsent.
TEST(SendOutcome, AMailWhoseSendToldNothingIsForwardedAgainAndNotAnsweredAgain) {
    AnsweringProgram p;
    p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")},
                  {},
                  {AnsweringProgram::mail("a@example.jp", "m2")},
                  {AnsweringProgram::mail("a@example.jp", "m3")}};
    bool forwards_silent = true, replies_silent = false;
    p.h.scripts().on("sam042.wsf", [&] {
        p.requests.push_back(p.h.read("SYSTEM_F\\DEL_SOUSIN.txt"));
        bool reply = files::split_lines(p.requests.back())[2].starts_with("SUBJECT:<返>"_sj);
        if (!(reply ? replies_silent : forwards_silent)) p.h.write("SYSTEM_F\\T_OUT_DONE.txt", "DONE\r\n");
    });
    p.start_mode();
    p.run_seconds(5);
    EXPECT_EQ(p.sends().forwards.size(), 1u);
    EXPECT_TRUE(p.sends().replies.empty()) << "the check stops at the forward it does not know";
    p.run_seconds(50);
    const std::string waits = "送信の結果が分からないため、受信したメール1通は次のチェックで転送します。 *** "_sj;
    EXPECT_EQ(Harness::last_status_text().rfind(waits, 0), 0u) << Harness::last_status_text();
    EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
    forwards_silent = false;
    p.run_seconds(60);
    AnsweringProgram::Sends s = p.sends();
    EXPECT_EQ(s.forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 2}}));
    EXPECT_EQ(s.replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}}));

    // The next day the reply to m2 tells nothing: it counts as gone, and m3 of the same sender is not
    // answered.
    p.h.clock().advance(24LL * 3600 * 1000);
    replies_silent = true;
    p.run_seconds(60);
    p.run_seconds(60);
    s = p.sends();
    EXPECT_EQ(s.forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 2}, {"SUBJECT:<転>m2"_sj, 1}, {"SUBJECT:<転>m3"_sj, 1}}));
    EXPECT_EQ(s.replies, (std::map<std::string, int>{{"TO:a@example.jp", 2}}));
    EXPECT_EQ(p.h.read("SYSTEM_F\\TODAY_HENSIN\\20261211_TODAY_HENSIN.txt"), "a@example.jp\r\n");
    EXPECT_FALSE(p.h.exists("SYSTEM_F\\TALVENOR.txt"));
    EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
}

// Every send goes but the replies to a, whose sends tell nothing and leave no result.
void replies_to_a_tell_nothing(AnsweringProgram& p) {
    p.h.scripts().on("sam042.wsf", [&p] {
        p.requests.push_back(p.h.read("SYSTEM_F\\DEL_SOUSIN.txt"));
        if (files::split_lines(p.requests.back())[0] != "TO:a@example.jp") p.h.write("SYSTEM_F\\T_OUT_DONE.txt", "DONE\r\n");
    });
}

const std::string kReplyToldUnknown =
    "送信の結果が分からないため、a@example.jpへの返信は届いていないことがあります。今日は返信し直しません。 *** "_sj;

// The reply to a's mail tells nothing (its send died at its connect, say): it may not have gone, and
// a goes unanswered for the day. The line names a after the check, though b's forward and reply went
// after it; after the right-click hint's time; after a later check whose mail went; and when the user
// is back, in the main window, until the user goes on (here: starts the mode again).
TEST(SendOutcome, AReplyWhoseSendToldNothingIsToldUntilTheUserIsBack) {
    AnsweringProgram p;
    p.receives = {{AnsweringProgram::mail("a@example.jp", "m1"), AnsweringProgram::mail("b@example.jp", "m2")},
                  {AnsweringProgram::mail("c@example.jp", "m3")}};
    replies_to_a_tell_nothing(p);
    p.start_mode();
    const std::string& told = kReplyToldUnknown;
    for (int seconds : {5, 30, 60, 60}) {
        p.run_seconds(seconds);
        EXPECT_EQ(Harness::last_status_text().rfind(told, 0), 0u) << seconds << " s: " << to_utf8(Harness::last_status_text());
    }
    AnsweringProgram::Sends s = p.sends();
    EXPECT_EQ(s.forwards.size(), 3u);
    EXPECT_EQ(s.replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}, {"TO:b@example.jp", 1}, {"TO:c@example.jp", 1}}));
    EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
    // The user is back: the main window tells it, past the right-click hint's time.
    p.restore_window();
    for (int seconds : {1, 60}) {
        p.run_seconds(seconds);
        EXPECT_EQ(Harness::last_status_text().rfind(told, 0), 0u) << seconds << " s: " << to_utf8(Harness::last_status_text());
    }
    EXPECT_TRUE(p.h.exists("SYSTEM_F\\HENSIN_FUMEI.txt"));
    // Seen there: the next run of the mode does not tell it again.
    p.start_mode();
    p.run_seconds(5);
    EXPECT_EQ(Harness::last_status_text().find("返信"_sj), std::string::npos) << to_utf8(Harness::last_status_text());
}

// A kill (or an exit) before the user has seen the reply's notice does not take it off for good: the
// next start tells it, before and after the mode's checks, and after the mode stopped, until the user
// goes on from the main window (here: a receive of their own).
TEST(SendOutcome, AReplyWhoseSendToldNothingIsToldAgainAfterARestart) {
    AnsweringProgram p;
    p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}};
    replies_to_a_tell_nothing(p);
    p.start_mode();
    p.run_seconds(5);
    const std::string& told = kReplyToldUnknown;
    ASSERT_EQ(Harness::last_status_text().rfind(told, 0), 0u) << to_utf8(Harness::last_status_text());
    ASSERT_TRUE(p.h.restart());
    EXPECT_EQ(Harness::last_status_text().rfind(told, 0), 0u) << to_utf8(Harness::last_status_text());
    p.start_mode();
    p.run_seconds(65);
    EXPECT_EQ(Harness::last_status_text().rfind(told, 0), 0u) << to_utf8(Harness::last_status_text());
    EXPECT_EQ(p.sends().replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}}));
    // The user is back, and the program ends before the user goes on: still told at the next start.
    p.restore_window();
    ASSERT_TRUE(p.h.restart());
    EXPECT_EQ(Harness::last_status_text().rfind(told, 0), 0u) << to_utf8(Harness::last_status_text());
    // A receive of the user's own: told no more, in this run or the next.
    p.h.click("MAINFORM", "BUTTON3");
    p.run_seconds(40);
    EXPECT_EQ(Harness::last_status_text().find("返信"_sj), std::string::npos) << to_utf8(Harness::last_status_text());
    ASSERT_TRUE(p.h.restart());
    EXPECT_EQ(Harness::last_status_text().find("返信"_sj), std::string::npos) << to_utf8(Harness::last_status_text());
    p.start_mode();
    p.run_seconds(5);
    EXPECT_EQ(Harness::last_status_text().find("返信"_sj), std::string::npos) << to_utf8(Harness::last_status_text());
}

// The forward's send dies at every check before it says anything: the mail is forwarded at three
// checks, then kept among the unsent as one that may have gone (the list asks before it goes), where
// the user finds it, and the line says so; its sender is answered once, and no later check forwards it
// again.
TEST(SendOutcome, AForwardWhoseSendNeverTellsIsKeptAmongTheUnsentAfterThreeTries) {
    AnsweringProgram p;
    p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}};
    p.h.scripts().on("sam042.wsf", [&] {
        p.requests.push_back(p.h.read("SYSTEM_F\\DEL_SOUSIN.txt"));
        if (files::split_lines(p.requests.back())[2].starts_with("SUBJECT:<返>"_sj)) p.h.write("SYSTEM_F\\T_OUT_DONE.txt", "DONE\r\n");
    });
    p.start_mode();
    p.run_seconds(5);
    for (int check = 2; check <= 5; ++check) p.run_seconds(60);
    AnsweringProgram::Sends s = p.sends();
    EXPECT_EQ(s.forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 3}}));
    EXPECT_EQ(s.replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}}));
    auto kept = files::list_folder_files("SYSTEM_F\\BADSOU");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(files::split_lines(p.h.read("SYSTEM_F\\BADSOU\\" + kept[0]))[2], "SUBJECT:<転>m1"_sj);
    EXPECT_EQ(transfer::kept_copies().of(kept[0]), transfer::KeptCopy::MayHaveGone);
    const std::string told = "送信の結果が3回続けて分からないため、受信したメール1通の転送を未送信メールに保存しました。"_sj;
    EXPECT_EQ(Harness::last_status_text().rfind(told, 0), 0u) << to_utf8(Harness::last_status_text());
    EXPECT_FALSE(p.h.exists("SYSTEM_F\\TALVENOR.txt"));
}

// The first check's forward and reply are written whole to the server, which then cuts the connection
// before its reply: the component says they may have gone. Each is kept among the unsent as mail that
// may have gone and counts as sent: the forward is not sent again by a later check, nor after the
// mode's next start (also to a forward address typed with a sentence dot, whose kept forwards of which
// nothing went go by themselves), and the sender is answered no more that day. The line tells both.
TEST(SendOutcome, AMailThatMayHaveGoneIsNeitherSentAgainNorAnsweredAgain) {
    for (const std::string& forward : {"me@phone.example.jp"_sj, "fwd@example。jp"_sj}) {
        SCOPED_TRACE(to_utf8(forward));
        SettingsFields settings = AnsweringProgram::settings();
        settings[kForwardAddress] = forward;
        AnsweringProgram p(settings);
        p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}, {AnsweringProgram::mail("a@example.jp", "m2")}};
        bool cut = true;
        p.h.scripts().on("sam042.wsf", [&] {
            p.requests.push_back(p.h.read("SYSTEM_F\\DEL_SOUSIN.txt"));
            if (cut) {
                p.h.write("SYSTEM_F\\T_OUT_DONE.txt",
                          "UNKNOWNメールを送信できたかどうか分かりません。送信し終えた後、サーバーの応答の前に通信が切れました。\r\n"_sj);
                p.h.scripts().report("sam042.wsf", {"may have gone"});
            } else {
                p.h.write("SYSTEM_F\\T_OUT_DONE.txt", "DONE\r\n");
                p.h.scripts().report("sam042.wsf", {"sent"});
            }
        });
        p.start_mode();
        p.run_seconds(5);
        const std::string told =
            "確認するメール：送信結果不明の転送1通、a@example.jpへの結果不明の返信。受信ボックスと未送信メールで確認して下さい。 *** "_sj;
        EXPECT_EQ(Harness::last_status_text().rfind(told, 0), 0u) << to_utf8(Harness::last_status_text());
        cut = false;
        p.run_seconds(60);
        p.h.boxes().clear();
        ASSERT_TRUE(p.exit_and_start_again());
        p.run_seconds(60);
        for (const auto& box : p.h.boxes().shown()) {
            EXPECT_EQ(box.text.find("次のチェックで転送先アドレス"_sj), std::string::npos) << to_utf8(box.text);
        }
        AnsweringProgram::Sends sends = p.sends();
        EXPECT_EQ(sends.forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 1}, {"SUBJECT:<転>m2"_sj, 1}}));
        EXPECT_EQ(sends.replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}}));
        auto kept = files::list_folder_files("SYSTEM_F\\BADSOU");
        ASSERT_EQ(kept.size(), 2u);
        for (const auto& name : kept) EXPECT_EQ(transfer::kept_copies().of(name), transfer::KeptCopy::MayHaveGone) << name;
        EXPECT_FALSE(p.h.exists("SYSTEM_F\\NOT_SENT.txt"));
    }
}

// A forward kept for an address since mended, whose send cannot begin: the disk refuses the send's
// request files. Nothing went, so nothing is kept in its place as a mail that may have gone: the kept
// forward stays as it was, and it goes to the mended address at the next check, once.
TEST(SendOutcome, AMendedForwardWhoseSendCouldNotBeginStaysAsItWasKept) {
    SettingsFields settings = AnsweringProgram::settings();
    settings[kReplyStopped] = "1";
    const std::string kept = "SYSTEM_F\\BADSOU\\20261209085001_DEL_SOUSIN.txt";
    const std::string kept_text = "TO:old@example.jp\r\nFROM:Taro <taro@example.jp>\r\nSUBJECT:<転>lunch\r\n"
                                  "<日時>\r\n2026/12/09 08:50:00\r\n<本文>\r\nhello\r\nFILE:\r\nMAIL_END\r\n"_sj;
    AnsweringProgram p(settings, {{kept, kept_text}, {"SYSTEM_F\\MENDED_FORWARD.txt", "old@example.jp\r\n"}});
    p.receives = {{AnsweringProgram::mail("hanako@example.jp", "m1")}};
    {
        // The blanking of the result file before the check's own forward is its first write.
        FileFaults faults;
        faults.refuse_only(files::FileChange::Write, "T_OUT_DONE.txt", 2, ENOSPC);
        p.start_mode();
        p.run_seconds(5);
        ASSERT_TRUE(faults.refused_once());
    }
    EXPECT_EQ(p.sends().forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 1}}));
    EXPECT_EQ(files::list_folder_files("SYSTEM_F\\BADSOU"), std::vector<std::string>{"20261209085001_DEL_SOUSIN.txt"});
    EXPECT_EQ(p.h.read(kept), kept_text);
    p.run_seconds(60);
    EXPECT_EQ(p.sends().forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 1}, {"SUBJECT:<転>lunch"_sj, 1}}));
    EXPECT_EQ(files::split_lines(p.requests.back())[0], "TO:me@phone.example.jp");
    EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
}

}  // namespace
}  // namespace tv::test
