// A send writes down its intent before the mail component starts it: the copy it may keep, and a kept copy it
// sends again, are marked as mail that may have gone, and the outcome then replaces the marks. Whatever the
// moment of a kill, a copy among the unsent that may have gone asks before it goes again; a send whose intent
// the disk refuses does not go, and goes later, once.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "answering_program.h"
#include "common/sjis.h"
#include "harness/file_faults.h"
#include "platform/input.h"
#include "transfer/unsent_store.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;

const std::string kStore = "SYSTEM_F\\BADSOU";

// The send's outcome as the mail component reports it.
enum class Outcome { Sent, Refused, MayHaveGone };

void report(AnsweringProgram& p, Outcome outcome) {
    switch (outcome) {
        case Outcome::Sent:
            p.h.write("SYSTEM_F\\T_OUT_DONE.txt", "DONE\r\n");
            p.h.scripts().report("sam042.wsf", {"sent"});
            break;
        case Outcome::Refused:
            p.h.write("SYSTEM_F\\T_OUT_DONE.txt", "ERROR554 5.7.1 Message refused\r\n");
            p.h.scripts().report("sam042.wsf", {"not sent"});
            break;
        case Outcome::MayHaveGone:
            p.h.write("SYSTEM_F\\T_OUT_DONE.txt",
                      "UNKNOWNメールを送信できたかどうか分かりません。送信し終えた後、サーバーの応答の前に通信が切れました。\r\n"_sj);
            p.h.scripts().report("sam042.wsf", {"may have gone"});
            break;
    }
}

// Every send of the check ends with `outcome`; from the first send on, the program is killed right before
// its `step`-th file change (0: never).
void sends_end(AnsweringProgram& p, Outcome outcome, FileFaults& faults, int step) {
    p.h.scripts().on("sam042.wsf", [&p, &faults, outcome, step, armed = false]() mutable {
        p.requests.push_back(p.h.read("SYSTEM_F\\DEL_SOUSIN.txt"));
        report(p, outcome);
        if (!std::exchange(armed, true) && step > 0) faults.kill_before(step);
    });
}

// The forward and the reply of the check may have gone. The program is killed right before each of its
// file changes after the first send, then started again: every copy kept among the unsent asks before it
// goes (the unsent list marks it 【送信結果不明】), whatever the change the kill fell on.
TEST(SendIntent, AKillAfterASendLeavesNoKeptCopyThatGoesWithoutAsking) {
    int rounds_with_copies = 0;
    for (int step = 1;; ++step) {
        SCOPED_TRACE("killed before change " + std::to_string(step) + " after the first send");
        AnsweringProgram p;
        p.receives = {{AnsweringProgram::mail("a@example.jp", "m1"), AnsweringProgram::mail("b@example.jp", "m2")}};
        FileFaults faults;
        sends_end(p, Outcome::MayHaveGone, faults, step);
        p.start_mode();
        bool killed = false;
        try {
            p.run_seconds(5);
        } catch (const Killed&) {
            killed = true;
        }
        if (!killed) break;
        faults.clear();
        ASSERT_TRUE(p.h.restart());
        std::vector<std::string> kept = files::list_folder_files(kStore);
        rounds_with_copies += !kept.empty();
        for (const std::string& name : kept) {
            EXPECT_EQ(transfer::kept_copies().of(name), transfer::KeptCopy::MayHaveGone) << name;
        }
        ASSERT_LT(step, 400);
    }
    EXPECT_GT(rounds_with_copies, 0);
}

// Killed right after the forward's copy was made (before the request it copied goes): the unsent list
// shows the copy as mail that may have gone, and sending it asks first (Enter sends nothing).
TEST(SendIntent, ACopyMadeRightBeforeAKillAsksInTheUnsentList) {
    SettingsFields settings = AnsweringProgram::settings();
    settings[kReplyStopped] = "1";
    AnsweringProgram p(settings);
    p.receives = {{AnsweringProgram::mail("a@example.jp", "lunch")}};
    FileFaults faults;
    sends_end(p, Outcome::MayHaveGone, faults, 0);
    faults.kill_before(files::FileChange::Remove, "DEL_SOUSIN.txt");
    p.start_mode();
    EXPECT_THROW(p.run_seconds(5), Killed);
    faults.clear();
    ASSERT_TRUE(p.h.restart());
    ASSERT_EQ(files::list_folder_files(kStore).size(), 1u);
    p.h.click("MAINFORM", "BUTTON72");
    const std::vector<std::string> rows = p.h.rows("FORM10", "LIST30");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(trim(rows[0].substr(54)), "【送信結果不明】<転>lunch"_sj);
    pf::input::double_click_row(pf::form("FORM10").control("LIST30"), 0);
    p.h.settle();
    p.h.boxes().clear();
    std::size_t sends = p.requests.size();
    p.h.click("FORM9", "BUTTON27");
    ASSERT_FALSE(p.h.boxes().shown().empty());
    EXPECT_EQ(p.h.boxes().shown()[0].title, "送信結果不明のメール"_sj);
    EXPECT_EQ(p.requests.size(), sends);
}

// A mail kept unsent, reopened from the unsent list and sent (it goes): a kill before any change after its
// send leaves the kept copy gone, written down as gone, or asking; never one that goes again unasked.
TEST(SendIntent, AKillAfterAReopenedUnsentMailWentLeavesItsCopyAsking) {
    const std::string name = "20261209085001_DEL_SOUSIN.txt";
    const std::string kept = "TO:hanako@example.jp\r\nFROM:Taro <taro@example.jp>\r\nSUBJECT:lunch\r\nhello\r\nFILE:\r\nMAIL_END\r\n";
    for (int step = 1;; ++step) {
        SCOPED_TRACE("killed before change " + std::to_string(step) + " after the send");
        AnsweringProgram p(AnsweringProgram::settings(), {{kStore + "\\" + name, kept}});
        FileFaults faults;
        sends_end(p, Outcome::Sent, faults, step);
        p.h.click("MAINFORM", "BUTTON72");
        pf::input::double_click_row(pf::form("FORM10").control("LIST30"), 0);
        p.h.settle();
        bool killed = false;
        try {
            p.h.click("FORM9", "BUTTON27");
        } catch (const Killed&) {
            killed = true;
        }
        if (!killed) {
            EXPECT_TRUE(files::list_folder_files(kStore).empty());
            break;
        }
        faults.clear();
        ASSERT_TRUE(p.h.restart());
        EXPECT_EQ(p.requests.size(), 1u);
        for (const std::string& left : files::list_folder_files(kStore)) {
            EXPECT_NE(transfer::kept_copies().of(left), transfer::KeptCopy::Waiting) << left;
        }
        ASSERT_LT(step, 200);
    }
}

// Without a kill, the outcome replaces the intent's mark: a forward that went leaves no copy and no note of
// one; one refused waits as a mail that did not go (written down so, it goes from the unsent list unasked);
// one that may have gone waits marked so in the note of sent copies. The note of the sends going is gone.
TEST(SendIntent, TheOutcomeReplacesTheMark) {
    struct Case {
        Outcome outcome;
        std::optional<transfer::KeptCopy> copy;
    };
    for (const Case& c : {Case{Outcome::Sent, std::nullopt}, Case{Outcome::Refused, transfer::KeptCopy::Waiting},
                          Case{Outcome::MayHaveGone, transfer::KeptCopy::MayHaveGone}}) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        SettingsFields settings = AnsweringProgram::settings();
        settings[kReplyStopped] = "1";
        AnsweringProgram p(settings);
        p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}};
        FileFaults faults;
        sends_end(p, c.outcome, faults, 0);
        p.start_mode();
        p.run_seconds(5);
        std::vector<std::string> kept = files::list_folder_files(kStore);
        ASSERT_EQ(kept.size(), c.copy ? 1u : 0u);
        if (c.copy) {
            EXPECT_EQ(transfer::kept_copies().of(kept[0]), *c.copy);
        }
        EXPECT_FALSE(p.h.exists(transfer::kGoingCopiesNote));
        EXPECT_EQ(p.h.exists("SYSTEM_F\\SENT_UNSENT.txt"), c.copy == transfer::KeptCopy::MayHaveGone);
    }
}

// The disk refuses the note of the sends going (a failing disk): no send may begin whose intent is not
// written down. The forward waits, told with the disk's reason, and goes at the first check after, once; its
// sender is answered once.
TEST(SendIntent, ASendWhoseIntentTheDiskRefusesGoesLaterOnce) {
    AnsweringProgram p;
    p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}};
    {
        FileFaults faults;
        faults.refuse_beginning(files::FileChange::Create, ".SEND_GOING", EIO);
        p.start_mode();
        p.run_seconds(5);
        EXPECT_TRUE(p.requests.empty());
        const std::string waits = "ディスクの読み書きに失敗したため、受信したメール1通は次のチェックで転送します。 *** "_sj;
        EXPECT_EQ(Harness::last_status_text().rfind(waits, 0), 0u) << to_utf8(Harness::last_status_text());
    }
    p.run_seconds(60);
    AnsweringProgram::Sends sends = p.sends();
    EXPECT_EQ(sends.forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 1}}));
    EXPECT_EQ(sends.replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}}));
    EXPECT_TRUE(files::list_folder_files(kStore).empty());
}

}  // namespace
}  // namespace tv::test
