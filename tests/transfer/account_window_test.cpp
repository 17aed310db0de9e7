#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "common/account_file.h"
#include "common/sjis.h"
#include "harness/outside_folder.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "transfer_fixture.h"

namespace tv::transfer {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;

struct AccountWindowTest : ::testing::Test {
    test::Harness h;
    AccountWindowTest() {
        h.start();
        h.click("MAINFORM", "KANKYOYU");
    }
    pf::Control& box(const char* name) { return pf::form("FORM4").control(name); }
    void enter(const char* name, const std::string& typed) {
        pf::input::focus(box(name));
        pf::input::change_text(box(name), typed + "\r\n");
        h.settle();
    }
};

TEST_F(AccountWindowTest, OpensWithDefaultsWithoutAFile) {
    ASSERT_TRUE(pf::forms().is_loaded("FORM4"));
    EXPECT_FALSE(pf::form("MAINFORM").enabled);
    EXPECT_EQ(box("EDIT1").text, "");
    EXPECT_EQ(box("EDIT28").text, "25");
    EXPECT_EQ(box("EDIT29").text, "110");
    EXPECT_EQ(box("EDIT30").text, "180");
    EXPECT_TRUE(box("RADIO14").checked);
    EXPECT_EQ(box("EDIT31").text, "TALVENOR MAILER");
    h.click("FORM4", "BUTTON5");  // Cancel writes nothing
    EXPECT_FALSE(h.exists("SYSTEM_F\\MAIL_DATA.txt"));
    EXPECT_TRUE(pf::form("MAINFORM").enabled);
}

TEST_F(AccountWindowTest, EnterMovesFromBoxToBoxAndOkSaves) {
    struct Step { const char* box; std::string typed; std::string kept; const char* next; };
    std::vector<Step> steps{
        {"EDIT1", "  SMTP.Example.JP ", "smtp.example.jp", "EDIT2"},
        {"EDIT2", "Taro Yamada", "Taro Yamada", "EDIT3"},  // the name keeps its case
        {"EDIT3", "Taro@Example.JP", "taro@example.jp", "EDIT4"},
        {"EDIT4", "POP.example.jp", "pop.example.jp", "EDIT5"},
        {"EDIT5", "TaroY", "TaroY", "EDIT6"},          // so does the user ID
        {"EDIT6", "PassWord", "PassWord", "EDIT28"},   // and the password
        {"EDIT28", "587", "587", "EDIT29"},
        {"EDIT29", "995", "995", "EDIT31"},
        {"EDIT31", "\x81\x40Host\x81\x40", "host", "EDIT1"},
    };
    for (const auto& s : steps) {
        enter(s.box, s.typed);
        EXPECT_EQ(box(s.box).text, s.kept) << s.box;
        EXPECT_EQ(pf::form("FORM4").focused, s.next) << s.box;
    }
    pf::input::focus(box("EDIT31"));
    h.settle();
    EXPECT_EQ(pf::form("FORM4").input_method, pf::InputMethod::Hiragana);  // the host name box opens it
    pf::input::focus(box("EDIT5"));
    h.settle();
    EXPECT_EQ(pf::form("FORM4").input_method, pf::InputMethod::Off);
    h.click("FORM4", "RADIO16");
    EXPECT_EQ(box("EDIT30").text, "300");
    h.click("FORM4", "BUTTON6");
    EXPECT_FALSE(pf::forms().is_loaded("FORM4"));
    EXPECT_EQ(h.read("SYSTEM_F\\MAIL_DATA.txt"),
              test::crlf({"smtp.example.jp", "Taro Yamada", "taro@example.jp", "pop.example.jp", "TaroY", "PassWord",
                          "587", "995", "300", "host"}));
    auto perms = std::filesystem::status(files::resolve("SYSTEM_F\\MAIL_DATA.txt")).permissions();
    EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_TRUE(read_account_file().is_set());
}

// A pasted line break or a lone CR would split a value over two lines and shift every later one
// (the POP3 port would read the SMTP port): OK keeps each value on its line without them.
TEST_F(AccountWindowTest, PastedLineBreaksAndControlBytesNeverReachTheFile) {
    const std::vector<std::pair<const char*, std::string>> typed{
        {"EDIT1", "smtp.example.jp"}, {"EDIT2", "Taro"},          {"EDIT3", "taro@example.jp"},
        {"EDIT4", "pop.example.jp"},  {"EDIT5", "ta\nro\t"},     {"EDIT6", "pa\r\nss\rwo\x7Frd"},
        {"EDIT28", "25"},             {"EDIT29", "110"},          {"EDIT31", "host"}};
    for (const auto& [name, text] : typed) {
        pf::input::focus(box(name));
        pf::input::change_text(box(name), text);
        h.settle();
    }
    h.click("FORM4", "BUTTON6");
    EXPECT_EQ(h.read("SYSTEM_F\\MAIL_DATA.txt"),
              test::crlf({"smtp.example.jp", "Taro", "taro@example.jp", "pop.example.jp", "taro", "password", "25", "110",
                          "180", "host"}));
}

// What goes to the servers goes as pasted or not at all: a "?" or a look-alike in a server name,
// the address, the user ID or the password would sign in or send as someone else. The sender's name
// is a display name and keeps its "?". A mark that shows nothing is dropped.
TEST_F(AccountWindowTest, APasteGoesToTheServersExactlyOrNotAtAll) {
    const std::vector<std::pair<const char*, const char*>> pasted{
        {"EDIT1", "smtp.example.jp\u200E"}, {"EDIT2", "Se\u00E1n"},      {"EDIT3", "se\u00E1n@example.ie"},
        {"EDIT4", "pop.example.jp"},         {"EDIT5", "se\u00E1n"},      {"EDIT6", "p\u00E4ss"},
        {"EDIT31", "h\u00F6st"}};
    for (const auto& [name, text] : pasted) {
        pf::input::focus(box(name));
        pf::input::change_text(box(name), "");
        h.platform.clipboard.content = text;
        pf::input::paste(box(name));
        h.settle();
    }
    std::vector<std::string> titles;
    for (const auto& b : h.boxes().shown()) titles.push_back(b.title);
    EXPECT_EQ(titles, std::vector<std::string>(4, "BAD CHARACTER"));
    h.boxes().clear();
    h.click("FORM4", "BUTTON6");
    EXPECT_EQ(h.read("SYSTEM_F\\MAIL_DATA.txt"),
              test::crlf({"smtp.example.jp", "Se?n", "", "pop.example.jp", "", "", "25", "110", "180", ""}));
}

// Every mail goes out from the account's address: OK refuses one the send would not go out from, or
// one with a word typed after it (its place is the sender's name), says why and writes nothing; the
// window stays open. Lines pasted into the box stand apart. A blank address is saved, as before.
TEST_F(AccountWindowTest, OkTakesOnlyAnAddressTheSendTakes) {
    const std::string why = "このメールアドレスでは送信できません。   \r\n\r\n"_sj;
    const struct {
        const char* typed;   // UTF-8
        const char* pasted;  // UTF-8, after the typed text
        std::string shown;   // the refusal; empty: saved
        std::string saved;
    } cases[] = {
        {"taro@example.jp様", nullptr,
         "メールアドレスの後に「様」が付いています。名前は送信者名の欄に入力して下さい。   \r\n\r\ntaro@example.jp様"_sj},
        {"taro@example.jpｓａｍａ", nullptr,
         "メールアドレスの後に「ｓａｍａ」が付いています。名前は送信者名の欄に入力して下さい。   \r\n\r\n"
         "taro@example.jpｓａｍａ"_sj},
        {"", "taro@example.jp\r\n山田", why + "メールアドレスが正しくありません。 山田"_sj},
        {"taro@example.jp。,", nullptr,
         why + "メールアドレスの後に「。」が付いています。アドレスの後に続けた文なら消して下さい。 taro@example.jp。"_sj},
        {"", "taro@example.jp\r\nhanako@example.jp", why + "アドレスが一つではありません。 taro@example.jp, hanako@example.jp"_sj},
        {"taro@example.jp,", nullptr, why + "メールアドレスが正しくありません。 taro@example.jp,"_sj},
        {"me2@example.jp。様", nullptr,
         "メールアドレスの後に「。様」が付いています。アドレスの後に続けた文なら消して下さい。   \r\n\r\nme2@example.jp。様"_sj},
        // A top-level domain after a sentence dot is a word after the address, never an address to type.
        {"me2@example.jp｡ｺﾑ", nullptr,
         "メールアドレスの後に「｡ｺﾑ」が付いています。アドレスの後に続けた文なら消して下さい。   \r\n\r\nme2@example.jp｡ｺﾑ"_sj},
        {"me4@example.jp!", nullptr,
         "メールアドレスの後に「!」が付いています。名前は送信者名の欄に入力して下さい。   \r\n\r\nme4@example.jp!"_sj},
        // The recipient line reads these; no send goes out from them as they stand.
        {"me3@example.jp (山田)", nullptr,
         "メールアドレスの後に「(山田)」が付いています。名前は送信者名の欄に入力して下さい。   \r\n\r\nme3@example.jp (山田)"_sj},
        {"me@例え.jp", nullptr, why + "メールアドレスは「me@xn--r8jz45g.jp」と入力して下さい。 me@例え.jp"_sj},
        {"me@example.jｐ", nullptr, why + "メールアドレスは「me@example.jp」と入力して下さい。 me@example.jｐ"_sj},
        // The refusals speak of the user's own address, never of a recipient (宛先).
        {"taro＠example.jp", nullptr, why + "メールアドレスの「＠」が全角です。半角の「@」で入力して下さい。 taro＠example.jp"_sj},
        {"hanako@example.jp 山田<taro@example.jp>", nullptr,
         why + "メールアドレスは一つだけ入力し、名前は送信者名の欄に入力して下さい。 hanako@example.jp 山田<taro@example.jp>"_sj},
        {"taro@example.jp (hanako@example.jp)", nullptr,
         why + "メールアドレスは一つだけ入力し、名前は送信者名の欄に入力して下さい。 taro@example.jp (hanako@example.jp)"_sj},
        {"taro@example.jp、hanako@example.jp", nullptr,
         why + "メールアドレスは一つだけ入力して下さい。 taro@example.jp、hanako@example.jp"_sj},
        {"宛先 taro@", nullptr, why + "メールアドレスが正しくありません。 宛先 taro@"_sj},  // what was typed stays
        // A suffix after a whole domain typed with ASCII dots, and two dots in a row, would send from a
        // domain nobody has.
        {"me@example.jp。co.jp", nullptr,
         why + "メールアドレスに半角でないドットがあります。「me@example.jp.co.jp」なら、ドットは半角の「.」で入力して下さい。"
               "「。co.jp」がアドレスの後に続けた文なら消して下さい。 me@example.jp。co.jp"_sj},
        {"me@example。。jp", nullptr, why + "メールアドレスが正しくありません。 me@example。。jp"_sj},
        {"山田 <taro@例え.テスト様>", nullptr,
         why + "メールアドレスの末尾の「テスト様」は実在するドメインではありません。アドレスを確かめて下さい。 山田 <taro@例え.テスト様>"_sj},
        {"taro@example.jp", nullptr, "", "taro@example.jp"},
        {"", nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.pasted ? c.pasted : ""));
        if (!pf::forms().is_loaded("FORM4")) h.click("MAINFORM", "KANKYOYU");
        pf::input::focus(box("EDIT3"));
        pf::input::change_text(box("EDIT3"), sj(c.typed));
        if (c.pasted) {
            h.platform.clipboard.content = c.pasted;
            pf::input::paste(box("EDIT3"));
        }
        h.settle();
        h.boxes().clear();
        h.click("FORM4", "BUTTON6");
        if (c.shown.empty()) {
            EXPECT_TRUE(h.boxes().shown().empty());
            EXPECT_FALSE(pf::forms().is_loaded("FORM4"));
            EXPECT_EQ(read_account_file().values[2], c.saved);
            continue;
        }
        ASSERT_EQ(h.boxes().shown().size(), 1u);
        EXPECT_EQ(h.boxes().shown()[0].title, "BAD ADDRESS");
        EXPECT_EQ(h.boxes().shown()[0].text, c.shown);
        EXPECT_TRUE(pf::forms().is_loaded("FORM4"));
        EXPECT_FALSE(h.exists("SYSTEM_F\\MAIL_DATA.txt"));
    }
}

TEST_F(AccountWindowTest, ValuesWithCommasAndColonsStayOnTheirLines) {
    h.click("FORM4", "BUTTON5");
    h.write_lines("SYSTEM_F\\MAIL_DATA.txt", {"smtp.example.jp", "Yamada, Taro", "taro@example.jp", "pop.example.jp",
                                              "user:1", "\"pw", "25", "110", "90", "host"});
    h.click("MAINFORM", "KANKYOYU");
    EXPECT_EQ(box("EDIT2").text, "Yamada, Taro");
    EXPECT_EQ(box("EDIT5").text, "user:1");
    EXPECT_EQ(box("EDIT6").text, "\"pw");
    EXPECT_EQ(box("EDIT30").text, "90");
    for (const char* r : {"RADIO12", "RADIO13", "RADIO14", "RADIO15", "RADIO16"}) EXPECT_FALSE(box(r).checked) << r;
}

// An account file the user keeps elsewhere behind a link stays a link: OK writes the file it leads
// to, which keeps its mode (the one file of the program's written where a link leads).
TEST_F(AccountWindowTest, OkWritesThroughTheUsersLink) {
    h.click("FORM4", "BUTTON5");
    tv::test::OutsideFolder outside;
    std::filesystem::path target = outside.write("account.txt", "smtp.example.jp\r\n", 0644);
    std::filesystem::path link = files::resolve("SYSTEM_F\\MAIL_DATA.txt");
    std::filesystem::create_symlink(target, link);
    h.click("MAINFORM", "KANKYOYU");
    EXPECT_EQ(box("EDIT1").text, "smtp.example.jp");
    enter("EDIT2", "Taro");
    h.click("FORM4", "BUTTON6");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    auto lines = files::read_lines(target.string());
    ASSERT_TRUE(lines && lines->size() == 10u);
    EXPECT_EQ((*lines)[0], "smtp.example.jp");
    EXPECT_EQ((*lines)[1], "Taro");
    EXPECT_EQ(tv::test::mode_of(target), 0644u);
    EXPECT_EQ(outside.snapshot().size(), 1u);  // nothing left beside it
}

// A link that leads to no file of the user's (to nothing, a pipe, a folder) is not written through:
// OK says why the account was not saved, and nothing where the link leads changes.
TEST_F(AccountWindowTest, OkRefusesALinkThatLeadsToNoFile) {
    std::filesystem::path link = files::resolve("SYSTEM_F\\MAIL_DATA.txt");
    for (const char* target : {"nothing", "pipe", "folder"}) {
        SCOPED_TRACE(target);
        tv::test::OutsideFolder outside;
        std::filesystem::path led_to = outside.path / "account.txt";
        if (std::string(target) == "pipe") ::mkfifo(led_to.c_str(), 0600);
        if (std::string(target) == "folder") outside.make_folder("account.txt");
        std::filesystem::remove(link);
        std::filesystem::create_symlink(led_to, link);
        const auto before = outside.snapshot();
        h.boxes().clear();
        enter("EDIT2", "Taro");
        h.click("FORM4", "BUTTON6");
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(outside.snapshot(), before);
        ASSERT_EQ(h.boxes().shown().size(), 1u);
        EXPECT_EQ(h.boxes().shown()[0].title, "FILE ERROR !");
        // The box names the file and where its link leads, so that the user can mend either.
        const std::string& text = h.boxes().shown()[0].text;
        EXPECT_NE(text.find("SYSTEM_F\\MAIL_DATA.txt"), std::string::npos) << text;
        EXPECT_NE(text.find(led_to.string()), std::string::npos) << text;
        EXPECT_TRUE(pf::forms().is_loaded("FORM4"));
        // Esc closes the window as its cancel button does, the typed text not saved.
        pf::input::press_escape(pf::form("FORM4"));
        h.settle();
        EXPECT_FALSE(pf::forms().is_loaded("FORM4"));
        EXPECT_EQ(outside.snapshot(), before);
        h.click("MAINFORM", "KANKYOYU");
    }
}

// A link there that leads to a folder or a device holds no account: the window opens as without a
// file, and the program runs on.
TEST(AccountWindowLink, ALinkToNoFileOpensTheWindowEmpty) {
    tv::test::OutsideFolder outside;
    for (const char* target : {"folder", "pipe"}) {
        SCOPED_TRACE(target);
        test::Harness h;
        std::filesystem::path led_to = outside.path / target;
        if (std::string(target) == "pipe") ::mkfifo(led_to.c_str(), 0600);
        if (std::string(target) == "folder") outside.make_folder(target);
        std::filesystem::create_directories(h.folder / "SYSTEM_F");
        std::filesystem::create_symlink(led_to, h.folder / "SYSTEM_F" / "MAIL_DATA.txt");
        ASSERT_TRUE(h.start());
        h.click("MAINFORM", "KANKYOYU");
        ASSERT_FALSE(h.program_ended());
        ASSERT_TRUE(pf::forms().is_loaded("FORM4"));
        EXPECT_EQ(pf::form("FORM4").control("EDIT1").text, "");
    }
}

}  // namespace
}  // namespace tv::transfer
