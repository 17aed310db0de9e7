// The program on the test servers with the answering mode on, the real mail component behind its
// scripts, on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "common/answering_settings.h"
#include "common/sjis.h"
#include "harness/harness.h"
#include "mail_test_support.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "platform/process_script_host.h"

namespace tv::test {

// The program on the test servers with the answering mode on: every mail forwarded to a phone,
// every sender answered once a day with a reply text.
struct ModeOnServers {
    TestMailbox mailbox;
    MailFolder folder;
    Harness& h = folder.h;
    Account account = server_account(mailbox);
    std::string phone = unique_name("phone");
    std::unique_ptr<platform::ProcessScriptHost> scripts;

    // `forward_after` follows the phone's address in the forward address.
    explicit ModeOnServers(bool forward_attachments = false, const std::string& forward_after = "") {
        using namespace tv::literals;
        account.sender_address = unique_name("taro") + "@example.com";
        folder.write_account(account);
        ::setenv("TALVENOR_CA_FILE", servers().get("CA_FILE").c_str(), 1);
        SettingsFields settings = default_answering_settings();
        settings[kInterval] = "60";
        settings[kForwardAddress] = phone + "@example.com" + forward_after;
        settings[kForwardStopped] = "0";
        settings[kReplyStopped] = "0";
        settings[kForwardAttachments] = forward_attachments ? "1" : "0";
        settings[kReplyTextFile] = "thanks.txt";
        h.write("SYSTEM_F\\SETTEI\\SETTEI_F.txt", answering_settings_record(settings));
        h.write_lines("SYSTEM_F\\HENSINYOU\\thanks.txt", {"ただいま留守にしております。"_sj});
        EXPECT_TRUE(h.start());
        scripts = std::make_unique<platform::ProcessScriptHost>(TALVENOR_MAIL_EXE, h.folder);
        platform::services().script_host = scripts.get();
        h.boxes().answer_next(platform::MsgAnswer::Yes);
        h.click("MAINFORM", "BUTTON30");
        EXPECT_TRUE(platform::form("MAINFORM").control("TIMER3").timer_enabled);
    }
    // The first check comes on the first tick, each further one within a minute.
    void first_check() { h.run_until(platform::add_seconds(h.clock().now(), 5)); }
    void next_check() { h.run_until(platform::add_seconds(h.clock().now(), 60)); }
    std::string own_address() const { return account.sender_address; }
};

}  // namespace tv::test
