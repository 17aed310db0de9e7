// Starting the answering mode with its questions, and stopping it by restoring the main window.
#include <gtest/gtest.h>

#include "answering_program.h"
#include "common/sjis.h"
#include "transfer/status_panel.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;
using pf::MsgAnswer;

TEST(ModeSwitch, EachRefusalShowsItsMessageAndLeavesTheModeOff) {
    struct Case {
        const char* name;
        std::function<void(AnsweringProgram&)> change;
        std::vector<MsgAnswer> answers;
        std::vector<std::string> titles;
    };
    std::vector<Case> cases{
        {"composing", [](AnsweringProgram&) { pf::forms().load("FORM9"); }, {}, {"作成中"_sj}},
        {"no account", [](AnsweringProgram&) { files::remove_file("SYSTEM_F\\MAIL_DATA.txt"); }, {},
         {"タルベノールメーラー Ver.2.12"_sj}},
        {"an account line blank",
         [](AnsweringProgram& p) {
             p.h.write_lines("SYSTEM_F\\MAIL_DATA.txt", {"s", "Taro", "t@example.jp", "p", "u", "pw", "25", "110", "180", ""});
         },
         {},
         {"タルベノールメーラー Ver.2.12"_sj}},
        {"no forward address, forwarding stopped",
         [](AnsweringProgram&) {
             globals().FORWARD_ADDRESS = " ";
             globals().FORWARD_STOPPED = "1";
         },
         {},
         {"転送先アドレス"_sj}},
        // Forward addresses an earlier version stored that no forward goes to: the mode would keep every
        // forward unsent, told only on the status line.
        {"a word after a sentence dot stored",
         [](AnsweringProgram&) { globals().FORWARD_ADDRESS = "fwd@example.jp。みんな"_sj; }, {}, {"転送先アドレス"_sj}},
        {"two recipients stored",
         [](AnsweringProgram&) { globals().FORWARD_ADDRESS = "山田 <taro@example.jp>, 花子 <hanako@example.jp>"_sj; }, {},
         {"転送先アドレス"_sj}},
        {"both stopped", [](AnsweringProgram&) { globals().FORWARD_STOPPED = globals().REPLY_STOPPED = "1"; }, {},
         {"停止中"_sj}},
        {"no reply text, No", [](AnsweringProgram&) { files::remove_file("SYSTEM_F\\HENSINYOU\\thanks.txt"); },
         {MsgAnswer::No}, {"返信用本文なし"_sj}},
        {"the start question, No", [](AnsweringProgram&) {}, {MsgAnswer::No}, {"タルベノールスタート"_sj}},
    };
    for (const auto& c : cases) {
        AnsweringProgram p;
        p.h.write("SYSTEM_F\\TEMPF_HENSIN\\map.png", "png");
        c.change(p);
        for (auto a : c.answers) p.h.boxes().answer_next(a);
        p.h.click("MAINFORM", "BUTTON30");
        std::vector<std::string> titles;
        for (const auto& box : p.h.boxes().shown()) titles.push_back(box.title);
        EXPECT_EQ(titles, c.titles) << c.name;
        EXPECT_FALSE(p.mode_waiting()) << c.name;
        EXPECT_FALSE(pf::form("MAINFORM").minimized) << c.name;
        // The attachments are listed before the account is looked at.
        bool listed = c.titles[0] != "作成中"_sj;
        EXPECT_EQ(p.h.rows("MAINFORM", "LIST21").size(), listed ? 1u : 0u) << c.name;
    }
}

// A stored forward address no forward goes to stops the start: the box says that the mode did not
// start, why, and where to mend the address before starting again.
TEST(ModeSwitch, AStoredForwardAddressNoForwardGoesToIsToldAsAStartThatDidNotHappen) {
    AnsweringProgram p;
    globals().FORWARD_ADDRESS = "fwd@example.jp。みんな"_sj;
    p.h.click("MAINFORM", "BUTTON30");
    ASSERT_EQ(p.h.boxes().shown().size(), 1u);
    EXPECT_EQ(p.h.boxes().shown()[0].text,
              "転送先アドレスに転送できないため、タルベノールをスタートしませんでした。   \r\n\r\n"_sj
              "宛先のアドレスの後に「。みんな」が付いています。アドレスの後に続けた文なら消して下さい。 fwd@example.jp。みんな\r\n\r\n"_sj
              "「タルベノール設定」で転送先アドレスを直してから、もう一度スタートして下さい。   "_sj);
    EXPECT_FALSE(p.mode_waiting());
}

// Kept mails whose To text the send refuses (an earlier version kept or took them) are told as the
// mode starts, and the mode starts all the same; a kept mail the send takes is not told.
TEST(ModeSwitch, KeptMailsTheSendRefusesAreToldAtTheStart) {
    AnsweringProgram p;
    p.h.write_lines("SYSTEM_F\\BADSOU\\20261210090000_DEL_SOUSIN.txt",
                    {"TO:fwd@example.jp。みんな"_sj, "FROM:a<a@example.jp>", "SUBJECT:s", "b", "FILE:", "MAIL_END"});
    p.h.write_lines("SYSTEM_F\\BADSOU\\20261210090001_DEL_SOUSIN.txt",
                    {"TO:taro@docomo.ne。jp"_sj, "FROM:a<a@example.jp>", "SUBJECT:s", "b", "FILE:", "MAIL_END"});
    p.h.write_lines("SYSTEM_F\\BADSOU\\20261210090002_DEL_SOUSIN.txt",
                    {"TO:山田 <taro@営業。例え。jp>"_sj, "FROM:a<a@example.jp>", "SUBJECT:s", "b", "FILE:", "MAIL_END"});
    p.h.click("MAINFORM", "BUTTON30");
    std::vector<std::string> titles;
    for (const auto& box : p.h.boxes().shown()) titles.push_back(box.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"未送信メール"_sj, "タルベノールスタート"_sj}));
    EXPECT_EQ(p.h.boxes().shown()[0].text.rfind("未送信のメールのうち1通は、宛先に送信できません。"_sj, 0), 0u);
    EXPECT_TRUE(p.mode_waiting());
}

// Sender-book entries an earlier version stored whose address no sender's address holds (the mode
// finds an entry in the sender, letter case and the form of a domain aside) are told as the mode
// starts, one box for the book with the first of them; the mode starts all the same. A part of an
// address matches and is not told.
TEST(ModeSwitch, BookEntriesNoSenderMatchesAreToldAtTheStart) {
    const struct {
        const char* book;
        const char* address;  // UTF-8
        const char* told;     // the box's title, the book's name; nullptr: none
        const char* fault;    // the first line of the entry's fault
    } cases[] = {
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "taro@example．jp。Thanks", "転送(返信)拒否アドレス帳",
         "ｅメール・アドレスの後に「。Thanks」が付いています。アドレスの後に続けた文なら消して下さい。   "},
        {"SYSTEM_F\\YUUSEN_ADDRESS.txt", "taro@example.jp, hanako@example.jp", "優先的返信拒否アドレス帳",
         "ｅメール・アドレスが一つではありません。一件に一つずつ入力して下さい。   "},
        {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", "taro@example.jp　hanako@example.jp", "特定差出人アドレス帳",
         "ｅメール・アドレスが一つではありません。一件に一つずつ入力して下さい。   "},
        {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", "taro@i.softbank｡jp", "特定差出人アドレス帳",
         "ｅメール・アドレスに半角でないドットがあります。差出人のアドレスのドットは半角の「.」です。   "},
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "taro@docomo.ne。jp", "転送(返信)拒否アドレス帳",
         "ｅメール・アドレスに半角でないドットがあります。差出人のアドレスのドットは半角の「.」です。   "},
        // After a whole domain what follows the dot may be a sentence, as the To box says.
        {"SYSTEM_F\\YUUSEN_ADDRESS.txt", "taro@example.jp。co.jp", "優先的返信拒否アドレス帳",
         "ｅメール・アドレスに半角でないドットがあります。差出人のアドレスのドットは半角の「.」です。"
         "「taro@example.jp.co.jp」なら、ドットは半角の「.」で入力して下さい。「。co.jp」がアドレスの後に続けた文なら消して下さい。   "},
        {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", "taro@gmail.com。Co", "特定差出人アドレス帳",
         "ｅメール・アドレスに半角でないドットがあります。差出人のアドレスのドットは半角の「.」です。"
         "「taro@gmail.com.co」なら、ドットは半角の「.」で入力して下さい。「。Co」がアドレスの後に続けた文なら消して下さい。   "},
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "taro@example.jp様", "転送(返信)拒否アドレス帳",
         "ｅメール・アドレスの後に「様」が付いています。名前は表示名の欄に入力して下さい。   "},
        {"SYSTEM_F\\YUUSEN_ADDRESS.txt", "taro@ｅｘａｍｐｌｅ.jp", "優先的返信拒否アドレス帳",
         "ｅメール・アドレスのドメインに全角の英数字があります。差出人のアドレスのドメインは半角です。   "},
        {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", "taro@例え.ｊｐ", "特定差出人アドレス帳",
         "ｅメール・アドレスのドメインに全角の英数字があります。差出人のアドレスのドメインは半角です。   "},
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "taro@ex－ample.jp", "転送(返信)拒否アドレス帳",
         "ｅメール・アドレスのドメインに全角の英数字があります。差出人のアドレスのドメインは半角です。   "},
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "taro＠example.jp", "転送(返信)拒否アドレス帳",
         "ｅメール・アドレスの「＠」が全角です。差出人のアドレスの「@」は半角です。   "},
        {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", "＠docomo.ne.jp", "特定差出人アドレス帳",
         "ｅメール・アドレスの「＠」が全角です。差出人のアドレスの「@」は半角です。   "},
        // As an input method left in full-width mode types it; the To box refuses it too.
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "ｙａｍａｄａ＠ｅｘａｍｐｌｅ．ｊｐ", "転送(返信)拒否アドレス帳",
         "ｅメール・アドレスが全角で入力されています。差出人のアドレスは半角です。日本語入力をオフにして、半角で入力して下さい。   "},
        {"SYSTEM_F\\YUUSEN_ADDRESS.txt", "taro@example.jp、hanako@example.jp", "優先的返信拒否アドレス帳",
         "ｅメール・アドレスが一つではありません。一件に一つずつ入力して下さい。   "},
        {"SYSTEM_F\\YUUSEN_ADDRESS.txt", "@docomo.ne.jp・@ezweb.ne.jp", "優先的返信拒否アドレス帳",
         "ｅメール・アドレスが一つではありません。一件に一つずつ入力して下さい。   "},
        {"SYSTEM_F\\YUUSEN_ADDRESS.txt", "taro@example.jphanako@example.jp", "優先的返信拒否アドレス帳",
         "ｅメール・アドレスが一つではありません。一件に一つずつ入力して下さい。   "},
        // A sender's text ends with its address (or the ">" after it).
        {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", "taro@example.jp (山田)", "特定差出人アドレス帳",
         "ｅメール・アドレスの後に「(山田)」が付いています。名前は表示名の欄に入力して下さい。   "},
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "taro@example.jp;", "転送(返信)拒否アドレス帳",
         "ｅメール・アドレスの後に「;」が付いています。差出人のアドレスの後には付かないので、消して下さい。   "},
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "山田 <taro@example.jp>、", "転送(返信)拒否アドレス帳",
         "ｅメール・アドレスの後に「、」が付いています。差出人のアドレスの後には付かないので、消して下さい。   "},
        // A sender's text holds its address alone or after "<", its local part in ASCII.
        {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", "mailto:taro@example.jp", "特定差出人アドレス帳",
         "ｅメール・アドレスの前に「mailto:」が付いています。差出人のアドレスの前には付かないので、消して下さい。   "},
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "From: taro@example.jp", "転送(返信)拒否アドレス帳",
         "ｅメール・アドレスの前に「From:」が付いています。差出人のアドレスの前には付かないので、消して下さい。   "},
        {"SYSTEM_F\\YUUSEN_ADDRESS.txt", "山田 taro@example.jp", "優先的返信拒否アドレス帳",
         "ｅメール・アドレスの前に「山田」が付いています。名前は表示名の欄に入力して下さい。   "},
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "ｔａｒｏ@example.jp", "転送(返信)拒否アドレス帳",
         "ｅメール・アドレスが全角で入力されています。差出人のアドレスは半角です。日本語入力をオフにして、半角で入力して下さい。   "},
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "taro@example.jp", nullptr, ""},
        // Addresses match in any letter case and either form of a domain in its own letters.
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "TARO@EXAMPLE.JP", nullptr, ""},
        {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", "taro@例え.jp", nullptr, ""},
        {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", "taro@xn--r8jz45g.jp", nullptr, ""},
        // A part of a sender's name ("山田＠営業部 <yamada@example.jp>").
        {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", "山田＠営業部", nullptr, ""},
        {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", "yamada＠sales", nullptr, ""},
        {"SYSTEM_F\\YUUSEN_ADDRESS.txt", "@example.jp", nullptr, ""},
        {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", "taro@", nullptr, ""},
        {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", "<taro@example.jp>", nullptr, ""},
        {"SYSTEM_F\\TOKUTEI_ADDRESS.txt", "山田 <taro@example.jp>", nullptr, ""},
        // A name with an at sign before words beside the address.
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "山田@営業部 <yamada@example.jp>", nullptr, ""},
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "Taro @ Sales", nullptr, ""},
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "spam.example", nullptr, ""},
        {"SYSTEM_F\\KYOHI_ADDRESS.txt", "\"taro..x\"@docomo.ne.jp", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        AnsweringProgram p;
        // A second entry of the same kind is counted, the first one named.
        p.h.write_lines(c.book, {"\" \",\" \"", "\"Taro\",\"" + sj(c.address) + "\"", "\"Jiro\",\"" + sj(c.address) + "\"",
                                 "\"Hanako\",\"hanako@example.jp\""});
        p.h.boxes().answer_next(MsgAnswer::Yes);
        p.h.click("MAINFORM", "BUTTON30");
        std::vector<std::string> titles;
        for (const auto& box : p.h.boxes().shown()) titles.push_back(box.title);
        if (!c.told) {
            EXPECT_EQ(titles, std::vector<std::string>{"タルベノールスタート"_sj});
        } else {
            ASSERT_EQ(titles, (std::vector<std::string>{sj(c.told), "タルベノールスタート"_sj}));
            EXPECT_EQ(p.h.boxes().shown()[0].text,
                      sj(c.told) + "の2件は、アドレスが差出人に一致しません。   \r\nアドレス帳を開いて直して下さい。   \r\n\r\n"_sj +
                          sj(c.fault) + "\r\n\r\n" + sj(c.address));
        }
        EXPECT_TRUE(p.mode_waiting());
    }
}

TEST(ModeSwitch, StartWaitsMinimisedAndRestoringStopsIt) {
    AnsweringProgram p;
    p.h.boxes().answer_next(MsgAnswer::Yes);
    p.h.click("MAINFORM", "BUTTON30");
    ASSERT_EQ(p.h.boxes().shown().size(), 1u);
    const auto& question = p.h.boxes().shown()[0];
    EXPECT_EQ(question.buttons, pf::MsgButtons::YesNo);
    EXPECT_EQ(question.text.rfind("メールの「自動転送」及び「自動返信」のタルベノールを開始します。   "_sj + "\r\n\r\n", 0), 0u);
    EXPECT_NE(question.text.find("｢Rece"_sj + "\r\nived！｣"_sj), std::string::npos);
    pf::Form& main = pf::form("MAINFORM");
    EXPECT_TRUE(p.mode_waiting());
    EXPECT_TRUE(main.minimized);
    EXPECT_EQ(main.caption, "Talveno-chuu !");
    EXPECT_EQ(main.icon, "SYSTEM_F\\TLVN.ico");

    p.run_seconds(3);  // a check runs
    p.h.boxes().clear();
    p.restore_window();
    ASSERT_EQ(p.h.boxes().shown().size(), 1u);
    EXPECT_EQ(p.h.boxes().shown()[0].title, "タルベノール停止"_sj);
    EXPECT_FALSE(p.mode_waiting());
    EXPECT_EQ(main.caption, "タルベノールメーラー Ver.2.12"_sj);
    EXPECT_TRUE(main.enabled);
    EXPECT_EQ(globals().AWAY_MAIL_ARRIVED, 0);
    int checks = p.h.scripts().starts("sam045.wsf");
    p.run_seconds(120);
    EXPECT_EQ(p.h.scripts().starts("sam045.wsf"), checks);

    // Started again, the first tick checks at once.
    p.start_mode();
    p.run_seconds(2);
    EXPECT_EQ(p.h.scripts().starts("sam045.wsf"), checks + 1);
}

// With the mode off, a minimise and restore enables the main window, except while an operation
// holds it disabled: a receive that pumps events, or a window in the child slot.
TEST(ModeSwitch, RestoringTheWindowLeavesItDisabledWhileAnOperationHoldsIt) {
    {
        AnsweringProgram p;
        pf::Form& main = pf::form("MAINFORM");
        p.h.run([&] { main.set_enabled(false); });  // left disabled, no operation under way
        pf::input::set_minimized(main, true);
        p.restore_window();
        EXPECT_TRUE(main.enabled);
    }
    {
        // A manual receive of ten mails pumps events as each one is listed.
        AnsweringProgram p;
        p.receives.resize(1);
        for (int i = 0; i < 10; ++i) p.receives[0].push_back(AnsweringProgram::mail("a@example.jp", std::to_string(i)));
        pf::Form& main = pf::form("MAINFORM");
        std::vector<bool> enabled_inside;
        p.h.scripts().on("sam045.wsf", [&] {
            for (std::size_t i = 0; i < p.receives[0].size(); ++i) {
                p.h.write_lines("JUSINBOX\\20261210_0900" + std::to_string(10 + i) + ".eml", p.receives[0][i]);
            }
            p.h.write("SYSTEM_F\\T_IN_DONE.txt", "DONE received\r\n");
            // The user minimises and restores the main window while the mails come in.
            pf::input::set_minimized(main, true);
            pf::input::set_minimized(main, false);
            pf::event_queue().post(pf::Event{"probe", [&] {
                                                 if (globals().TRANSFER_RUNNING) enabled_inside.push_back(main.enabled);
                                             }});
        });
        p.h.click("MAINFORM", "BUTTON3");
        ASSERT_EQ(enabled_inside.size(), 1u);  // the restore ran inside the receive
        EXPECT_FALSE(enabled_inside[0]);
        EXPECT_EQ(p.h.rows("MAINFORM", "LIST3").size(), 10u);
        EXPECT_TRUE(main.enabled);  // the receive's end gives it back
    }
    {
        AnsweringProgram p;
        pf::Form& main = pf::form("MAINFORM");
        p.h.click("MAINFORM", "KANKYOYU");
        ASSERT_FALSE(main.enabled);
        pf::input::set_minimized(main, true);
        p.restore_window();
        EXPECT_FALSE(main.enabled);
        p.h.click("FORM4", "BUTTON5");
        EXPECT_TRUE(main.enabled);
    }
}

TEST(ModeSwitch, WithoutReplyTextsYesStartsAModeThatOnlyForwards) {
    AnsweringProgram p;
    files::remove_file("SYSTEM_F\\HENSINYOU\\thanks.txt");
    files::remove_file("SYSTEM_F\\TLVN.ico");
    p.receives = {{AnsweringProgram::mail("hanako@example.jp", "hi")}};
    std::string icon = pf::form("MAINFORM").icon;
    p.h.boxes().answer_next(MsgAnswer::Yes);
    p.h.boxes().answer_next(MsgAnswer::Yes);
    p.h.click("MAINFORM", "BUTTON30");
    EXPECT_EQ(p.h.boxes().shown().size(), 2u);
    EXPECT_TRUE(p.mode_waiting());
    EXPECT_EQ(pf::form("MAINFORM").icon, icon);
    p.run_seconds(3);
    EXPECT_EQ(p.requests_with("SUBJECT:<転>"_sj).size(), 1u);
    EXPECT_TRUE(p.requests_with("SUBJECT:<返>"_sj).empty());
}

TEST(MainTimer, PurgesOtherDaysLogsAtOnceAndRedrawsTheHintEvery30Events) {
    AnsweringProgram p;
    for (const char* name : {"20261210_TODAY_HENSIN.txt", "20261209_TODAY_HENSIN.txt", "20261211_TODAY_HENSIN.txt",
                             "2026121", "20261210"}) {
        p.h.write(std::string("SYSTEM_F\\TODAY_HENSIN\\") + name, "a@example.jp\r\n");
    }
    // The text the status panel shows last.
    auto panel_text = [] {
        std::vector<std::string> texts = Harness::status_texts();
        return texts.empty() ? std::string() : texts.back();
    };
    p.run_seconds(2);
    EXPECT_EQ(files::list_folder_files("SYSTEM_F\\TODAY_HENSIN"),
              (std::vector<std::string>{"20261210", "20261210_TODAY_HENSIN.txt"}));
    EXPECT_EQ(globals().REPLY_LOG_SWEEP_TICKS, globals().HINT_TICKS);
    while (globals().HINT_TICKS < 29) p.h.settle(1);
    transfer::draw_status_panel("a transfer's status");
    while (globals().HINT_TICKS < 30) p.h.settle(1);
    ASSERT_EQ(globals().HINT_TICKS, 30);
    EXPECT_EQ(panel_text(), "* リストを右クリックによって詳細設定できます。"_sj);
}

// After the purge of the first event, the next one comes with the 900th.
TEST(MainTimer, PurgesAgainAtThe900thEvent) {
    AnsweringProgram p;
    p.run_seconds(2);
    ASSERT_GT(globals().REPLY_LOG_SWEEP_TICKS, 0);
    p.h.write("SYSTEM_F\\TODAY_HENSIN\\20261209_TODAY_HENSIN.txt", "a@example.jp\r\n");
    while (globals().REPLY_LOG_SWEEP_TICKS < 899) p.h.settle(1);
    EXPECT_TRUE(p.h.exists("SYSTEM_F\\TODAY_HENSIN\\20261209_TODAY_HENSIN.txt"));
    while (globals().REPLY_LOG_SWEEP_TICKS < 900) p.h.settle(1);
    EXPECT_FALSE(p.h.exists("SYSTEM_F\\TODAY_HENSIN\\20261209_TODAY_HENSIN.txt"));
}

}  // namespace
}  // namespace tv::test
