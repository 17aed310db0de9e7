// A mail the check cannot read is not forwarded, and the check says so: on the status line after
// every later check, and by its record, which stays in the answering log until the mail leaves the
// receive box. A parse that gives nothing though the disk has room (it crashes, hangs, or cannot
// write its result) is tried at three checks, the receive's the first, not at every check for ever;
// one that gives nothing for want of room, or whose reading the disk refused, waits for it.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <optional>

#include "answering_program.h"
#include "common/answering_log.h"
#include "common/exchange_files.h"
#include "common/atomic_temp_names.h"
#include "common/file_changes.h"
#include "common/sjis.h"
#include "harness/small_disk.h"
#include "platform/events.h"

namespace tv::test {
namespace {

using namespace tv::literals;

const std::string kLog = "SYSTEM_F\\TALVENOR.txt";
const std::string kM2 = "20261210_090002.eml";

std::vector<std::string> subjects(const std::vector<std::string>& requests) {
    std::vector<std::string> out;
    for (const auto& r : requests) out.push_back(files::split_lines(r)[2]);
    return out;
}

TEST(UnreadableMail, IsSaidAndNotTriedAtEveryCheck) {
    enum class Parse { GivesNothing, ReadsUnreadable };
    struct Case {
        const char* name;
        Parse parse;       // what the parse makes of m2
        bool room;         // the receive box's disk has room for a result
        int checks;        // checks run after the one that received
        int said_from;     // the check (1: the one that received) from which the status line says m2
                           // was not forwarded, and its record says so; 0: never
        int m2_parses;     // how often m2 was parsed in all
    };
    const std::vector<Case> cases{
        {"a parse that gives nothing, with room", Parse::GivesNothing, true, 5, 3, 3},
        {"a parse that gives nothing, the disk without room", Parse::GivesNothing, false, 5, 0, 6},
        {"a mail the parse reads as unreadable", Parse::ReadsUnreadable, true, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringProgram p;
        // A disk of 512 KiB never has room for a result: the check keeps the mail waiting for room.
        std::optional<SmallDisk> disk;
        if (!c.room) {
            disk.emplace(p.h.folder / "JUSINBOX", 512 * 1024);
            if (!disk->mounted()) {
                std::cout << "skipped: " << disk->why() << "\n";
                continue;
            }
        }
        p.receives = {{AnsweringProgram::mail("s1@example.jp", "m1"), AnsweringProgram::mail("s2@example.jp", "m2")}};
        int m2_parses = 0;
        p.h.scripts().on("sam046.wsf", [&] {
            std::string request = files::read_first_line("SYSTEM_F\\CHECK.txt");
            std::vector<std::string> lines = *files::read_lines(request);
            if (request.ends_with(kM2)) {
                ++m2_parses;
                if (c.parse == Parse::GivesNothing) return;
                lines = AnsweringProgram::mail(exchange::kUnreadableMail, exchange::kUnreadableMail);
            }
            lines.emplace_back(exchange::kEndLine);
            p.h.write_lines("SYSTEM_F\\YOMITORI.txt", lines);
        });
        p.start_mode();
        p.run_seconds(5);
        std::vector<std::string> statuses{Harness::last_status_text()};
        for (int i = 0; i < c.checks; ++i) {
            p.run_seconds(60);
            statuses.push_back(Harness::last_status_text());
        }
        EXPECT_EQ(subjects(p.requests), (std::vector<std::string>{"SUBJECT:<転>m1"_sj, "SUBJECT:<返>Ｒｅ：m1"_sj}));
        EXPECT_EQ(m2_parses, c.m2_parses);
        const std::string said = "受信したメール1通を読み取れないため、転送していません。受信ボックスで確認して下さい。 *** "_sj;
        // Until then the line tells the mail as not read yet, not what the last send said.
        const std::string waits = "受信したメール1通はまだ読み取れていないため、転送していません。"_sj;
        for (std::size_t i = 0; i < statuses.size(); ++i) {
            bool says = c.said_from > 0 && static_cast<int>(i) + 1 >= c.said_from;
            EXPECT_EQ(statuses[i].rfind(said, 0) == 0, says) << "check " << i + 1 << ": " << statuses[i];
            EXPECT_EQ(statuses[i].rfind(waits, 0) == 0, !says && c.parse == Parse::GivesNothing)
                << "check " << i + 1 << ": " << statuses[i];
        }
        auto records = read_answering_log();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0][kLogMailName], kM2);
        EXPECT_EQ(has_mark(records[0][kLogSteps], kStepUnreadable), c.said_from > 0);
        if (c.said_from == 0) continue;

        // The user deletes the mail: its record goes with it, and with it the log.
        p.restore_window();
        p.h.click_row("MAINFORM", "LIST3", 1);
        p.h.boxes().answer_next(platform::MsgAnswer::Yes);
        platform::event_queue().post("BUTTON11_ON");
        p.h.settle();
        ASSERT_EQ(files::list_folder_files("JUSINBOX").size(), 1u);
        p.start_mode();
        p.run_seconds(5);
        EXPECT_FALSE(p.h.exists(kLog));
        EXPECT_EQ(p.requests.size(), 2u);
    }
}

// The mail component cannot put down the check's readings (the disk is full, refuses the file, fails
// it, or the folder refuses it as not permitted) for three checks, and says so. Nothing is wrong with
// the mails: none is set aside, every check's line names the disk, the third says where the mails
// are (such a disk may never let them be read), and the first check whose disk lets them be read
// forwards and answers them; later checks receive and forward as ever.
TEST(UnreadableMail, AMailWhoseReadingTheDiskRefusedWaitsForTheDisk) {
    struct Case {
        int error;
        std::string cause;
    };
    const std::vector<Case> cases{
        {ENOSPC, "ディスクの空き容量が足りないため、"_sj},
        {EDQUOT, "ディスクの空き容量が足りないため、"_sj},
        {EIO, "ディスクの読み書きに失敗したため、"_sj},
        {EROFS, "ファイルが読み取り専用のため、"_sj},
        {EACCES, "ファイルに書き込めないため、"_sj},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        AnsweringProgram p;
        p.receives = {{AnsweringProgram::mail("s1@example.jp", "m1"), AnsweringProgram::mail("s2@example.jp", "m2")},
                      {AnsweringProgram::mail("s3@example.jp", "m3")},
                      {},
                      {AnsweringProgram::mail("s4@example.jp", "m4")}};
        bool disk_refuses = true;
        int m2_parses = 0;
        p.h.scripts().on("sam046.wsf", [&] {
            std::string request = files::read_first_line("SYSTEM_F\\CHECK.txt");
            m2_parses += request.ends_with(kM2);
            p.h.scripts().report("sam046.wsf", disk_refuses ? std::vector<std::string>{"failed " + std::to_string(c.error)}
                                                            : std::vector<std::string>{"done"});
            if (disk_refuses) return;
            std::vector<std::string> lines = *files::read_lines(request);
            lines.emplace_back(exchange::kEndLine);
            p.h.write_lines("SYSTEM_F\\YOMITORI.txt", lines);
        });
        p.start_mode();
        p.run_seconds(5);
        std::vector<std::string> statuses{Harness::last_status_text()};
        for (int i = 0; i < 2; ++i) {
            p.run_seconds(60);
            statuses.push_back(Harness::last_status_text());
        }
        EXPECT_TRUE(p.requests.empty());
        for (std::size_t i = 0; i < statuses.size(); ++i) {
            std::string waits = c.cause + "受信したメール"_sj + (i == 0 ? "2" : "3") + "通を"_sj +
                                (i < 2 ? "読み取れず、転送していません。次のチェックで読み取ります。 *** "_sj
                                       : "3回続けて読み取れず、転送していません。受信ボックスで確認して下さい。"
                                         "読み取れ次第、転送します。 *** "_sj);
            EXPECT_EQ(statuses[i].rfind(waits, 0), 0u) << "check " << i + 1 << ": " << to_utf8(statuses[i]);
        }
        disk_refuses = false;
        p.run_seconds(60);
        p.run_seconds(60);
        std::vector<std::string> sent;
        for (const char* m : {"m1", "m2", "m3", "m4"}) {
            sent.push_back("SUBJECT:<転>"_sj + m);
            sent.push_back("SUBJECT:<返>Ｒｅ："_sj + m);
        }
        EXPECT_EQ(subjects(p.requests), sent);
        EXPECT_EQ(m2_parses, 4);
        EXPECT_FALSE(p.h.exists(kLog));
        // The mails read late are listed as what they are, not by their file names, in the list and
        // its cache, the answering mark kept.
        std::vector<std::string> rows = p.h.rows("MAINFORM", "LIST3");
        std::optional<std::vector<std::string>> cached = files::read_lines("SYSTEM_F\\F_JU.txt");
        ASSERT_TRUE(cached);
        ASSERT_EQ(rows.size(), 4u);
        ASSERT_EQ(cached->size(), 4u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            std::string subject = "<樽>m"_sj + std::to_string(i + 1);
            EXPECT_NE(rows[i].find(subject), std::string::npos) << to_utf8(rows[i]);
            EXPECT_NE(rows[i].find("s" + std::to_string(i + 1) + "@example.jp"), std::string::npos) << to_utf8(rows[i]);
            EXPECT_EQ((*cached)[i].substr(0, rows[i].size()), rows[i]);
        }
    }
}

// The parse helper of m2 ends in the middle of its parse (killed from outside, or m2 itself ends
// it), before it wrote the result or after it put the result in place. Once: a fresh helper parses
// m2 again, and the check goes as if nothing had happened: the same file changes in the same order,
// the same pauses, m2 forwarded and answered once, one row and one record of it. Twice: m2 is set
// aside as unreadable and told, and no later check asks for it again; so also where the helper that
// writes its unreadable result ends once too.
TEST(UnreadableMail, AMailThatEndsItsParseHelperIsParsedAgainOnce) {
    struct Run {
        std::vector<std::string> changes;  // the program's file changes, in order
        std::vector<int> pauses;
        std::vector<std::string> sent;
        std::vector<std::string> statuses;  // after the check that received, and after the next
        std::vector<std::string> rows;
        std::string m2_record;
        int m2_parses = 0;
        int helper_ends = 0;
        bool m2_unreadable = false;
    };
    // `ends`: how often m2's helper ends; `written`: whether it ends after its result is in place;
    // `writer_ends`: how often the helper asked for its unreadable result ends.
    auto run = [](int ends, bool written, int writer_ends = 0) {
        Run r;
        AnsweringProgram p;
        p.h.scripts().on_unreadable([&] {
            if (writer_ends-- > 0) return p.h.scripts().end_helper();
            p.h.write_unreadable_result();
        });
        p.receives = {{AnsweringProgram::mail("s1@example.jp", "m1"), AnsweringProgram::mail("s2@example.jp", "m2"),
                       AnsweringProgram::mail("s3@example.jp", "m3")}};
        p.h.scripts().on("sam046.wsf", [&] {
            std::string request = files::read_first_line("SYSTEM_F\\CHECK.txt");
            std::vector<std::string> lines = *files::read_lines(request);
            lines.emplace_back(exchange::kEndLine);
            bool ending = request.ends_with(kM2) && r.m2_parses++ < ends;
            if (!ending || written) p.h.write_lines("SYSTEM_F\\YOMITORI.txt", lines);
            if (ending) p.h.scripts().end_helper();
        });
        const std::filesystem::path root = p.h.folder;
        files::watch_file_changes([&](files::FileChange change, const std::filesystem::path& disk) {
            std::string name = disk.filename().string();
            if (files::is_atomic_temp_name(name)) name = "(temporary)";
            r.changes.push_back(std::to_string(static_cast<int>(change)) + " " +
                                disk.parent_path().lexically_relative(root).string() + "/" + name);
            return 0;
        });
        p.h.clock().reset_pauses();
        p.start_mode();
        p.run_seconds(5);
        r.statuses.push_back(Harness::last_status_text());
        r.pauses = p.h.clock().pauses();
        files::watch_file_changes({});
        p.run_seconds(60);
        r.statuses.push_back(Harness::last_status_text());
        r.sent = subjects(p.requests);
        r.rows = p.h.rows("MAINFORM", "LIST3");
        r.m2_record = p.h.read("SYSTEM_F\\F_D_F\\" + kM2.substr(0, kM2.size() - 4) + ".dxd");
        r.helper_ends = p.h.scripts().helper_ends();
        auto records = read_answering_log();
        r.m2_unreadable = records.size() == 1 && records[0][kLogMailName] == kM2 &&
                          has_mark(records[0][kLogSteps], kStepUnreadable);
        return r;
    };
    const Run plain = run(0, false);
    std::vector<std::string> all_sent;
    for (const char* m : {"m1", "m2", "m3"}) {
        all_sent.push_back("SUBJECT:<転>"_sj + m);
        all_sent.push_back("SUBJECT:<返>Ｒｅ："_sj + m);
    }
    ASSERT_EQ(plain.sent, all_sent);
    ASSERT_EQ(plain.rows.size(), 3u);
    ASSERT_NE(plain.m2_record.find("m2"), std::string::npos);
    for (bool written : {false, true}) {
        SCOPED_TRACE(written ? "ended after its result was in place" : "ended before it wrote");
        const Run once = run(1, written);
        EXPECT_EQ(once.m2_parses, 2);
        EXPECT_EQ(once.helper_ends, 1);
        EXPECT_EQ(once.changes, plain.changes);
        EXPECT_EQ(once.pauses, plain.pauses);
        EXPECT_EQ(once.sent, plain.sent);
        EXPECT_EQ(once.statuses, plain.statuses);
        EXPECT_EQ(once.rows, plain.rows);
        EXPECT_EQ(once.m2_record, plain.m2_record);
        EXPECT_FALSE(once.m2_unreadable);

        for (int writer_ends : {0, 1}) {
            SCOPED_TRACE(writer_ends);
            const Run twice = run(2, written, writer_ends);
            EXPECT_EQ(twice.m2_parses, 2);  // and never again: the helper writes its unreadable result
            EXPECT_EQ(twice.helper_ends, 2 + writer_ends);
            EXPECT_EQ(twice.sent, (std::vector<std::string>{"SUBJECT:<転>m1"_sj, "SUBJECT:<返>Ｒｅ：m1"_sj,
                                                            "SUBJECT:<転>m3"_sj, "SUBJECT:<返>Ｒｅ：m3"_sj}));
            EXPECT_TRUE(twice.m2_unreadable);
            const std::string said = "受信したメール1通を読み取れないため、転送していません。受信ボックスで確認して下さい。 *** "_sj;
            for (const std::string& status : twice.statuses) EXPECT_EQ(status.rfind(said, 0), 0u) << to_utf8(status);
            ASSERT_EQ(twice.rows.size(), 3u);
            EXPECT_NE(twice.rows[1].find(exchange::kUnreadableMail), std::string::npos) << to_utf8(twice.rows[1]);
        }
    }
}

}  // namespace
}  // namespace tv::test
