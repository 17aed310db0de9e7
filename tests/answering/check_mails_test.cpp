// The check forwards only the mails its own receive took off the server. A mail that comes into the
// receive box in any other way (moved back from the trash or a folder under its old name, moved back
// by hand while the program does not run, received with the receive button) is never forwarded,
// also while the check's mails wait for their records across a kill.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <thread>

#include "answering_program.h"
#include "common/sjis.h"
#include "folders/mail_lists.h"
#include "harness/file_faults.h"
#include "platform/events.h"
#include "store/mail_stores.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;

// The program with a mailbox on its fake server: each receive, by the check or by the button,
// takes what waits there.
struct CheckMails {
    AnsweringProgram p;
    std::deque<std::vector<std::string>> server;
    int stored = 0;
    // Runs of the receive's component that take only so many mails and end with their own result.
    struct PartRun {
        std::size_t mails;
        std::string result;
    };
    std::deque<PartRun> part_runs;

    CheckMails() {
        p.h.scripts().on("sam045.wsf", [this] {
            PartRun run{server.size(), "DONE received"};
            if (!part_runs.empty()) {
                run = part_runs.front();
                part_runs.pop_front();
            }
            if (before_storing) before_storing();
            for (std::size_t i = 0; i < run.mails && !server.empty(); ++i) {
                p.h.write_lines(name(++stored), server.front());
                server.pop_front();
            }
            p.h.write("SYSTEM_F\\T_IN_DONE.txt", run.result + "\r\n");
            if (on_receive) on_receive();
        });
    }
    std::function<void()> before_storing;  // as the component begins to store
    std::function<void()> on_receive;

    static std::string name(int i) {
        char text[40];
        std::snprintf(text, sizeof text, "JUSINBOX\\20261210_0900%02d.eml", i);
        return text;
    }
    static std::string bare(int i) { return name(i).substr(9); }

    void put(const std::string& subject) { server.push_back(AnsweringProgram::mail(subject + "@example.jp", subject)); }
    void button_receive() {
        p.restore_window();
        p.h.click("MAINFORM", "BUTTON3");
        p.h.boxes().clear();
    }
    void run(const std::string& handler) {
        for (int i = 0; i < 3; ++i) p.h.boxes().answer_next(pf::MsgAnswer::Yes);
        pf::event_queue().post(handler);
        p.h.settle();
        p.h.boxes().clear();
    }
    // The main window's move of a mail of the box into the trash (folder 0) or a folder.
    void move_out(int mail, int folder) {
        auto names = files::list_folder_files("JUSINBOX");
        int row = static_cast<int>(std::find(names.begin(), names.end(), bare(mail)) - names.begin());
        p.h.click_row("MAINFORM", "LIST3", row);
        run(folder == 0 ? "BUTTON11_ON" : "BUTTON" + std::to_string(60 + 2 * folder) + "_ON");
    }
    // The trash window's restore, or a folder window's return.
    void move_back(int mail, int folder) {
        p.h.click("MAINFORM", folder == 0 ? "GOMINAKO" : "JOB_F");
        folders::MailList list = folders::window_list(folder, true);
        auto names = files::list_folder_files(list.mail_folder);
        int row = static_cast<int>(std::find(names.begin(), names.end(), bare(mail)) - names.begin());
        p.h.click_row(list.form, list.list, row);
        run(folder == 0 ? "BUTTON16_ON" : "BUTTON54_ON");
        pf::input::request_close(pf::form(list.form));
        p.h.settle();
    }
    // The subjects forwarded, each with the times it went.
    std::map<std::string, int> forwards() const {
        std::map<std::string, int> sent;
        for (const auto& r : p.requests_with("SUBJECT:<転>"_sj)) {
            ++sent[files::split_lines(r)[2].substr(std::string("SUBJECT:<転>"_sj).size())];
        }
        return sent;
    }
};

// A check killed as it wrote down its mails (or right before it named them), its mails m1-m3 taken
// off the server; the user's own mail 901 had been received with the button and kept in the box,
// the trash or JOB. After the restart it comes back into the box (or a copy of it, written after the
// check's mails, or while the check received), and the user receives with the button; then the mode
// runs two checks: m1-m3 go once each, nothing of the user's goes.
TEST(CheckMails, OnlyTheChecksOwnMailsAreForwarded) {
    enum class Back { AfterRestart, ByHandWhileStopped, CopiedByHandWhileStopped, CopiedByHandWhileReceived };
    struct Case {
        const char* name;
        bool box_keeps_900;  // the box holds own mail 900 at the check
        int folder;          // where 901 waits: 0 the trash, 1 JOB; -1 it stays in the box
        Back back;
        int buttons;          // receives by the button after the restart
        bool before_naming;  // killed before the check named its mails (else at its first record)
        bool own_901_first = false;  // 901 was received before 900, and sorts before it
    };
    const std::vector<Case> cases{
        {"a receive by the button", false, -1, Back::AfterRestart, 1, false},
        {"two receives by the button", false, -1, Back::AfterRestart, 2, false},
        {"the box empty, 901 back from the trash", false, 0, Back::AfterRestart, 0, false},
        {"900 in the box, 901 back from JOB", true, 1, Back::AfterRestart, 0, false},
        {"901 back from the trash, then a receive by the button", false, 0, Back::AfterRestart, 1, false},
        {"901 back from the trash, then two receives by the button", false, 0, Back::AfterRestart, 2, false},
        {"901 back from the trash by hand while the program is not running", false, 0, Back::ByHandWhileStopped, 0,
         false},
        {"killed before the mails were named, 901 back by hand", false, 0, Back::ByHandWhileStopped, 0, true},
        {"killed before the mails were named, 901 back from JOB, a receive by the button", true, 1,
         Back::AfterRestart, 1, true},
        {"killed before the mails were named, 901 copied back by hand", true, 0, Back::CopiedByHandWhileStopped, 0,
         true},
        {"killed before the mails were named, 901 received before 900 copied back as the check received", true, 0,
         Back::CopiedByHandWhileReceived, 0, true, true},
        {"901 received before 900 copied back as the check received", true, 0, Back::CopiedByHandWhileReceived, 0,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckMails m;
        if (c.own_901_first) m.put("own901");
        if (c.box_keeps_900) m.put("own900");
        if (!c.own_901_first) m.put("own901");
        m.button_receive();
        int own901 = c.box_keeps_900 && !c.own_901_first ? 2 : 1;
        if (c.folder >= 0) m.move_out(own901, c.folder);
        for (const char* subject : {"m1", "m2", "m3"}) m.put(subject);
        FileFaults faults;
        std::string in_trash = files::join(store::trash_store().mail_folder, CheckMails::bare(own901));
        // A copy keeps the name, and is written when it is made.
        auto copy_back = [&] {
            std::filesystem::copy_file(files::resolve(in_trash), files::resolve(CheckMails::name(own901)));
        };
        if (c.back == Back::CopiedByHandWhileReceived) m.before_storing = copy_back;
        if (c.before_naming) {
            m.on_receive = [&] { faults.kill_before(files::FileChange::Create, "..answering_receive.tmp"); };
        } else {
            faults.kill_before(files::FileChange::Create, "TALVENOR.txt");
        }
        m.p.start_mode();
        EXPECT_THROW(m.p.run_seconds(5), Killed);
        faults.clear();
        m.on_receive = nullptr;
        m.before_storing = nullptr;
        if (c.back == Back::ByHandWhileStopped) {
            std::filesystem::rename(files::resolve(in_trash), files::resolve(CheckMails::name(own901)));
        } else if (c.back == Back::CopiedByHandWhileStopped) {
            // Later than the check's mails, also where the file times step coarsely.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            copy_back();
        }
        ASSERT_TRUE(m.p.h.restart());
        if (c.back == Back::AfterRestart && c.folder >= 0) m.move_back(own901, c.folder);
        for (int i = 0; i < c.buttons; ++i) {
            m.put("own90" + std::to_string(2 + i));
            m.button_receive();
        }
        m.p.start_mode();
        m.p.run_seconds(70);
        EXPECT_EQ(m.forwards(), (std::map<std::string, int>{{"m1", 1}, {"m2", 1}, {"m3", 1}}));
        EXPECT_EQ(m.p.requests_with("SUBJECT:<返>"_sj).size(), 3u);
        EXPECT_EQ(files::list_folder_files("JUSINBOX").size(), 4u + c.box_keeps_900 + c.buttons);
        EXPECT_FALSE(m.p.h.exists("SYSTEM_F\\.answering_receive"));
    }
}

// A receive whose component stored part of the mail and failed ("受信に失敗…") tries again; a kill
// in the next try, before or after it named its mail, loses none of either try's mail: m1-m3 go
// once each.
TEST(CheckMails, AReceiveTriedAgainForwardsTheMailOfEveryTry) {
    struct Case {
        const char* name;
        std::string killed_before;  // the change the kill comes right before ("": none)
    };
    const std::vector<Case> cases{
        {"no kill", ""},
        {"killed after the next try's component stored its mail, before it was named", "..answering_receive.tmp"},
        {"killed at the next try's first record", "TALVENOR.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckMails m;
        for (const char* subject : {"m1", "m2", "m3"}) m.put(subject);
        m.part_runs = {{2, "ERROR 受信に失敗しました。"_sj}};
        FileFaults faults;
        int runs = 0;
        m.on_receive = [&] {
            if (++runs == 2 && !c.killed_before.empty()) {
                faults.kill_before(c.killed_before == "TALVENOR.txt" ? files::FileChange::Write : files::FileChange::Create,
                                   c.killed_before);
            }
        };
        m.p.start_mode();
        if (c.killed_before.empty()) {
            m.p.run_seconds(5);
        } else {
            EXPECT_THROW(m.p.run_seconds(5), Killed);
            faults.clear();
            m.on_receive = nullptr;
            ASSERT_TRUE(m.p.h.restart());
            m.p.start_mode();
        }
        m.p.run_seconds(65);
        EXPECT_EQ(m.forwards(), (std::map<std::string, int>{{"m1", 1}, {"m2", 1}, {"m3", 1}}));
        EXPECT_FALSE(m.p.h.exists("SYSTEM_F\\.answering_receive"));
    }
}

// A receive whose component failed before it stored any mail (its files refused by the disk, the
// server unreachable): the line that stays until the next check says the server's mail comes then,
// and the next check forwards it. A receive that stored part of it says no such thing of the rest.
TEST(CheckMails, AReceiveThatTookNoMailSaysTheServersMailComesAtTheNextCheck) {
    const std::string later = "サーバーにメールがあれば、次のチェックで受信します。"_sj;
    struct Case {
        const char* name;
        std::size_t stored;
        std::string result;
        bool told;
    };
    const std::vector<Case> cases{
        {"the disk refused the receive's files", 0,
         "ERROR 受信したメールを保存できませんでした。ディスクの空きと書き込み権限を確認してください。"_sj, true},
        {"the server refused the login", 0, "ERROR 受信サーバーにログインできませんでした。"_sj, true},
        {"part of the mail stored", 2, "ERROR 受信したメールを保存できませんでした。"_sj, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckMails m;
        for (const char* subject : {"m1", "m2", "m3"}) m.put(subject);
        m.part_runs = {{c.stored, c.result}};
        m.p.start_mode();
        m.p.run_seconds(5);
        std::string line = Harness::last_status_text();
        EXPECT_EQ(line.find(later) != std::string::npos, c.told) << line;
        m.p.run_seconds(65);
        EXPECT_EQ(m.forwards(), (std::map<std::string, int>{{"m1", 1}, {"m2", 1}, {"m3", 1}}));
    }
}

// A receive whose result the disk refused the component: the check's line names the disk. Where the
// component said its run went (the server had nothing new), it says nothing of mail on the server;
// where it did not, it says that mail on the server, if any, comes at the next check, which forwards
// it.
TEST(CheckMails, AReceiveWhoseResultTheDiskRefusedNamesTheDisk) {
    struct Case {
        const char* name;
        bool server_mail;
        std::vector<std::string> report;
        std::string line;
    };
    const std::vector<Case> cases{
        {"an empty server", false, {"received 0", "failed 28"},
         "ディスクの空き容量が足りません。空き容量を増やすまで、メールの受信や転送ができないことがあります。 *** "_sj},
        {"a run that did not say it went", true, {"failed 5"},
         "ディスクの読み書きに失敗したため、受信していません。サーバーにメールがあれば、次のチェックで受信します。 *** "_sj},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckMails m;
        if (c.server_mail) m.put("m1");
        m.part_runs = {{0, ""}};
        m.p.h.scripts().report("sam045.wsf", c.report);
        m.p.start_mode();
        m.p.run_seconds(5);
        EXPECT_EQ(Harness::last_status_text().rfind(c.line, 0), 0u) << Harness::last_status_text();
        m.p.h.scripts().report("sam045.wsf", {});
        m.p.run_seconds(65);
        const std::map<std::string, int> forwarded = c.server_mail ? std::map<std::string, int>{{"m1", 1}} : std::map<std::string, int>{};
        EXPECT_EQ(m.forwards(), forwarded);
    }
}

const std::string kNote = "SYSTEM_F\\.answering_receive";

// The note of a receive whose mails wait for their records (the disk was full at the log), as a
// hand edit or a damaged disk leaves it: nothing in it tells which mails of the box are the check's,
// so the next check forwards none of them, and says so; the status line keeps saying so after the
// later checks, until the user stops the mode. The user's own mail 900 stays unforwarded.
TEST(CheckMails, ANoteThatDoesNotReadAsWrittenForwardsNoneOfTheBox) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage;  // the note's bytes from what they were
    };
    const std::vector<Case> cases{
        {"blank", [](const std::string&) { return std::string("   \r\n"); }},
        {"an empty line", [](const std::string&) { return std::string("\r\n"); }},
        {"cut", [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }},
        {"other bytes", [](const std::string&) { return std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16); }},
        {"a mail's name alone", [](const std::string&) { return std::string("20261210_090001.eml\r\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckMails m;
        m.put("own900");
        m.button_receive();
        for (const char* subject : {"m1", "m2", "m3"}) m.put(subject);
        {
            FileFaults faults;
            faults.refuse(files::FileChange::Write, "TALVENOR.txt", ENOSPC);
            m.p.start_mode();
            m.p.run_seconds(5);
        }
        ASSERT_TRUE(m.p.h.exists(kNote));
        m.p.h.write(kNote, c.damage(m.p.h.read(kNote)));
        ASSERT_TRUE(m.p.h.restart());
        m.p.start_mode();
        const std::string said = "受信の記録が読めないため、前回受信したメールを転送していません。"
                                 "受信ボックスで確認して下さい。 *** "_sj;
        // Right after the check, after the right-click hint's time, after two more checks.
        for (int seconds : {5, 30, 60, 60}) {
            m.p.run_seconds(seconds);
            EXPECT_EQ(Harness::last_status_text().rfind(said, 0), 0u) << seconds << ": " << Harness::last_status_text();
        }
        EXPECT_TRUE(m.p.requests.empty());
        EXPECT_FALSE(m.p.h.exists(kNote));
        EXPECT_EQ(files::list_folder_files("JUSINBOX").size(), 4u);
        // The user came back and stopped the mode: the next run tells it no more.
        m.p.restore_window();
        m.p.start_mode();
        m.p.run_seconds(5);
        EXPECT_EQ(Harness::last_status_text().rfind("新着メールはありませんでした。"_sj, 0), 0u)
            << Harness::last_status_text();
    }
}

// Something other than a plain file in the place of the log or of the note (a link to a file of the
// user's, a named pipe, a folder) is none of the program's: the check reads and writes nothing
// through it and never waits on a pipe; the program's own file takes its place (a folder moved
// aside), and the check receives and forwards as it would without it.
TEST(CheckMails, SomethingElseInPlaceOfTheLogOrTheNoteIsNeitherReadNorWritten) {
    struct Case {
        const char* name;
        std::string path;
        enum { Link, Pipe, Folder } kind;
    };
    const std::string log = "SYSTEM_F\\TALVENOR.txt";
    const std::vector<Case> cases{
        {"the log linked to a file of the user's", log, Case::Link},
        {"a folder in place of the log", log, Case::Folder},
        {"the note linked to a file of the user's", kNote, Case::Link},
        {"a named pipe in place of the note", kNote, Case::Pipe},
        {"a folder in place of the note", kNote, Case::Folder},
    };
    // A line of the user's that reads as a record of a mail of the box.
    const std::string users = "\"DATE: 2026/12/10 08:00:00\",\"FROM: boss@example.jp\",\"SUBJECT: my notes\","
                              "\"Body: keepCrLfFILE:CrLfENDDAYOPPI_AKASATA_HONYOHOYNYO\",\"\",\"\","
                              "\"20261210_090001.eml\",\"\"\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckMails m;
        m.put("own900");
        m.button_receive();
        std::filesystem::path disk = files::resolve(c.path);
        std::filesystem::path user_file = m.p.h.folder / "mine.txt";
        if (c.kind == Case::Link) {
            m.p.h.write("mine.txt", users);
            std::filesystem::create_symlink(user_file, disk);
        } else if (c.kind == Case::Pipe) {
            ASSERT_EQ(::mkfifo(disk.c_str(), 0600), 0);
        } else {
            std::filesystem::create_directory(disk);
        }
        // A reader that waits on the pipe is let go, and noted.
        std::atomic<bool> stop = false;
        std::atomic<bool> reader_waited = false;
        std::thread watch([&] {
            while (!stop && c.kind == Case::Pipe) {
                int fd = ::open(disk.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    struct stat st {};
                    // Once the program's file took the pipe's place, that open finds the file.
                    if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode)) reader_waited = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        m.put("m1");
        m.p.start_mode();
        m.p.run_seconds(5);
        stop = true;
        watch.join();
        EXPECT_FALSE(reader_waited);
        EXPECT_EQ(m.forwards(), (std::map<std::string, int>{{"m1", 1}}));
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(disk)) ||
                    !std::filesystem::exists(std::filesystem::symlink_status(disk)));
        if (c.kind == Case::Link) {
            EXPECT_EQ(m.p.h.read("mine.txt"), users);
        }
        if (c.kind == Case::Folder) {
            EXPECT_TRUE(std::filesystem::is_directory(disk.string() + ".moved-aside"));
        }
    }
}

}  // namespace
}  // namespace tv::test
