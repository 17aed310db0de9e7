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
// write, the component's) and every write after it: it went, so no box tells it as not sent, the
// window closes, and no copy waits among the unsent to be sent again.
TEST(ComposeDiskFaults, AMailThatWentIsNeitherToldAsFailedNorKept) {
    for (int error : {ENOSPC, EIO}) {
        SCOPED_TRACE(error == ENOSPC ? "ENOSPC" : "EIO");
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
            faults.fail_write("T_OUT_DONE.txt", 2, true);
            h.click("FORM9", "BUTTON27");
            EXPECT_TRUE(faults.came());
        }
        EXPECT_EQ(subjects(delivered_to(hanako)), std::vector<std::string>{"lunch"});
        // The hand-over files the send sets idle after it may be refused too, and say so; no box says
        // that the mail did not go.
        for (const auto& box : h.boxes().shown()) {
            EXPECT_EQ(box.text.find("送信でき"_sj), std::string::npos) << to_utf8(box.text);
            EXPECT_EQ(box.text.find("未送信"_sj), std::string::npos) << to_utf8(box.text);
        }
        EXPECT_FALSE(platform::forms().is_loaded("FORM9"));
        EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
    }
}

}  // namespace
}  // namespace tv::test
