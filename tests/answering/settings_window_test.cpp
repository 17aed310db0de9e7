// The answering settings window, its spam words, switches and reply attachments, and the reply-text
// editor, driven as a user drives them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "common/answering_settings.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "harness/file_faults.h"
#include "harness/harness.h"
#include "harness/unwritable_files.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/platform.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;
using pf::MsgAnswer;

struct SettingsWindow : ::testing::Test {
    Harness h;

    // Stored settings: forwarding runs, replying is stopped, every 5 minutes.
    SettingsWindow() {
        SettingsFields f = default_answering_settings();
        f[kForwardStopped] = "0";
        f[kForwardAddress] = "me@phone.example.jp";
        h.write(kSettingsFile, answering_settings_record(f));
        h.start();
    }
    pf::Form& window() { return pf::form("FORM11"); }
    pf::Control& control(const char* form, const char* name) { return pf::form(form).control(name); }
    void open() { h.click("MAINFORM", "TALVENORSETTEI"); }
    // A click on the window's surface, as the view reports it.
    void click_at(int x, int y) {
        pf::input::mouse_down(window(), pf::input::Button::Left, x, y);
        pf::input::click_form(window());
        h.settle();
    }
    void type(const char* form, const char* box, const std::string& text) {
        pf::input::change_text(control(form, box), text);
        h.settle();
    }
    std::string field(SettingsField which) { return trim((*read_answering_settings())[which]); }
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (const auto& b : h.boxes().shown()) out.push_back(b.title);
        return out;
    }
};

TEST_F(SettingsWindow, EachWayOutKeepsOrDropsTheEdits) {
    enum class Out { Ok, Cancel, Close, EditorBack };
    for (Out out : {Out::Ok, Out::Cancel, Out::Close, Out::EditorBack}) {
        std::string stored = h.read(kSettingsFile);
        open();
        ASSERT_TRUE(window().visible);
        EXPECT_FALSE(pf::form("MAINFORM").visible);
        click_at(70, 630);  // the forward switch: running to stopped
        EXPECT_EQ(globals().FORWARD_STOPPED, "1");
        type("FORM11", "EDIT18", "other@phone.example.jp");
        switch (out) {
            case Out::Ok: h.click("FORM11", "BUTTON37"); break;
            case Out::Cancel: h.click("FORM11", "BUTTON31"); break;
            case Out::Close: pf::input::request_close(window()); h.settle(); break;
            case Out::EditorBack:
                h.click("FORM11", "BUTTON40");
                EXPECT_FALSE(window().enabled);
                EXPECT_TRUE(pf::form("FORM13").topmost);
                h.boxes().answer_next(MsgAnswer::Ok);
                h.click("FORM13", "BUTTON41");
                EXPECT_FALSE(pf::forms().is_loaded("FORM13"));
                break;
        }
        EXPECT_FALSE(pf::forms().is_loaded("FORM11"));
        EXPECT_TRUE(pf::form("MAINFORM").visible);
        EXPECT_TRUE(pf::form("MAINFORM").enabled);
        bool kept_in_memory = out == Out::Ok || out == Out::EditorBack;
        EXPECT_EQ(numeric_value(globals().FORWARD_STOPPED), kept_in_memory ? 1 : 0);
        EXPECT_EQ(globals().FORWARD_SWITCH_CLICKS, kept_in_memory ? 4 : 3);
        if (out == Out::Ok) {
            EXPECT_EQ(field(kForwardStopped), "1");
            EXPECT_EQ(field(kForwardAddress), "other@phone.example.jp");
            EXPECT_EQ(globals().FORWARD_ADDRESS, "other@phone.example.jp");
            // Put the stored settings back for the next way out.
            h.write(kSettingsFile, stored);
        } else {
            EXPECT_EQ(h.read(kSettingsFile), stored);
        }
    }
}

// Every forward goes to the forward address: a paste that would put a "?" or a look-alike into it
// is refused and named, and OK keeps the address that was there. A mark that shows nothing is dropped.
TEST_F(SettingsWindow, APasteIntoTheForwardAddressGoesInExactlyOrNotAtAll) {
    open();
    for (const char* pasted : {"jos\u00E9@example.es", "taro\u2013x@example.jp"}) {
        h.boxes().clear();
        type("FORM11", "EDIT18", "");
        h.platform.clipboard.content = pasted;
        pf::input::paste(control("FORM11", "EDIT18"));
        h.settle();
        EXPECT_EQ(control("FORM11", "EDIT18").text, "") << pasted;
        EXPECT_EQ(titles(), std::vector<std::string>{"BAD CHARACTER"}) << pasted;
    }
    h.click("FORM11", "BUTTON37");
    EXPECT_EQ(field(kForwardAddress), "");
    open();
    type("FORM11", "EDIT18", "");
    h.platform.clipboard.content = "\u200Ehanako@example.jp\u200E";
    pf::input::paste(control("FORM11", "EDIT18"));
    h.click("FORM11", "BUTTON37");
    EXPECT_EQ(field(kForwardAddress), "hanako@example.jp");
}

// Every forward is sent to the forward address as a To text: OK refuses one the send would refuse,
// says why, and stores nothing; the window stays open for a correction. A word typed after the
// address would send every forward to a domain nobody gave. Lines pasted into the box stand apart,
// and two recipients are refused. A blank address is stored, as before: the start of the mode asks
// for one.
TEST_F(SettingsWindow, OkTakesOnlyAForwardAddressTheSendTakes) {
    const std::string why = "この転送先アドレスには転送できません。   \r\n\r\n"_sj;
    const struct {
        const char* typed;   // UTF-8
        const char* pasted;  // UTF-8, after the typed text
        std::string shown;   // the refusal; empty: stored
        std::string stored;
    } cases[] = {
        {"fwd@example.jp様", nullptr,
         why + "宛先のアドレスの後に「様」が付いています。名前を付けるなら「山田様 <taro@example.jp>」のように書いて下さい。 fwd@example.jp様"_sj},
        {"fwd@example.jp！", nullptr,
         why + "宛先のアドレスの後に「！」が付いています。名前を付けるなら「山田様 <taro@example.jp>」のように書いて下さい。 fwd@example.jp！"_sj},
        {"", "fwd@example.jp\r\n山田様", why + "宛先のアドレスが正しくありません。 山田様"_sj},
        // Two set apart by a sign a name holds are told as two at once: the box takes one, and a ","
        // between them would only be refused again.
        {"fwd@example.jp、me@example.jp", nullptr, why + "アドレスが一つではありません。 fwd@example.jp、me@example.jp"_sj},
        {"fwd@example.jp。山田", nullptr,
         why + "宛先のアドレスの後に「。山田」が付いています。アドレスの後に続けた文なら消して下さい。 fwd@example.jp。山田"_sj},
        {"fwd@例え.テスト", nullptr,
         why + "宛先のアドレスの末尾の「テスト」は実在するドメインではありません。アドレスを確かめて下さい。 fwd@例え.テスト"_sj},
        // A sentence dot ends a domain typed with ASCII dots, a top-level domain after it too; no host
        // name ends in an ASCII sign.
        {"fwd@example.jp。みんな", nullptr,
         why + "宛先のアドレスの後に「。みんな」が付いています。アドレスの後に続けた文なら消して下さい。 fwd@example.jp。みんな"_sj},
        // A top-level label in ASCII after it may be the domain's own: the whole domain is named, never
        // the domain cut at the dot ("fwd@i.softbank", which nobody typed).
        {"fwd@i.softbank｡jp", nullptr,
         why + "宛先のアドレスに半角でないドットがあります。「fwd@i.softbank.jp」宛てなら、ドットは半角の「.」で入力して下さい。 fwd@i.softbank｡jp"_sj},
        // A carrier's domain whose suffix the dot stands in is the domain meant; so is one typed with
        // sentence dots of one kind alone. With two kinds the whole domain is named.
        {"fwd@docomo.ne。jp", nullptr, "", "fwd@docomo.ne。jp"_sj},
        {"fwd@www｡日本｡jp", nullptr, "", "fwd@www｡日本｡jp"_sj},
        {"fwd@営業．例え。jp", nullptr,
         why + "宛先のアドレスに半角でないドットがあります。「fwd@営業.例え.jp」宛てなら、ドットは半角の「.」で入力して下さい。 fwd@営業．例え。jp"_sj},
        {"fwd@mail．example。co。jp", nullptr,
         why + "宛先のアドレスに半角でないドットがあります。「fwd@mail.example.co.jp」宛てなら、ドットは半角の「.」で入力して下さい。 fwd@mail．example。co。jp"_sj},
        // A country's label ends the domain typed with sentence dots, whatever follows; so it ends one
        // typed with ASCII dots, a suffix after it too. What follows may be text after the address.
        {"fwd@営業。例え。jp。com", nullptr,
         why + "宛先のアドレスに半角でないドットがあります。「fwd@営業.例え.jp.com」宛てなら、ドットは半角の「.」で入力して下さい。"
               "「。com」がアドレスの後に続けた文なら消して下さい。 fwd@営業。例え。jp。com"_sj},
        {"fwd@example.jp。co.jp", nullptr,
         why + "宛先のアドレスに半角でないドットがあります。「fwd@example.jp.co.jp」宛てなら、ドットは半角の「.」で入力して下さい。"
               "「。co.jp」がアドレスの後に続けた文なら消して下さい。 fwd@example.jp。co.jp"_sj},
        // Two dots in a row leave a label empty, in any width, as with ASCII dots.
        {"fwd@example。。jp", nullptr, why + "宛先のアドレスが正しくありません。 fwd@example。。jp"_sj},
        // Two recipients are refused, as the book's box refuses them: the mode would forward to one.
        {"山田 <taro@example.jp>, 花子 <hanako@example.jp>", nullptr,
         why + "アドレスが一つではありません。 山田 <taro@example.jp>, 花子 <hanako@example.jp>"_sj},
        {"taro@example.jp; 花子 <hanako@example.jp>", nullptr,
         why + "アドレスが一つではありません。 taro@example.jp; 花子 <hanako@example.jp>"_sj},
        {"", "fwd@example.jp\r\nme@example.jp\r\n", why + "アドレスが一つではありません。 fwd@example.jp, me@example.jp"_sj},
        {"fwd@example.jp!", nullptr,
         why + "宛先のアドレスの後に「!」が付いています。名前を付けるなら「山田様 <taro@example.jp>」のように書いて下さい。 fwd@example.jp!"_sj},
        {"山田様 <fwd@example.jp>", nullptr, "", "山田様 <fwd@example.jp>"_sj},
        {"fwd@example.jｐ", nullptr, "", "fwd@example.jｐ"_sj},
        {"fwd@example.jp (転送用)", nullptr, "", "fwd@example.jp (転送用)"_sj},
        {"", nullptr, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.pasted ? c.pasted : ""));
        std::string stored = h.read(kSettingsFile);
        open();
        type("FORM11", "EDIT18", sj(c.typed));
        if (c.pasted) {
            h.platform.clipboard.content = c.pasted;
            pf::input::paste(control("FORM11", "EDIT18"));
            h.settle();
        }
        h.boxes().clear();
        h.click("FORM11", "BUTTON37");
        if (c.shown.empty()) {
            EXPECT_TRUE(h.boxes().shown().empty());
            EXPECT_FALSE(pf::forms().is_loaded("FORM11"));
            EXPECT_EQ(field(kForwardAddress), c.stored);
            continue;
        }
        ASSERT_EQ(titles(), std::vector<std::string>{"BAD ADDRESS"});
        EXPECT_EQ(h.boxes().shown()[0].text, c.shown);
        EXPECT_TRUE(window().visible);
        EXPECT_EQ(h.read(kSettingsFile), stored);
        h.click("FORM11", "BUTTON31");
    }
}

// A forward address an earlier version stored that no forward goes to (two recipients, a word after
// a sentence dot) is told as the window opens, where it is mended; mended, it is stored.
TEST(StoredForwardAddress, IsToldWhereItIsMended) {
    for (const char* stored : {"fwd@example.jp。みんな", "山田 <taro@example.jp>, 花子 <hanako@example.jp>"}) {
        SCOPED_TRACE(stored);
        Harness h;
        SettingsFields f = default_answering_settings();
        f[kForwardAddress] = sj(stored);
        h.write(kSettingsFile, answering_settings_record(f));
        h.start();
        h.click("MAINFORM", "TALVENORSETTEI");
        ASSERT_EQ(h.boxes().shown().size(), 1u);
        EXPECT_EQ(h.boxes().shown()[0].title, "BAD ADDRESS");
        EXPECT_EQ(h.boxes().shown()[0].text.rfind("この転送先アドレスには転送できません。"_sj, 0), 0u);
        EXPECT_TRUE(pf::form("FORM11").visible);
        pf::input::change_text(pf::form("FORM11").control("EDIT18"), "fwd@example.jp");
        h.settle();
        h.click("FORM11", "BUTTON37");
        EXPECT_FALSE(pf::forms().is_loaded("FORM11"));
        EXPECT_EQ(trim((*read_answering_settings())[kForwardAddress]), "fwd@example.jp");
    }
}

// Forwards kept among the unsent for a refused forward address go to the mended one: the box at OK
// says when, which waits for forwarding to run where it is stopped.
TEST(StoredForwardAddress, MendedItSaysWhenTheKeptForwardsGo) {
    const std::string refused = "fwd@example.jp。みんな"_sj;
    const std::vector<std::string> kept{"TO:" + refused, "FROM:me <me@example.jp>", "SUBJECT:<転>lunch"_sj,
                                        "<日時>"_sj, "2026/12/09 08:50:00", "<差出人>"_sj, "hanako@example.jp",
                                        "<本文>"_sj, "hello", "FILE:", "MAIL_END"};
    for (const char* stopped : {"0", "1"}) {
        SCOPED_TRACE(stopped);
        Harness h;
        SettingsFields f = default_answering_settings();
        f[kForwardAddress] = refused;
        f[kForwardStopped] = stopped;
        h.write(kSettingsFile, answering_settings_record(f));
        h.write_lines("SYSTEM_F\\BADSOU\\20261209085001_DEL_SOUSIN.txt", kept);
        h.start();
        h.click("MAINFORM", "TALVENORSETTEI");
        h.boxes().clear();
        pf::input::change_text(pf::form("FORM11").control("EDIT18"), "fwd@example.jp");
        h.settle();
        h.click("FORM11", "BUTTON37");
        ASSERT_EQ(h.boxes().shown().size(), 1u);
        EXPECT_EQ(h.boxes().shown()[0].text,
                  std::string(stopped) == "0"
                      ? "未送信のメールのうち転送の1通は、次のチェックでこの転送先アドレスに転送します。   "_sj
                      : "未送信のメールのうち転送の1通は、自動転送を実行した後のチェックでこの転送先アドレスに転送します。   "_sj);
    }
}

// The note of the mended addresses, cut before the OK: it is not written anew from what was read of
// it; the old address goes after what it holds, its cut line ended so that it names nothing.
TEST(StoredForwardAddress, MendedTheNoteCutBeforeKeepsWhatItHeld) {
    const std::string refused = "fwd@example.jp。みんな"_sj;
    Harness h;
    SettingsFields f = default_answering_settings();
    f[kForwardAddress] = refused;
    h.write(kSettingsFile, answering_settings_record(f));
    h.write_lines("SYSTEM_F\\BADSOU\\20261209085001_DEL_SOUSIN.txt",
                  {"TO:" + refused, "FROM:me <me@example.jp>", "SUBJECT:<転>lunch"_sj, "<日時>"_sj, "hello", "FILE:", "MAIL_END"});
    h.write("SYSTEM_F\\MENDED_FORWARD.txt", "old@example.jp\r\nother@exa");
    h.start();
    h.click("MAINFORM", "TALVENORSETTEI");
    h.boxes().clear();
    pf::input::change_text(pf::form("FORM11").control("EDIT18"), "fwd@example.jp");
    h.settle();
    h.click("FORM11", "BUTTON37");
    EXPECT_FALSE(pf::forms().is_loaded("FORM11"));
    EXPECT_EQ(h.read("SYSTEM_F\\MENDED_FORWARD.txt"), "old@example.jp\r\nother@exa\x7F\r\n" + refused + "\r\n");
}

TEST_F(SettingsWindow, SwitchClicksAndIntervalsAsTheRecordStoresThem) {
    struct Case {
        std::vector<std::pair<int, int>> clicks;
        const char* radio;
        std::string interval, forward_stopped, reply_stopped;
    };
    std::vector<Case> cases{
        {{}, "RADIO2", "60", "0", "1"},
        {{{70, 630}}, "RADIO3", "180", "1", "1"},
        {{{95, 660}, {60, 680}}, "RADIO5", "600", "1", "0"},  // the corners are inside
        {{{60, 662}, {96, 700}, {60, 711}}, "RADIO4", "300", "0", "1"},  // between and beside the switches
        {{{50, 615}, {50, 615}}, "RADIO4", "300", "0", "1"},
    };
    for (const auto& c : cases) {
        open();
        for (auto [x, y] : c.clicks) click_at(x, y);
        h.click("FORM11", c.radio);
        h.click("FORM11", "BUTTON37");
        EXPECT_EQ(field(kInterval), c.interval) << c.interval;
        EXPECT_EQ(field(kForwardStopped), c.forward_stopped) << c.interval;
        EXPECT_EQ(field(kReplyStopped), c.reply_stopped) << c.interval;
        // Put the switches back as stored for the next case.
        SettingsFields f = *read_answering_settings();
        f[kForwardStopped] = "0";
        f[kReplyStopped] = "1";
        write_answering_settings(f);
    }
    // The stored record ends in zero bytes and the flags are whole.
    std::string stored = h.read(kSettingsFile);
    EXPECT_EQ(stored.substr(790), std::string(1210, '\0'));
    EXPECT_EQ(stored.substr(210, 10), "0         ");
}

TEST_F(SettingsWindow, EachOptionBoxIsStoredInItsOwnField) {
    struct Option {
        const char* box;
        SettingsField field;
        std::string Globals::*value;
    };
    const Option options[] = {
        {"CHECK1", kForwardSpamFilter, &Globals::FORWARD_SPAM_FILTER},
        {"CHECK2", kReplyOnlySpecific, &Globals::REPLY_ONLY_SPECIFIC},
        {"CHECK3", kForwardOnlySpecific, &Globals::FORWARD_ONLY_SPECIFIC},
        {"CHECK4", kForwardAttachments, &Globals::FORWARD_ATTACHMENTS},
        {"CHECK7", kReplySpamFilter, &Globals::REPLY_SPAM_FILTER},
    };
    const std::string stored = h.read(kSettingsFile);
    for (const auto& ticked : options) {
        open();
        h.click("FORM11", ticked.box);
        h.click("FORM11", "BUTTON37");
        for (const auto& o : options) {
            const std::string expected = &o == &ticked ? "1" : "0";
            EXPECT_EQ(field(o.field), expected) << ticked.box << " " << o.box;
            EXPECT_EQ(globals().*o.value, expected) << ticked.box << " " << o.box;
        }
        open();
        for (const auto& o : options) {
            EXPECT_EQ(control("FORM11", o.box).checked, &o == &ticked) << ticked.box << " " << o.box;
        }
        h.click("FORM11", "BUTTON31");
        h.write(kSettingsFile, stored);
    }
}

TEST_F(SettingsWindow, AnIntervalItCannotShowIsStoredBlank) {
    SettingsFields f = *read_answering_settings();
    f[kInterval] = "120";
    write_answering_settings(f);
    open();
    for (const char* r : {"RADIO2", "RADIO3", "RADIO4", "RADIO5"}) EXPECT_FALSE(control("FORM11", r).checked) << r;
    h.click("FORM11", "BUTTON37");
    EXPECT_EQ((*read_answering_settings())[kInterval], std::string(10, ' '));
}

TEST_F(SettingsWindow, TheStoredReplyTextIsChosenByNameWhileItIsListed) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) h.write(std::string("SYSTEM_F\\HENSINYOU\\") + name, name);
    SettingsFields f = *read_answering_settings();
    f[kReplyTextIndex] = "0";
    f[kReplyTextFile] = "b.txt";
    write_answering_settings(f);
    open();
    EXPECT_EQ(control("FORM11", "COMBO1").selected(), 1);
    EXPECT_EQ(control("FORM11", "EDIT21").text, "b.txt");
    h.click("FORM11", "BUTTON31");

    // Gone: the stored position decides; beyond the list, the first.
    files::remove_file("SYSTEM_F\\HENSINYOU\\b.txt");
    f[kReplyTextIndex] = "1";
    write_answering_settings(f);
    open();
    EXPECT_EQ(control("FORM11", "COMBO1").selected(), 1);
    EXPECT_EQ(control("FORM11", "EDIT21").text, "c.txt");
    pf::input::click_row(control("FORM11", "COMBO1"), 0);
    h.settle();
    EXPECT_EQ(control("FORM11", "EDIT21").text, "a.txt");
    h.click("FORM11", "BUTTON37");
    EXPECT_EQ(field(kReplyTextIndex), "0");
    EXPECT_EQ(field(kReplyTextFile), "a.txt");
    EXPECT_EQ(globals().REPLY_TEXT_FILE, "a.txt");
}

TEST_F(SettingsWindow, SpamWordsAreAddedAsTypedAndDeletedBySelection) {
    h.write_lines(kSpamWordFile, {"casino", "", "  "});
    open();
    pf::Control& list = control("FORM11", "LIST17");
    EXPECT_EQ(list.items(), std::vector<std::string>{"casino"});
    h.platform.dialogs.type_next(" 出会い "_sj);
    h.click("FORM11", "BUTTON38");
    h.platform.dialogs.type_next("   ");
    h.click("FORM11", "BUTTON38");
    h.click("FORM11", "BUTTON38");  // cancelled
    ASSERT_EQ(h.platform.dialogs.shown().size(), 3u);
    EXPECT_EQ(h.platform.dialogs.shown()[0].input.max_bytes, 64u);
    EXPECT_EQ(h.platform.dialogs.shown()[0].input.title, "ｓｐａｍ特定文字追加"_sj);
    EXPECT_EQ(window().input_method, pf::InputMethod::Off);
    EXPECT_EQ(list.items(), (std::vector<std::string>{"casino", " 出会い "_sj}));

    h.click("FORM11", "BUTTON39");
    EXPECT_EQ(titles(), std::vector<std::string>{"spam特定文字削除"_sj});
    pf::input::click_row(list, 0);
    h.settle();
    h.click("FORM11", "BUTTON39");
    pf::input::click_row(list, 0);
    h.settle();
    h.click("FORM11", "BUTTON39");
    h.click("FORM11", "BUTTON39");
    EXPECT_EQ(h.platform.sound.beeps, 1);
    h.platform.dialogs.type_next("casino");
    h.click("FORM11", "BUTTON38");
    h.platform.dialogs.type_next("casino");
    h.click("FORM11", "BUTTON38");
    h.click("FORM11", "BUTTON37");
    EXPECT_EQ(h.read(kSpamWordFile), "casino\r\ncasino\r\n");
}

TEST_F(SettingsWindow, ReplyAttachmentsAreAddedReplacedAndRemovedAtOnce) {
    h.platform.system.desktop = (h.folder / "Desktop").string();
    h.write("Desktop\\map.png", "new map");
    h.write("SYSTEM_F\\TEMPF_HENSIN\\map.png", "old map");
    open();
    std::string chosen = (h.folder / "Desktop" / "map.png").string();
    h.platform.dialogs.choose_next(chosen);
    h.click("FORM11", "BUTTON45");
    ASSERT_EQ(h.platform.dialogs.shown().size(), 1u);
    EXPECT_EQ(h.platform.dialogs.shown()[0].file.start, (h.folder / "Desktop").string());
    EXPECT_EQ(h.read("SYSTEM_F\\TEMPF_HENSIN\\map.png"), "new map");
    EXPECT_EQ(h.read("SYSTEM_F\\BASYO_TUI"), (h.folder / "Desktop").string() + "/\r\n");

    h.write("Desktop\\plan.pdf", "plan");
    h.platform.dialogs.choose_next((h.folder / "Desktop" / "plan.pdf").string());
    h.click("FORM11", "BUTTON45");
    EXPECT_EQ(h.platform.dialogs.shown()[1].file.start, (h.folder / "Desktop").string() + "/");
    h.platform.dialogs.choose_next(std::nullopt);
    h.click("FORM11", "BUTTON45");
    h.platform.dialogs.choose_not_cp932_next((h.folder / "Desktop" / "😀.png").string());
    h.click("FORM11", "BUTTON45");
    EXPECT_EQ(titles(), std::vector<std::string>{"BAD FILE ! "});
    pf::Control& list = control("FORM11", "LIST20");
    EXPECT_EQ(list.items(), (std::vector<std::string>{"map.png", "plan.pdf"}));

    h.boxes().clear();
    h.click("FORM11", "BUTTON46");
    pf::input::click_row(list, 0);
    h.settle();
    h.boxes().answer_next(MsgAnswer::No);
    h.click("FORM11", "BUTTON46");
    pf::input::click_row(list, 0);
    h.settle();
    h.boxes().answer_next(MsgAnswer::Yes);
    h.click("FORM11", "BUTTON46");
    EXPECT_EQ(titles(), (std::vector<std::string>{"削除"_sj, "削除"_sj, "削除"_sj}));
    EXPECT_EQ(h.boxes().shown()[1].text.substr(0, 11), "map.png\r\n\r\n");
    EXPECT_EQ(list.items(), std::vector<std::string>{"plan.pdf"});
    // Cancel does not bring the attachment back.
    h.click("FORM11", "BUTTON31");
    EXPECT_FALSE(h.exists("SYSTEM_F\\TEMPF_HENSIN\\map.png"));
}

// A file whose name is near the disk's bound of 255 bytes (83 kanji) is added as it is named: the
// copy made beside it on the way has a name that fits too.
TEST_F(SettingsWindow, AReplyAttachmentWithALongNameIsAdded) {
    h.platform.system.desktop = (h.folder / "Desktop").string();
    std::string name;
    for (int i = 0; i < 41; ++i) name += "返信";
    name += "書.pdf";  // 253 bytes in UTF-8
    h.write("Desktop\\" + sj(name.c_str()), "the plan");
    open();
    h.platform.dialogs.choose_next((h.folder / "Desktop").string() + "/" + sj(name.c_str()));
    h.click("FORM11", "BUTTON45");
    EXPECT_TRUE(titles().empty());
    EXPECT_EQ(h.read("SYSTEM_F\\TEMPF_HENSIN\\" + sj(name.c_str())), "the plan");
    EXPECT_EQ(control("FORM11", "LIST20").items(), std::vector<std::string>{sj(name.c_str())});
}

// A reply attachment that does not fit on the disk leaves no part of itself that the answering
// mode would send: an attachment of that name stays as it was, a new one is not there.
TEST_F(SettingsWindow, AReplyAttachmentThatDoesNotFitLeavesNoPartOfIt) {
    h.platform.system.desktop = (h.folder / "Desktop").string();
    const std::string big(2 << 20, 'm');
    for (const char* name : {"map.png", "plan.pdf"}) h.write(std::string("Desktop\\") + name, big);
    h.write("SYSTEM_F\\TEMPF_HENSIN\\map.png", "old map");
    open();
    {
        FileSizeLimit full_disk(1 << 20);
        for (const char* name : {"map.png", "plan.pdf"}) {
            h.platform.dialogs.choose_next((h.folder / "Desktop" / name).string());
            h.click("FORM11", "BUTTON45");
        }
    }
    EXPECT_EQ(titles(), (std::vector<std::string>{"BAD FILE ! ", "BAD FILE ! "}));
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(h.folder / "SYSTEM_F" / "TEMPF_HENSIN")) {
        left.push_back(e.path().filename());
    }
    EXPECT_EQ(left, std::vector<std::string>{"map.png"});
    std::string map = h.read("SYSTEM_F\\TEMPF_HENSIN\\map.png");
    EXPECT_TRUE(map == "old map") << map.size() << " bytes";
    EXPECT_EQ(control("FORM11", "LIST20").items(), std::vector<std::string>{"map.png"});
}

// The folder a reply attachment came from is only remembered: where SYSTEM_F takes no record of it (its
// files read-only to the user, the attachments' own folder still writable) or the record cannot be read,
// the attachment is still added, from a dialog that starts on the Desktop.
TEST(ReplyAttachment, IsAddedWhereItsFolderCannotBeRemembered) {
    struct Case { const char* name; bool remembered; unsigned folder_mode, record_mode; };
    for (const Case& c : {Case{"a read-only program folder, no folder remembered yet", false, 0500, 0600},
                          Case{"an unreadable record", true, 0700, 0000}}) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.platform.system.desktop = (h.folder / "Desktop").string();
        h.write("Desktop\\map.png", "map");
        if (c.remembered) h.write("SYSTEM_F\\BASYO_TUI", "/elsewhere/\r\n");
        ASSERT_TRUE(h.start());
        h.click("MAINFORM", "TALVENORSETTEI");
        h.boxes().clear();
        std::filesystem::path system = h.folder / "SYSTEM_F";
        {
            OrdinaryUser user(h.folder);
            ::chmod((system / "BASYO_TUI").c_str(), c.record_mode);
            ::chmod(system.c_str(), c.folder_mode);
            h.platform.dialogs.choose_next((h.folder / "Desktop" / "map.png").string());
            h.click("FORM11", "BUTTON45");
            ::chmod(system.c_str(), 0700);
        }
        EXPECT_TRUE(h.boxes().shown().empty());
        EXPECT_EQ(h.read("SYSTEM_F\\TEMPF_HENSIN\\map.png"), "map");
        EXPECT_EQ(pf::form("FORM11").control("LIST20").items(), std::vector<std::string>{"map.png"});
        EXPECT_EQ(h.exists("SYSTEM_F\\BASYO_TUI"), c.remembered);
        if (c.remembered) {
            EXPECT_EQ(h.read("SYSTEM_F\\BASYO_TUI"), "/elsewhere/\r\n");
        }
        ASSERT_EQ(h.platform.dialogs.shown().size(), 1u);
        EXPECT_EQ(h.platform.dialogs.shown()[0].file.start, h.platform.system.desktop);
    }
}

struct ReplyTextEditor : SettingsWindow {
    void open_editor() {
        open();
        h.click("FORM11", "BUTTON40");
    }
    // Types the text and the name, then saves, answering Yes.
    void save(const std::string& text, const std::string& name) {
        type("FORM13", "EDIT20", text);
        type("FORM13", "EDIT19", name);
        h.boxes().answer_next(MsgAnswer::Yes);
        h.click("FORM13", "BUTTON42");
    }
};

TEST_F(ReplyTextEditor, NamesAsTheRulesGiveThem) {
    struct Case { std::string typed; std::string file; std::vector<std::string> titles; };
    std::string sixty(60, 'x');
    std::string forty_five;
    for (int i = 0; i < 45; ++i) forty_five += "ｘ"_sj;
    std::vector<Case> cases{
        {"abc", "ａｂｃ.txt"_sj, {"登録"_sj, "登録"_sj}},
        {" a b ", "ａ　ｂ.txt"_sj, {"登録"_sj, "登録"_sj}},
        {sixty, forty_five + ".txt", {"登録"_sj, "登録"_sj}},
        {"memo.Txt", "ｍｅｍｏ．Ｔｘｔ.txt"_sj, {"登録"_sj, "登録"_sj}},
        // A voiced mark joins every kana that takes one; DEL and 0xA0 are no characters of a name.
        {"\xB3\xDE\xB6\xDE", "ヴガ.txt"_sj, {"登録"_sj, "登録"_sj}},
        {"a\x7F" "b\xA0" "c", "ａ■ｂ■ｃ.txt"_sj, {"登録"_sj, "登録"_sj}},
        {"memo.txt", "", {"登録"_sj, "BAD FAILE NAME"}},
        {"a.TXT.b", "", {"登録"_sj, "BAD FAILE NAME"}},
        {"\x81\x40 ", "", {"CAN NOT RECORD"}},
    };
    open_editor();
    for (const auto& c : cases) {
        h.boxes().clear();
        save("text", c.typed);
        EXPECT_EQ(titles(), c.titles) << c.typed;
        if (!c.file.empty()) {
            EXPECT_EQ(h.read("SYSTEM_F\\HENSINYOU\\" + c.file), "text\r\n") << c.typed;
        }
    }
    EXPECT_EQ(files::list_folder_files("SYSTEM_F\\HENSINYOU").size(), 6u);
}

TEST_F(ReplyTextEditor, KeepsTheBlanksInsideLinesAndFollowsTheFirstLine) {
    open_editor();
    std::string text = "\x81\x40 Dear  customer, \r\n\r\n  the\x81\x40office is closed. \x81\x40\r\n";
    type("FORM13", "EDIT20", text);
    EXPECT_EQ(control("FORM13", "EDIT19").text, "Ｄｅａｒ　　ｃｕｓｔｏｍｅｒ，"_sj);
    h.boxes().answer_next(MsgAnswer::Yes);
    h.click("FORM13", "BUTTON42");
    EXPECT_EQ(h.read("SYSTEM_F\\HENSINYOU\\Ｄｅａｒ　　ｃｕｓｔｏｍｅｒ，.txt"_sj),
              "Dear  customer,\r\n\r\nthe\x81\x40office is closed.\r\n\r\n");
    // An empty text is one empty line.
    save("", "empty");
    EXPECT_EQ(h.read("SYSTEM_F\\HENSINYOU\\ｅｍｐｔｙ.txt"_sj), "\r\n");
    // A long first line is kept whole.
    std::string long_line(12000, 'a');
    save(long_line, "long");
    EXPECT_EQ(h.read("SYSTEM_F\\HENSINYOU\\ｌｏｎｇ.txt"_sj), long_line + "\r\n");
}

// A line longer than the text files' line bound is read whole, so saving the text again keeps it.
TEST_F(ReplyTextEditor, ALongLineSurvivesSaveAndReload) {
    std::string line = "\x82\xa0" + std::string(39998, 'a');  // 40,000 bytes
    h.write_lines("SYSTEM_F\\HENSINYOU\\ａ.txt"_sj, {line, "end"});
    open_editor();
    EXPECT_EQ(control("FORM13", "EDIT20").text, line + "\r\nend");
    h.boxes().answer_next(MsgAnswer::Yes);
    h.click("FORM13", "BUTTON42");
    EXPECT_EQ(h.read("SYSTEM_F\\HENSINYOU\\ａ.txt"_sj), line + "\r\nend\r\n");
    EXPECT_EQ(control("FORM13", "EDIT20").text, line + "\r\nend");
    // The settings window's preview shows it whole too.
    h.boxes().answer_next(MsgAnswer::Ok);
    h.click("FORM13", "BUTTON41");
    open();
    pf::input::click_row(control("FORM11", "COMBO1"), 0);
    h.settle();
    EXPECT_EQ(control("FORM11", "EDIT21").text, line + "\r\nend");
}

TEST_F(ReplyTextEditor, ChoosesNewDeletesAndCannotBeClosedFromItsTitleBar) {
    h.write_lines("SYSTEM_F\\HENSINYOU\\a.txt", {"  first ", "second"});
    h.write_lines("SYSTEM_F\\HENSINYOU\\b.dat", {"bee"});
    open_editor();
    EXPECT_EQ(control("FORM13", "EDIT19").text, "a");
    EXPECT_EQ(control("FORM13", "EDIT20").text, "first\r\nsecond");
    pf::input::click_row(control("FORM13", "COMBO2"), 1);
    h.settle();
    EXPECT_EQ(control("FORM13", "EDIT19").text, "b");
    EXPECT_EQ(control("FORM13", "EDIT20").text, "bee");

    EXPECT_FALSE(pf::input::request_close(pf::form("FORM13")));
    EXPECT_TRUE(pf::forms().is_loaded("FORM13"));

    h.click("FORM13", "BUTTON44");
    EXPECT_EQ(control("FORM13", "EDIT20").text, "");
    h.click("FORM13", "BUTTON43");
    EXPECT_EQ(titles(), std::vector<std::string>{"削除"_sj});
    pf::input::click_row(control("FORM13", "COMBO2"), 1);
    h.settle();
    h.boxes().answer_next(MsgAnswer::Yes);
    h.click("FORM13", "BUTTON43");
    EXPECT_FALSE(h.exists("SYSTEM_F\\HENSINYOU\\b.dat"));
    EXPECT_EQ(control("FORM13", "COMBO2").items(), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(h.boxes().shown().back().text.substr(0, 20), "削除されました。    "_sj);
    // The last one goes without a message.
    h.boxes().clear();
    h.boxes().answer_next(MsgAnswer::Yes);
    h.click("FORM13", "BUTTON43");
    EXPECT_EQ(h.boxes().shown().size(), 1u);
    EXPECT_TRUE(control("FORM13", "COMBO2").items().empty());
}

// A folder of the user's where the reply text goes is moved aside, never emptied: the text is saved.
TEST_F(ReplyTextEditor, AFolderInPlaceOfAReplyTextIsMovedAside) {
    h.make_folder("SYSTEM_F\\HENSINYOU\\ａｂｃ.txt\\inner"_sj);
    open_editor();
    save("text", "abc");
    EXPECT_EQ(titles(), (std::vector<std::string>{"登録"_sj, "登録"_sj}));
    EXPECT_EQ(h.read("SYSTEM_F\\HENSINYOU\\ａｂｃ.txt"_sj), "text\r\n");
    EXPECT_TRUE(std::filesystem::is_directory(h.folder / "SYSTEM_F" / "HENSINYOU" / "ａｂｃ.txt.moved-aside" / "inner"));
    EXPECT_FALSE(h.program_ended());
    EXPECT_TRUE(pf::form("FORM13").enabled);
}

TEST_F(ReplyTextEditor, AReplyTextTheDiskCannotTakeKeepsWhatItHeld) {
    h.write("SYSTEM_F\\HENSINYOU\\ａ.txt"_sj, "old text\r\n");
    open_editor();
    FileFaults faults;
    faults.refuse(files::FileChange::Write, "", ENOSPC);
    save("new text", "a");
    EXPECT_EQ(titles(), (std::vector<std::string>{"登録"_sj, "FILE ERROR !"}));
    EXPECT_EQ(h.boxes().shown().back().text, "ファイルを処理できませんでした。   \r\nディスクの空き容量が足りません。"_sj);
    faults.clear();
    EXPECT_EQ(h.read("SYSTEM_F\\HENSINYOU\\ａ.txt"_sj), "old text\r\n");
    EXPECT_FALSE(h.program_ended());
}

}  // namespace
}  // namespace tv::test
