// What the program tells where the disk refuses it, case by case, with the real mail component and
// the test servers (bench/files/disk-refusals/run builds it against each tree). Each case prints what the
// user meets: whether the program ended, every box (title and text), the status line, and what
// became of the mail. Nothing here judges: the run compares the trees' outputs.
//
//   cases SHIPPED-FOLDER
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/exchange_files.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "harness/file_faults.h"
#include "harness/harness.h"
#include "harness/preloaded_faults.h"
#include "harness/small_disk.h"
#include "mail_test_support.h"
#include "mode_on_servers.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/process_script_host.h"

namespace fs = std::filesystem;
namespace pf = tv::platform;
using namespace tv::literals;
using namespace tv;
using namespace tv::test;

namespace {

std::string shipped;  // the tree's shipped files, installed by the run

void say(const std::string& line) { std::printf("  %s\n", line.c_str()); }

std::string shown(std::string text) {
    text = to_utf8(text);
    for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " / ");
    return text;
}

// Every box shown since the last call, then forgotten.
void say_boxes(Harness& h, const std::string& when) {
    if (h.boxes().shown().empty()) say(when + ": no box");
    for (const auto& box : h.boxes().shown()) say(when + ": box [" + shown(box.title) + "] " + shown(box.text));
    h.boxes().clear();
}

void say_status(const std::string& when) { say(when + ": status " + shown(Harness::last_status_text())); }

std::string mail(int i) {
    std::string n = std::to_string(i);
    return "From: Hanako <hanako@example.jp>\r\nTo: taro@example.jp\r\nSubject: mail " + n +
           "\r\nDate: Tue, 1 Dec 2026 10:00:0" + n + " +0900\r\nMessage-ID: <m" + n + "@example.jp>\r\n\r\nbody " + n + "\r\n";
}

// A program folder as a user sets it up before the first start: the shipped files, the account and
// three received mails.
void lay_new_folder(Harness& h, const Account& account) {
    fs::copy(shipped, h.folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    h.write_lines(exchange::kAccountFile, account.lines());
    for (int i = 1; i <= 3; ++i) h.write("JUSINBOX\\20261201_10000" + std::to_string(i) + ".eml", mail(i));
}

std::size_t files_in(const char* folder) { return files::list_folder_files(folder).size(); }

struct Program {
    Harness h;
    SmallDisk disk{h.folder, 4u << 20, 256};
    pf::ProcessScriptHost scripts{TALVENOR_MAIL_EXE, h.folder};
    bool first = true;
    bool start() {
        pf::services().script_host = &scripts;
        bool started = first ? h.start() : h.restart();
        first = false;
        return started;
    }
    void close() {
        h.boxes().answer_next(pf::MsgAnswer::Yes);
        h.run_trapped([] { pf::input::request_close(pf::form("MAINFORM")); });
    }
};

// The first start in a new program folder on a disk with no free inode, or no free byte.
TEST(DiskRefusals, FirstStartInANewFolder) {
    for (bool inodes : {true, false}) {
        std::printf("CASE first start, new folder, %s\n", inodes ? "no inode free" : "no byte free");
        Program p;
        if (!p.disk.mounted()) return say("skipped: " + p.disk.why());
        lay_new_folder(p.h, Account{});
        inodes ? p.disk.fill_inodes() : p.disk.fill_leaving(0);
        bool started = p.start();
        say(std::string("program ") + (started ? "opened" : "ended"));
        say_boxes(p.h, "start");
        if (started) {
            p.close();
            say_boxes(p.h, "exit on that disk");
        }
        p.disk.free_space();
        started = p.start();
        say(std::string("start with room: program ") + (started ? "opened" : "ended") + ", records " +
            std::to_string(files_in("SYSTEM_F\\F_D_F")) + ", rows " +
            std::to_string(pf::form("MAINFORM").control("LIST3").count()));
        say_boxes(p.h, "start with room");
    }
}

// A used program folder whose disk has free bytes and no free inode: the start (one folder of its
// tree gone), an option, a manual receive, the exit.
TEST(DiskRefusals, NoInodeWithBytesFree) {
    std::printf("CASE no inode free, bytes free: start, option, receive, exit\n");
    TestMailbox mailbox;
    mailbox.add({mail(4)});
    ::setenv("TALVENOR_CA_FILE", servers().get("CA_FILE").c_str(), 1);
    Program p;
    if (!p.disk.mounted()) return say("skipped: " + p.disk.why());
    lay_new_folder(p.h, server_account(mailbox));
    if (!p.start()) return say("the start with room ended");
    p.close();
    fs::remove_all(files::resolve("SYSTEM_F\\BADSOU"));
    p.disk.fill_inodes();
    say(std::string("program ") + (p.start() ? "opened" : "ended"));
    say_boxes(p.h, "start");
    p.h.click("MAINFORM", "KARA");
    say_boxes(p.h, "option 終了時にごみ箱を空にする");
    p.h.click("MAINFORM", "BUTTON3");
    say_boxes(p.h, "receive");
    say_status("receive");
    p.close();
    say_boxes(p.h, "exit");
    say(std::string("exit: program ") + (p.h.program_ended() ? "ended" : "running"));
}

// The words of one refused write (an option's file), the refusal's error set by the file layer's
// seam, on a disk in each state: room, no free byte, no free inode, neither.
TEST(DiskRefusals, AnOptionRefusedByDiskState) {
    std::printf("CASE an option refused, by error and by the disk's state\n");
    for (const char* state : {"room", "no byte free", "no inode free", "neither"}) {
        for (int error : {ENOSPC, EDQUOT, EIO}) {
            Program p;
            if (!p.disk.mounted()) return say("skipped: " + p.disk.why());
            lay_new_folder(p.h, Account{});
            if (!p.start()) return say("the start with room ended");
            p.h.boxes().clear();
            std::string s = state;
            // Bytes first: the filler of bytes is a file of its own; those of inodes are empty.
            if (s == "no byte free" || s == "neither") p.disk.fill_leaving(0);
            if (s == "no inode free" || s == "neither") p.disk.fill_inodes();
            {
                FileFaults faults;
                faults.refuse(files::FileChange::Create, "", error);
                p.h.click("MAINFORM", "KARA");
            }
            say_boxes(p.h, s + ", " + (error == ENOSPC ? "ENOSPC" : error == EDQUOT ? "EDQUOT" : "EIO"));
        }
    }
}

// A mail sent from the compose window as the disk turns read-only right after it went: the sent-mail
// file refused, and every write after it.
TEST(DiskRefusals, ComposeSendAsTheDiskTurnsReadOnly) {
    std::printf("CASE compose send, the disk read-only from the sent-mail file on\n");
    TestMailbox login;
    MailFolder folder;
    Harness& h = folder.h;
    folder.write_account(server_account(login));
    ::setenv("TALVENOR_CA_FILE", servers().get("CA_FILE").c_str(), 1);
    if (!h.start()) return say("the start ended");
    pf::ProcessScriptHost scripts(TALVENOR_MAIL_EXE, h.folder);
    pf::services().script_host = &scripts;
    std::string hanako = unique_name("hanako");
    h.click("MAINFORM", "BUTTON1");
    for (const auto& [box, text] : {std::pair<const char*, std::string>{"EDIT12", hanako + "@example.com"},
                                    {"EDIT14", "lunch"}, {"EDIT11", "shall we?"}}) {
        pf::input::change_text(pf::form("FORM9").control(box), text);
        h.settle();
    }
    h.boxes().clear();
    {
        PreloadedFaults faults(h.folder, EROFS);
        faults.fail_write("#_#_#.txt", 1, true);
        h.click("FORM9", "BUTTON27");
        say(std::string("fault came: ") + (faults.came() ? "yes" : "no"));
    }
    say_boxes(h, "send");
    say_status("send");
    say("delivered " + std::to_string(delivered_to(hanako).size()) + ", sent box " + std::to_string(files_in("SOUSINBOX")) +
        ", unsent " + std::to_string(files_in("SYSTEM_F\\BADSOU")) + ", compose window " +
        (pf::forms().is_loaded("FORM9") ? "open" : "closed"));
}

// The answering check's forward goes as its sent-mail file is refused read-only: that file alone, or
// every write from it on.
TEST(DiskRefusals, AnsweringForwardAsTheDiskTurnsReadOnly) {
    for (bool lasting : {false, true}) {
        std::printf("CASE answering forward, %s\n",
                    lasting ? "the disk read-only from the sent-mail file on" : "the sent-mail file alone refused read-only");
        ModeOnServers m;
        std::string hanako = unique_name("hanako");
        m.mailbox.add({"From: " + hanako + "@example.com\r\nTo: " + m.own_address() +
                       "\r\nSubject: lunch\r\nDate: Thu, 10 Dec 2026 08:50:00 +0900\r\n\r\nshall we?\r\n"});
        {
            PreloadedFaults faults(m.h.folder, EROFS);
            faults.fail_write("#_#_#.txt", 1, lasting);
            m.first_check();
            say(std::string("fault came: ") + (faults.came() ? "yes" : "no"));
        }
        say_status("check 1");
        say_boxes(m.h, "check 1");
        std::size_t sent_box = files_in("SOUSINBOX");
        m.next_check();
        m.next_check();
        say_status("check 3");
        say("forwards delivered " + std::to_string(delivered_to(m.phone).size()) + ", replies delivered " +
            std::to_string(delivered_to(hanako).size()) + ", sent box after check 1 " + std::to_string(sent_box) +
            ", unsent " + std::to_string(files_in("SYSTEM_F\\BADSOU")));
    }
}

// The mail component's reading of a received mail is refused at every check (EIO: a disk that fails
// there; EACCES: a file the user may not write) for six checks, then the disk lets it.
TEST(DiskRefusals, AReadingRefusedCheckAfterCheck) {
    for (const char* error : {"EIO", "EACCES"}) {
        std::printf("CASE answering check, the reading refused with %s for 6 checks, then 2 with the disk well\n", error);
        ModeOnServers m;
        std::string hanako = unique_name("hanako");
        m.mailbox.add({"From: " + hanako + "@example.com\r\nTo: " + m.own_address() +
                       "\r\nSubject: lunch\r\nDate: Thu, 10 Dec 2026 08:50:00 +0900\r\n\r\nshall we?\r\n"});
        fs::path arm = m.h.folder.parent_path() / (m.h.folder.filename().string() + ".armed");
        { std::FILE* f = std::fopen(arm.c_str(), "w"); if (f) std::fclose(f); }
        ::setenv("EIO_ROOT", (m.h.folder / "SYSTEM_F" / "YOMITORI.txt").c_str(), 1);
        ::setenv("EIO_ERRNO", error, 1);
        ::setenv("EIO_P", "1", 1);
        ::setenv("EIO_ARM", arm.c_str(), 1);
        for (int check = 1; check <= 8; ++check) {
            if (check == 7) fs::remove(arm);
            check == 1 ? m.first_check() : m.next_check();
            say_status("check " + std::to_string(check));
        }
        for (const char* name : {"EIO_ROOT", "EIO_ERRNO", "EIO_P", "EIO_ARM"}) ::unsetenv(name);
        say("forwards delivered " + std::to_string(delivered_to(m.phone).size()) + ", replies delivered " +
            std::to_string(delivered_to(hanako).size()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const char* preload = std::getenv("LD_PRELOAD");
    if (!preload || std::string(preload).find(TALVENOR_WRITE_FAULTS) == std::string::npos) {
        ::setenv("LD_PRELOAD", TALVENOR_WRITE_FAULTS, 1);
        ::execv("/proc/self/exe", argv);
        return 127;
    }
    ::testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: cases SHIPPED-FOLDER\n");
        return 2;
    }
    shipped = argv[1];
    return RUN_ALL_TESTS();
}
