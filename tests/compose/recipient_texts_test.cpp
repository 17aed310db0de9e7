// The To texts the program writes itself, by a reply, the destination picker and a mail reopened
// from the unsent list, are read by the mail component's recipient reader as they stand and sent.
#include <gtest/gtest.h>

#include "common/sjis.h"
#include "compose/recipient_text.h"
#include "compose_fixture.h"
#include "mail/transfer/addresses.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;
using Lines = std::vector<std::string>;

const std::string kStored = "20261201100000_DEL_SOUSIN.txt";

struct RecipientTextsTest : ::testing::Test, ComposeFixture {
    RecipientTextsTest() {
        // Senders registered from mails that gave no display name: the book holds the address as the
        // name. And names that hold what reads as a list or as a second address.
        h.write_lines("SYSTEM_F\\ADDRESS.txt", {"\" \",\" \"", "\"plain@example.net\",\"plain@example.net\"",
                                                "\"info@bank.example, support\",\"help@bank.example\"",
                                                "\"<Boss>\",\"boss@example.jp\"",
                                                "\"営業部: 佐藤; 東京 (本社\",\"sato@example.jp\""_sj,
                                                "\"佐藤 (経理)\",\"keiri@example.jp\""_sj,
                                                "\"山田 太郎\",\"taro..x@docomo.ne.jp\""_sj,
                                                "\"鈴木\",\"suzuki@例え.jp\""_sj,
                                                "\"経理 (本社)\",\"keiri@例え.jp\""_sj,
                                                "\"\t佐々木\t\",\"sasaki@example.jp\""_sj});
        h.write_lines("JUSINBOX\\20261201_100000.eml", {"DATE: 2026/12/01 10:00:00", "FROM: plain@example.net",
                                                        "TO: taro@example.jp", "SUBJECT: hello", "Body: hi", "FILE:"});
        // Kept as unsent by an earlier run, with the To text a reply gave it then.
        h.write_lines("SYSTEM_F\\BADSOU\\" + kStored, {"TO:plain@example.net<plain@example.net>",
                                                       "FROM:Taro<taro@example.jp>", "SUBJECT:kept", "body", "FILE:",
                                                       "MAIL_END"});
        EXPECT_TRUE(start());
    }
    static std::string to_box() { return box("EDIT12").text; }
    // The component takes the To text whole, as one recipient at the listed address, with the name
    // given (CP932).
    static void expect_sent_to(const std::string& to, const std::string& address, const std::string& name) {
        std::vector<mail::Mailbox> recipients;
        ASSERT_NO_THROW(recipients = mail::parse_recipients(to)) << to;
        ASSERT_EQ(recipients.size(), 1u) << to;
        EXPECT_EQ(recipients[0].address, address) << to;
        EXPECT_EQ(recipients[0].name, name) << to;
    }
    void send() {
        h.boxes().clear();
        h.click("FORM9", "BUTTON27");
        EXPECT_TRUE(h.boxes().shown().empty());
        EXPECT_FALSE(pf::forms().is_loaded("FORM9"));
    }
};

TEST_F(RecipientTextsTest, AReplyToASenderNamedByItsAddress) {
    main().control("LIST3").select(0);
    h.run_trapped([] { pf::handlers().run("BUTTON32_ON"); });
    h.settle();
    tick();
    EXPECT_EQ(to_box(), "plain@example.net<plain@example.net>");
    expect_sent_to(to_box(), "plain@example.net", "plain@example.net");
    send();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0][0], "TO:plain@example.net<plain@example.net>");
}

TEST_F(RecipientTextsTest, EveryEntryOfThePicker) {
    open_compose();
    const struct {
        std::string to, address, name;
    } chosen[] = {
        // A tab at the edge of a name is a blank: trimmed.
        {"佐々木<sasaki@example.jp>"_sj, "sasaki@example.jp", "佐々木"_sj},
        {"Boss<boss@example.jp>", "boss@example.jp", "Boss"},
        // A name that holds an address other than its own, that would read as a group, a second
        // part, a comment or an open one goes in quotes; a domain in its own letters too.
        {"\"info@bank.example. support\"<help@bank.example>", "help@bank.example", "info@bank.example. support"},
        {"plain@example.net<plain@example.net>", "plain@example.net", "plain@example.net"},
        {"\"営業部: 佐藤; 東京 (本社\"<sato@example.jp>"_sj, "sato@example.jp", "営業部: 佐藤; 東京 (本社"_sj},
        {"\"経理 (本社)\"<keiri@例え.jp>"_sj, "keiri@xn--r8jz45g.jp", "経理 (本社)"_sj},
        {"\"佐藤 (経理)\"<keiri@example.jp>"_sj, "keiri@example.jp", "佐藤 (経理)"_sj},
        // A mobile address with odd dots, and a domain in its own letters, go as the book holds them.
        {"山田 太郎<taro..x@docomo.ne.jp>"_sj, "taro..x@docomo.ne.jp", "山田 太郎"_sj},
        {"鈴木<suzuki@例え.jp>"_sj, "suzuki@xn--r8jz45g.jp", "鈴木"_sj},
    };
    for (int row = 0; row < static_cast<int>(std::size(chosen)); ++row) {
        h.click("FORM9", "BUTTON26");
        pf::input::double_click_row(pf::form("FORM10").control("LIST13"), row);
        h.settle();
        tick();
        EXPECT_EQ(to_box(), chosen[row].to);
        expect_sent_to(to_box(), chosen[row].address, chosen[row].name);
    }
}

// Whatever name a book holds, the To text the picker and a reply write with it goes to the entry's
// address alone, and still does when the user adds a recipient after a comma.
TEST(RecipientText, EveryBookNameMakesALineThatGoesToItsAddress) {
    const std::string names[] = {
        "", " ", "\t", "　"_sj, "Taro", "山田 太郎"_sj, "山田　太郎"_sj, "\t佐々木\t"_sj, "山田\t太郎"_sj,
        " 山田 "_sj, "Yamada, Taro", "Sato, Jiro: sales", "営業部: 佐藤; 東京 (本社"_sj, "佐藤 (経理)"_sj, "(本社"_sj,
        "本社)"_sj, "a)b(c", "info@bank.example, support", "plain@example.net", "hanako@example.jp", "@", "山田@"_sj,
        "a@b c@d", "<Boss>", "Boss <boss@example.jp>", ">>", "5\" disk", "\"quoted\"", "\"", "back\\slash", "\\",
        "ソフト表"_sj, "ソ\""_sj, "O'Brien", "Dr. Who", "a.b..c", "!#$%&'*+-/=?^_`{|}~", "[x]", "team;", ":", ";",
        ",", ",,,", "ｽｽﾞｷ ｲﾁﾛｳ"_sj, "＠＜＞（），"_sj, "=?ISO-2022-JP?B?GyRCOzNFRBsoQg==?=", std::string(200, 'n'),
        "a\x01b", "\x81", "a\xFD", "山田@営業部"_sj, "Taro @ Sales", "taro@home", "hanako@, x",
        "ｈａｎａｋｏ＠ｅｘａｍｐｌｅ．ｊｐ"_sj, "hanako @ example。jp"_sj, "ＴＡＲＯ＠ＥＸＡＭＰＬＥ．ＪＰ"_sj,
    };
    const std::pair<std::string, std::string> addresses[] = {
        {"taro@example.jp", "taro@example.jp"},
        {"taro..x@docomo.ne.jp", "taro..x@docomo.ne.jp"},
        {"taro.@ezweb.ne.jp", "taro.@ezweb.ne.jp"},
        {"suzuki@例え.jp"_sj, "suzuki@xn--r8jz45g.jp"},
        {"plain@example.net", "plain@example.net"},
    };
    for (const std::string& name : names) {
        for (const auto& [address, sent] : addresses) {
            std::string text = compose::recipient_text(name, address);
            SCOPED_TRACE(to_utf8(name) + " / " + to_utf8(address) + " -> " + to_utf8(text));
            RecipientLine line = read_recipient_line(text);
            ASSERT_EQ(line.fault, "");
            ASSERT_EQ(line.recipients.size(), 1u);
            EXPECT_EQ(line.recipients[0].address, sent);
            line = read_recipient_line(text + ", extra@example.jp");
            ASSERT_EQ(line.recipients.size(), 2u) << to_utf8(line.fault);
            EXPECT_EQ(line.recipients[0].address, sent);
        }
    }
}

// A name that holds an "@" goes in quotes, so that it never reads as an address typed beside the
// one it names; a sender the book names by the address alone keeps the form earlier versions wrote.
TEST(RecipientText, ANameWithAnAtSignGoesInQuotes) {
    const struct {
        std::string name, address, text;
    } rows[] = {
        {"山田@営業部"_sj, "yamada@example.jp", "\"山田@営業部\"<yamada@example.jp>"_sj},
        {"Taro @ Sales", "t@example.jp", "\"Taro @ Sales\"<t@example.jp>"},
        {"plain@example.net", "plain@example.net", "plain@example.net<plain@example.net>"},
        {"suzuki@例え.jp"_sj, "suzuki@例え.jp"_sj, "suzuki@例え.jp<suzuki@例え.jp>"_sj},
        {"山田＠営業部"_sj, "yamada@example.jp", "山田＠営業部<yamada@example.jp>"_sj},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(compose::recipient_text(row.name, row.address), row.text) << to_utf8(row.name);
    }
}

// A stored mail's To box cannot be changed: every To text that earlier versions stored goes, as
// one recipient named by all before the "<" where it does not read as a list.
TEST_F(RecipientTextsTest, AMailReopenedFromTheUnsentList) {
    const struct {
        std::string to, address, name;
    } stored[] = {
        {"plain@example.net<plain@example.net>", "plain@example.net", "plain@example.net"},
        {"Yamada, Taro <taro@example.jp>", "taro@example.jp", "Yamada, Taro"},
        {"営業部: 山田<eigyo@example.jp>"_sj, "eigyo@example.jp", "営業部: 山田"_sj},
        {"田中;次郎<tanaka@example.jp>"_sj, "tanaka@example.jp", "田中;次郎"_sj},
        {"佐藤<sato..x@docomo.ne.jp>"_sj, "sato..x@docomo.ne.jp", "佐藤"_sj},
        // An "@" after a kanji is a name's, as Japanese names write it, not an address typed there.
        {"山田@営業部<yamada@example.jp>"_sj, "yamada@example.jp", "山田@営業部"_sj},
    };
    for (const auto& mail : stored) {
        SCOPED_TRACE(to_utf8(mail.to));
        Lines lines{"TO:" + mail.to, "FROM:Taro<taro@example.jp>", "SUBJECT:kept", "body", "FILE:", "MAIL_END"};
        h.write_lines("SYSTEM_F\\BADSOU\\" + kStored, lines);
        h.click("MAINFORM", "BUTTON72");
        pf::input::double_click_row(pf::form("FORM10").control("LIST30"), 0);
        h.settle();
        ASSERT_TRUE(pf::forms().is_loaded("FORM9"));
        EXPECT_FALSE(box("EDIT12").enabled);
        expect_sent_to(to_box(), mail.address, mail.name);
        requests.clear();
        send();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0][0], "TO:" + mail.to);
        EXPECT_FALSE(h.exists("SYSTEM_F\\BADSOU\\" + kStored));
    }
}

// A To text an earlier version kept as unsent and the send now refuses: its picker wrote a book name
// with a full-width at sign and dot unquoted; a word typed after an address went to a domain nobody
// gave. The box opens for a correction: the message says what to change, and the corrected mail
// goes and leaves the store.
TEST_F(RecipientTextsTest, AKeptMailWhoseToTheSendRefusesCanBeCorrected) {
    const struct {
        std::string kept, fault, corrected;
    } cases[] = {
        {"田中＠大阪．営業所<tanaka@example.jp>"_sj,
         "宛先の名前にアドレスがあります。名前なら「\"」で囲み、別の宛先なら「,」で区切って下さい。 "_sj,
         "\"田中＠大阪．営業所\"<tanaka@example.jp>"_sj},
        {"山田<taro@example.jp様>"_sj,
         "宛先のアドレスの後に「様」が付いています。名前を付けるなら「山田様 <taro@example.jp>」のように書いて下さい。 "_sj,
         "山田様<taro@example.jp>"_sj},
        {"山田<taro@example.jp。山田>"_sj,
         "宛先のアドレスの後に「。山田」が付いています。アドレスの後に続けた文なら消して下さい。 "_sj,
         "山田<taro@example.jp>"_sj},
        {"山田<taro@example.jp｡ｺﾑ>"_sj,
         "宛先のアドレスの後に「｡ｺﾑ」が付いています。アドレスの後に続けた文なら消して下さい。 "_sj,
         "山田<taro@example.jp>"_sj},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(to_utf8(c.kept));
        h.write_lines("SYSTEM_F\\BADSOU\\" + kStored,
                      {"TO:" + c.kept, "FROM:Taro<taro@example.jp>", "SUBJECT:kept", "body", "FILE:", "MAIL_END"});
        h.click("MAINFORM", "BUTTON72");
        pf::input::double_click_row(pf::form("FORM10").control("LIST30"), 0);
        h.settle();
        ASSERT_TRUE(pf::forms().is_loaded("FORM9"));
        EXPECT_EQ(to_box(), c.kept);
        EXPECT_TRUE(box("EDIT12").enabled);

        h.boxes().clear();
        requests.clear();
        h.click("FORM9", "BUTTON27");
        ASSERT_EQ(h.boxes().shown().size(), 1u);
        EXPECT_EQ(h.boxes().shown()[0].title, "BAD ADDRESS!");
        EXPECT_EQ(h.boxes().shown()[0].text, "この宛先には送信できません。   \r\n\r\n"_sj + c.fault + c.kept);
        EXPECT_TRUE(requests.empty());

        type("EDIT12", c.corrected);
        send();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0][0], "TO:" + c.corrected);
        EXPECT_FALSE(h.exists("SYSTEM_F\\BADSOU\\" + kStored));
    }
}

}  // namespace
}  // namespace tv::test
