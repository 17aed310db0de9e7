#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "harness/file_faults.h"
#include "harness/outside_folder.h"
#include "platform/events.h"
#include "transfer/send.h"
#include "transfer/unsent_store.h"
#include "transfer_fixture.h"

namespace tv::transfer {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;
using test::TransferFixture;

const std::vector<std::string> kRequest{"TO:hanako@example.jp", "FROM:Taro<taro@example.jp>", "SUBJECT:hello", "body",
                                        "MAIL_END"};

struct SendTest : ::testing::Test {
    TransferFixture f;
    int sent = 0;
    SendOutcome outcome = SendOutcome::NoRequest;
    // The send script: stores a sent file and writes the result.
    void script(const std::string& result, bool store_file = true) {
        f.h.scripts().on("sam042.wsf", [this, result, store_file] {
            if (store_file) {
                char name[32];
                std::snprintf(name, sizeof name, "20261210_0910%02d.txt", ++sent);
                f.h.write_lines(std::string("SOUSINBOX\\") + name,
                                {"DATE: 2026/12/10 09:10:00", "FROM: Taro<taro@example.jp>", "TO: hanako@example.jp",
                                 "SUBJECT: hello", "BODY:", "", "body", "FILE:"});
            }
            f.h.write("SYSTEM_F\\T_OUT_DONE.txt", result + "\r\n");
        });
    }
    void send(bool manual, const std::vector<std::string>& request = kRequest) {
        f.h.write_lines("SYSTEM_F\\DEL_SOUSIN.txt", request);
        globals().SEND_TO_TEXT = "hanako@example.jp";
        globals().MANUAL_TRANSFER = manual ? 1 : 0;
        if (manual) pf::forms().load("FORM6");
        f.h.run_trapped([this] { outcome = SOUSIN().outcome; });
        f.h.settle();
    }
    std::vector<std::string> unsent() { return files::list_folder_files("SYSTEM_F\\BADSOU"); }
};

TEST_F(SendTest, DoneDeletesTheRequestAndListsTheSentMail) {
    f.h.write_lines("SYSTEM_F\\ADDRESS.txt", {"\" \",\" \"", "\"Hanako\",\"hanako@example.jp\""});
    script("DONE");
    send(true);
    EXPECT_FALSE(f.h.exists("SYSTEM_F\\DEL_SOUSIN.txt"));
    auto rows = f.h.rows("MAINFORM", "LIST1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(trim(rows[0].substr(0, 50)), "Hanako");
    EXPECT_EQ(f.status_texts().back().substr(0, 27), "メールを送信しました！ *** "_sj);
    EXPECT_EQ(TransferFixture::count_line("[ 送信ボックス内メール数："_sj), "[ 送信ボックス内メール数： 1 通 ]"_sj);
    EXPECT_TRUE(f.h.boxes().shown().empty());
    EXPECT_FALSE(pf::forms().is_loaded("FORM6"));
    EXPECT_TRUE(pf::form("MAINFORM").enabled);
    EXPECT_TRUE(pf::form("MAINFORM").visible);
    EXPECT_EQ(globals().MANUAL_TRANSFER, 0);
    EXPECT_TRUE(unsent().empty());
    EXPECT_EQ(outcome, SendOutcome::Sent);
}

TEST_F(SendTest, WhatIsNotSentStaysAsUnsentMail) {
    struct Case { const char* name; std::string result; bool manual; std::string message; bool status_message; };
    std::vector<Case> cases{
        {"error", "ERRORCANT CONNECT SERVER", true, "サーバーに接続できませんでした。  \r\n\r\nCANT CONNECT SERVER"_sj, true},
        {"error, lower case", "ERRORcant connect server", true,
         "サーバーに接続できませんでした。  \r\n\r\ncant connect server"_sj, true},
        {"error alone", "ERROR", true, "", true},
        // The component told nothing that reads: the mail may have gone, and its copy says so.
        {"neither done nor error", "done?", true,
         "送受信コンポーネントから送信の結果が返ってこなかったため、\r\nメールを送信できたかどうか分かりません。   \r\n\r\n"_sj
         "このメールは未送信メールに保存しました。\r\n送信し直す前に、メールが届いていないか相手に確かめて下さい。   "_sj,
         false},
        {"silent error", "ERRORrefused", false, "", true},
    };
    for (const auto& c : cases) {
        for (const auto& name : unsent()) files::remove_file("SYSTEM_F\\BADSOU\\" + name);
        f.h.boxes().clear();
        script(c.result);
        send(c.manual);
        ASSERT_EQ(unsent().size(), 1u) << c.name;
        EXPECT_EQ(outcome, SendOutcome::KeptUnsent) << c.name;
        EXPECT_EQ(f.h.read("SYSTEM_F\\BADSOU\\" + unsent()[0]), test::crlf(kRequest)) << c.name;
        EXPECT_FALSE(f.h.exists("SYSTEM_F\\DEL_SOUSIN.txt")) << c.name;
        EXPECT_EQ(pf::form("MAINFORM").control("BUTTON72").font_weight, 700) << c.name;
        if (c.manual) {
            ASSERT_EQ(f.h.boxes().shown().size(), 1u) << c.name;
            EXPECT_EQ(f.h.boxes().shown()[0].text, c.message) << c.name;
        } else {
            EXPECT_TRUE(f.h.boxes().shown().empty()) << c.name;
        }
    }
}

// The mail component says whether the mail went, beside its result file: a mail it says went is
// sent though the disk then refused the result (the manual send tells no failure and keeps no copy
// that could go again); one it says did not go is kept as unsent and told with the reason.
TEST_F(SendTest, WhatTheComponentSaysDecidesWithoutItsResult) {
    struct Case {
        const char* name;
        std::vector<std::string> said;
        SendOutcome outcome;
        std::string status;  // the status line's start
    };
    const std::vector<Case> cases{
        {"sent, the disk full", {"sent", "failed 28"}, SendOutcome::Sent, "メールを送信しました！ *** "_sj},
        {"sent, the disk failing", {"sent", "failed 5"}, SendOutcome::Sent, "メールを送信しました！ *** "_sj},
        {"not sent, the disk full", {"not sent", "failed 28"}, SendOutcome::KeptUnsent,
         "メールを送信できませんでした。ディスクの空き容量が足りません。 *** "_sj},
    };
    for (const Case& c : cases) {
        for (bool manual : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (manual ? ", manual" : ", silent"));
            for (const auto& name : unsent()) files::remove_file("SYSTEM_F\\BADSOU\\" + name);
            f.h.boxes().clear();
            f.h.scripts().on("sam042.wsf", [] {});
            f.h.scripts().report("sam042.wsf", c.said);
            send(manual);
            EXPECT_EQ(outcome, c.outcome);
            EXPECT_EQ(unsent().size(), c.outcome == SendOutcome::KeptUnsent ? 1u : 0u);
            EXPECT_EQ(f.h.exists("SYSTEM_F\\DEL_SOUSIN.txt"), false);
            bool drawn = false;
            for (const auto& text : f.status_texts()) drawn |= text.rfind(c.status, 0) == 0;
            EXPECT_TRUE(drawn) << to_utf8(f.status_texts().back());
            if (c.outcome == SendOutcome::Sent) {
                EXPECT_TRUE(f.h.boxes().shown().empty());
            }
        }
    }
}

// The component wrote the whole mail and its end, and the server's reply never came (the connection
// was cut or went silent): the server may have taken the mail. Manual or silent, it is kept as a copy
// that may have gone, never written down as not sent (nothing sends it again unasked), and told in
// the component's words, not as a mail that could not be sent. The component's word decides, its
// result too where its word was lost.
TEST_F(SendTest, AMailThatMayHaveGoneIsKeptAsSuchAndToldInItsOwnWords) {
    const std::string cut =
        "メールを送信できたかどうか分かりません。送信し終えた後、サーバーの応答の前に通信が切れました。（127.0.0.1 ポート25 コード56）"_sj;
    struct Case {
        const char* name;
        std::vector<std::string> said;
        const char* result;  // the result line the component wrote, if any
        std::string words;   // what the status line and the box tell
    };
    const std::vector<Case> cases{
        {"said, with its result", {"may have gone"}, "UNKNOWN", cut},
        {"its result alone", {}, "UNKNOWN", cut},
        {"said, its result refused", {"may have gone", "failed 28"}, nullptr, "メールを送信できたかどうか分かりません。"_sj},
    };
    for (const Case& c : cases) {
        for (bool manual : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (manual ? ", manual" : ", silent"));
            for (const auto& name : unsent()) files::remove_file("SYSTEM_F\\BADSOU\\" + name);
            f.h.boxes().clear();
            f.h.scripts().on("sam042.wsf", [this, &c, &cut] {
                if (c.result) f.h.write("SYSTEM_F\\T_OUT_DONE.txt", c.result + cut + "\r\n");
            });
            f.h.scripts().report("sam042.wsf", c.said);
            SendResult result;
            f.h.write_lines("SYSTEM_F\\DEL_SOUSIN.txt", kRequest);
            globals().MANUAL_TRANSFER = manual ? 1 : 0;
            if (manual) pf::forms().load("FORM6");
            f.h.run_trapped([&result] { result = SOUSIN(); });
            f.h.settle();
            EXPECT_EQ(result.outcome, SendOutcome::KeptUnsent);
            EXPECT_TRUE(result.may_have_gone);
            ASSERT_EQ(unsent().size(), 1u);
            EXPECT_EQ(kept_copies().of(unsent()[0]), KeptCopy::MayHaveGone);
            EXPECT_FALSE(f.h.exists("SYSTEM_F\\NOT_SENT.txt"));
            EXPECT_FALSE(f.h.exists("SYSTEM_F\\DEL_SOUSIN.txt"));
            bool drawn = false;
            for (const auto& text : f.status_texts()) {
                drawn |= text.rfind(c.words + " *** ", 0) == 0;
                EXPECT_EQ(text.find("送信できませんでした"_sj), std::string::npos) << to_utf8(text);
            }
            EXPECT_TRUE(drawn) << to_utf8(f.status_texts().back());
            if (!manual) {
                EXPECT_TRUE(f.h.boxes().shown().empty());
                continue;
            }
            ASSERT_EQ(f.h.boxes().shown().size(), 1u);
            EXPECT_EQ(f.h.boxes().shown()[0].title, "送信結果不明"_sj);
            // Its first sentence on a line of its own.
            std::string said = c.words.size() > 40 ? c.words.substr(0, 40) + "\r\n" + c.words.substr(40) : c.words;
            EXPECT_EQ(to_utf8(f.h.boxes().shown()[0].text),
                      to_utf8(said + "   \r\n\r\nこのメールは未送信メールに保存しました。\r\n"_sj +
                              "送信し直す前に、メールが届いていないか相手に確かめて下さい。   "_sj));
        }
    }
}

// The component says the mail went, and then its result never comes, or cannot be read, or the send
// fails after it: the mail went all the same. A silent send takes it for sent (a forward does not go
// again), a manual one neither tells it as failed nor keeps a copy among the unsent that would go a
// second time.
TEST_F(SendTest, AMailTheComponentSaysWentIsSentWhateverBecameOfItsResult) {
    struct Case {
        const char* name;
        std::function<void()> script;
    };
    test::FileFaults faults;
    const std::vector<Case> cases{
        {"\"sent\" said, then no result", [] {}},
        {"\"sent\" said, then a failed read of the result",
         [] {
             std::filesystem::remove(files::resolve("SYSTEM_F\\T_OUT_DONE.txt"));
             std::filesystem::create_directory(files::resolve("SYSTEM_F\\T_OUT_DONE.txt"));
         }},
        {"\"sent\" said with its result, then the send fails",
         [&faults, this] {
             f.h.write("SYSTEM_F\\T_OUT_DONE.txt", "DONE\r\n");
             faults.refuse(files::FileChange::Remove, "DEL_SOUSIN.txt");
         }},
    };
    for (const Case& c : cases) {
        for (bool manual : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (manual ? ", manual" : ", silent"));
            f.h.boxes().clear();
            f.h.scripts().on("sam042.wsf", c.script);
            f.h.scripts().report("sam042.wsf", {"sent"});
            send(manual);
            faults.clear();
            std::filesystem::remove(files::resolve("SYSTEM_F\\T_OUT_DONE.txt"));
            files::remove_if_exists("SYSTEM_F\\DEL_SOUSIN.txt");
            EXPECT_EQ(outcome, SendOutcome::Sent);
            EXPECT_TRUE(unsent().empty());
            // Nothing but, where a folder stood in the result's place, that place (not read).
            for (const auto& box : f.h.boxes().shown()) {
                EXPECT_NE(box.text.find("SYSTEM_F\\T_OUT_DONE.txt"), std::string::npos) << box.text;
            }
            EXPECT_EQ(f.status_texts().back().rfind("メールを送信しました！ *** "_sj, 0), 0u) << to_utf8(f.status_texts().back());
        }
    }
}

// The mail went and the component could not write its sent-mail file (the disk turned read-only
// under it, and refused the result too; or it filled, and the result still fit): the mail is sent,
// nothing is kept among the unsent, and the user learns that the sent box lacks it: a manual send
// in a box, a silent one counted for the answering check's line.
TEST_F(SendTest, AMailThatWentWithoutItsCopyIsSentAndToldSo) {
    struct Case {
        const char* name;
        std::vector<std::string> said;
        const char* result;  // written by the component, else none
        int error;
        std::string title;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"read-only, no result", {"sent", "copy failed 30", "failed 30"}, nullptr, EROFS, "FILE ERROR !",
         "ファイルに書き込めませんでした（読み取り専用です）。"_sj},
        {"full, with its result", {"sent", "copy failed 28"}, "DONEメールを送信しました。送信済みメールは保存できませんでした。",
         ENOSPC, "DISK FULL !", "ディスクの空き容量が足りません。"_sj},
    };
    for (const Case& c : cases) {
        for (bool manual : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (manual ? ", manual" : ", silent"));
            f.h.boxes().clear();
            take_copies_not_kept();
            f.h.scripts().on("sam042.wsf", [this, &c] {
                if (c.result) f.h.write("SYSTEM_F\\T_OUT_DONE.txt", sj(c.result) + "\r\n");
            });
            f.h.scripts().report("sam042.wsf", c.said);
            send(manual);
            EXPECT_EQ(outcome, SendOutcome::Sent);
            EXPECT_TRUE(unsent().empty());
            EXPECT_FALSE(f.h.exists("SYSTEM_F\\DEL_SOUSIN.txt"));
            CopiesNotKept copies = take_copies_not_kept();
            if (manual) {
                ASSERT_EQ(f.h.boxes().shown().size(), 1u);
                EXPECT_EQ(f.h.boxes().shown()[0].title, c.title);
                EXPECT_EQ(to_utf8(f.h.boxes().shown()[0].text),
                          to_utf8("メールを送信しました。\r\nただし、送信したメールを送信ボックスに保存できませんでした。\r\n"_sj + c.reason +
                                  "\r\n送信したメールは送信ボックスに表示されません。もう一度送信すると、同じメールが二度送信されます。   "_sj));
                EXPECT_EQ(copies.mails, 0u);
            } else {
                EXPECT_TRUE(f.h.boxes().shown().empty());
                EXPECT_EQ(copies.mails, 1u);
                EXPECT_EQ(copies.system_error, c.error);
            }
        }
    }
}

// A silent send (a forward, a reply) whose mail may have gone: the component said neither "sent" nor
// "not sent", and nothing it wrote says which, or the send was cut short before anything told. No
// copy is kept among the unsent that could go a second time, and the request stays for the caller
// to decide; nor is one kept that handed nothing over: its request files refused, or its account
// unreadable.
TEST_F(SendTest, ASilentSendThatMayHaveGoneOrNeverBeganKeepsNoCopy) {
    struct Case {
        const char* name;
        std::function<void()> set_up;
        SendOutcome outcome;
    };
    test::FileFaults faults;
    const std::vector<Case> cases{
        {"its result refused, no word of the mail",
         [this] {
             f.h.scripts().on("sam042.wsf", [] {});
             f.h.scripts().report("sam042.wsf", {"failed 28"});
         },
         SendOutcome::Unknown},
        {"a result neither DONE nor ERROR", [this] { script("done?", false); }, SendOutcome::Unknown},
        {"its request files refused",
         [this, &faults] {
             script("DONE");
             faults.refuse(files::FileChange::Write, "T_OUT_DONE.txt", ENOSPC);
         },
         SendOutcome::NotHandedOver},
        {"its account unreadable before it began",
         [] {
             // The account kept behind a link, at a file whose every read fails (EIO).
             std::filesystem::remove(files::resolve("SYSTEM_F\\MAIL_DATA.txt"));
             std::filesystem::create_symlink("/proc/self/mem", files::resolve("SYSTEM_F\\MAIL_DATA.txt"));
         },
         SendOutcome::NotHandedOver},
        // Last: the script host keeps failing it.
        {"cut short by an error before anything told", [this] { f.h.scripts().fail_to_start("sam042.wsf"); },
         SendOutcome::Unknown},
    };
    const std::string account = f.h.read("SYSTEM_F\\MAIL_DATA.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.h.boxes().clear();
        f.h.scripts().report("sam042.wsf", {});
        std::filesystem::remove_all(files::resolve("SYSTEM_F\\MAIL_DATA.txt"));
        f.h.write("SYSTEM_F\\MAIL_DATA.txt", account);
        std::filesystem::remove(files::resolve("SYSTEM_F\\T_OUT_DONE.txt"));
        c.set_up();
        send(false);
        faults.clear();
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_TRUE(unsent().empty());
        EXPECT_EQ(f.h.read("SYSTEM_F\\DEL_SOUSIN.txt"), test::crlf(kRequest));
        EXPECT_TRUE(f.h.boxes().shown().empty());
    }
}

TEST_F(SendTest, WithoutAnAccountTheMailIsKept) {
    files::remove_file("SYSTEM_F\\MAIL_DATA.txt");
    script("DONE");
    send(true);
    EXPECT_EQ(f.h.scripts().starts("sam042.wsf"), 0);
    EXPECT_EQ(unsent().size(), 1u);
    EXPECT_EQ(outcome, SendOutcome::KeptUnsent);
    ASSERT_EQ(f.h.boxes().shown().size(), 1u);
    EXPECT_EQ(f.h.boxes().shown()[0].text, "アカウント情報が設定されていません。      "_sj);
}

TEST_F(SendTest, TwoMailsKeptInOneSecondGetTwoNames) {
    script("ERRORno");
    send(false);
    send(false);
    auto names = unsent();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "20261210090000_DEL_SOUSIN.txt");
    EXPECT_EQ(names[1], "20261210090001_DEL_SOUSIN.txt");
}

// A link at the name a kept mail would take, one that leads nowhere included, is the user's: the
// mail takes the next name, and nothing is written where the link leads.
TEST_F(SendTest, AKeptMailTakesNoNameALinkStandsAt) {
    tv::test::OutsideFolder out;
    std::filesystem::path link = f.h.folder / "SYSTEM_F" / "BADSOU" / "20261210090000_DEL_SOUSIN.txt";
    std::filesystem::create_directories(link.parent_path());
    std::filesystem::create_symlink(out.path / "gone.txt", link);
    script("ERRORno");
    send(false);
    EXPECT_EQ(unsent(), std::vector<std::string>{"20261210090001_DEL_SOUSIN.txt"});
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(out.snapshot().empty());
}

TEST_F(SendTest, ASendInsideAnotherTransferIsKeptUnsent) {
    script("DONE");
    globals().TRANSFER_RUNNING = true;
    send(false);
    globals().TRANSFER_RUNNING = false;
    EXPECT_EQ(f.h.scripts().starts("sam042.wsf"), 0);
    EXPECT_EQ(unsent().size(), 1u);
}

TEST_F(SendTest, ARuntimeFailureKeepsTheMail) {
    f.h.scripts().fail_to_start("sam042.wsf");
    send(true);
    EXPECT_EQ(unsent().size(), 1u);
    EXPECT_EQ(outcome, SendOutcome::KeptUnsent);
    ASSERT_EQ(f.h.boxes().shown().size(), 1u);
    EXPECT_EQ(f.h.boxes().shown()[0].title, "NOT SEND !");
    EXPECT_TRUE(pf::form("MAINFORM").enabled);
    EXPECT_FALSE(pf::forms().is_loaded("FORM6"));
}

TEST_F(SendTest, AKeptMailKeepsItsAttachmentsBesideIt) {
    f.h.write("TENPFIL\\a.txt", "first");
    f.h.write("SYSTEM_F\\TEMPF_HENSIN\\a.txt", "second");
    f.h.write("SYSTEM_F\\TEMPF_HENSIN\\写真.jpg"_sj, "photo");
    std::string absolute = (f.h.folder / "outside.pdf").string();
    f.h.write("outside.pdf", "pdf");
    script("ERRORno");
    send(false, {"TO:hanako@example.jp", "FROM:Taro<taro@example.jp>", "SUBJECT:hello", "FILE: in the body", "",
                 "FILE:TENPFIL\\a.txt", "FILE:SYSTEM_F\\TEMPF_HENSIN\\a.txt", "FILE:SYSTEM_F\\TEMPF_HENSIN\\写真.jpg"_sj,
                 "FILE:TENPFIL\\gone.txt", "FILE:" + absolute, "MAIL_END"});
    EXPECT_EQ(outcome, SendOutcome::KeptUnsent);
    // The folder of attachments is no unsent mail of its own.
    ASSERT_EQ(unsent(), std::vector<std::string>{"20261210090000_DEL_SOUSIN.txt"});
    const std::string kept = "SYSTEM_F\\BADSOU\\20261210090000_DEL_SOUSIN\\";
    EXPECT_EQ(f.h.read("SYSTEM_F\\BADSOU\\20261210090000_DEL_SOUSIN.txt"),
              test::crlf({"TO:hanako@example.jp", "FROM:Taro<taro@example.jp>", "SUBJECT:hello", "FILE: in the body", "",
                          "FILE:" + kept + "a.txt", "FILE:" + kept + "2\\a.txt", "FILE:" + kept + "写真.jpg"_sj,
                          "FILE:TENPFIL\\gone.txt", "FILE:" + kept + "outside.pdf", "MAIL_END"}));
    EXPECT_EQ(f.h.read(kept + "a.txt"), "first");
    EXPECT_EQ(f.h.read(kept + "2\\a.txt"), "second");
    EXPECT_EQ(f.h.read(kept + "写真.jpg"_sj), "photo");
    EXPECT_EQ(f.h.read(kept + "outside.pdf"), "pdf");
    // The next mail kept in that second takes neither the name nor the folder.
    send(false);
    EXPECT_EQ(unsent().back(), "20261210090001_DEL_SOUSIN.txt");
    discard_kept_attachments("20261210090000_DEL_SOUSIN.txt");
    EXPECT_FALSE(f.h.exists(kept + "a.txt"));
    EXPECT_EQ(unsent().size(), 2u);
}

// TENPFIL linked elsewhere is still the folder the exit empties: an attachment in it, by the
// program's path or by the link's target, is copied beside the kept mail all the same.
TEST_F(SendTest, AKeptMailCopiesWhatLiesInALinkedFolderOfTheProgram) {
    tv::test::OutsideFolder out;
    std::filesystem::rename(f.h.folder / "TENPFIL", out.path / "tenp");
    std::filesystem::create_directory_symlink(out.path / "tenp", f.h.folder / "TENPFIL");
    f.h.write("TENPFIL\\a.txt", "first");
    f.h.write("TENPFIL\\b.txt", "second");
    std::string mine = out.write("mine.txt", "the user's").string();
    script("ERRORno");
    send(false, {"TO:hanako@example.jp", "FROM:Taro<taro@example.jp>", "SUBJECT:hello", "body", "FILE:TENPFIL\\a.txt",
                 "FILE:" + (out.path / "tenp" / "b.txt").string(), "FILE:" + mine, "MAIL_END"});
    const std::string kept = "SYSTEM_F\\BADSOU\\20261210090000_DEL_SOUSIN\\";
    EXPECT_EQ(f.h.read("SYSTEM_F\\BADSOU\\20261210090000_DEL_SOUSIN.txt"),
              test::crlf({"TO:hanako@example.jp", "FROM:Taro<taro@example.jp>", "SUBJECT:hello", "body",
                          "FILE:" + kept + "a.txt", "FILE:" + kept + "b.txt", "FILE:" + mine, "MAIL_END"}));
    EXPECT_EQ(f.h.read(kept + "a.txt"), "first");
    EXPECT_EQ(f.h.read(kept + "b.txt"), "second");
}

TEST_F(SendTest, StatusWindowDrawsItsBarAndGreysItsCloseItem) {
    script("DONE");
    f.h.write_lines("SYSTEM_F\\DEL_SOUSIN.txt", kRequest);
    globals().SEND_TO_TEXT = "hanako@example.jp";
    globals().MANUAL_TRANSFER = 1;
    pf::forms().load("FORM6");
    f.h.run_trapped([] { pf::run_queued_events(); });  // its load event
    EXPECT_FALSE(pf::form("FORM6").close_box_enabled);
    EXPECT_EQ(pf::form("FORM6").caption, "タルベノールメーラー Ver.2.12"_sj);
    int texts = 0;
    f.h.scripts().while_waiting = [&](const std::string&) {
        for (const auto& op : pf::form("FORM6").drawing()) texts += op.text == "To：hanako@example.jp"_sj;
    };
    f.h.run_trapped(SOUSIN);
    EXPECT_EQ(texts, 2);  // the white copy and the grey text
}

}  // namespace
}  // namespace tv::transfer
