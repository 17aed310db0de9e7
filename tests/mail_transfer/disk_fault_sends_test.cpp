// Sends through the real mail component to the test servers, on a disk whose faults reach the
// program and the component alike (harness/preloaded_faults.h): whether a mail went is what the
// component says, whatever the disk does to its result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "harness/preloaded_faults.h"
#include "mail_test_support.h"
#include "mode_on_servers.h"
#include "parsed_message.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/process_script_host.h"

namespace tv::test {
namespace {

using namespace tv::literals;

std::vector<std::string> subjects(const std::vector<std::string>& delivered) {
    std::vector<std::string> out;
    for (const auto& m : delivered) out.push_back(parse_message(m).subject);
    std::sort(out.begin(), out.end());
    return out;
}

// One mail from a new sender; the disk refuses the send's result file (the forward's: its second
// write; the reply's: its fourth), then every write to the end of that check, as a disk that fills
// or fails as the mail goes. The mail went: it is forwarded once and its sender answered once over
// three checks, and no copy waits among the unsent.
TEST(AnsweringDiskFaults, AMailThatWentGoesOnceWhateverBecameOfItsResult) {
    struct Case {
        const char* name;
        int write;  // of SYSTEM_F\T_OUT_DONE.txt, the program's blanking and the component's result
    };
    for (const Case& c : {Case{"the forward's result", 2}, Case{"the reply's result", 4}}) {
        for (int error : {ENOSPC, EIO}) {
            SCOPED_TRACE(std::string(c.name) + (error == ENOSPC ? ", ENOSPC" : ", EIO"));
            ModeOnServers m;
            std::string hanako = unique_name("hanako");
            m.mailbox.add({"From: " + hanako + "@example.com\r\nTo: " + m.own_address() +
                           "\r\nSubject: lunch\r\nDate: Thu, 10 Dec 2026 08:50:00 +0900\r\n\r\nshall we?\r\n"});
            {
                PreloadedFaults faults(m.h.folder, error);
                faults.fail_write("T_OUT_DONE.txt", c.write, true);
                m.first_check();
                EXPECT_TRUE(faults.came());
            }
            m.next_check();
            m.next_check();
            EXPECT_EQ(subjects(delivered_to(m.phone)), std::vector<std::string>{"<転>lunch"});
            EXPECT_EQ(subjects(delivered_to(hanako)), std::vector<std::string>{"<返>Ｒｅ：lunch"});
            EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
            EXPECT_EQ(m.h.read("SYSTEM_F\\TODAY_HENSIN\\20261210_TODAY_HENSIN.txt"), hanako + "@example.com\r\n");
            EXPECT_FALSE(m.h.exists("SYSTEM_F\\TALVENOR.txt"));
        }
    }
}

// The forward goes and the disk refuses its sent-mail file as read-only: that file alone (the sent
// box's folder refuses it), or every write from it on (the disk turned read-only). The mail went: it
// is forwarded once and its sender answered once over three checks, no copy waits among the unsent,
// and where the check has nothing else to say its line tells that the sent box lacks the mail.
TEST(AnsweringDiskFaults, AForwardThatWentWithoutItsCopyIsToldAndGoesOnce) {
    for (bool lasting : {false, true}) {
        SCOPED_TRACE(lasting ? "every write from it on" : "that write alone");
        ModeOnServers m;
        std::string hanako = unique_name("hanako");
        m.mailbox.add({"From: " + hanako + "@example.com\r\nTo: " + m.own_address() +
                       "\r\nSubject: lunch\r\nDate: Thu, 10 Dec 2026 08:50:00 +0900\r\n\r\nshall we?\r\n"});
        std::string line;
        {
            PreloadedFaults faults(m.h.folder, EROFS);
            faults.fail_write("#_#_#.txt", 1, lasting);
            m.first_check();
            EXPECT_TRUE(faults.came());
            line = Harness::last_status_text();
        }
        if (!lasting) {
            const std::string told = "送信ボックス（SOUSINBOX）が読み取り専用のため、送信したメール1通は送信済みですが、"
                                     "送信ボックスに保存できませんでした。 *** "_sj;
            EXPECT_EQ(line.rfind(told, 0), 0u) << to_utf8(line);
        }
        EXPECT_EQ(line.find("分からない"_sj), std::string::npos) << to_utf8(line);
        m.next_check();
        m.next_check();
        EXPECT_EQ(subjects(delivered_to(m.phone)), std::vector<std::string>{"<転>lunch"});
        EXPECT_EQ(subjects(delivered_to(hanako)), std::vector<std::string>{"<返>Ｒｅ：lunch"});
        EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
    }
}

// The reply cannot go (the server refuses its recipient), and the disk refuses the component's result
// of it (that write alone): the component says the mail did not go, so the reply is kept among the
// unsent, where the user finds it, and not lost for the day as a reply whose fate is not known.
TEST(AnsweringDiskFaults, AReplyThatDidNotGoIsKeptThoughItsResultWasRefused) {
    for (int error : {ENOSPC, EIO}) {
        SCOPED_TRACE(error == ENOSPC ? "ENOSPC" : "EIO");
        ModeOnServers m;
        std::string refused = unique_name("refuse");
        m.mailbox.add({"From: " + refused + "@example.com\r\nTo: " + m.own_address() +
                       "\r\nSubject: lunch\r\nDate: Thu, 10 Dec 2026 08:50:00 +0900\r\n\r\nshall we?\r\n"});
        {
            PreloadedFaults faults(m.h.folder, error);
            faults.fail_write("T_OUT_DONE.txt", 4);
            m.first_check();
            EXPECT_TRUE(faults.came());
        }
        EXPECT_EQ(subjects(delivered_to(m.phone)), std::vector<std::string>{"<転>lunch"});
        auto kept = files::list_folder_files("SYSTEM_F\\BADSOU");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(files::split_lines(m.h.read("SYSTEM_F\\BADSOU\\" + kept[0]))[0], "TO:" + refused + "@example.com");
        EXPECT_EQ(Harness::last_status_text().find("分からない"_sj), std::string::npos) << to_utf8(Harness::last_status_text());
    }
}

// A mail written in the compose window and sent as the disk refuses the send's result (its second
// write, the component's) and every write after it, or as it turns read-only right after the mail
// went (the sent-mail file refused, and every write after it): it went, so no box tells it as not
// sent, the window closes, and no copy waits among the unsent to be sent again. Where the sent box
// could not take it, a box says so.
TEST(ComposeDiskFaults, AMailThatWentIsNeitherToldAsFailedNorKept) {
    struct Case {
        const char* name;
        int error;
        const char* file;  // the kind of file whose write fails first (write_faults.c)
        int write;
        bool copy_refused;
    };
    for (const Case& c : {Case{"ENOSPC, the result", ENOSPC, "T_OUT_DONE.txt", 2, false},
                          Case{"EIO, the result", EIO, "T_OUT_DONE.txt", 2, false},
                          Case{"EROFS, the sent-mail file", EROFS, "#_#_#.txt", 1, true}}) {
        SCOPED_TRACE(c.name);
        int error = c.error;
        TestMailbox login;
        MailFolder folder;
        Harness& h = folder.h;
        folder.write_account(server_account(login));
        ::setenv("TALVENOR_CA_FILE", servers().get("CA_FILE").c_str(), 1);
        ASSERT_TRUE(h.start());
        platform::ProcessScriptHost scripts(TALVENOR_MAIL_EXE, h.folder);
        platform::services().script_host = &scripts;
        std::string hanako = unique_name("hanako");
        h.click("MAINFORM", "BUTTON1");
        ASSERT_TRUE(platform::forms().is_loaded("FORM9"));
        for (const auto& [box, text] : {std::pair<const char*, std::string>{"EDIT12", hanako + "@example.com"},
                                        {"EDIT14", "lunch"}, {"EDIT11", "shall we?"}}) {
            platform::input::change_text(platform::form("FORM9").control(box), text);
            h.settle();
        }
        h.boxes().clear();
        {
            PreloadedFaults faults(h.folder, error);
            faults.fail_write(c.file, c.write, true);
            h.click("FORM9", "BUTTON27");
            EXPECT_TRUE(faults.came());
        }
        EXPECT_EQ(subjects(delivered_to(hanako)), std::vector<std::string>{"lunch"});
        // The hand-over files the send sets idle after it may be refused too, and say so; no box says
        // that the mail did not go.
        int copy_told = 0;
        for (const auto& box : h.boxes().shown()) {
            EXPECT_EQ(box.text.find("送信でき"_sj), std::string::npos) << to_utf8(box.text);
            EXPECT_EQ(box.text.find("未送信"_sj), std::string::npos) << to_utf8(box.text);
            copy_told += box.text.rfind("メールを送信しました。\r\nただし、送信したメールを送信ボックスに保存できませんでした。\r\n"
                                        "ファイルに書き込めませんでした（読み取り専用です）。\r\n"_sj, 0) == 0;
        }
        EXPECT_EQ(copy_told, c.copy_refused ? 1 : 0);
        EXPECT_EQ(files::list_folder_files("SOUSINBOX").size(), c.copy_refused ? 0u : 1u);
        EXPECT_FALSE(platform::forms().is_loaded("FORM9"));
        EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
    }
}

}  // namespace
}  // namespace tv::test
