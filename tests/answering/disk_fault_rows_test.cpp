// The answering check on a disk that refuses or fails its writes and reads as a real one does, the
// program's own calls as well as the mail component's (harness/preloaded_faults.h): each row runs
// with a full disk and with a failing one, and each guards against one way of losing or repeating
// mail that no test of a refused change alone can show.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>

#include "answering_program.h"
#include "common/sjis.h"
#include "harness/preloaded_faults.h"

namespace tv::test {
namespace {

using namespace tv::literals;

std::string errno_name(int error) { return error == ENOSPC ? "ENOSPC" : "EIO"; }

std::string cause_of(int error) {
    return error == ENOSPC ? "ディスクの空き容量が足りないため、"_sj : "ディスクの読み書きに失敗したため、"_sj;
}

const std::string kReplyLog = "SYSTEM_F\\TODAY_HENSIN\\20261210_TODAY_HENSIN.txt";

// A forward the server refused, which the unsent store then cannot take: it is not written down as
// done. The line says it waits, and the next check with room forwards it.
TEST(DiskFaults, AForwardNeitherSentNorKeptIsForwardedAtTheNextCheck) {
    for (int error : {ENOSPC, EIO}) {
        SCOPED_TRACE(errno_name(error));
        SettingsFields fields = AnsweringProgram::settings();
        fields[kReplyStopped] = "1";
        AnsweringProgram p(fields);
        p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}};
        int went = 0;
        p.h.scripts().on("sam042.wsf", [&] {
            p.requests.push_back(p.h.read("SYSTEM_F\\DEL_SOUSIN.txt"));
            went += p.send_result == "DONE";
            p.h.write("SYSTEM_F\\T_OUT_DONE.txt", p.send_result + "\r\n");
        });
        p.send_result = "ERRORCANT CONNECT SERVER";
        {
            PreloadedFaults faults(p.h.folder / "SYSTEM_F" / "BADSOU", error);
            faults.fail_writes();
            p.start_mode();
            p.run_seconds(5);
        }
        EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
        p.run_seconds(50);
        const std::string waits = cause_of(error) + "受信したメール1通は次のチェックで転送します。 *** "_sj;
        EXPECT_EQ(Harness::last_status_text().rfind(waits, 0), 0u) << Harness::last_status_text();
        p.send_result = "DONE";
        p.run_seconds(60);
        EXPECT_EQ(went, 1);
        EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
        EXPECT_FALSE(p.h.exists("SYSTEM_F\\TALVENOR.txt"));
    }
}

// Each write of the answering log and of the day's reply log fails once, half written as a write
// that fills a disk is: a step the log could not take is kept by the run, so a retry in the same
// check forwards nothing again; a reply line cut short is taken back, so its sender is answered at
// the next check. Every mail is forwarded once, every sender answered once.
TEST(DiskFaults, EachWriteOfTheLogsFailingOnceLosesAndRepeatsNothing) {
    for (const char* file : {"TALVENOR.txt", "20261210_TODAY_HENSIN.txt"}) {
        for (int error : {ENOSPC, EIO}) {
            for (int n = 1;; ++n) {
                SCOPED_TRACE(std::string(file) + " write " + std::to_string(n) + ", " + errno_name(error));
                AnsweringProgram p;
                p.receives = {{AnsweringProgram::mail("a@example.jp", "m1"), AnsweringProgram::mail("b@example.jp", "m2"),
                               AnsweringProgram::mail("a@example.jp", "m3")}};
                bool came = false;
                {
                    PreloadedFaults faults(p.h.folder, error);
                    faults.fail_write(file, n);
                    p.start_mode();
                    p.run_seconds(5);
                    came = faults.came();
                }
                if (!came) break;
                p.run_seconds(60);
                AnsweringProgram::Sends s = p.sends();
                EXPECT_EQ(s.forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 1}, {"SUBJECT:<転>m2"_sj, 1},
                                                                   {"SUBJECT:<転>m3"_sj, 1}}));
                EXPECT_EQ(s.replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}, {"TO:b@example.jp", 1}}));
                EXPECT_EQ(p.h.read(kReplyLog), "a@example.jp\r\nb@example.jp\r\n");
                EXPECT_FALSE(p.h.exists("SYSTEM_F\\TALVENOR.txt"));
                ASSERT_LT(n, 40);
            }
        }
    }
}

// Each write of the receive's note fails once: the line names the note, or the disk, never the
// answering log, which took every write; every mail is forwarded once and every sender answered once.
TEST(DiskFaults, AFailedWriteOfTheReceiveNoteIsNotBlamedOnTheLog) {
    for (int error : {ENOSPC, EIO}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(".answering_receive write " + std::to_string(n) + ", " + errno_name(error));
            AnsweringProgram p;
            p.receives = {{AnsweringProgram::mail("a@example.jp", "m1"), AnsweringProgram::mail("b@example.jp", "m2")}};
            bool came = false;
            std::string line;
            {
                PreloadedFaults faults(p.h.folder, error);
                faults.fail_write(".answering_receive", n);
                p.start_mode();
                p.run_seconds(5);
                came = faults.came();
                line = Harness::last_status_text();
            }
            if (!came) {
                EXPECT_GT(n, 1);  // the check writes its note
                break;
            }
            EXPECT_EQ(line.find("TALVENOR.txt"), std::string::npos) << line;
            p.run_seconds(60);
            AnsweringProgram::Sends s = p.sends();
            EXPECT_EQ(s.forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 1}, {"SUBJECT:<転>m2"_sj, 1}}));
            EXPECT_EQ(s.replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}, {"TO:b@example.jp", 1}}));
            ASSERT_LT(n, 20);
        }
    }
}

// The receive's request (the check's first write of CHECK.txt) fails once: nothing was taken off the
// server, and the line says so rather than nothing; the next check receives and sends every mail once.
TEST(DiskFaults, AReceiveTheDiskStoppedSaysNothingWasReceived) {
    for (int error : {ENOSPC, EIO}) {
        SCOPED_TRACE(errno_name(error));
        AnsweringProgram p;
        p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}};
        {
            PreloadedFaults faults(p.h.folder, error);
            faults.fail_write("CHECK.txt", 1);
            p.start_mode();
            p.run_seconds(5);
            ASSERT_TRUE(faults.came());
        }
        EXPECT_TRUE(p.requests.empty());
        const std::string said = cause_of(error) + "受信していません。サーバーにメールがあれば、次のチェックで受信します。 *** "_sj;
        EXPECT_EQ(Harness::last_status_text().rfind(said, 0), 0u) << Harness::last_status_text();
        p.run_seconds(60);
        AnsweringProgram::Sends s = p.sends();
        EXPECT_EQ(s.forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 1}}));
        EXPECT_EQ(s.replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}}));
    }
}

// The disk fills, or fails, as the forward's step is written down: the reply's step waits, and the
// line says so. A check on that disk that finds the server empty keeps saying it, and claims no mail
// left on the server; once the disk works the sender is answered once.
TEST(DiskFaults, AReplyThatWaitsStaysToldAtACheckThatReceivesNothing) {
    for (int error : {ENOSPC, EIO}) {
        SCOPED_TRACE(errno_name(error));
        AnsweringProgram p;
        p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}};
        const std::string waits = cause_of(error) + "受信したメール1通の返信は次のチェックで処理します。 *** "_sj;
        {
            PreloadedFaults faults(p.h.folder, error);
            faults.fail_write("TALVENOR.txt", 3, true);  // the forward's step
            p.start_mode();
            p.run_seconds(5);
            ASSERT_TRUE(faults.came());
            EXPECT_EQ(Harness::last_status_text().rfind(waits, 0), 0u) << Harness::last_status_text();
            p.run_seconds(60);
            EXPECT_EQ(Harness::last_status_text().find("サーバーに残っています"_sj), std::string::npos);
            EXPECT_NE(Harness::last_status_text().find("1通の返信は次のチェックで処理します。"_sj), std::string::npos)
                << Harness::last_status_text();
        }
        p.run_seconds(60);
        AnsweringProgram::Sends s = p.sends();
        EXPECT_EQ(s.forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 1}}));
        EXPECT_EQ(s.replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}}));
        EXPECT_FALSE(p.h.exists("SYSTEM_F\\TALVENOR.txt"));
    }
}

// A check leaves its mails waiting in the answering log (the disk filled at its first forward), the
// program ends, and starts on a disk whose reads fail too: a read the disk failed is no damaged
// record, so the error trap deletes no record of the receive box. Once the disk works, every mail
// is forwarded and every sender answered, once.
TEST(DiskFaults, AStartWhoseReadsFailDeletesNoRecord) {
    for (int error : {ENOSPC, EIO}) {
        SCOPED_TRACE(errno_name(error));
        AnsweringProgram p;
        p.receives = {{AnsweringProgram::mail("a@example.jp", "m1"), AnsweringProgram::mail("b@example.jp", "m2")}};
        {
            PreloadedFaults faults(p.h.folder, error);
            faults.fail_write("DEL_SOUSIN.txt", 1, true);
            p.start_mode();
            p.run_seconds(5);
            p.restore_window();
            p.h.boxes().answer_next(platform::MsgAnswer::Yes);
            p.h.run([] { platform::input::request_close(platform::form("MAINFORM")); });
            ASSERT_TRUE(p.h.program_ended());
        }
        ASSERT_TRUE(p.requests.empty());
        ASSERT_EQ(files::list_folder_files("SYSTEM_F\\F_D_F").size(), 2u);
        {
            PreloadedFaults faults(p.h.folder, error);
            faults.fail_writes();
            faults.fail_reads();
            p.h.restart();
        }
        EXPECT_EQ(files::list_folder_files("SYSTEM_F\\F_D_F").size(), 2u);
        ASSERT_TRUE(p.h.restart());
        p.start_mode();
        p.run_seconds(5);
        AnsweringProgram::Sends s = p.sends();
        EXPECT_EQ(s.forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 1}, {"SUBJECT:<転>m2"_sj, 1}}));
        EXPECT_EQ(s.replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}, {"TO:b@example.jp", 1}}));
        EXPECT_EQ(files::list_folder_files("SYSTEM_F\\F_D_F").size(), 2u);
    }
}

// The disk fills, or fails, as a check writes down the forward that went: the run keeps the step.
// The exit on that disk asks, naming the mail that may be forwarded once more after the next start,
// besides the marks it cannot save. Kept running until the disk works, the exit asks nothing and the
// mail goes once; ended at once, it goes a second time, as the question said.
TEST(DiskFaults, TheExitNamesAForwardThatMayGoOnceMore) {
    for (int error : {ENOSPC, EIO}) {
        for (bool ends_at_once : {false, true}) {
            SCOPED_TRACE(errno_name(error) + (ends_at_once ? ", ended at once" : ", ended once the disk works"));
            SettingsFields fields = AnsweringProgram::settings();
            fields[kReplyStopped] = "1";
            AnsweringProgram p(fields);
            p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}};
            {
                PreloadedFaults faults(p.h.folder, error);
                faults.fail_write("TALVENOR.txt", 3, true);  // the forward's step
                p.start_mode();
                p.run_seconds(5);
                ASSERT_TRUE(faults.came());
                p.restore_window();
                p.h.boxes().clear();
                p.h.boxes().answer_next(ends_at_once ? platform::MsgAnswer::Yes : platform::MsgAnswer::No);
                p.h.run([] { platform::input::request_close(platform::form("MAINFORM")); });
                ASSERT_EQ(p.h.boxes().shown().size(), 1u);
                const std::string head = error == ENOSPC ? "ディスクの空き容量が足りないため、受信ボックスの未読の印と、転送したメール1通の記録を保存できません。"_sj
                                                         : "受信ボックスの未読の印と、転送したメール1通の記録を保存できません。\r\n"_sj +
                                                               "ディスクの読み書きに失敗しました（ディスクの入出力エラー）。"_sj;
                // Waiting mends no failing disk: what is on it goes first.
                const std::string advice = error == ENOSPC
                                               ? "空き容量を増やしてから終了すると、未読の印が今のまま残り、メールはもう一度は転送されません。   "_sj
                                               : "ディスクが故障しているおそれがあります。大切なメールを別のディスクにコピーし、ディスクを確かめて下さい。   "_sj;
                EXPECT_EQ(p.h.boxes().shown()[0].text,
                          head + "\r\n" + "このまま終了すると、そのメールは次に起動した後、もう一度転送されることがあります。"_sj + "\r\n" +
                              advice + "\r\n\r\n" + "このまま終了しますか？　　"_sj);
                EXPECT_EQ(p.h.program_ended(), ends_at_once);
            }
            if (!ends_at_once) {
                p.h.boxes().clear();
                p.h.run([] { platform::input::request_close(platform::form("MAINFORM")); });
                EXPECT_TRUE(p.h.boxes().shown().empty());
                ASSERT_TRUE(p.h.program_ended());
            }
            ASSERT_TRUE(p.h.restart());
            p.start_mode();
            p.run_seconds(5);
            EXPECT_EQ(p.sends().forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, ends_at_once ? 2 : 1}}));
            EXPECT_FALSE(p.h.exists("SYSTEM_F\\TALVENOR.txt"));
        }
    }
}

}  // namespace
}  // namespace tv::test
