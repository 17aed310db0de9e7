// Each note of the program whose reads the disk fails (EIO) is told with that reason where the user
// is; the program goes on, and nothing is sent that the note could have said went.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>

#include "answering_program.h"
#include "common/sjis.h"
#include "harness/file_faults.h"
#include "harness/preloaded_faults.h"

namespace tv::test {
namespace {

using namespace tv::literals;

const std::string kKept = "SYSTEM_F\\BADSOU\\20261209085001_DEL_SOUSIN.txt";
const std::string kKeptForward = "TO:old@example.jp\r\nFROM:Taro <taro@example.jp>\r\nSUBJECT:<転>lunch\r\n"
                                 "<日時>\r\n2026/12/09 08:50:00\r\n<本文>\r\nhello\r\nFILE:\r\nMAIL_END\r\n"_sj;

TEST(UnreadableNotes, EachIsToldWithItsReasonAndNothingGoesTwice) {
    struct Case {
        const char* note;                             // in SYSTEM_F
        std::map<std::string, std::string> files;     // besides it
        std::string said;                             // in a box of the mode's start, or on the status line
        std::map<std::string, int> forwards;
    };
    const std::vector<Case> cases{
        // The note says the kept forward went (its copy stayed): it goes no more, though the mended
        // address it was kept for is noted.
        {"SENT_UNSENT.txt",
         {{kKept, kKeptForward}, {"SYSTEM_F\\MENDED_FORWARD.txt", "old@example.jp\r\n"}},
         "未送信メールの送信済みの記録（SYSTEM_F\\SENT_UNSENT.txt）を\r\n読み取れませんでした（ディスクの入出力エラー）。"_sj,
         {{"SUBJECT:<転>m1"_sj, 1}}},
        {"MENDED_FORWARD.txt",
         {{kKept, kKeptForward}},
         "転送先アドレスを直した転送の記録（SYSTEM_F\\MENDED_FORWARD.txt）を\r\n読み取れませんでした（ディスクの入出力エラー）。"_sj,
         {{"SUBJECT:<転>m1"_sj, 1}}},
        {"HENSIN_FUMEI.txt",
         {},
         "結果の分からない返信の記録（SYSTEM_F\\HENSIN_FUMEI.txt）を読み取れないため（ディスクの入出力エラー）、"_sj,
         {{"SUBJECT:<転>m1"_sj, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        SettingsFields settings = AnsweringProgram::settings();
        settings[kReplyStopped] = "1";
        std::map<std::string, std::string> files = c.files;
        files[std::string("SYSTEM_F\\") + c.note] = c.note == std::string("SENT_UNSENT.txt") ? "20261209085001_DEL_SOUSIN.txt\r\n"
                                                                                              : "x\r\n";
        // The disk keeps the copy of the kept forward, as it kept the one the note says went.
        FileFaults kept;
        kept.refuse(files::FileChange::Remove, "20261209085001_DEL_SOUSIN.txt", EACCES);
        AnsweringProgram p(settings, files);
        PreloadedFaults faults(p.h.folder / "SYSTEM_F" / c.note, EIO);
        faults.fail_reads();
        ASSERT_TRUE(p.h.restart());
        std::string seen = Harness::last_status_text();
        for (const auto& box : p.h.boxes().shown()) seen += box.text;
        p.h.boxes().clear();
        p.receives = {{AnsweringProgram::mail("hanako@example.jp", "m1")}};
        p.start_mode();
        for (const auto& box : p.h.boxes().shown()) seen += box.text;
        p.run_seconds(5);
        p.run_seconds(60);
        ASSERT_FALSE(p.h.program_ended());
        EXPECT_NE(seen.find(c.said), std::string::npos) << to_utf8(seen);
        EXPECT_EQ(p.sends().forwards, c.forwards);
        EXPECT_TRUE(p.mode_waiting());
    }
}

// Where the note of sent copies cannot be read (and has no twin), the kept forward of a mended address
// may be a copy that went: it waits, and so does its mended address in its note, so that the forward
// goes once the note reads again.
TEST(UnreadableNotes, AMendedForwardWaitsWhileTheNoteOfSentCopiesCannotBeRead) {
    SettingsFields settings = AnsweringProgram::settings();
    settings[kReplyStopped] = "1";
    AnsweringProgram p(settings, {{kKept, kKeptForward}, {"SYSTEM_F\\MENDED_FORWARD.txt", "old@example.jp\r\n"}});
    // Put down after the first start, which would have taken away a note of copies no longer there.
    p.h.write("SYSTEM_F\\SENT_UNSENT.txt", "20261201000000_DEL_SOUSIN.txt\r\n");
    {
        PreloadedFaults faults(p.h.folder / "SYSTEM_F" / "SENT_UNSENT.txt", EIO);
        faults.fail_reads();
        ASSERT_TRUE(p.h.restart());
        p.start_mode();
        p.run_seconds(5);
        p.run_seconds(60);
    }
    EXPECT_TRUE(p.sends().forwards.empty());
    EXPECT_EQ(p.h.read("SYSTEM_F\\MENDED_FORWARD.txt"), "old@example.jp\r\n");
    p.run_seconds(60);
    EXPECT_EQ(p.sends().forwards, (std::map<std::string, int>{{"SUBJECT:<転>lunch"_sj, 1}}));
    EXPECT_FALSE(p.h.exists("SYSTEM_F\\MENDED_FORWARD.txt"));
    EXPECT_FALSE(p.h.exists(kKept));
}

// A read that fails once writes nothing back: the note is read again once the disk reads, and holds
// what it held. The kept forward of a mended address then goes; the copy of a mail that went is
// known as such, and a mail kept unsent and never sent is not asked about; the replies of unknown fate
// of the run go after those the note held, and the next start tells them all.
TEST(UnreadableNotes, ANoteReadAgainAfterAFailedReadHoldsWhatItHeld) {
    const std::string kDraft = "SYSTEM_F\\BADSOU\\20261209090000_DEL_SOUSIN.txt";
    SettingsFields settings = AnsweringProgram::settings();
    settings[kReplyStopped] = "1";
    {
        SCOPED_TRACE("MENDED_FORWARD.txt");
        AnsweringProgram p(settings, {{kKept, kKeptForward}, {"SYSTEM_F\\MENDED_FORWARD.txt", "old@example.jp\r\n"}});
        {
            PreloadedFaults faults(p.h.folder / "SYSTEM_F" / "MENDED_FORWARD.txt", EIO);
            faults.fail_reads();
            ASSERT_TRUE(p.h.restart());
            p.start_mode();
        }
        EXPECT_EQ(p.h.read("SYSTEM_F\\MENDED_FORWARD.txt"), "old@example.jp\r\n");
        p.run_seconds(5);
        p.run_seconds(60);
        EXPECT_EQ(p.sends().forwards, (std::map<std::string, int>{{"SUBJECT:<転>lunch"_sj, 1}}));
        EXPECT_FALSE(p.h.exists("SYSTEM_F\\MENDED_FORWARD.txt"));
    }
    {
        SCOPED_TRACE("SENT_UNSENT.txt");
        FileFaults kept;
        kept.refuse(files::FileChange::Remove, "20261209085001_DEL_SOUSIN.txt", EACCES);
        AnsweringProgram p(settings, {{kKept, kKeptForward},
                                      {kDraft, "TO:jiro@example.jp\r\nFROM:Taro<taro@example.jp>\r\nSUBJECT:draft\r\nbody\r\nFILE:\r\nMAIL_END\r\n"},
                                      {"SYSTEM_F\\SENT_UNSENT.txt", "20261209085001_DEL_SOUSIN.txt\r\n"}});
        {
            PreloadedFaults faults(p.h.folder / "SYSTEM_F" / "SENT_UNSENT.txt", EIO);
            faults.fail_reads();
            ASSERT_TRUE(p.h.restart());
        }
        EXPECT_EQ(p.h.read("SYSTEM_F\\SENT_UNSENT.txt"), "20261209085001_DEL_SOUSIN.txt\r\n");
        p.h.boxes().clear();
        p.h.click("MAINFORM", "BUTTON72");
        std::vector<std::string> subjects;
        for (const auto& row : p.h.rows("FORM10", "LIST30")) subjects.push_back(trim(row.substr(54)));
        EXPECT_EQ(subjects, (std::vector<std::string>{"【送信済み】<転>lunch"_sj, "draft"}));
        EXPECT_TRUE(p.h.boxes().shown().empty());
    }
    {
        SCOPED_TRACE("HENSIN_FUMEI.txt");
        const std::string held = "20261209 r9@example.jp\r\n";
        AnsweringProgram p(AnsweringProgram::settings(), {{"SYSTEM_F\\HENSIN_FUMEI.txt", held}});
        p.receives = {{AnsweringProgram::mail("hanako@example.jp", "m1")}};
        // The reply's send tells nothing; the forward goes.
        // The note cannot be read while the send runs: how much it holds then.
        std::uintmax_t noted_at_send = 0;
        p.h.scripts().on("sam042.wsf", [&] {
            p.requests.push_back(p.h.read("SYSTEM_F\\DEL_SOUSIN.txt"));
            if (p.requests.back().starts_with("TO:hanako@example.jp")) {
                noted_at_send = std::filesystem::file_size(p.h.folder / "SYSTEM_F" / "HENSIN_FUMEI.txt");
            } else {
                p.h.write("SYSTEM_F\\T_OUT_DONE.txt", "DONE\r\n");
            }
        });
        {
            PreloadedFaults faults(p.h.folder / "SYSTEM_F" / "HENSIN_FUMEI.txt", EIO);
            faults.fail_reads();
            ASSERT_TRUE(p.h.restart());
            p.start_mode();
            p.run_seconds(5);
        }
        ASSERT_EQ(p.sends().replies, (std::map<std::string, int>{{"TO:hanako@example.jp", 1}}));
        // Going while its send ran, then of unknown fate: after what the note held, once (a DEL alone
        // ends the last line the addition could not see, and reads as nothing).
        const std::string added = held + "\x7F\r\n20261210 hanako@example.jp\r\n";
        EXPECT_EQ(noted_at_send, added.size());
        EXPECT_EQ(p.h.read("SYSTEM_F\\HENSIN_FUMEI.txt"), added);
        ASSERT_TRUE(p.h.restart());
        EXPECT_EQ(Harness::last_status_text().rfind("送信の結果が分からなかったため、r9@example.jp、hanako@example.jpへの返信は"
                                                    "届いていないことがあります。"_sj, 0), 0u)
            << to_utf8(Harness::last_status_text());
    }
}

}  // namespace
}  // namespace tv::test
