// A forward kept among the unsent carries why it was kept, written down when it was: one of which
// nothing went (the server refused the connection or the recipient) goes again by itself after the
// mode's next start, once; one whose sends told nothing, one an older version kept without that record,
// and one whose record was damaged or never written wait for the user, who is asked before it goes, on
// every path that sends a kept forward.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "answering_program.h"
#include "answering/answer_rules.h"
#include "common/sjis.h"
#include "harness/file_faults.h"
#include "platform/input.h"
#include "transfer/unsent_store.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;
using Lines = std::vector<std::string>;

const std::string kRecord = "SYSTEM_F\\NOT_SENT.txt";
const std::string kStore = "SYSTEM_F\\BADSOU";

std::string told_due(const std::string& to, int n) {
    return "未送信のメールのうち転送の"_sj + std::to_string(n) + "通は、\r\n次のチェックで転送先アドレス（"_sj + to +
           "）に転送します。   "_sj;
}

std::string told_unknown(const std::string& to, int n) {
    return "未送信のメールのうち転送先アドレス（"_sj + to + "）への転送"_sj + std::to_string(n) + "通は、\r\n"_sj +
           "以前に送信できたかどうか分からないため、自動では転送しません。   \r\n"_sj +
           "未送信リストから開いて、届いていないことを確かめてから送信して下さい。   "_sj;
}

bool told(Harness& h, const std::string& text) {
    for (const auto& box : h.boxes().shown()) {
        if (box.text.find(text) != std::string::npos) return true;
    }
    return false;
}

// The answering mode forwarding to `forward` (replies off), whose sends go where `server` says: "up"
// takes the mail, "refused" refuses the connection, "no such user" the recipient (the component
// says the mail did not go), "silent" tells nothing (it died as it went).
struct FlakyProgram : AnsweringProgram {
    std::string server = "up";
    std::map<std::string, int> delivered;  // by subject line
    std::vector<std::string> delivered_to;

    static SettingsFields forwarding_to(const std::string& forward) {
        SettingsFields f = settings();
        f[kForwardAddress] = forward;
        f[kReplyStopped] = "1";
        return f;
    }

    explicit FlakyProgram(const std::string& forward, const std::map<std::string, std::string>& left = {})
        : AnsweringProgram(forwarding_to(forward), left) {
        h.scripts().on("sam042.wsf", [this] {
            requests.push_back(h.read("SYSTEM_F\\DEL_SOUSIN.txt"));
            Lines lines = files::split_lines(requests.back());
            if (server == "up") {
                ++delivered[lines[2]];
                delivered_to.push_back(lines[0]);
                h.write("SYSTEM_F\\T_OUT_DONE.txt", "DONE\r\n");
                h.scripts().report("sam042.wsf", {"sent"});
            } else if (server == "silent") {
                h.scripts().report("sam042.wsf", {});
            } else {
                h.write("SYSTEM_F\\T_OUT_DONE.txt", server == "refused" ? "ERRORCANT CONNECT SERVER 127.0.0.1 ポート25\r\n"_sj
                                                                        : "ERROR送信先が拒否されました 応答550\r\n"_sj);
                h.scripts().report("sam042.wsf", {"not sent"});
            }
        });
    }

    Lines kept() const { return files::list_folder_files(kStore); }
};

// How the first run kept the forward of m1, and what became of its record before the next start.
struct Keep {
    const char* name;
    const char* server;        // the first run's sends
    int checks = 1;            // the first run's checks
    std::function<void(Harness&, const std::string& kept)> spoil = nullptr;
    bool goes = false;         // the kept forward goes by itself at the next start's first check
    bool told_at_start = true;  // the next start tells it (a forward kept after sends that told nothing
                                // was told by the check that kept it)
};

void link_to(Harness& h, const std::string& target_bytes) {
    h.write("elsewhere.txt", target_bytes);
    std::filesystem::remove(h.folder / "SYSTEM_F" / "NOT_SENT.txt");
    std::filesystem::create_symlink(h.folder / "elsewhere.txt", h.folder / "SYSTEM_F" / "NOT_SENT.txt");
}

TEST(KeptForwardFate, OnlyAForwardOfWhichNothingWentGoesByItselfAfterTheNextStart) {
    const std::vector<Keep> cases{
        {"the server refused the connection", "refused", 1, nullptr, true},
        {"the server refused the recipient", "no such user", 1, nullptr, true},
        {"its sends told nothing three times", "silent", 3, nullptr, false, false},
        {"its record cut", "refused", 1, [](Harness& h, const std::string& kept) { h.write(kRecord, kept.substr(0, 10)); }},
        {"its record emptied", "refused", 1, [](Harness& h, const std::string&) { h.write(kRecord, ""); }},
        {"a line beside it that names no copy", "refused", 1,
         [](Harness& h, const std::string& kept) { h.write(kRecord, kept + "\r\n..\\MAIL_DATA.txt\r\n"); }},
        {"its record a link to a file that names it", "refused", 1,
         [](Harness& h, const std::string& kept) { link_to(h, kept + "\r\n"); }},
        {"a folder in its record's place", "refused", 1,
         [](Harness& h, const std::string&) {
             std::filesystem::remove(h.folder / "SYSTEM_F" / "NOT_SENT.txt");
             std::filesystem::create_directories(h.folder / "SYSTEM_F" / "NOT_SENT.txt" / "x");
         }},
        {"its record gone", "refused", 1, [](Harness& h, const std::string&) { std::filesystem::remove(h.folder / "SYSTEM_F" / "NOT_SENT.txt"); }},
    };
    for (const std::string& forward : {"fwd@example。jp"_sj, "山田 <fwd@docomo.ne。jp>"_sj}) {
        const std::string bare = answering::bare_address(forward);
        for (const Keep& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + to_utf8(forward));
            FlakyProgram p(forward);
            p.receives = {{AnsweringProgram::mail("hanako@example.jp", "m1")}};
            p.server = c.server;
            p.start_mode();
            p.run_seconds(5);
            for (int i = 1; i < c.checks; ++i) p.run_seconds(60);
            ASSERT_EQ(p.kept().size(), 1u);
            const std::string kept = p.kept()[0];
            if (c.spoil) c.spoil(p.h, kept);
            p.server = "up";
            p.h.boxes().clear();
            ASSERT_TRUE(p.exit_and_start_again());
            if (c.goes) {
                EXPECT_TRUE(told(p.h, told_due(bare, 1)));
                EXPECT_EQ(p.delivered, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 1}}));
                EXPECT_EQ(p.delivered_to, Lines{"TO:" + bare});
                EXPECT_TRUE(p.kept().empty());
            } else {
                EXPECT_EQ(told(p.h, told_unknown(bare, 1)), c.told_at_start);
                EXPECT_TRUE(p.delivered.empty());
                EXPECT_EQ(p.kept(), Lines{kept});
                EXPECT_EQ(transfer::kept_copies().of(kept), transfer::KeptCopy::MayHaveGone);
            }
            // Once: later checks and starts send it no more, and tell nothing more of it.
            p.run_seconds(60);
            p.h.boxes().clear();
            ASSERT_TRUE(p.exit_and_start_again());
            EXPECT_FALSE(told(p.h, "未送信のメールのうち"_sj));
            EXPECT_LE(p.delivered["SUBJECT:<転>m1"_sj], 1);
        }
    }
}

// The kept forward sent again after the start: refused again, it is kept anew, written down again, told
// as a forward that did not go, and goes at the start after; its send telling nothing, it is kept for the
// user as one that may have gone, and the line says so.
TEST(KeptForwardFate, AKeptForwardSentAgainIsKeptAnewByWhatItsSendSaid) {
    for (const char* again : {"refused", "silent"}) {
        SCOPED_TRACE(again);
        FlakyProgram p("fwd@example。jp"_sj);
        p.receives = {{AnsweringProgram::mail("hanako@example.jp", "m1")}};
        p.server = "refused";
        p.start_mode();
        p.run_seconds(5);
        ASSERT_EQ(p.kept().size(), 1u);
        const std::string first = p.kept()[0];
        p.server = again;
        ASSERT_TRUE(p.exit_and_start_again());
        ASSERT_EQ(p.kept().size(), 1u);
        const std::string anew = p.kept()[0];
        EXPECT_NE(anew, first);
        if (std::string(again) == "silent") {
            EXPECT_EQ(transfer::kept_copies().of(anew), transfer::KeptCopy::MayHaveGone);
            EXPECT_EQ(Harness::last_status_text().rfind("送信の結果が分からないため、未送信メールの転送1通を未送信メールに保存し直しました。"
                                                        "未送信メールを確認して下さい。"_sj, 0), 0u)
                << to_utf8(Harness::last_status_text());
        } else {
            Lines record = files::split_lines(p.h.read(kRecord));
            EXPECT_NE(std::find(record.begin(), record.end(), anew), record.end());
            EXPECT_EQ(Harness::last_status_text().rfind("転送1通を送信できず、未送信メールに保存しました。未送信メールで確認して下さい。"_sj, 0), 0u)
                << to_utf8(Harness::last_status_text());
        }
        p.server = "up";
        ASSERT_TRUE(p.exit_and_start_again());
        EXPECT_EQ(p.delivered["SUBJECT:<転>m1"_sj], std::string(again) == "silent" ? 0 : 1);
        // Gone from the unsent, it is told no more.
        EXPECT_EQ(Harness::last_status_text().find("送信できず"_sj), std::string::npos) << to_utf8(Harness::last_status_text());
    }
}

// A kept forward that did not go, to a forward address typed with ASCII dots, waits for the user as it
// always did: nothing sends it by itself, and nothing asks before the user sends it.
TEST(KeptForwardFate, AForwardKeptForAnAsciiAddressWaitsAsBefore) {
    FlakyProgram p("fwd@example.jp");
    p.receives = {{AnsweringProgram::mail("hanako@example.jp", "m1")}};
    p.server = "refused";
    p.start_mode();
    p.run_seconds(5);
    ASSERT_EQ(p.kept().size(), 1u);
    p.server = "up";
    p.h.boxes().clear();
    ASSERT_TRUE(p.exit_and_start_again());
    EXPECT_FALSE(told(p.h, "への転送"_sj));
    EXPECT_TRUE(p.delivered.empty());
    EXPECT_EQ(transfer::kept_copies().of(p.kept()[0]), transfer::KeptCopy::Waiting);
}

// A kill, or a disk that refuses the record, between the copy and its record: the copy asks. Refused, it
// is a forward of unknown fate, which the start tells; killed, it keeps the mark its send's intent gave it,
// as mail that may have gone.
TEST(KeptForwardFate, ACopyWhoseRecordWasNotWrittenAsks) {
    for (bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed before the record" : "the record refused");
        FlakyProgram p("fwd@example。jp"_sj);
        p.receives = {{AnsweringProgram::mail("hanako@example.jp", "m1")}};
        p.server = "refused";
        p.start_mode();
        {
            FileFaults faults;
            if (killed) {
                faults.kill_before(files::FileChange::Create, ".NOT_SENT");
                EXPECT_THROW(p.run_seconds(5), Killed);
            } else {
                faults.refuse_beginning(files::FileChange::Create, ".NOT_SENT", ENOSPC);
                p.run_seconds(5);
            }
        }
        ASSERT_EQ(p.kept().size(), 1u);
        const std::string kept = p.kept()[0];
        EXPECT_FALSE(p.h.exists(kRecord));
        p.server = "up";
        p.h.boxes().clear();
        if (killed) {
            ASSERT_TRUE(p.h.restart());
            p.start_mode();
            p.run_seconds(5);
        } else {
            ASSERT_TRUE(p.exit_and_start_again());
        }
        EXPECT_EQ(told(p.h, told_unknown("fwd@example。jp"_sj, 1)), !killed);
        EXPECT_EQ(transfer::kept_copies().of(kept), transfer::KeptCopy::MayHaveGone);
        // A check the kill stopped before the mail was written down as forwarded sends it afresh: once.
        EXPECT_EQ(p.delivered["SUBJECT:<転>m1"_sj], killed ? 1 : 0);
    }
}

std::string kept_forward(const std::string& to) {
    return "TO:" + to + "\r\nFROM:Taro <taro@example.jp>\r\nSUBJECT:<転>lunch\r\n"_sj +
           "<日時>\r\n2026/12/09 08:50:00\r\n<本文>\r\nhello\r\nFILE:\r\nMAIL_END\r\n"_sj;
}

// The previous version noted its forward address typed with a sentence dot for its check to send the
// forwards kept for it; the user has since changed the address. A forward kept without a record of
// why is of unknown fate and waits (three sends that told nothing may each have reached the phone);
// one written down as not sent goes to the address as it is now.
TEST(KeptForwardFate, AForwardToAnAddressNotedByThePreviousVersionGoesOnlyWhereNothingWent) {
    const std::string old = "fwd@docomo.ne。jp"_sj;
    const std::string name = "20261209085001_DEL_SOUSIN.txt";
    for (bool recorded : {false, true}) {
        SCOPED_TRACE(recorded ? "written down as not sent" : "kept without a record");
        std::map<std::string, std::string> left{{kStore + "\\" + name, kept_forward(old)},
                                                {"SYSTEM_F\\MENDED_FORWARD.txt", old + "\r\n"}};
        if (recorded) left[kRecord] = name + "\r\n";
        FlakyProgram p("fwd@docomo.ne.jp", left);
        p.start_mode();
        EXPECT_EQ(told(p.h, told_unknown(old, 1)), !recorded);
        p.run_seconds(5);
        p.run_seconds(60);
        if (recorded) {
            EXPECT_EQ(p.delivered_to, Lines{"TO:fwd@docomo.ne.jp"});
            EXPECT_TRUE(p.kept().empty());
        } else {
            EXPECT_TRUE(p.delivered.empty());
            EXPECT_EQ(transfer::kept_copies().of(name), transfer::KeptCopy::MayHaveGone);
        }
    }
}

// The unsent list: a kept forward of unknown fate is marked and asks before it goes (Enter sends
// nothing), also before the mode ever started; one written down as not sent goes unasked.
TEST(KeptForwardFate, TheUnsentListAsksBeforeAForwardOfUnknownFateGoes) {
    const std::string to = "fwd@docomo.ne。jp"_sj;
    for (bool recorded : {false, true}) {
        SCOPED_TRACE(recorded ? "written down as not sent" : "kept without a record");
        const std::string name = "20261209085001_DEL_SOUSIN.txt";
        std::map<std::string, std::string> left{{kStore + "\\" + name, kept_forward(to)}};
        if (recorded) left[kRecord] = name + "\r\n";
        FlakyProgram p("fwd@example.jp", left);
        p.h.click("MAINFORM", "BUTTON72");
        const Lines rows = p.h.rows("FORM10", "LIST30");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(trim(rows[0].substr(54)), (recorded ? "<転>lunch"_sj : "【送信結果不明】<転>lunch"_sj));
        pf::input::double_click_row(pf::form("FORM10").control("LIST30"), 0);
        p.h.settle();
        p.h.boxes().clear();
        p.h.click("FORM9", "BUTTON27");
        std::vector<std::string> titles;
        for (const auto& box : p.h.boxes().shown()) titles.push_back(box.title);
        if (recorded) {
            EXPECT_EQ(p.delivered["SUBJECT:<転>lunch"_sj], 1);
        } else {
            ASSERT_FALSE(titles.empty());
            EXPECT_EQ(titles[0], "送信結果不明のメール"_sj);
            EXPECT_TRUE(p.delivered.empty());
        }
    }
}

}  // namespace
}  // namespace tv::test
