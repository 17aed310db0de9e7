// The answering mode runs while its user is away. What it could not forward (or what waits) is told
// on the status line after every later check, and the right-click hint does not take its place,
// until the user stops the mode or the mail goes; each line reads whole on the status panel.
#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "answering/check_status.h"
#include "answering_program.h"
#include "common/exchange_files.h"
#include "common/sjis.h"
#include "harness/file_faults.h"
#include "harness/small_disk.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "transfer/answering_notices.h"
#include "transfer/status_panel.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;

const std::string kNote = "SYSTEM_F\\.answering_receive";
const std::string kSeeTheBox = "受信ボックスで確認して下さい。 *** "_sj;

// The program whose receive takes m1-m3 from its server; a parse script that reads the mail named
// `unreadable` as a mail it cannot read.
struct Mode {
    AnsweringProgram p;
    std::function<void()> on_receive;
    std::string unreadable;

    Mode() {
        p.receives = {{AnsweringProgram::mail("s1@example.jp", "m1"), AnsweringProgram::mail("s2@example.jp", "m2"),
                       AnsweringProgram::mail("s3@example.jp", "m3")}};
        p.h.scripts().on("sam045.wsf", [this] {
            for (const auto& mail : p.receives.empty() ? std::vector<std::vector<std::string>>{} : p.receives.front()) {
                char name[48];
                std::snprintf(name, sizeof name, "JUSINBOX\\20261210_0900%02d.eml", ++p.stored);
                p.h.write_lines(name, mail);
            }
            if (!p.receives.empty()) p.receives.erase(p.receives.begin());
            p.h.write("SYSTEM_F\\T_IN_DONE.txt", "DONE received\r\n");
            if (on_receive) on_receive();
        });
        p.h.scripts().on("sam046.wsf", [this] {
            std::string request = files::read_first_line("SYSTEM_F\\CHECK.txt");
            std::vector<std::string> lines = *files::read_lines(request);
            if (!unreadable.empty() && request.ends_with(unreadable)) {
                lines = AnsweringProgram::mail(exchange::kUnreadableMail, exchange::kUnreadableMail);
            }
            lines.emplace_back(exchange::kEndLine);
            p.h.write_lines("SYSTEM_F\\YOMITORI.txt", lines);
        });
    }

    // A check killed after its receive's mail component stored m1-m3, before their names were
    // written down; then the note of the answering receive as `note` says (nullopt: none, as a
    // version before the note left it), and the program started again.
    void killed_in_the_receive(const std::optional<std::string>& note) {
        FileFaults faults;
        on_receive = [&] { faults.kill_before(files::FileChange::Create, "..answering_receive.tmp"); };
        p.start_mode();
        EXPECT_THROW(p.run_seconds(5), Killed);
        faults.clear();
        on_receive = nullptr;
        if (note) {
            p.h.write(kNote, *note);
        } else {
            std::filesystem::remove(files::resolve(kNote));
        }
        ASSERT_TRUE(p.h.restart());
    }

    std::vector<std::string> forwards() const {
        std::vector<std::string> subjects;
        for (const auto& r : p.requests_with("SUBJECT:<転>"_sj)) subjects.push_back(files::split_lines(r)[2]);
        return subjects;
    }
};

// The last line of the status panel, and whether it fits in the panel as drawn.
struct Line {
    std::string text;
    bool whole = false;
};

Line status_line() {
    Line line;
    for (const auto& op : pf::form("MAINFORM").drawing()) {
        if (op.kind != pf::DrawOp::Kind::Text || op.y1 != 683) continue;
        line.text = op.text;
        line.whole = op.x1 + static_cast<int>(op.text.size()) * ((pf::character_height(op.font) + 1) / 2) <= 1008;
    }
    return line;
}

TEST(StandingNotices, WhatWasNotForwardedIsToldAfterEveryLaterCheckUntilTheUserStopsTheMode) {
    struct Case {
        const char* name;
        std::function<void(Mode&)> before;  // up to the mode's start
        std::string said;                   // the line's message
        bool at_start = false;              // said at the program's start already
        std::vector<std::string> forwarded{};
    };
    const std::string note_unread = "受信の記録が読めないため、前回受信したメール3通を転送していません。"_sj + kSeeTheBox;
    const std::vector<Case> cases{
        {"a mail the parse reads as unreadable", [](Mode& m) { m.unreadable = "20261210_090002.eml"; },
         "受信したメール1通を読み取れないため、転送していません。"_sj + kSeeTheBox, false,
         {"SUBJECT:<転>m1"_sj, "SUBJECT:<転>m3"_sj}},
        {"a check of a version before the receive's note killed in its receive",
         [](Mode& m) { m.killed_in_the_receive(std::nullopt); }, note_unread, true},
        {"a check of a version with the first form of the note killed in its receive",
         [](Mode& m) { m.killed_in_the_receive(std::string("\r\n")); }, note_unread, true},
        {"a damaged note, then a mail the parse reads as unreadable",
         [](Mode& m) {
             m.killed_in_the_receive(std::string("   \r\n"));
             m.unreadable = "20261210_090005.eml";
             m.p.receives = {{AnsweringProgram::mail("s4@example.jp", "m4"),
                              AnsweringProgram::mail("s5@example.jp", "m5")}};
         },
         "転送していないメール：記録が読めない前回の受信分3通、読み取れない1通。"_sj + kSeeTheBox, false,
         {"SUBJECT:<転>m4"_sj}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mode m;
        c.before(m);
        if (c.at_start) {
            EXPECT_EQ(status_line().text.rfind(c.said, 0), 0u) << status_line().text;
        }
        m.p.start_mode();
        // Right after the first check, after the right-click hint's time, after two more checks.
        for (int seconds : {5, 30, 60, 60}) {
            m.p.run_seconds(seconds);
            Line line = status_line();
            EXPECT_EQ(line.text.rfind(c.said, 0), 0u) << seconds << " s: " << line.text;
            EXPECT_TRUE(line.whole);
        }
        EXPECT_EQ(m.forwards(), c.forwarded);
        // The user comes back: the mode stops, and its next run tells none of it again.
        m.p.restore_window();
        m.p.start_mode();
        m.p.run_seconds(5);
        EXPECT_EQ(status_line().text.rfind("新着メールはありませんでした。"_sj, 0), 0u) << status_line().text;
    }
}

// A check of an older version killed in its receive: its mails are told from the next start on,
// across every later start, with those of a second such check added and a mail the user deleted
// meanwhile no longer counted, until the user stops the mode; then nothing is told, and the log holds
// nothing of them.
TEST(StandingNotices, AnOlderVersionsKilledCheckIsToldAcrossStartsUntilTheUserStopsTheMode) {
    Mode m;
    auto told = [](int mails) {
        return "受信の記録が読めないため、前回受信したメール"_sj + std::to_string(mails) + "通を転送していません。"_sj + kSeeTheBox;
    };
    auto expect_told = [&](int mails, const char* when) {
        EXPECT_EQ(status_line().text.rfind(told(mails), 0), 0u) << when << ": " << status_line().text;
    };
    m.killed_in_the_receive(std::nullopt);
    expect_told(3, "the start after the kill");
    ASSERT_TRUE(m.p.h.restart());
    expect_told(3, "the next start");
    // A second such check, of m4 and m5.
    m.p.receives = {{AnsweringProgram::mail("s4@example.jp", "m4"), AnsweringProgram::mail("s5@example.jp", "m5")}};
    m.killed_in_the_receive(std::nullopt);
    expect_told(5, "the start after the second kill");
    // The user deletes m1 (the first row) into the trash, and starts the mode.
    m.p.h.click_row("MAINFORM", "LIST3", 0);
    for (int i = 0; i < 3; ++i) m.p.h.boxes().answer_next(pf::MsgAnswer::Yes);
    pf::event_queue().post("BUTTON11_ON");
    m.p.h.settle();
    m.p.h.boxes().clear();
    ASSERT_EQ(files::list_folder_files("JUSINBOX").size(), 4u);
    ASSERT_TRUE(m.p.h.restart());
    expect_told(4, "the start after the delete");
    m.p.start_mode();
    m.p.run_seconds(5);
    expect_told(4, "the check after the delete");
    m.p.run_seconds(30);
    expect_told(4, "the hint's time");
    EXPECT_TRUE(m.forwards().empty());
    m.p.restore_window();
    ASSERT_TRUE(m.p.h.restart());
    EXPECT_EQ(status_line().text.find("受信の記録"_sj), std::string::npos) << status_line().text;
    m.p.start_mode();
    m.p.run_seconds(5);
    EXPECT_EQ(status_line().text.rfind("新着メールはありませんでした。"_sj, 0), 0u) << status_line().text;
    EXPECT_FALSE(m.p.h.exists("SYSTEM_F\\TALVENOR.txt"));
}

// A check that cannot write down its mails (the disk full at the log) says so after each check
// while it cannot, also at the hint's time; the check that writes them down forwards them, and then
// nothing more is told.
TEST(StandingNotices, MailThatWaitsIsToldUntilItIsForwarded) {
    Mode m;
    const std::string said = "ディスクの空き容量が足りないため、受信したメール3通を転送できません。 *** "_sj;
    {
        FileFaults faults;
        faults.refuse(files::FileChange::Write, "TALVENOR.txt", ENOSPC);
        m.p.start_mode();
        for (int seconds : {5, 30, 60}) {
            m.p.run_seconds(seconds);
            EXPECT_EQ(status_line().text.rfind(said, 0), 0u) << seconds << " s: " << status_line().text;
        }
    }
    m.p.run_seconds(60);
    EXPECT_EQ(m.forwards(), (std::vector<std::string>{"SUBJECT:<転>m1"_sj, "SUBJECT:<転>m2"_sj, "SUBJECT:<転>m3"_sj}));
    EXPECT_EQ(status_line().text.find(said), std::string::npos) << status_line().text;
}

// The program's disk fills during a check, right before its k-th file change, for every k: the line
// after that check and after every later one while the disk is full names the disk, also at the
// hint's time, whatever the receive and the sends met (no script's error, no mail kept nowhere, no
// hint). Once there is room every mail goes once, every sender is answered once, and the disk is
// named no more.
TEST(StandingNotices, AFullDiskIsNamedAfterEveryCheck) {
    for (int k = 1;; ++k) {
        SCOPED_TRACE("the disk fills before change " + std::to_string(k));
        AnsweringProgram p;
        std::filesystem::path aside = p.h.folder.parent_path() / (p.h.folder.filename().string() + "-aside");
        std::filesystem::copy(p.h.folder, aside, std::filesystem::copy_options::recursive);
        SmallDisk disk(p.h.folder, 2u << 20);
        if (!disk.mounted()) GTEST_SKIP() << disk.why();
        std::filesystem::copy(aside, p.h.folder, std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(aside);
        p.receives = {{AnsweringProgram::mail("s1@example.jp", "m1"), AnsweringProgram::mail("s2@example.jp", "m2")}};
        int changes = 0;
        files::watch_file_changes([&](files::FileChange, const std::filesystem::path&) {
            if (++changes == k) disk.fill_leaving(0);
            return 0;
        });
        p.start_mode();
        p.run_seconds(5);
        files::watch_file_changes({});
        if (changes < k) break;
        for (int seconds : {0, 30, 60}) {
            p.run_seconds(seconds);
            EXPECT_EQ(status_line().text.rfind("ディスクの空き容量が足り"_sj, 0), 0u) << seconds << " s: " << status_line().text;
        }
        disk.free_space();
        p.run_seconds(60);
        std::map<std::string, int> forwards, replies;
        for (const auto& r : p.requests_with("SUBJECT:<転>"_sj)) ++forwards[files::split_lines(r)[2]];
        for (const auto& r : p.requests_with("SUBJECT:<返>"_sj)) ++replies[files::split_lines(r)[0]];
        EXPECT_EQ(forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 1}, {"SUBJECT:<転>m2"_sj, 1}}));
        EXPECT_EQ(replies, (std::map<std::string, int>{{"TO:s1@example.jp", 1}, {"TO:s2@example.jp", 1}}));
        EXPECT_EQ(status_line().text.find("ディスク"_sj), std::string::npos) << status_line().text;
        ASSERT_LT(k, 200);
    }
}

// A mail the mode could not read whose notice a kill took off the screen before its user saw it
// (a shutdown while the user is away) is told again at the next run's first check; once the user
// has stopped the mode after it, it is told no more, though the mail stays in the box.
TEST(StandingNotices, AMailNotReadIsToldAgainAfterAKillUntilTheUserHasSeenIt) {
    Mode m;
    m.unreadable = "20261210_090002.eml";
    const std::string said = "受信したメール1通を読み取れないため、転送していません。"_sj + kSeeTheBox;
    m.p.start_mode();
    m.p.run_seconds(5);
    EXPECT_EQ(status_line().text.rfind(said, 0), 0u) << status_line().text;
    ASSERT_TRUE(m.p.h.restart());
    EXPECT_NE(status_line().text.rfind(said, 0), 0u) << status_line().text;
    m.p.start_mode();
    m.p.run_seconds(5);
    EXPECT_EQ(status_line().text.rfind(said, 0), 0u) << status_line().text;
    m.p.restore_window();
    m.p.start_mode();
    m.p.run_seconds(65);
    EXPECT_EQ(status_line().text.rfind("新着メールはありませんでした。"_sj, 0), 0u) << status_line().text;
    EXPECT_EQ(files::list_folder_files("JUSINBOX").size(), 3u);
}

// Whatever stands together, with the longest causes and four-digit counts, the line reads whole in
// the panel: drawn from 25 to at most its frame at 1008, at 7 pixels a byte, or at 6 where it is long,
// or at 5 where it is longer still.
TEST(StandingNotices, EveryLineReadsWholeOnThePanel) {
    Harness h;
    std::vector<transfer::CheckNotice> checks{{}};
    for (auto file : {answering::CheckFile::Log, answering::CheckFile::ReceiveNote, answering::CheckFile::Folder,
                      answering::CheckFile::AnyFile, answering::CheckFile::SendNotKnown}) {
        // No reason known, a full disk, a failing one, a read-only one, one not permitted.
        for (int error : {0, ENOSPC, EIO, EROFS, EACCES}) {
            checks.push_back(answering::not_written_notice(file, error, 0));
            checks.push_back(answering::not_written_notice(file, error, 9999));
            checks.push_back(answering::forwards_wait_notice(file, error, 9999));
            checks.push_back(answering::forwards_wait_notice(file, error, 0, 9999));
            checks.push_back(answering::forwards_wait_notice(file, error, 9999, 9999));
            checks.push_back(answering::received_wait_notice(file, error));
        }
    }
    for (int error : {ENOSPC, EIO, EROFS, EACCES}) checks.push_back(answering::disk_fault_notice(error));
    // Replies whose send told nothing, each named by the longest address the note keeps, on an earlier
    // day, not written down; the notes of them and of the mended forwards that did not read.
    const std::vector<transfer::UnknownReply> unnamed(9999);
    const std::vector<transfer::UnknownReply> named(3, {"20261209", std::string(250, 'a') + "@x.jp"});
    const std::string fault = "読み取りが許可されていません"_sj;
    // Replies not sent for a reply text of the longest name that cannot be read, one to the longest
    // address, then many more; alone, their sentence stands whole.
    std::vector<transfer::SkippedReply> skipped(9999, {"", std::string(90, 'r') + ".txt", fault});
    skipped.front().to = std::string(250, 'a') + "@x.jp";
    for (std::size_t count : {std::size_t{1}, skipped.size()}) {
        transfer::AnsweringNotices alone;
        alone.replies_skipped.assign(skipped.begin(), skipped.begin() + static_cast<std::ptrdiff_t>(count));
        std::string line = transfer::status_text(transfer::answering_notice_text(alone));
        EXPECT_LE(25 + static_cast<int>(line.size()) * transfer::status_points(line) / 2, 1008) << to_utf8(line);
    }
    // No note; a damaged one; one with its count; an older version's, told by the log.
    // With replies whose send told nothing, forwards kept among the unsent after it, and the rest, or not.
    for (int note = 0; note < 4; ++note) {
        for (std::size_t unreadable : {0, 9999}) {
            for (int unknown = 0; unknown < 4; ++unknown) {
                for (const auto& check : checks) {
                    transfer::AnsweringNotices n{note == 1 || note == 2,
                                                 note == 2 ? std::optional<std::size_t>(9999) : std::nullopt,
                                                 note == 3 ? std::size_t{9999} : 0, unreadable, check};
                    if (unknown & 1) {
                        n.replies_unknown = unnamed;
                        n.forwards_kept = n.mended_kept = n.resent_kept = n.forwards_unsure = 9999;
                        n.forwards_unsure_not_kept = 9999;
                        // Sends that did not go, beside those of the last check that went.
                        n.forwards_not_sent = n.replies_not_sent = n.forwards_went = n.replies_went = 9999;
                    }
                    if (unknown & 2) {
                        n.replies_unknown.insert(n.replies_unknown.begin(), named.begin(), named.end());
                        n.replies_not_noted = true;
                        n.replies_note_fault = n.mended_note_fault = fault;
                        n.replies_skipped = skipped;
                    }
                    std::string text = transfer::answering_notice_text(n);
                    std::string line = transfer::status_text(text);
                    int points = transfer::status_points(line);
                    EXPECT_LE(25 + static_cast<int>(line.size()) * points / 2, 1008) << to_utf8(line);
                    EXPECT_EQ(text.empty(), note == 0 && unreadable == 0 && unknown == 0 && check.whole.empty());
                }
            }
        }
    }
}

}  // namespace
}  // namespace tv::test
