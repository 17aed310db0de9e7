// An answering log the mode cannot write: nothing is taken off the server that it cannot write
// down, the status line says so, and the mail goes once the log can be written. A log that can be
// replaced whole (a read-only file, or another's, in a folder the user may write in) is replaced.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <iostream>
#include <memory>
#include <thread>

#include "answering_program.h"
#include "common/exchange_files.h"
#include "common/sjis.h"
#include "harness/file_faults.h"
#include "harness/unwritable_files.h"

namespace tv::test {
namespace {

using namespace tv::literals;

const std::string kLog = "SYSTEM_F\\TALVENOR.txt";

std::string record(int i) {
    std::string n = std::to_string(i);
    return "\"DATE: 2026/12/10 08:00:00\",\"FROM: s" + n + "@example.jp\",\"SUBJECT: m" + n +
           "\",\"Body: hiCrLfFILE:CrLfENDDAYOPPI_AKASATA_HONYOHOYNYO\",\"\",\"\",\"m" + n + ".eml\",\"\"";
}

std::vector<std::string> subjects(const std::vector<std::string>& requests) {
    std::vector<std::string> out;
    for (const auto& r : requests) out.push_back(files::split_lines(r)[2]);
    return out;
}

std::vector<std::string> forward_and_reply_of(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& name : names) {
        out.push_back("SUBJECT:<転>"_sj + name);
        out.push_back("SUBJECT:<返>Ｒｅ："_sj + name);
    }
    return out;
}

// Each named mail forwarded and answered once and its record gone with the log; a later check sends
// nothing more.
void expect_each_sent_once(AnsweringProgram& p, const std::vector<std::string>& names) {
    EXPECT_EQ(subjects(p.requests), forward_and_reply_of(names));
    EXPECT_FALSE(p.h.exists(kLog));
    p.run_seconds(60);
    EXPECT_EQ(p.requests.size(), 2 * names.size());
}

// What makes a log unwritable, held until the test makes it writable again; `why` tells why it
// could not be made here, for the case to be skipped.
struct Unwritable {
    std::shared_ptr<void> held;
    std::string why;
    std::function<void()> fix = [] {};
};

template <class Made>
Unwritable unwritable(std::shared_ptr<Made> made) {
    return {made, made->made() ? std::string() : made->why()};
}

// The ways a log cannot be written: the check receives nothing (the mail stays on the server), sends
// nothing (a mail whose steps cannot be written down would go at every check) and says why on the
// status line, with the log as it was; once the log can be written, the next check forwards and
// answers the waiting record and the mail that waited on the server.
TEST(UnwritableLog, TheMailStaysOnTheServerUntilTheLogCanBeWritten) {
    struct Case {
        const char* name;
        bool log_left;  // a record waits in the log
        std::function<Unwritable(AnsweringProgram&)> make;
    };
    const std::vector<Case> cases{
        {"an immutable log", true,
         [](AnsweringProgram&) { return unwritable(std::make_shared<ImmutableFile>(files::resolve(kLog))); }},
        {"a log mounted read-only", true,
         [](AnsweringProgram&) { return unwritable(std::make_shared<ReadOnlyMount>(files::resolve(kLog))); }},
        {"no log, in a folder that takes no new file", false,
         [](AnsweringProgram&) { return unwritable(std::make_shared<ImmutableFile>(files::resolve("SYSTEM_F"))); }},
        {"a read-only log in a read-only folder, for a user", true,
         [](AnsweringProgram& p) {
             auto user = std::make_shared<OrdinaryUser>(p.h.folder);
             std::string folder = files::resolve("SYSTEM_F").string();
             ::chmod(files::resolve(kLog).c_str(), 0400);
             ::chmod(folder.c_str(), 0500);
             return Unwritable{user, "", [folder] { ::chmod(folder.c_str(), 0700); }};
         }},
        // The log opens for writing, but the check's rewrites of it need a new file beside it.
        {"a writable log in a read-only folder, for a user", true,
         [](AnsweringProgram& p) {
             auto user = std::make_shared<OrdinaryUser>(p.h.folder);
             std::string folder = files::resolve("SYSTEM_F").string();
             ::chmod(folder.c_str(), 0500);
             return Unwritable{user, "", [folder] { ::chmod(folder.c_str(), 0700); }};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringProgram p;
        p.receives = {{AnsweringProgram::mail("new@example.jp", "new")}};
        if (c.log_left) p.h.write_lines(kLog, {record(1)});
        Unwritable made = c.make(p);
        if (!made.why.empty()) {
            std::cout << "skipped: " << made.why << "\n";
            continue;
        }
        p.start_mode();
        p.run_seconds(5);
        p.run_seconds(60);
        EXPECT_EQ(p.h.scripts().starts("sam045.wsf"), 0);
        EXPECT_TRUE(p.requests.empty());
        // What waits from before is told; else that nothing was received (whether mail waits on the
        // server is not known).
        const std::string said = "ログファイル（SYSTEM_F\\TALVENOR.txt）に書き込めないため、"_sj +
                                 (c.log_left ? "受信したメール1通は次のチェックで転送します。 *** "_sj
                                             : "受信していません。サーバーにメールがあれば、次のチェックで受信します。 *** "_sj);
        EXPECT_EQ(Harness::last_status_text().rfind(said, 0), 0u) << Harness::last_status_text();
        EXPECT_EQ(p.h.exists(kLog), c.log_left);
        if (c.log_left) {
            EXPECT_EQ(p.h.read(kLog), record(1) + "\r\n");
        }
        EXPECT_TRUE(p.mode_waiting());
        EXPECT_EQ(platform::form("MAINFORM").caption, "Talveno-chuu !");

        made.fix();
        made.held.reset();
        p.run_seconds(60);
        EXPECT_EQ(p.h.scripts().starts("sam045.wsf"), 1);
        EXPECT_EQ(subjects(p.requests), forward_and_reply_of(c.log_left ? std::vector<std::string>{"m1", "new"}
                                                                         : std::vector<std::string>{"new"}));
        EXPECT_FALSE(p.h.exists(kLog));
    }
}

// A log an ordinary user cannot write into but may replace, as every step once replaced it: a
// read-only log holding no step line, and a log of another owner. It is replaced by its copy, the
// user's, and every mail goes.
TEST(UnwritableLog, ALogThatCanBeReplacedIsReplacedAndEveryMailGoes) {
    struct Case {
        const char* name;
        bool another_owner;
    };
    for (const Case& c : {Case{"a read-only log", false}, Case{"another's log", true}}) {
        SCOPED_TRACE(c.name);
        AnsweringProgram p;
        p.receives = {{AnsweringProgram::mail("new@example.jp", "new")}};
        OrdinaryUser user(p.h.folder);
        if (c.another_owner && !user.can_give_away()) {
            std::cout << "skipped: files cannot be given to another owner as an ordinary user\n";
            continue;
        }
        p.h.write_lines(kLog, {record(1), record(2)});
        std::filesystem::path disk = files::resolve(kLog);
        ::chmod(disk.c_str(), c.another_owner ? 0644 : 0400);
        if (c.another_owner) user.give_to_root(disk);
        p.start_mode();
        p.run_seconds(5);
        expect_each_sent_once(p, {"m1", "m2", "new"});
    }
}

// The disk fills as the receive writes its mail down: the mail it stored waits for its records,
// which the status line tells; no further mail is received nor anything sent while they cannot be
// written, and once there is room every mail goes once.
TEST(UnwritableLog, MailStoredButNotWrittenDownGoesOnceThereIsRoom) {
    AnsweringProgram p;
    p.receives = {{AnsweringProgram::mail("s1@example.jp", "m1"), AnsweringProgram::mail("s2@example.jp", "m2")},
                  {AnsweringProgram::mail("s3@example.jp", "m3")}};
    FileFaults faults;
    faults.refuse(files::FileChange::Write, "TALVENOR.txt", ENOSPC);
    p.start_mode();
    p.run_seconds(5);
    EXPECT_EQ(p.h.scripts().starts("sam045.wsf"), 1);
    EXPECT_EQ(files::list_folder_files("JUSINBOX").size(), 2u);
    EXPECT_TRUE(p.requests.empty());
    const std::string waiting = "ディスクの空き容量が足りないため、受信したメール2通を転送できません。 *** "_sj;
    EXPECT_EQ(Harness::last_status_text().rfind(waiting, 0), 0u) << Harness::last_status_text();
    p.run_seconds(60);
    EXPECT_EQ(p.h.scripts().starts("sam045.wsf"), 1);
    EXPECT_TRUE(p.requests.empty());
    EXPECT_EQ(Harness::last_status_text().rfind(waiting, 0), 0u) << Harness::last_status_text();

    faults.clear();
    p.run_seconds(60);
    EXPECT_EQ(p.h.scripts().starts("sam045.wsf"), 2);
    expect_each_sent_once(p, {"m1", "m2", "m3"});
}

// The same disk, and the program ends while the mail waits: by its exit, or by a kill. The mail the
// check took off the server is found again at the next start: the mode's first check with room
// forwards and answers it once. A receive by the button meanwhile brings the user's own mail, which
// the mode leaves alone.
TEST(UnwritableLog, MailStoredButNotWrittenDownGoesAfterAnExitOrAKill) {
    struct Case {
        const char* name;
        bool exited;
        bool button_receive;  // the user stops the mode and receives with the button before the end
    };
    for (const Case& c : {Case{"an exit", true, false}, Case{"a kill", false, false},
                          Case{"a kill after a receive by the button", false, true}}) {
        SCOPED_TRACE(c.name);
        AnsweringProgram p;
        p.receives = {{AnsweringProgram::mail("s1@example.jp", "m1"), AnsweringProgram::mail("s2@example.jp", "m2")}};
        if (c.button_receive) p.receives.push_back({AnsweringProgram::mail("own@example.jp", "by hand")});
        p.receives.push_back({AnsweringProgram::mail("s3@example.jp", "m3")});
        FileFaults faults;
        faults.refuse(files::FileChange::Write, "TALVENOR.txt", ENOSPC);
        p.start_mode();
        p.run_seconds(5);
        ASSERT_EQ(files::list_folder_files("JUSINBOX").size(), 2u);
        ASSERT_TRUE(p.requests.empty());
        if (c.button_receive) {
            p.restore_window();
            p.h.click("MAINFORM", "BUTTON3");
            ASSERT_EQ(files::list_folder_files("JUSINBOX").size(), 3u);
        }
        if (c.exited) {
            p.restore_window();
            p.h.run([] { platform::input::request_close(platform::form("MAINFORM")); });
            ASSERT_TRUE(p.h.program_ended());
        }

        faults.clear();
        ASSERT_TRUE(p.h.restart());
        p.start_mode();
        p.run_seconds(5);
        expect_each_sent_once(p, {"m1", "m2", "m3"});
    }
}

// The disk is full for one write of the answering log, the n-th of a check, for every n that a check
// of three mails from two senders makes. The next check, with room, in the same run or after the user
// stopped the mode and ended the program, finishes what the first left:
// every mail is forwarded exactly once and every sender answered exactly once, and the day's reply
// log names each once. Where the first check left anything undone, its status line names the disk,
// and says that mails will be forwarded only for those that were not.
TEST(UnwritableLog, OneWriteOfTheLogRefusedLosesNothingAndRepeatsNothing) {
    const std::vector<std::string> subjects{"m1", "m2", "m3"};
    for (int n = 1;; ++n) for (bool exited : {false, true}) {
        SCOPED_TRACE("write " + std::to_string(n) + " of the log refused" + (exited ? ", then an exit" : ""));
        AnsweringProgram p;
        p.receives = {{AnsweringProgram::mail("a@example.jp", "m1"), AnsweringProgram::mail("b@example.jp", "m2"),
                       AnsweringProgram::mail("a@example.jp", "m3")}};
        FileFaults faults;
        faults.refuse_only(files::FileChange::Write, "TALVENOR.txt", n, ENOSPC);
        p.start_mode();
        p.run_seconds(5);
        if (!faults.refused_once()) {
            EXPECT_GT(n, 6);
            return;
        }
        faults.clear();
        std::map<std::string, int> forwards;
        auto count_sends = [&] {
            forwards.clear();
            std::map<std::string, int> replies;
            for (const auto& r : p.requests_with("SUBJECT:<転>"_sj)) ++forwards[files::split_lines(r)[2]];
            for (const auto& r : p.requests_with("SUBJECT:<返>"_sj)) ++replies[files::split_lines(r)[0]];
            return replies;
        };
        std::map<std::string, int> replies = count_sends();
        std::size_t unforwarded = subjects.size() - forwards.size();
        std::string line = Harness::last_status_text();
        if (unforwarded > 0 || replies.size() < 2) {
            EXPECT_EQ(line.rfind("ディスクの空き容量が足り"_sj, 0), 0u) << line;
        }
        std::string will_forward = "受信したメール"_sj + std::to_string(unforwarded) + "通"_sj;
        bool says_forward = line.find("次のチェックで転送します"_sj) != std::string::npos ||
                            line.find("の転送と"_sj) != std::string::npos;
        EXPECT_EQ(says_forward, unforwarded > 0) << line;
        if (unforwarded > 0) {
            EXPECT_NE(line.find(will_forward), std::string::npos) << line;
        }

        if (exited) {
            ASSERT_TRUE(p.exit_and_start_again());
        } else {
            p.run_seconds(60);
        }
        replies = count_sends();
        for (const auto& subject : subjects) EXPECT_EQ(forwards["SUBJECT:<転>"_sj + subject], 1) << subject;
        EXPECT_EQ(replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}, {"TO:b@example.jp", 1}}));
        EXPECT_EQ(p.h.read("SYSTEM_F\\TODAY_HENSIN\\20261210_TODAY_HENSIN.txt"), "a@example.jp\r\nb@example.jp\r\n");
        EXPECT_FALSE(p.h.exists(kLog));
        EXPECT_NE(Harness::last_status_text().rfind("ディスク"_sj, 0), 0u) << Harness::last_status_text();
        ASSERT_LT(n, 50);
    }
}

// What a check's line begins with where a write failed with `error`: the reason, as the disk gives it.
std::string cause_of(int error) {
    return error == ENOSPC ? "ディスクの空き容量が足りないため、"_sj : "ディスクの読み書きに失敗したため、"_sj;
}

// One write alone fails, full disk or failing disk, at each write of each file a check writes around
// its sends (three mails from two senders): the send's request files, the request itself, the day's
// reply log. No mail is parked among the unsent and counted done: what could not be handed over
// waits, the line says so and still says so at the time of the hint, and the next check forwards and
// answers it, every mail once and every sender once.
void one_write_around_a_send_refused(int error) {
    const std::vector<std::string> subjects{"m1", "m2", "m3"};
    for (const char* file : {"CHECK.txt", "T_OUT_DONE.txt", "DEL_SOUSIN.txt", "20261210_TODAY_HENSIN.txt"}) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(file) + " write " + std::to_string(n) + (error == ENOSPC ? ", ENOSPC" : ", EIO"));
            AnsweringProgram p;
            p.receives = {{AnsweringProgram::mail("a@example.jp", "m1"), AnsweringProgram::mail("b@example.jp", "m2"),
                           AnsweringProgram::mail("a@example.jp", "m3")}};
            FileFaults faults;
            faults.refuse_only(files::FileChange::Write, file, n, error);
            p.start_mode();
            p.run_seconds(5);
            if (!faults.refused_once()) break;
            faults.clear();
            EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
            // Where a mail received was not forwarded, the line says why and how many wait, and
            // still does at the hint's time (a receive whose request was refused took nothing).
            std::size_t unforwarded = files::list_folder_files("JUSINBOX").size() - p.sends().forwards.size();
            p.run_seconds(50);
            std::string line = Harness::last_status_text();
            if (unforwarded > 0) {
                EXPECT_EQ(line.rfind(cause_of(error), 0), 0u) << line;
                EXPECT_NE(line.find("受信したメール"_sj + std::to_string(unforwarded) + "通"_sj), std::string::npos) << line;
            }

            p.run_seconds(60);
            AnsweringProgram::Sends sent = p.sends();
            for (const auto& subject : subjects) EXPECT_EQ(sent.forwards["SUBJECT:<転>"_sj + subject], 1) << subject;
            EXPECT_EQ(sent.replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}, {"TO:b@example.jp", 1}}));
            EXPECT_EQ(p.h.read("SYSTEM_F\\TODAY_HENSIN\\20261210_TODAY_HENSIN.txt"), "a@example.jp\r\nb@example.jp\r\n");
            EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
            EXPECT_FALSE(p.h.exists(kLog));
            ASSERT_LT(n, 50);
        }
    }
}

TEST(UnwritableLog, OneWriteAroundASendRefusedAsOnAFullDiskParksNothingAndLosesNothing) {
    one_write_around_a_send_refused(ENOSPC);
}

TEST(UnwritableLog, OneWriteAroundASendFailedAsOnAFailingDiskParksNothingAndLosesNothing) {
    one_write_around_a_send_refused(EIO);
}

// The disk fills as a mail is parsed: its result cannot be written, so the log holds the mail's file
// name alone. Its mail is parsed again at each check, and once there is room it is forwarded and
// answered once, while the program runs on.
TEST(UnwritableLog, AMailWhoseParseGaveNothingIsParsedAgainOnceThereIsRoom) {
    AnsweringProgram p;
    auto with_file = AnsweringProgram::mail("s2@example.jp", "m2");
    with_file.back() = "File: TENPFIL\\note.txt";
    p.receives = {{AnsweringProgram::mail("s1@example.jp", "m1"), with_file}};
    bool full = true;
    p.h.scripts().on("sam046.wsf", [&] {
        std::string request = files::read_first_line("SYSTEM_F\\CHECK.txt");
        if (full && request.ends_with("20261210_090002.eml")) return;
        std::vector<std::string> lines = *files::read_lines(request);
        lines.emplace_back(exchange::kEndLine);
        p.h.write_lines("SYSTEM_F\\YOMITORI.txt", lines);
    });
    p.start_mode();
    p.run_seconds(5);
    p.run_seconds(90);
    EXPECT_EQ(p.h.scripts().starts("sam045.wsf"), 2);
    EXPECT_EQ(subjects(p.requests), forward_and_reply_of({"m1"}));
    EXPECT_NE(p.h.read(kLog).find("\"20261210_090002.eml\""), std::string::npos);

    full = false;
    p.run_seconds(60);
    expect_each_sent_once(p, {"m1", "m2"});
}

// A named pipe in place of the log is never opened (a reader there would hold the check, and let
// another program's writer go on): the program's log takes its place, and the check goes on.
TEST(UnwritableLog, ANamedPipeInPlaceOfTheLogIsNeverOpened) {
    AnsweringProgram p;
    p.receives = {{AnsweringProgram::mail("new@example.jp", "new")}};
    std::filesystem::path pipe = files::resolve(kLog);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<bool> stop = false;
    std::atomic<bool> reader_waited = false;
    std::thread watch([&] {
        while (!stop) {
            int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                struct stat st {};
                // Once the program's file took the pipe's place, that open finds the file.
                if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) reader_waited = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    p.start_mode();
    p.run_seconds(5);
    stop = true;
    watch.join();
    EXPECT_FALSE(reader_waited);
    // The pipe gave way to the log, which the check emptied and took away once every mail was handled.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(pipe)));
    EXPECT_EQ(subjects(p.requests), forward_and_reply_of({"new"}));
}

// The program's folder turns read-only for the user during a check (a backup tool, say): right before
// the check takes away the note of its receive (its mails have their records), or right before its
// first forward. The status line says what happened: the check's mails were taken off the server
// and wait for the next check, which forwards and answers each once.
TEST(UnwritableLog, AFolderThatTurnsReadOnlyDuringACheckIsSaid) {
    struct Case {
        const char* name;
        std::function<bool(files::FileChange, const std::string&)> at;  // the change it turns before
        std::string said;
    };
    const std::vector<Case> cases{
        {"at the removal of the receive's note",
         [](files::FileChange kind, const std::string& name) {
             return kind == files::FileChange::Remove && name == ".answering_receive";
         },
         "フォルダ（SYSTEM_F）に書き込めないため、受信したメール3通は次のチェックで転送します。 *** "_sj},
        {"at the first forward",
         [](files::FileChange, const std::string& name) { return name.find("DEL_SOUSIN.txt") != std::string::npos; },
         "ファイルに書き込めないため、受信したメール3通は次のチェックで転送します。 *** "_sj},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringProgram p;
        p.receives = {{AnsweringProgram::mail("s1@example.jp", "m1"), AnsweringProgram::mail("s2@example.jp", "m2"),
                       AnsweringProgram::mail("s3@example.jp", "m3")}};
        std::string folder = files::resolve("SYSTEM_F").string();
        bool turned = false;
        {
            OrdinaryUser user(p.h.folder);
            turned = run_turning_read_only(folder, c.at, [&] {
                p.start_mode();
                p.run_seconds(5);
            });
        }
        ASSERT_TRUE(turned);
        EXPECT_TRUE(p.requests.empty());
        EXPECT_EQ(Harness::last_status_text().rfind(c.said, 0), 0u) << Harness::last_status_text();
        p.run_seconds(60);
        expect_each_sent_once(p, {"m1", "m2", "m3"});
    }
}

}  // namespace
}  // namespace tv::test
