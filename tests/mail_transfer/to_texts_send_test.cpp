// Rows of the list of To texts users type, sent through talvenor-mail to the test SMTP server: the
// envelope holds exactly the addresses the list gives, or nothing goes and the result line names
// the fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/sjis.h"
#include "mail_test_support.h"
#include "to_texts.h"

namespace tv::test {
namespace {

namespace stdfs = std::filesystem;

// The envelope recipients of every message the server delivered with this subject.
std::vector<std::string> delivered_with(const std::string& subject) {
    std::vector<std::string> recipients;
    std::error_code ec;
    for (const auto& box : stdfs::directory_iterator(servers().mail_root(), ec)) {
        std::error_code none;
        for (const auto& file : stdfs::directory_iterator(box.path() / "Maildir" / "new", none)) {
            std::ifstream in(file.path(), std::ios::binary);
            std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (message.find("\r\nSubject: " + subject + "\r\n") == std::string::npos) continue;
            std::size_t at = message.find("Delivered-To: ");
            if (at != std::string::npos) recipients.push_back(message.substr(at + 14, message.find("\r\n", at) - at - 14));
        }
    }
    std::sort(recipients.begin(), recipients.end());
    return recipients;
}

TEST(ToTexts, TheSendGoesToTheAddressesOfEachRowOrRefusesIt) {
    TestMailbox login;
    MailFolder folder;
    folder.write_account(server_account(login));
    int sent = 0;
    for (const ToTextRow& row : to_text_rows()) {
        if (!row.sent) continue;
        ++sent;
        SCOPED_TRACE("to_texts.tsv line " + std::to_string(row.line) + ": " + to_utf8(row.text));
        std::string subject = unique_name("to-texts");
        folder.h.write_lines("SYSTEM_F\\DEL_SOUSIN.txt",
                             {"TO:" + row.text, "FROM:Taro<taro@example.com>", "SUBJECT:" + subject, "hello", "FILE:", "MAIL_END"});
        int status = folder.run("send");
        std::string result = folder.send_result();
        if (row.refused) {
            EXPECT_EQ(status, 1);
            EXPECT_TRUE(result.starts_with("ERROR") && result.ends_with(fault_in_result(row.fault))) << to_utf8(result);
            EXPECT_EQ(delivered_with(subject), std::vector<std::string>{});
        } else {
            EXPECT_EQ(status, 0) << to_utf8(result);
            std::vector<std::string> expected = row.to;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(delivered_with(subject), expected);
        }
    }
    EXPECT_GE(sent, 20);
}

// An account address an earlier version stored that the account window now refuses never goes out
// as the envelope's sender ("me2@example.jp!" went as MAIL FROM): the send refuses, naming it. A
// carrier's address typed with a sentence dot goes from its domain.
TEST(ToTexts, AStoredAccountAddressTheWindowRefusesSendsNothing) {
    const struct {
        const char* address;  // UTF-8
        bool goes;
    } cases[] = {{"me2@example.jp!", false}, {"me2@example.jp。みんな", false}, {"me2@docomo.ne。jp", true}};
    TestMailbox login;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        MailFolder folder;
        Account account = server_account(login);
        account.sender_address = sj(c.address);
        folder.write_account(account);
        std::string subject = unique_name("account");
        folder.h.write_lines("SYSTEM_F\\DEL_SOUSIN.txt", {"TO:hanako@example.jp", "FROM:Taro<" + sj(c.address) + ">",
                                                          "SUBJECT:" + subject, "hello", "FILE:", "MAIL_END"});
        int status = folder.run("send");
        std::string result = folder.send_result();
        EXPECT_EQ(status, c.goes ? 0 : 1) << to_utf8(result);
        if (!c.goes) {
            EXPECT_NE(result.find(sj(c.address)), std::string::npos) << to_utf8(result);
        }
        EXPECT_EQ(delivered_with(subject).size(), c.goes ? 1u : 0u);
    }
}

}  // namespace
}  // namespace tv::test
