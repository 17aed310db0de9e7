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

}  // namespace
}  // namespace tv::test
