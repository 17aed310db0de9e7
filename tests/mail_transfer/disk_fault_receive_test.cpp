// Receives and readings through the real mail component of mail from the test servers, on a disk
// that refuses or fails the component's result (harness/write_faults.c): the user is told the disk,
// never a broken script environment nor mail waiting on a server that has none, and a mail is set
// aside only for what is wrong with it, never for checks whose disk would not let it be read.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "common/sjis.h"
#include "harness/preloaded_faults.h"
#include "mail_test_support.h"
#include "mode_on_servers.h"
#include "parsed_message.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "platform/process_script_host.h"

namespace tv::test {
namespace {

using namespace tv::literals;

// How often each subject reached `local_part`.
std::map<std::string, int> subjects(const std::string& local_part) {
    std::map<std::string, int> out;
    for (const auto& m : delivered_to(local_part)) ++out[parse_message(m).subject];
    return out;
}

// Mail 1 waits on the server before check 1, mail 2 comes after it; the disk refuses the parse's
// result at the first `refused` checks, then lets it. Both mails are forwarded and their senders
// answered once, at the first check whose disk lets them be read, and until then the line names
// the disk.
void refused_then_healed(int error) {
    for (int refused : {3, 4}) {
        SCOPED_TRACE(std::to_string(refused) + " checks refused");
        ModeOnServers m;
        std::filesystem::path folder = std::filesystem::canonical(m.h.folder);
        // The resident parse keeps the environment it starts with: the fault is armed by a file.
        std::filesystem::path arm = folder.parent_path() / (folder.filename().string() + "-armed");
        std::ofstream(arm).put('1');
        PreloadedFaults faults(folder / "SYSTEM_F" / "YOMITORI.txt", error);
        faults.fail_writes();
        ::setenv("EIO_ARM", arm.c_str(), 1);
        std::string c1 = unique_name("c1"), c2 = unique_name("c2");
        auto mail = [&](const std::string& from, const char* subject) {
            m.mailbox.add({"From: " + from + "@example.com\r\nTo: " + m.own_address() + "\r\nSubject: " + subject +
                           "\r\nDate: Thu, 10 Dec 2026 08:50:00 +0900\r\n\r\nhello\r\n"});
        };
        mail(c1, "m1");
        const std::string cause = error == ENOSPC ? "ディスクの空き容量が足りないため、"_sj : "ディスクの読み書きに失敗したため、"_sj;
        for (int check = 1; check <= refused + 2; ++check) {
            SCOPED_TRACE("check " + std::to_string(check));
            if (check == 2) mail(c2, "m2");
            if (check == refused + 1) std::filesystem::remove(arm);
            check == 1 ? m.first_check() : m.next_check();
            std::map<std::string, int> forwards = subjects(m.phone);
            if (check <= refused) {
                EXPECT_TRUE(forwards.empty());
                EXPECT_EQ(Harness::last_status_text().rfind(cause + "受信したメール"_sj, 0), 0u)
                    << to_utf8(Harness::last_status_text());
            } else {
                // The first check with a disk that lets them read forwards both.
                EXPECT_EQ(forwards, (std::map<std::string, int>{{"<転>m1", 1}, {"<転>m2", 1}}));
            }
        }
        EXPECT_EQ(subjects(c1), (std::map<std::string, int>{{"<返>Ｒｅ：m1", 1}}));
        EXPECT_EQ(subjects(c2), (std::map<std::string, int>{{"<返>Ｒｅ：m2", 1}}));
        ::unsetenv("EIO_ARM");
        std::filesystem::remove(arm);
    }
}

// The disk refuses the receive's result (its second write, the component's: the first is the
// program's clearing of it). The receive by the button says what came and names the disk; on an
// empty server it says no more, and no box speaks of a script.
TEST(ReceiveDiskFaults, AReceiveWhoseResultTheDiskRefusedNamesTheDisk) {
    struct Case {
        const char* name;
        int error;
        int mails;
        std::string line;  // how the status line begins
    };
    const std::vector<Case> cases{
        {"an empty server, a full disk", ENOSPC, 0, "新着メールはありませんでした。 ディスクの空き容量が足りません。 *** "_sj},
        {"a mail, a failing disk", EIO, 1,
         "1通のメールを受信しました。 ディスクの読み書きに失敗しました（ディスクの入出力エラー）。 *** "_sj},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestMailbox mailbox;
        MailFolder folder;
        Harness& h = folder.h;
        folder.write_account(server_account(mailbox));
        ::setenv("TALVENOR_CA_FILE", servers().get("CA_FILE").c_str(), 1);
        for (int i = 0; i < c.mails; ++i) {
            mailbox.add({"From: hanako@example.com\r\nTo: taro@example.com\r\nSubject: lunch\r\n"
                         "Date: Thu, 10 Dec 2026 08:50:00 +0900\r\n\r\nshall we?\r\n"});
        }
        ASSERT_TRUE(h.start());
        platform::ProcessScriptHost scripts(TALVENOR_MAIL_EXE, h.folder);
        platform::services().script_host = &scripts;
        h.boxes().clear();
        {
            PreloadedFaults faults(h.folder, c.error);
            faults.fail_write("T_IN_DONE.txt", 2);
            h.click("MAINFORM", "BUTTON3");
            EXPECT_TRUE(faults.came());
        }
        EXPECT_EQ(Harness::last_status_text().rfind(c.line, 0), 0u) << to_utf8(Harness::last_status_text());
        for (const auto& box : h.boxes().shown()) EXPECT_EQ(box.text.find("スクリプト"_sj), std::string::npos) << to_utf8(box.text);
        EXPECT_EQ(h.rows("MAINFORM", "LIST3").size(), static_cast<std::size_t>(c.mails));
    }
}

// The same in the answering mode on an empty server: the check's line names the disk and says
// nothing of mail waiting on the server.
TEST(AnsweringDiskFaults, AReceiveWhoseResultTheDiskRefusedOnAnEmptyServerNamesTheDisk) {
    ModeOnServers m;
    {
        PreloadedFaults faults(m.h.folder, ENOSPC);
        faults.fail_write("T_IN_DONE.txt", 2);
        m.first_check();
        EXPECT_TRUE(faults.came());
    }
    std::string line = Harness::last_status_text();
    EXPECT_EQ(line.rfind("ディスクの空き容量が足りません。"_sj, 0), 0u) << to_utf8(line);
    EXPECT_EQ(line.find("サーバー"_sj), std::string::npos) << to_utf8(line);
}

TEST(AnsweringDiskFaults, AMailWhoseReadingAFullDiskRefusedGoesOnceItLetsIt) { refused_then_healed(ENOSPC); }

TEST(AnsweringDiskFaults, AMailWhoseReadingAFailingDiskFailedGoesOnceItHeals) { refused_then_healed(EIO); }

}  // namespace
}  // namespace tv::test
