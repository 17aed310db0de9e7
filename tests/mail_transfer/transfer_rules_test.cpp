// The rules of the transfers that need no server: names of new mail files, charsets, the EHLO
// name, recipients, the request layout and the result line.
#include <gtest/gtest.h>

#include <ctime>

#include "common/sjis.h"
#include "common/text_file.h"
#include "harness/harness.h"
#include "mail/transfer/addresses.h"
#include "mail/transfer/mail_names.h"
#include "mail/transfer/mime_charset.h"
#include "mail/transfer/send_request.h"
#include "mail/transfer/smtp_session.h"
#include "mail/transfer/transfer_error.h"
#include "mail/transfer/transfer_result.h"
#include "to_texts.h"

namespace tv::mail {
namespace {

using namespace tv::literals;

std::time_t local_time(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

struct NamesCase {
    const char* name;
    std::vector<std::string> existing;
    std::vector<std::string> expected;  // two new names, the clock at 2026-12-10 09:30:00
};
void PrintTo(const NamesCase& c, std::ostream* out) { *out << c.name; }


class MailNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(MailNamesTest, NewNamesSortAfterEveryFileAndStartWithTheTime) {
    test::Harness h;
    for (const auto& name : GetParam().existing) h.write("JUSINBOX\\" + name, "x");
    h.make_folder("JUSINBOX");
    auto names = next_mail_names("JUSINBOX", 2, ".eml", local_time(2026, 12, 10, 9, 30, 0));
    EXPECT_EQ(names, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MailNamesTest,
    ::testing::Values(
        NamesCase{"Empty", {}, {"20261210_093000_000001.eml", "20261210_093000_000002.eml"}},
        NamesCase{"OlderFiles", {"20261209_235959_000007.eml"}, {"20261210_093000_000001.eml", "20261210_093000_000002.eml"}},
        NamesCase{"SameSecond", {"20261210_093000_000007.eml"}, {"20261210_093000_000008.eml", "20261210_093000_000009.eml"}},
        NamesCase{"ClockWentBack", {"20270101_000000_000001.eml"}, {"20270101_000000_000002.eml", "20270101_000000_000003.eml"}},
        NamesCase{"ForeignSuffixSortsLater", {"20261210_093000xyz.eml"}, {"20261210_093001_000001.eml", "20261210_093001_000002.eml"}},
        NamesCase{"SequenceFull", {"20261231_235959_999999.eml"}, {"20270101_000000_000001.eml", "20270101_000000_000002.eml"}},
        NamesCase{"HiddenFilesIgnored", {".20991231_000000_000001.eml"}, {"20261210_093000_000001.eml", "20261210_093000_000002.eml"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MailNames, RefusesAFolderWhoseNewestNameNoTimeCanFollow) {
    test::Harness h;
    h.write("JUSINBOX\\zzz.eml", "x");
    EXPECT_THROW(next_mail_names("JUSINBOX", 1, ".eml", std::time(nullptr)), TransferError);
}

struct CharsetCase {
    const char* text;  // UTF-8
    const char* charset;
};

TEST(MimeCharset, IsoTwoThousandTwentyTwoJpWhereItFitsAndBackToTheSameCp932) {
    const CharsetCase cases[] = {
        {"plain ascii", "us-ascii"},
        {"日本語のテキスト", "iso-2022-jp"},
        {"波ダッシュ～全角マイナス－平行∥￠￡￢", "iso-2022-jp"},
        {"半角ｶﾀｶﾅ", "utf-8"},
        {"丸数字①", "utf-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string cp932 = sj(c.text);
        CharsetChoice choice = choose_charset(cp932);
        EXPECT_EQ(choice.charset, c.charset);
        EXPECT_EQ(from_utf8(choice.utf8), cp932) << "the reader gets the characters that were written";
    }
}

TEST(EhloName, MadeValid) {
    EXPECT_EQ(ehlo_name("TALVENOR MAILER"), "TALVENOR-MAILER");
    EXPECT_EQ(ehlo_name("mail.example.jp"), "mail.example.jp");
    EXPECT_EQ(ehlo_name(" -my pc- "), "my-pc");
    EXPECT_EQ(ehlo_name("わたしのＰＣ"_sj), "localhost");
    EXPECT_EQ(ehlo_name(""), "localhost");
}

// The To text is a list of mailboxes, named or bare, as a user types it: every one is sent to, with
// its name, in the order typed.
TEST(Recipients, EveryMailboxOfTheListWithItsName) {
    struct Case {
        const char* line;  // UTF-8
        std::vector<std::pair<const char*, const char*>> sent;  // name (UTF-8), address
    };
    const Case cases[] = {
        {"鈴木 一郎<ichiro.suzuki@example.ne.jp>, 山田 太郎<taro.yamada@example.co.jp>",
         {{"鈴木 一郎", "ichiro.suzuki@example.ne.jp"}, {"山田 太郎", "taro.yamada@example.co.jp"}}},
        // Commas and semicolons inside quotes belong to the name; a backslash there escapes.
        {"\"Yamada, Taro\" <taro@example.jp>,\"鈴木; \\\"一郎\\\"\"<ichiro@example.jp>",
         {{"Yamada, Taro", "taro@example.jp"}, {"鈴木; \"一郎\"", "ichiro@example.jp"}}},
        // A double-byte character whose second byte is a backslash escapes nothing.
        {"\"ソフト, 表\"<soft@example.jp>, b@example.jp", {{"ソフト, 表", "soft@example.jp"}, {"", "b@example.jp"}}},
        {"a@example.jp, b@example.jp,,c@example.jp ", {{"", "a@example.jp"}, {"", "b@example.jp"}, {"", "c@example.jp"}}},
        {"a@example.jp; 花子 <hanako@example.com>, ", {{"", "a@example.jp"}, {"花子", "hanako@example.com"}}},
        // Typed Japanese names: a dot, a full-width blank, half-width kana, no blank before "<".
        {"鈴木.一郎<x@example.jp>,鈴木　一郎 <y@example.jp> , ｽｽﾞｷ ｲﾁﾛｳ<z@example.jp>",
         {{"鈴木.一郎", "x@example.jp"}, {"鈴木　一郎", "y@example.jp"}, {"ｽｽﾞｷ ｲﾁﾛｳ", "z@example.jp"}}},
        // A name that is the mailbox's own address is a name: a book keeps the address as the name
        // of a sender that gave none, and a reply writes it so. In quotes, an address is a name.
        {"plain@example.net<plain@example.net>", {{"plain@example.net", "plain@example.net"}}},
        {"suzuki@例え.jp <suzuki@例え.jp>", {{"suzuki@例え.jp", "suzuki@xn--r8jz45g.jp"}}},
        {"\"info@bank.example, support\"<help@example.net>", {{"info@bank.example, support", "help@example.net"}}},
        // Comments are read as mail headers read them: the mail goes to the address beside them, a
        // comma inside one belongs to it, and the comment after a bare address names it.
        {"taro@example.jp (山田, 太郎), 山田 <hanako@example.jp> (営業部), 佐藤 (経理) <sato@example.jp>",
         {{"山田, 太郎", "taro@example.jp"}, {"山田", "hanako@example.jp"}, {"佐藤", "sato@example.jp"}}},
        {"taro..x@docomo.ne.jp (携帯)", {{"携帯", "taro..x@docomo.ne.jp"}}},
        // A tab is a blank: a cell copied from a spreadsheet.
        {"taro@example.jp\t,\t山田\t太郎\t<hanako@example.jp>\t", {{"", "taro@example.jp"}, {"山田 太郎", "hanako@example.jp"}}},
        {"<a@example.jp>", {{"", "a@example.jp"}}},
        // Escaped quotes in a quoted name; an odd count of them turns a plain count of quotes around.
        {"\"Yamada \\\"Taro\\\", Sales\"<t@example.jp>", {{"Yamada \"Taro\", Sales", "t@example.jp"}}},
        {"\"5\\\" disk, Sales\"<d@example.jp>, e@example.jp",
         {{"5\" disk, Sales", "d@example.jp"}, {"", "e@example.jp"}}},
        // The mobile addresses Japanese carriers issued with a dot before the "@" or two in a row go
        // as typed.
        {"taro..x@docomo.ne.jp, taro.@ezweb.ne.jp", {{"", "taro..x@docomo.ne.jp"}, {"", "taro.@ezweb.ne.jp"}}},
        {"佐藤<sato..x@docomo.ne.jp>", {{"佐藤", "sato..x@docomo.ne.jp"}}},
        // A domain in its own letters or in its xn-- form goes in its xn-- form.
        {"taro@xn--r8jz45g.jp, 山田<taro@例え.jp>", {{"", "taro@xn--r8jz45g.jp"}, {"山田", "taro@xn--r8jz45g.jp"}}},
        // Lines earlier versions wrote and sent: one mailbox in brackets, named by all before the "<".
        {"Sato, Jiro <help@example.net>", {{"Sato, Jiro", "help@example.net"}}},
        {"営業部: 山田<eigyo@example.jp>", {{"営業部: 山田", "eigyo@example.jp"}}},
        {"田中;次郎<tanaka@example.jp>", {{"田中;次郎", "tanaka@example.jp"}}},
        {"Yamada, Taro <taro..x@docomo.ne.jp>", {{"Yamada, Taro", "taro..x@docomo.ne.jp"}}},
        // ... also ended by a semicolon, as mail programs end each recipient.
        {"Yamada, Taro <taro@example.jp>; ", {{"Yamada, Taro", "taro@example.jp"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<Mailbox> sent;
        ASSERT_NO_THROW(sent = parse_recipients(sj(c.line)));
        ASSERT_EQ(sent.size(), c.sent.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].name, sj(c.sent[i].first));
            EXPECT_EQ(sent[i].address, c.sent[i].second);
        }
    }
}

// A line with one part that is not a mailbox is refused whole, and the refusal names that part.
TEST(Recipients, ALineWithOneWrongPartIsRefusedNamingIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "宛先がありません"},
        {" , ;", "宛先がありません"},
        {"a@example.jp, no-at-sign", "宛先のアドレスが正しくありません。 no-at-sign"},
        {"山田 花子<hanako@example.com>, a b@example.jp", "宛先が正しくありません。 a b@example.jp"},
        {"山田@example.jp", "宛先のアドレスが正しくありません。 山田@example.jp"},
        {"a<a@example.jp> b<b@example.jp>", "複数の宛先は半角の「,」で区切って下さい。 a<a@example.jp> b<b@example.jp>"},
        {"Taro <t@example.jp> extra", "宛先が正しくありません。 Taro <t@example.jp> extra"},
        {"x <a@example.jp>, y <>", "宛先が正しくありません。 y <>"},
        // An address of which GMime reads only a piece: two pasted lines run together, a second "@",
        // a stray or doubled bracket, blanks around the "@", a dot after the domain.
        {"taro@example.jphanako@example.jp", "宛先のアドレスが正しくありません。 taro@example.jphanako@example.jp"},
        {"a@example.jp, taro@example.jp@docomo.ne.jp", "宛先のアドレスが正しくありません。 taro@example.jp@docomo.ne.jp"},
        {"taro@example.jp>", "宛先のアドレスが正しくありません。 taro@example.jp>"},
        {"<taro@example.jp", "宛先が正しくありません。 <taro@example.jp"},
        {"Taro <<taro@example.jp>", "宛先が正しくありません。 Taro <<taro@example.jp>"},
        {"taro @ example.jp", "宛先のアドレスが正しくありません。 taro @ example.jp"},
        {"taro@example.jp.", "宛先のアドレスが正しくありません。 taro@example.jp."},
        {"Taro <taro@example.jp@docomo.ne.jp>", "宛先のアドレスが正しくありません。 Taro <taro@example.jp@docomo.ne.jp>"},
        // The earlier form is one mailbox alone: with more after it, or an address in its name that it
        // would drop, the list's fault stands.
        {"Sato, Jiro <help@example.net>, b@example.jp", "宛先のアドレスが正しくありません。 Sato"},
        {"a@example.jp; 営業部: 山田<eigyo@example.jp>", "宛先が正しくありません。 営業部: 山田<eigyo@example.jp>"},
        {"a@example.jp, team: b@example.jp, c@example.jp;", "宛先が正しくありません。 team: b@example.jp"},
        {"a@example.jp, \"Yamada, Taro <t@example.jp>", "宛先が正しくありません。 \"Yamada, Taro <t@example.jp>"},
        {"can not read mail !", "宛先が正しくありません。 can not read mail !"},
        // An address in a name or a comment, that the mail would not go to: the fault says what to change.
        {"hanako@example.jp 山田<taro@example.jp>",
         "宛先の名前にアドレスがあります。名前なら「\"」で囲み、別の宛先なら「,」で区切って下さい。 "
         "hanako@example.jp 山田<taro@example.jp>"},
        {"info@bank.example. support<help@example.net>",
         "宛先の名前にアドレスがあります。名前なら「\"」で囲み、別の宛先なら「,」で区切って下さい。 "
         "info@bank.example. support<help@example.net>"},
        {"a b@example.jp, 山田 花子 <hanako@example.com>", "宛先が正しくありません。 a b@example.jp"},
        {"taro@example.jp (hanako@example.jp)",
         "宛先の括弧内にアドレスがあります。別の宛先なら「,」で区切って下さい。 "
         "taro@example.jp (hanako@example.jp)"},
        // A comment left open; a part shown without its tabs.
        {"taro@example.jp (山田, hanako@example.jp", "宛先が正しくありません。 taro@example.jp (山田, hanako@example.jp"},
        {"a\tb@example.jp", "宛先が正しくありません。 a b@example.jp"},
    };
    for (const auto& [line, fault] : cases) {
        SCOPED_TRACE(line);
        try {
            parse_recipients(sj(line));
            ADD_FAILURE() << "sent";
        } catch (const TransferError& error) {
            EXPECT_EQ(error.failure(), Failure::kRequest);
            EXPECT_EQ(error.detail(), sj(fault));
        }
    }
}

// Every To text of the list users type goes to the addresses the list gives, or is refused with
// the result line the list gives.
TEST(Recipients, EveryToTextOfTheListAsTheSendTakesIt) {
    test::Harness h;
    h.make_folder("SYSTEM_F");
    std::vector<test::ToTextRow> rows = test::to_text_rows();
    ASSERT_GE(rows.size(), 100u);
    for (const test::ToTextRow& row : rows) {
        SCOPED_TRACE("to_texts.tsv line " + std::to_string(row.line) + ": " + to_utf8(row.text));
        try {
            std::vector<std::string> sent;
            for (const Mailbox& mailbox : parse_recipients(row.text)) sent.push_back(mailbox.address);
            EXPECT_FALSE(row.refused) << "sent";
            EXPECT_EQ(sent, row.to);
        } catch (const TransferError& error) {
            write_result(Direction::kSend, error_line(Direction::kSend, error));
            std::string result = test::send_result_text(h.read("SYSTEM_F\\T_OUT_DONE.txt"));
            EXPECT_TRUE(row.refused) << to_utf8(result);
            EXPECT_TRUE(result.ends_with(test::fault_in_result(row.fault))) << to_utf8(result);
        }
    }
}

TEST(SendRequestFile, LastEndLineAndTrailingAttachmentRun) {
    test::Harness h;
    h.write_lines("SYSTEM_F\\DEL_SOUSIN.txt",
                  {"TO:a@example.jp", "FROM:Taro<t@example.jp>", "SUBJECT: hi ", "MAIL_END", "FILE:in the body",
                   "body", "FILE:one.txt", "FILE:", "FILE: two.txt ", "MAIL_END", "after the end"});
    SendRequest request = read_send_request();
    EXPECT_EQ(request.to, "a@example.jp");
    EXPECT_EQ(request.from, "Taro<t@example.jp>");
    EXPECT_EQ(request.subject, "hi");
    EXPECT_EQ(request.body, (std::vector<std::string>{"MAIL_END", "FILE:in the body", "body"}));
    EXPECT_EQ(request.attachments, (std::vector<std::string>{"one.txt", "two.txt"}));

    h.write_lines("SYSTEM_F\\DEL_SOUSIN.txt", {"TO:a@example.jp", "FROM:x", "SUBJECT:s", "FILE:", "MAIL_END"});
    request = read_send_request();
    EXPECT_TRUE(request.body.empty());
    EXPECT_TRUE(request.attachments.empty());

    h.write_lines("SYSTEM_F\\DEL_SOUSIN.txt", {"FROM:x", "TO:a@example.jp", "SUBJECT:s", "MAIL_END"});
    EXPECT_THROW(read_send_request(), TransferError);
}

// One line each. The receive's result is read as its last item: it holds no byte the item reader
// splits at. The send's is read as all its items joined: it reads back as written, so that a
// message names the characters to type, but for a double quote that follows nothing an item can
// begin with.
TEST(TransferResultFile, OneLineThatReadsBackAsTheProgramReadsIt) {
    test::Harness h;
    h.make_folder("SYSTEM_F");
    TransferError error(Failure::kRefused, "host:110, \"550\"\r\nmore");
    write_result(Direction::kReceive, error_line(Direction::kReceive, error));
    std::vector<std::string> lines = files::split_lines(h.read("SYSTEM_F\\T_IN_DONE.txt"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("ERROR", 0), 0u);
    for (char c : {',', ':', '"', '\n'}) EXPECT_EQ(lines[0].find(c), std::string::npos) << c;
    EXPECT_NE(lines[0].find("host：110，"_sj), std::string::npos);

    const struct {
        std::string detail, read;
    } sends[] = {
        {"host:110, \"550\"\r\nmore", "host:110, ”550\"  more"_sj},
        {"名前なら「\"」で囲み、別の宛先なら「,」で区切って下さい。 \"山田, 花子\" <a@b>"_sj,
         "名前なら「\"」で囲み、別の宛先なら「,」で区切って下さい。 \"山田, 花子\" <a@b>"_sj},
        {"a,\"b\" :\"c\"\"", "a,”b\" :”c\"\""_sj},
        {"  ,,::", "  ,,::"},
        {"plain 文字"_sj, "plain 文字"_sj},
    };
    for (const auto& send : sends) {
        write_result(Direction::kSend, error_line(Direction::kSend, TransferError(Failure::kRequest, send.detail)));
        std::string written = h.read("SYSTEM_F\\T_OUT_DONE.txt");
        EXPECT_EQ(files::split_lines(written).size(), 1u);
        EXPECT_EQ(test::send_result_text(written), "ERRORメールを送信できませんでした。（"_sj + send.read + "）"_sj)
            << to_utf8(written);
    }
}

}  // namespace
}  // namespace tv::mail
