// The answering mode end to end: the program with the real mail component against the test
// servers, on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

#include "common/answering_settings.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "harness/file_faults.h"
#include "harness/unwritable_files.h"
#include "mail_test_support.h"
#include "mode_on_servers.h"
#include "parsed_message.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/process_script_host.h"
#include "transfer/unsent_store.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;

std::string message(const std::string& from, const std::string& subject, const std::string& body) {
    return "From: " + from + "\r\nTo: taro@example.com\r\nSubject: " + subject +
           "\r\nDate: Thu, 10 Dec 2026 08:50:00 +0900\r\n\r\n" + body + "\r\n";
}

// The subjects of delivered messages, sorted: the server names messages of one second in any order.
std::vector<std::string> subjects(const std::vector<std::string>& delivered) {
    std::vector<std::string> out;
    for (const auto& m : delivered) out.push_back(parse_message(m).subject);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> subjects_of(std::vector<std::string> expected) {
    std::sort(expected.begin(), expected.end());
    return expected;
}

TEST(AnsweringEndToEnd, ForwardsRepliesOnceADayAndStopsWhenRestored) {
    TestMailbox mailbox;
    MailFolder folder;
    Harness& h = folder.h;
    folder.write_account(server_account(mailbox));
    ::setenv("TALVENOR_CA_FILE", servers().get("CA_FILE").c_str(), 1);

    std::string phone = unique_name("phone"), hanako = unique_name("hanako"), rejected = unique_name("rejected"),
                seller = unique_name("seller");
    SettingsFields settings = default_answering_settings();
    settings[kInterval] = "60";
    settings[kForwardAddress] = "Phone <" + phone + "@example.com>";
    settings[kForwardStopped] = "0";
    settings[kReplyStopped] = "0";
    settings[kForwardSpamFilter] = "1";
    settings[kReplySpamFilter] = "1";
    settings[kReplyTextFile] = "thanks.txt";
    h.write("SYSTEM_F\\SETTEI\\SETTEI_F.txt", answering_settings_record(settings));
    h.write_lines("SYSTEM_F\\HENSINYOU\\thanks.txt", {"ただいま留守にしております。"_sj, "", "  後ほどご連絡します。"_sj});
    h.write("SYSTEM_F\\TEMPF_HENSIN\\map.txt", "the way to our office\r\n");
    h.write_lines("SYSTEM_F\\KYOHI_ADDRESS.txt", {"\" \",\" \"", "\"Rejected\",\"" + rejected + "@example.com\""});
    h.write_lines("SYSTEM_F\\TOKUTEI.txt", {"casino"});

    mailbox.add({message("Rejected <" + rejected + "@example.com>", "from the reject book", "hello"),
                 message(seller + "@example.com", "big casino night", "come"),
                 message("Hanako <" + hanako + "@example.com>", "lunch", "shall we?")});
    ASSERT_TRUE(h.start());
    pf::ProcessScriptHost scripts(TALVENOR_MAIL_EXE, h.folder);
    pf::services().script_host = &scripts;
    h.boxes().answer_next(pf::MsgAnswer::Yes);
    h.click("MAINFORM", "BUTTON30");
    ASSERT_TRUE(pf::form("MAINFORM").control("TIMER3").timer_enabled);

    // The first check comes on the first tick.
    h.run_until(pf::add_seconds(h.clock().now(), 5));
    EXPECT_EQ(mailbox.count(), 0u);
    EXPECT_EQ(h.rows("MAINFORM", "LIST3").size(), 3u);
    EXPECT_EQ(subjects(delivered_to(phone)), std::vector<std::string>{"<転>lunch"});
    auto replies = delivered_to(hanako);
    ASSERT_EQ(replies.size(), 1u);
    ParsedMessage reply = parse_message(replies[0]);
    EXPECT_EQ(reply.subject, "<返>Ｒｅ：lunch");
    EXPECT_NE(reply.body.find("ただいま留守にしております。\r\n\r\n後ほどご連絡します。"), std::string::npos);
    ASSERT_EQ(reply.attachments.size(), 1u);
    EXPECT_EQ(reply.attachments[0].name, "map.txt");
    EXPECT_EQ(reply.attachments[0].data, "the way to our office\r\n");
    auto forwarded = delivered_to(phone);
    ASSERT_EQ(forwarded.size(), 1u);
    ParsedMessage forward = parse_message(forwarded[0]);
    EXPECT_EQ(forward.to, phone + "@example.com") << "the forward goes to the bare forward address";
    EXPECT_NE(forward.body.find("<差出人>\r\nHanako <" + hanako + "@example.com>\r\n<本文>\r\nshall we?"),
              std::string::npos);
    EXPECT_TRUE(delivered_to(rejected).empty());
    EXPECT_TRUE(delivered_to(seller).empty());
    EXPECT_EQ(pf::form("MAINFORM").caption, "Received！( Talvenor Ririvi Ver.2.12 )"_sj);

    // More mail from the same sender that day: forwarded, not answered again.
    mailbox.add({message(hanako + "@example.com", "one more thing", "and dessert")});
    h.run_until(pf::add_seconds(h.clock().now(), 60));
    EXPECT_EQ(subjects(delivered_to(phone)), subjects_of({"<転>lunch", "<転>one more thing"}));
    EXPECT_EQ(delivered_to(hanako).size(), 1u);

    // The next day the sender is answered again.
    h.clock().advance(24LL * 3600 * 1000);
    mailbox.add({message(hanako + "@example.com", "next day", "hi")});
    h.run_until(pf::add_seconds(h.clock().now(), 60));
    EXPECT_EQ(subjects(delivered_to(hanako)), subjects_of({"<返>Ｒｅ：lunch", "<返>Ｒｅ：next day"}));
    EXPECT_EQ(h.read("SYSTEM_F\\TODAY_HENSIN\\20261211_TODAY_HENSIN.txt"), hanako + "@example.com\r\n");
    EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());

    // Restoring the window stops the mode.
    h.boxes().clear();
    pf::input::set_minimized(pf::form("MAINFORM"), false);
    h.settle();
    ASSERT_EQ(h.boxes().shown().size(), 1u);
    EXPECT_EQ(h.boxes().shown()[0].title, "タルベノール停止"_sj);
    EXPECT_FALSE(pf::form("MAINFORM").control("TIMER3").timer_enabled);
    std::size_t forwards = delivered_to(phone).size();
    mailbox.add({message(hanako + "@example.com", "after the stop", "x")});
    h.run_until(pf::add_seconds(h.clock().now(), 120));
    EXPECT_EQ(delivered_to(phone).size(), forwards);
    EXPECT_EQ(mailbox.count(), 1u);
}

std::string local_part(const std::string& address) { return address.substr(0, address.find('@')); }

// The server takes the forward and the reply, and the connection is cut before its reply to each
// reaches the program (a relay drops it): both may have gone. They count as sent and wait among the
// unsent as mail that may have gone: over later checks with the server whole, the phone gets the mail
// once and the sender one reply.
TEST(AnsweringEndToEnd, AMailTheServerTookWithoutAReplyGoesOnce) {
    ModeOnServers m;
    std::string hanako = unique_name("hanako");
    m.mailbox.add({message(hanako + "@example.com", "lunch", "shall we?")});
    {
        CutProxy cut(servers().port("SMTP_PORT"), 0, "end-cut");
        m.account.smtp_port = std::to_string(cut.port());
        m.folder.write_account(m.account);
        m.first_check();
    }
    std::string line = Harness::last_status_text();
    EXPECT_EQ(line.find("送信できませんでした"_sj), std::string::npos) << to_utf8(line);
    EXPECT_NE(line.find("送信結果不明の転送1通"_sj), std::string::npos) << to_utf8(line);
    m.account.smtp_port = servers().get("SMTP_PORT");
    m.folder.write_account(m.account);
    m.next_check();
    m.next_check();
    EXPECT_EQ(subjects(delivered_to(m.phone)), std::vector<std::string>{"<転>lunch"});
    EXPECT_EQ(subjects(delivered_to(hanako)), std::vector<std::string>{"<返>Ｒｅ：lunch"});
    std::vector<std::string> kept = files::list_folder_files("SYSTEM_F\\BADSOU");
    EXPECT_EQ(kept.size(), 2u);
    for (const auto& name : kept) EXPECT_EQ(transfer::kept_copies().of(name), transfer::KeptCopy::MayHaveGone) << name;
    EXPECT_FALSE(m.h.exists("SYSTEM_F\\NOT_SENT.txt"));
}

// What a mail's header block says decides whether its sender is answered: never a list, a bulk
// sender, a machine, the own address in any letter case or a name without an address. Every mail
// is still forwarded. The replies say that they are automatic; the forwards do not.
TEST(AnsweringEndToEnd, OnlyPeopleGetTheAutomaticReply) {
    ModeOnServers m;
    struct Row {
        std::string what;
        std::string local;  // the local part a reply would go to
        std::string from, headers;
        bool answered;
    };
    const std::string subject = "【重要】来週の定例会議の議題と資料について";  // JIS, in a long first word
    std::vector<Row> rows;
    auto add = [&](const std::string& what, const std::string& from_of_local, const std::string& headers, bool answered) {
        std::string local = unique_name("s");
        std::string from = from_of_local;
        from.replace(from.find("LOCAL"), 5, local);
        rows.push_back({what, local, from, headers, answered});
    };
    add("a person", "LOCAL@example.jp", "", true);
    add("a list", "会員 二人 via jp-users <LOCAL@lists.example.org>",
        "List-Id: <jp-users.lists.example.org>\r\nPrecedence: list\r\n", false);
    add("List-Post", "LOCAL@lists.example.org", "List-Post: <mailto:x@lists.example.org>\r\n", false);
    add("List-Unsubscribe", "LOCAL@news.example.org", "List-Unsubscribe: <https://news.example.org/u>\r\n", false);
    add("bulk", "LOCAL@shop.example", "Precedence: bulk\r\n", false);
    add("junk", "LOCAL@shop.example", "Precedence: junk\r\n", false);
    add("a machine", "LOCAL@example.jp", "Auto-Submitted: auto-generated\r\n", false);
    add("another responder", "LOCAL@example.jp", "Auto-Submitted: auto-replied\r\n", false);
    add("Auto-Submitted: no", "LOCAL@example.jp", "Auto-Submitted: no\r\n", true);
    add("a name without an address", "\"LOCAL@example.org\" <>", "", false);
    rows.push_back({"the own address in capitals", local_part(m.own_address()),
                    "Me <" + upper_ascii(m.own_address()) + ">", "", false});
    std::vector<std::string> mails;
    for (const Row& row : rows) {
        mails.push_back("From: " + row.from + "\r\nTo: " + m.own_address() + "\r\n" + row.headers + "Subject: " +
                        subject + " " + row.what + "\r\nDate: Thu, 10 Dec 2026 08:50:00 +0900\r\n"
                        "Content-Type: text/plain; charset=UTF-8\r\n\r\nhello\r\n");
    }
    m.mailbox.add(mails);
    m.first_check();

    std::vector<std::string> forwards = delivered_to(m.phone);
    EXPECT_EQ(forwards.size(), rows.size());
    std::vector<std::string> delivered = forwards;
    for (const Row& row : rows) {
        auto replies = delivered_to(row.local);
        EXPECT_EQ(replies.size(), row.answered ? 1u : 0u) << row.what;
        for (const auto& reply : replies) {
            EXPECT_NE(reply.find("\r\nAuto-Submitted: auto-replied\r\n"), std::string::npos) << row.what;
            delivered.push_back(reply);
        }
    }
    for (const auto& forward : forwards) EXPECT_EQ(forward.find("Auto-Submitted:"), std::string::npos);
    // Every subject starts on the Subject line itself.
    for (const auto& message : delivered) {
        std::size_t at = message.find("\r\nSubject:") + 2;
        std::string first_line = message.substr(at, message.find("\r\n", at) - at);
        EXPECT_EQ(first_line.rfind("Subject: =?ISO-2022-JP?B?", 0), 0u) << first_line;
        EXPECT_LE(first_line.size(), 78u) << first_line;
    }
    auto log = files::read_lines("SYSTEM_F\\TODAY_HENSIN\\20261210_TODAY_HENSIN.txt");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->size(), 2u);
}

// Forwards an earlier version kept among the unsent because its forward address went nowhere go to
// the address the user mends, at the next check and once; what the user wrote to the old address and
// a forward kept for another reason stay as they were.
TEST(AnsweringEndToEnd, ForwardsKeptForARefusedAddressGoToTheMendedOne) {
    TestMailbox mailbox;
    MailFolder folder;
    Harness& h = folder.h;
    Account account = server_account(mailbox);
    folder.write_account(account);
    ::setenv("TALVENOR_CA_FILE", servers().get("CA_FILE").c_str(), 1);
    std::string old_phone = unique_name("oldphone"), phone = unique_name("phone"), other = unique_name("other");
    const std::string refused = old_phone + "@example.com。みんな"_sj;
    SettingsFields settings = default_answering_settings();
    settings[kInterval] = "60";
    settings[kForwardAddress] = refused;
    settings[kForwardStopped] = "0";
    settings[kReplyStopped] = "1";
    settings[kReplyTextFile] = "thanks.txt";
    h.write("SYSTEM_F\\SETTEI\\SETTEI_F.txt", answering_settings_record(settings));
    h.write_lines("SYSTEM_F\\HENSINYOU\\thanks.txt", {"ただいま留守にしております。"_sj});
    const std::string from = "FROM:" + account.sender_name + "<" + account.sender_address + ">";
    auto forward = [&](const std::string& to, const std::string& subject) {
        return std::vector<std::string>{"TO:" + to, from, "SUBJECT:<転>"_sj + subject, "<日時>"_sj, "2026/12/09 08:50:00",
                                        "<差出人>"_sj, "hanako@example.jp", "<本文>"_sj, "hello", "FILE:", "MAIL_END"};
    };
    const std::map<std::string, std::vector<std::string>> kept{
        {"20261209085001_DEL_SOUSIN.txt", forward(refused, "first")},
        {"20261209085002_DEL_SOUSIN.txt", forward(refused, "second")},
        {"20261209085003_DEL_SOUSIN.txt", {"TO:" + refused, from, "SUBJECT:mine", "my own words", "FILE:", "MAIL_END"}},
        {"20261209085004_DEL_SOUSIN.txt", forward(other + "@example.com", "server down")},
    };
    for (const auto& [name, lines] : kept) h.write_lines("SYSTEM_F\\BADSOU\\" + name, lines);
    ASSERT_TRUE(h.start());
    pf::ProcessScriptHost scripts(TALVENOR_MAIL_EXE, h.folder);
    pf::services().script_host = &scripts;

    // Mended in the settings window: told when the kept forwards go.
    h.click("MAINFORM", "TALVENORSETTEI");
    h.boxes().clear();
    pf::input::change_text(pf::form("FORM11").control("EDIT18"), phone + "@example.com");
    h.settle();
    h.click("FORM11", "BUTTON37");
    ASSERT_FALSE(pf::forms().is_loaded("FORM11"));
    ASSERT_EQ(h.boxes().shown().size(), 1u);
    EXPECT_EQ(h.boxes().shown()[0].text,
              "未送信のメールのうち転送の2通は、次のチェックでこの転送先アドレスに転送します。   "_sj);
    h.boxes().clear();

    // The start tells only the user's own mail as one to mend.
    h.boxes().answer_next(pf::MsgAnswer::Yes);
    h.click("MAINFORM", "BUTTON30");
    ASSERT_TRUE(pf::form("MAINFORM").control("TIMER3").timer_enabled);
    ASSERT_EQ(h.boxes().shown().size(), 2u);
    EXPECT_EQ(h.boxes().shown()[0].text.rfind("未送信のメールのうち1通は"_sj, 0), 0u);
    h.run_until(pf::add_seconds(h.clock().now(), 5));
    EXPECT_EQ(subjects(delivered_to(phone)), subjects_of({"<転>first", "<転>second"}));
    for (const auto& delivered : delivered_to(phone)) EXPECT_EQ(parse_message(delivered).to, phone + "@example.com");
    h.run_until(pf::add_seconds(h.clock().now(), 60));
    EXPECT_EQ(delivered_to(phone).size(), 2u);
    EXPECT_TRUE(delivered_to(other).empty());
    EXPECT_EQ(files::list_folder_files("SYSTEM_F\\BADSOU"),
              (std::vector<std::string>{"20261209085003_DEL_SOUSIN.txt", "20261209085004_DEL_SOUSIN.txt"}));
    for (const char* name : {"20261209085003_DEL_SOUSIN.txt", "20261209085004_DEL_SOUSIN.txt"}) {
        EXPECT_EQ(*files::read_lines(std::string("SYSTEM_F\\BADSOU\\") + name), kept.at(name)) << name;
    }
    EXPECT_FALSE(files::file_exists("SYSTEM_F\\MENDED_FORWARD.txt"));
}

// A forward address written with a comment, or with a tab pasted after it, is forwarded to: no
// forward piles up as unsent mail.
TEST(AnsweringEndToEnd, AForwardAddressWithACommentOrATabIsForwardedTo) {
    for (const std::string& after : {" (転送用)"_sj, std::string("\t")}) {
        SCOPED_TRACE(to_utf8(after));
        ModeOnServers m(false, after);
        m.mailbox.add({message("Hanako <" + unique_name("hanako") + "@example.com>", "lunch", "shall we?")});
        m.first_check();
        EXPECT_EQ(subjects(delivered_to(m.phone)), std::vector<std::string>{"<転>lunch"});
        EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
    }
}

// A bounce from the forward address is not forwarded to it again, however it returns the forward
// (as a part, or quoted in its text); a bounce of another mail still is. With the attachments forwarded, the loop would grow them.
TEST(AnsweringEndToEnd, ABounceOfAForwardIsNotForwardedAgain) {
    ModeOnServers m(true);
    std::string hanako = unique_name("hanako") + "@example.jp";
    m.mailbox.add({"From: " + hanako + "\r\nTo: " + m.own_address() + "\r\nSubject: lunch\r\n"
                   "Date: Thu, 10 Dec 2026 08:50:00 +0900\r\nMIME-Version: 1.0\r\n"
                   "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nthe menu\r\n"
                   "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=menu.bin\r\n"
                   "Content-Transfer-Encoding: base64\r\n\r\nAAECAwQF\r\n--b--\r\n"});
    m.first_check();
    auto forwards = delivered_to(m.phone);
    ASSERT_EQ(forwards.size(), 1u);
    ASSERT_EQ(parse_message(forwards[0]).attachments.size(), 1u);

    auto bounce = [&](const std::string& subject, const std::string& returned) {
        return "From: Mail Delivery System <MAILER-DAEMON@mx.example.com>\r\nTo: " + m.own_address() +
               "\r\nSubject: " + subject + "\r\nDate: Thu, 10 Dec 2026 09:00:00 +0900\r\nMIME-Version: 1.0\r\n"
               "Content-Type: multipart/report; report-type=delivery-status; boundary=r\r\n\r\n"
               "--r\r\nContent-Type: text/plain\r\n\r\nThe mail could not be delivered.\r\n"
               "--r\r\nContent-Type: message/delivery-status\r\n\r\nAction: failed\r\nStatus: 5.2.2\r\n\r\n"
               "--r\r\nContent-Type: message/rfc822\r\n\r\n" + returned + "\r\n--r--\r\n";
    };
    // Some servers return the message as text, with "> " before each of its lines.
    std::string quoted_forward;
    for (std::size_t at = 0; at < forwards[0].size();) {
        std::size_t end = std::min(forwards[0].find("\r\n", at), forwards[0].size());
        quoted_forward += "> " + forwards[0].substr(at, end - at) + "\r\n";
        at = end + 2;
    }
    std::string quoting_bounce = "From: postmaster@mx.example.com\r\nTo: " + m.own_address() +
                                 "\r\nSubject: Returned mail: User unknown\r\nDate: Thu, 10 Dec 2026 09:00:00 +0900\r\n\r\n"
                                 "----- The following addresses had permanent fatal errors -----\r\n\r\n" +
                                 quoted_forward;
    std::string other = "From: Taro <" + m.own_address() + ">\r\nTo: sato@example.org\r\nSubject: hello\r\n\r\nhi\r\n";
    m.mailbox.add({bounce("Undelivered Mail Returned to Sender", forwards[0]), quoting_bounce,
                   bounce("Delivery Status Notification (Failure)", other)});
    m.next_check();
    forwards = delivered_to(m.phone);
    EXPECT_EQ(subjects(forwards), subjects_of({"<転>lunch", "<転>Delivery Status Notification (Failure)"}));

    // That forward bounces too: the loop ends there.
    m.mailbox.add({bounce("Undelivered Mail Returned to Sender", forwards.back())});
    m.next_check();
    EXPECT_EQ(delivered_to(m.phone).size(), 2u);
    EXPECT_EQ(m.mailbox.count(), 0u);
}

// A long body is forwarded cut at whole characters, in ISO-2022-JP as every Japanese text is.
TEST(AnsweringEndToEnd, ALongBodyIsForwardedCutAtWholeCharacters) {
    ModeOnServers m;
    std::string head, tail;
    for (int i = 0; i < 150; ++i) head += "本";
    for (int i = 0; i < 100; ++i) tail += "文";
    m.mailbox.add({"From: " + unique_name("hanako") + "@example.jp\r\nSubject: long\r\n"
                   "Date: Thu, 10 Dec 2026 08:50:00 +0900\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\nx" +
                   head + "\r\ny" + tail + "\r\n"});
    m.first_check();
    auto forwards = delivered_to(m.phone);
    ASSERT_EQ(forwards.size(), 1u);
    ParsedMessage forward = parse_message(forwards[0]);
    EXPECT_EQ(lower_ascii(forward.body_charset), "iso-2022-jp");
    // 96 of the first characters and 78 of the last, each whole (three UTF-8 bytes a character).
    EXPECT_NE(forward.body.find("\r\nx" + head.substr(0, 96 * 3) + " （中略）" + tail.substr(0, 78 * 3) + "\r\n"),
              std::string::npos)
        << forward.body;
}

// Runs every script through `host`, then tells `after` which one ran.
class ScriptWatch : public pf::ScriptHost {
public:
    ScriptWatch(pf::ScriptHost& host, std::function<void(const std::string&)> after)
        : host_(host), after_(std::move(after)) {}
    exchange::ComponentReport run_and_wait(const std::string& script_name) override {
        exchange::ComponentReport report = host_.run_and_wait(script_name);
        after_(script_name);
        return report;
    }

private:
    pf::ScriptHost& host_;
    std::function<void(const std::string&)> after_;
};

// A check killed right after its first forward went out; the program started and ended (the exit
// empties TENPFIL); then, once a new mail has brought a file of the same name, the mode's next
// check: each waiting forward, and the repeat of the one the kill caught, carries its own mail's
// file, never the new mail's.
TEST(AnsweringEndToEnd, AForwardThatWaitedAcrossAnExitCarriesItsOwnFile) {
    ModeOnServers m(true);
    auto mail = [&](int k) {
        std::string n = std::to_string(k);
        return "From: " + unique_name("s") + "@example.jp\r\nTo: " + m.own_address() + "\r\nSubject: mail " + n +
               "\r\nDate: Thu, 10 Dec 2026 08:50:00 +0900\r\nMIME-Version: 1.0\r\n"
               "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nsee the note\r\n"
               "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=note.txt\r\n\r\n"
               "the note of mail " + n + "\r\n--b--\r\n";
    };
    m.mailbox.add({mail(1), mail(2), mail(3), mail(4), mail(5), mail(6)});
    FileFaults faults;
    ScriptWatch watch(*m.scripts, [&](const std::string& script) {
        if (script == "sam042.wsf") faults.kill_before(1);
    });
    pf::services().script_host = &watch;
    bool killed = false;
    try {
        m.first_check();
    } catch (const Killed&) {
        killed = true;
    }
    ASSERT_TRUE(killed);
    faults.clear();
    ASSERT_EQ(delivered_to(m.phone).size(), 1u);

    pf::services().script_host = &m.h.scripts();
    ASSERT_TRUE(m.h.restart());
    m.h.run([] { pf::input::request_close(pf::form("MAINFORM")); });
    ASSERT_TRUE(m.h.program_ended());
    EXPECT_TRUE(files::list_folder_files("TENPFIL").empty());
    m.mailbox.add({mail(7)});
    ASSERT_TRUE(m.h.restart());
    pf::services().script_host = m.scripts.get();
    m.h.boxes().answer_next(pf::MsgAnswer::Yes);
    m.h.click("MAINFORM", "BUTTON30");
    m.first_check();

    std::map<std::string, std::vector<std::string>> files_of;
    for (const auto& delivered : delivered_to(m.phone)) {
        ParsedMessage forward = parse_message(delivered);
        std::string files;
        for (const auto& a : forward.attachments) files += a.data;
        files_of[forward.subject].push_back(files);
    }
    std::map<std::string, std::vector<std::string>> expected;
    for (int k = 1; k <= 7; ++k) {
        std::string own = "the note of mail " + std::to_string(k);
        expected["<転>mail " + std::to_string(k)] = k == 1 ? std::vector<std::string>{own, own} : std::vector<std::string>{own};
    }
    EXPECT_EQ(files_of, expected);
    EXPECT_FALSE(m.h.exists("SYSTEM_F\\TALVENOR.txt"));
}

// Every attachment of a mail goes with its forward, whatever the length of its name or the kind of
// its text: names of 200 bytes of ASCII and of 60 kanji, whose lines the forward's summary of about
// 400 bytes cannot hold, and the file of an HTML mail, whose summary shows none. A name the disk
// cannot hold is shortened, its extension kept.
TEST(AnsweringEndToEnd, EveryAttachmentIsForwardedWhateverItsName) {
    ModeOnServers m(true);
    std::string ascii = std::string(200, 'n') + ".txt", kanji60, kanji40;
    for (int i = 0; i < 30; ++i) kanji60 += "案件";
    for (int i = 0; i < 20; ++i) kanji40 += "報告";
    kanji60 += ".doc";
    kanji40 += ".xlsx";
    auto part = [](const std::string& name, const std::string& data) {
        std::string encoded;
        for (unsigned char c : name) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            encoded += std::isalnum(c) || c == '.' ? std::string(1, static_cast<char>(c)) : std::string(hex);
        }
        return "--b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename*=utf-8''" +
               encoded + "\r\n\r\n" + data + "\r\n";
    };
    std::string sender = unique_name("long"), html_sender = unique_name("html");
    auto head = [&](const std::string& from, const std::string& subject) {
        return "From: " + from + "@example.jp\r\nTo: " + m.own_address() + "\r\nSubject: " + subject +
               "\r\nDate: Thu, 10 Dec 2026 08:50:00 +0900\r\nMIME-Version: 1.0\r\n"
               "Content-Type: multipart/mixed; boundary=b\r\n\r\n";
    };
    m.mailbox.add({head(sender, "long names") + "--b\r\nContent-Type: text/plain\r\n\r\nsee the files\r\n" +
                       part(ascii, "ascii") + part(kanji60, "kanji 60") + part(kanji40, "kanji 40") +
                       part("short.txt", "short") + "--b--\r\n",
                   head(html_sender, "html") + "--b\r\nContent-Type: text/html\r\n\r\n<html><body>the plan</body></html>\r\n" +
                       part("計画.txt", "plan") + "--b--\r\n"});
    m.first_check();
    std::map<std::string, std::map<std::string, std::string>> files_of;  // by subject, the names by content
    std::string long_body;
    for (const auto& delivered : delivered_to(m.phone)) {
        ParsedMessage forward = parse_message(delivered);
        for (const auto& a : forward.attachments) files_of[forward.subject][a.data] = a.name;
        if (forward.subject == "<転>long names") long_body = forward.body;
    }
    std::string cut_ascii = std::string(180, 'n') + ".txt";
    EXPECT_EQ(files_of["<転>long names"],
              (std::map<std::string, std::string>{{"ascii", cut_ascii}, {"kanji 60", kanji60}, {"kanji 40", kanji40},
                                                  {"short", "short.txt"}}));
    EXPECT_EQ(files_of["<転>html"], (std::map<std::string, std::string>{{"plan", "計画.txt"}}));
    for (const auto& name : {cut_ascii, kanji60, kanji40, std::string("short.txt")}) {
        EXPECT_NE(long_body.find("添付ファイル：" + name + "\r\n"), std::string::npos) << name;
    }
    std::size_t listed = 0;
    for (std::size_t at = long_body.find("添付ファイル："); at != std::string::npos; at = long_body.find("添付ファイル：", at + 1)) {
        ++listed;
    }
    EXPECT_EQ(listed, 4u) << "no name cut by the summary's shortening:\n" << long_body;
}

// A log the mode cannot write: the check leaves the mail on the server, where the next check finds
// it once the log can be written, and forwards and answers it then.
TEST(AnsweringEndToEnd, MailWaitsOnTheServerWhileTheLogCannotBeWritten) {
    ModeOnServers m;
    std::string hanako = unique_name("hanako");
    m.h.write("SYSTEM_F\\TALVENOR.txt", "");
    auto immutable = std::make_unique<ImmutableFile>(files::resolve("SYSTEM_F\\TALVENOR.txt"));
    if (!immutable->made()) GTEST_SKIP() << immutable->why();
    m.mailbox.add({message(hanako + "@example.com", "lunch", "shall we?")});
    m.first_check();
    EXPECT_EQ(m.mailbox.count(), 1u);
    EXPECT_TRUE(m.h.rows("MAINFORM", "LIST3").empty());
    EXPECT_TRUE(delivered_to(m.phone).empty());
    EXPECT_TRUE(delivered_to(hanako).empty());

    immutable.reset();
    m.next_check();
    EXPECT_EQ(m.mailbox.count(), 0u);
    EXPECT_EQ(subjects(delivered_to(m.phone)), std::vector<std::string>{"<転>lunch"});
    EXPECT_EQ(subjects(delivered_to(hanako)), std::vector<std::string>{"<返>Ｒｅ：lunch"});
    EXPECT_FALSE(m.h.exists("SYSTEM_F\\TALVENOR.txt"));
}

}  // namespace
}  // namespace tv::test
