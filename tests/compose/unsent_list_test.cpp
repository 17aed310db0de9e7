// The unsent-mail list: its rows, reopening a mail in the compose window and sending it, deleting
// one mail or all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/sjis.h"
#include "compose_fixture.h"
#include "harness/file_faults.h"
#include "harness/small_disk.h"
#include "platform/timers.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;
using Lines = std::vector<std::string>;

const std::string kFirst = "20261201100000_DEL_SOUSIN.txt";
const std::string kSecond = "20261202100000_DEL_SOUSIN.txt";
const std::string kThird = "20261203100000_DEL_SOUSIN.txt";

struct UnsentListTest : ::testing::Test, ComposeFixture {
    UnsentListTest() {
        h.write_lines("SYSTEM_F\\BADSOU\\" + kSecond, {"TO:Hanako <hanako@example.jp>", "FROM:Taro<taro@example.jp>",
                                                       "SUBJECT:with a file", "see the file", "FILE:/home/taro/a.txt",
                                                       "MAIL_END"});
        h.write_lines("SYSTEM_F\\BADSOU\\" + kFirst, {"TO:jiro@example.jp", "FROM:Taro<taro@example.jp>", "SUBJECT:first",
                                                      "line one", "File: in the body", "line three", "FILE:", "MAIL_END"});
        h.write_lines("SYSTEM_F\\BADSOU\\" + kThird, {"TO:only two lines", "FROM:x"});
        h.write("SYSTEM_F\\BADSOU\\20261202100000_DEL_SOUSIN\\a.txt", "kept attachment");
        EXPECT_TRUE(start());
    }
    static pf::Form& list_window() { return pf::form("FORM10"); }
    static pf::Control& rows() { return list_window().control("LIST30"); }
    void open_list() {
        h.click("MAINFORM", "BUTTON72");
        h.boxes().clear();
    }
    void reopen(int row) {
        pf::input::double_click_row(rows(), row);
        h.settle();
    }
};

TEST_F(UnsentListTest, ListsTheStoreOldestFirst) {
    open_list();
    ASSERT_TRUE(pf::forms().is_loaded("FORM10"));
    EXPECT_EQ(list_window().caption, "未送信メール"_sj);
    EXPECT_TRUE(rows().visible);
    EXPECT_FALSE(list_window().control("LIST13").visible);
    EXPECT_FALSE(main().enabled);
    EXPECT_EQ(globals().UNSENT_MODE, 1);
    ASSERT_EQ(rows().count(), 3);
    EXPECT_EQ(trim(rows().item(0).substr(0, 48)), "jiro@example.jp");
    EXPECT_EQ(rows().item(0).substr(48, 6), "      ");
    EXPECT_EQ(trim(rows().item(0).substr(54)), "first");
    EXPECT_EQ(rows().item(1).substr(48, 6), "  F   ");
    EXPECT_EQ(trim(rows().item(2).substr(0, 48)), "only two lines");
    EXPECT_EQ(trim(rows().item(2).substr(48)), "");

    EXPECT_TRUE(close("FORM10"));
    EXPECT_TRUE(main().enabled);
    EXPECT_TRUE(main().visible);
    EXPECT_EQ(globals().UNSENT_MODE, 0);
    EXPECT_EQ(main().control("BUTTON72").font_weight, 700);
}

TEST_F(UnsentListTest, AReopenedMailComesBackWholeAndClosingReturnsToTheList) {
    open_list();
    reopen(0);
    EXPECT_FALSE(pf::forms().is_loaded("FORM10"));
    ASSERT_TRUE(pf::forms().is_loaded("FORM9"));
    EXPECT_EQ(compose().caption, "未送信メール_タルベノールメーラー Ver."_sj + VERSION_TEXT);
    EXPECT_TRUE(compose().topmost);
    EXPECT_FALSE(main().visible);
    EXPECT_EQ(box("EDIT12").text, "jiro@example.jp");
    EXPECT_FALSE(box("EDIT12").enabled);
    EXPECT_FALSE(box("BUTTON79").enabled);
    EXPECT_EQ(box("EDIT14").text, "first");
    EXPECT_EQ(box("EDIT11").text, "line one\r\nFile: in the body\r\nline three");
    EXPECT_TRUE(box("LIST12").items().empty());
    EXPECT_EQ(box("LIST14").items(), (Lines{"line one", "File: in the body", "line three"}));

    EXPECT_TRUE(close("FORM9"));
    EXPECT_TRUE(main().visible);
    EXPECT_FALSE(main().enabled);
    ASSERT_TRUE(pf::forms().is_loaded("FORM10"));
    EXPECT_EQ(rows().count(), 3);
    EXPECT_EQ(unsent_files().size(), 3u);

    reopen(1);
    EXPECT_EQ(box("LIST12").items(), Lines{"/home/taro/a.txt"});
    EXPECT_EQ(box("EDIT11").text, "see the file");
}

// The compose window's timer goes on while its close question is up, as a desktop's does: the
// list's load event, queued when the answer comes after seconds, must still run.
TEST_F(UnsentListTest, TheListComesBackAfterASlowAnswerToTheCloseQuestion) {
    open_list();
    reopen(0);
    h.boxes().while_shown = [this](const pf::MessageBoxRequest&) {
        for (int i = 0; i < 100; ++i) {
            h.clock().advance(50);
            pf::poll_timers();
        }
    };
    EXPECT_TRUE(close("FORM9"));
    h.boxes().while_shown = nullptr;
    ASSERT_TRUE(pf::forms().is_loaded("FORM10"));
    EXPECT_TRUE(list_window().visible);
    EXPECT_EQ(rows().count(), 3);
    EXPECT_FALSE(main().enabled);

    EXPECT_TRUE(close("FORM10"));
    EXPECT_TRUE(main().enabled);
}

// The reopened mail leaves the store only when it was sent or kept again under a new name.
TEST_F(UnsentListTest, SendingAReopenedMail) {
    struct Case {
        const char* name;
        std::string result;
        bool request_gone;  // the send script took the request away and failed: nothing was kept
        bool old_stays;
        std::size_t files_after;
    };
    const Case cases[] = {
        {"sent", "DONE", false, false, 2},
        {"kept again", "ERRORCANT CONNECT SERVER", false, false, 3},
        {"not kept", "ERROR", true, true, 3},
    };
    for (const auto& c : cases) {
        std::string before = h.read("SYSTEM_F\\BADSOU\\" + kSecond);
        send_result = c.result;
        if (c.request_gone) {
            h.scripts().on("sam042.wsf", [this] {
                files::remove_if_exists("SYSTEM_F\\DEL_SOUSIN.txt");
                h.write("SYSTEM_F\\T_OUT_DONE.txt", "ERROR\r\n");
            });
        }
        open_list();
        reopen(1);
        h.boxes().clear();
        h.click("FORM9", "BUTTON27");
        EXPECT_FALSE(pf::forms().is_loaded("FORM9")) << c.name;
        EXPECT_EQ(h.exists("SYSTEM_F\\BADSOU\\" + kSecond), c.old_stays) << c.name;
        EXPECT_EQ(h.exists("SYSTEM_F\\BADSOU\\20261202100000_DEL_SOUSIN\\a.txt"), c.old_stays) << c.name;
        EXPECT_EQ(unsent_files().size(), c.files_after) << c.name;
        EXPECT_TRUE(main().visible) << c.name;
        EXPECT_TRUE(main().enabled) << c.name;
        EXPECT_EQ(globals().UNSENT_MODE, 0) << c.name;
        // Back to the three stored mails for the next case.
        for (const auto& name : unsent_files()) {
            if (name != kFirst && name != kThird) files::remove_file("SYSTEM_F\\BADSOU\\" + name);
        }
        h.write("SYSTEM_F\\BADSOU\\" + kSecond, before);
        h.write("SYSTEM_F\\BADSOU\\20261202100000_DEL_SOUSIN\\a.txt", "kept attachment");
    }
}

// A reopened mail that went, whose stored copy the disk did not let go: the box says first that it
// was sent, then why the copy stays and that it would go twice; the list marks the copy while it
// stays, and deletes it once the disk lets it go. Kept again after a failed send, the old copy is
// told as a second one.
TEST_F(UnsentListTest, ACopyLeftOfASentMailIsToldAsSentAndGoesLater) {
    struct Case {
        int error;
        std::string reason;
        const char* result;
    };
    const Case cases[] = {
        {EIO, "ディスクの読み書きに失敗しました（ディスクの入出力エラー）。"_sj, "DONE"},
        {EROFS, "ファイルを削除できませんでした（読み取り専用です）。"_sj, "DONE"},
        {EACCES, "ファイルを削除できませんでした（削除が許可されていません）。"_sj, "DONE"},
        {EIO, "ディスクの読み書きに失敗しました（ディスクの入出力エラー）。"_sj, "ERRORCANT CONNECT SERVER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.error) + " " + c.result);
        bool sent = std::string_view(c.result) == "DONE";
        send_result = c.result;
        std::size_t sends = requests.size();
        test::FileFaults faults;
        faults.refuse(files::FileChange::Remove, kSecond, c.error);
        open_list();
        reopen(1);
        h.boxes().clear();
        h.click("FORM9", "BUTTON27");
        EXPECT_EQ(requests.size(), sends + 1);
        ASSERT_FALSE(h.boxes().shown().empty());
        EXPECT_EQ(h.boxes().shown().back().title, "FILE ERROR !");
        EXPECT_EQ(h.boxes().shown().back().text,
                  sent ? "メールを送信しました。   \r\nただし、未送信メールに残っているこのメールを削除できませんでした。\r\n"_sj +
                             c.reason + "\r\n\r\n" +
                             "残っているメールは送信済みです。もう一度送信すると、同じメールが二度送信されます。   "_sj + "\r\n" +
                             "残っているメールは、削除できるようになった後、自動的に削除されます。   "_sj
                       : "開いていた未送信メールを削除できませんでした。\r\n"_sj + c.reason + "\r\n\r\n" +
                             "同じメールを未送信メールに保存し直したため、未送信メールに同じメールが二つあります。   "_sj);
        EXPECT_TRUE(h.exists("SYSTEM_F\\BADSOU\\" + kSecond));
        EXPECT_TRUE(main().enabled);

        // While the disk keeps it, the list shows what it is.
        open_list();
        ASSERT_EQ(rows().count(), sent ? 3 : 4);
        EXPECT_EQ(trim(rows().item(1).substr(54)), sent ? "【送信済み】with a file"_sj : "with a file");
        h.click("FORM10", "BUTTON92");
        faults.clear();
        open_list();
        EXPECT_EQ(unsent_files().size(), sent ? 2u : 3u);
        EXPECT_FALSE(h.exists("SYSTEM_F\\BADSOU\\" + kSecond));
        EXPECT_FALSE(h.exists("SYSTEM_F\\BADSOU\\20261202100000_DEL_SOUSIN\\a.txt"));
        EXPECT_TRUE(h.boxes().shown().empty());
        h.click("FORM10", "BUTTON92");
        // Back to the three stored mails for the next case.
        for (const auto& name : unsent_files()) {
            if (name != kFirst && name != kThird) files::remove_file("SYSTEM_F\\BADSOU\\" + name);
        }
        h.write_lines("SYSTEM_F\\BADSOU\\" + kSecond, {"TO:Hanako <hanako@example.jp>", "FROM:Taro<taro@example.jp>",
                                                         "SUBJECT:with a file", "see the file", "FILE:/home/taro/a.txt",
                                                         "MAIL_END"});
        h.write("SYSTEM_F\\BADSOU\\20261202100000_DEL_SOUSIN\\a.txt", "kept attachment");
    }
}

// A sent mail whose stored copy the disk would not let go stays known as sent when the program ends and
// starts again: its row is marked, the exit takes it for no mail that waits, and sending it again asks
// first (No sends nothing); the first start whose disk lets it go deletes it with its attachments.
TEST_F(UnsentListTest, ACopyOfASentMailStaysKnownAsSentAcrossRestarts) {
    for (const auto& name : {kFirst, kThird}) files::remove_file("SYSTEM_F\\BADSOU\\" + name);
    test::FileFaults faults;
    faults.refuse(files::FileChange::Remove, kSecond, EACCES);
    open_list();
    reopen(0);
    h.boxes().clear();
    h.click("FORM9", "BUTTON27");
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(titles(), Lines{"FILE ERROR !"});
    EXPECT_NE(h.boxes().shown()[0].text.find("ファイルを削除できませんでした（削除が許可されていません）。"_sj), std::string::npos);
    EXPECT_EQ(h.boxes().shown()[0].text.find("書き込め"_sj), std::string::npos);

    auto exit_and_start = [&] {
        h.boxes().clear();
        h.run_trapped([] { pf::input::request_close(pf::form("MAINFORM")); });
        ASSERT_TRUE(h.program_ended());
        // The only mail left went: nothing waits to be sent.
        EXPECT_TRUE(h.boxes().shown().empty());
        ASSERT_TRUE(h.restart());
        h.boxes().clear();
    };
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        EXPECT_EQ(main().control("BUTTON72").font_weight, 400);  // nothing waits: the button is not bold
        open_list();
        ASSERT_EQ(rows().count(), 1);
        EXPECT_EQ(trim(rows().item(0).substr(54)), "【送信済み】with a file"_sj);
        reopen(0);
        h.boxes().clear();
        h.boxes().answer_next(run < 3 ? pf::MsgAnswer::No : pf::MsgAnswer::Yes);
        h.click("FORM9", "BUTTON27");
        ASSERT_FALSE(h.boxes().shown().empty());
        EXPECT_EQ(h.boxes().shown()[0].title, "送信済みメール"_sj);
        EXPECT_NE(h.boxes().shown()[0].text.find("このメールは送信済みです。"_sj), std::string::npos);
        if (run < 3) {
            EXPECT_EQ(requests.size(), 1u);
            EXPECT_TRUE(close("FORM9"));
            h.click("FORM10", "BUTTON92");
        } else {
            EXPECT_EQ(requests.size(), 2u);  // the user chose to send it again, told that it went
        }
        EXPECT_TRUE(h.exists("SYSTEM_F\\BADSOU\\" + kSecond));
        exit_and_start();
    }

    h.run_trapped([] { pf::input::request_close(pf::form("MAINFORM")); });
    ASSERT_TRUE(h.program_ended());
    faults.clear();
    ASSERT_TRUE(h.restart());
    EXPECT_TRUE(unsent_files().empty());
    EXPECT_FALSE(h.exists("SYSTEM_F\\BADSOU\\20261202100000_DEL_SOUSIN\\a.txt"));
    EXPECT_EQ(main().control("BUTTON72").font_weight, 400);
}

// The note an earlier build kept as a hidden file still marks its copy as sent, and the start that
// deletes the copy leaves neither note behind.
TEST_F(UnsentListTest, AnEarlierBuildsHiddenNoteOfSentCopiesIsStillRead) {
    h.write_lines("SYSTEM_F\\.sent_unsent", {kSecond});
    {
        test::FileFaults faults;
        faults.refuse(files::FileChange::Remove, kSecond, EACCES);
        open_list();
        ASSERT_EQ(rows().count(), 3);
        EXPECT_EQ(trim(rows().item(1).substr(54)), "【送信済み】with a file"_sj);
        EXPECT_TRUE(close("FORM10"));
    }
    h.boxes().answer_next(pf::MsgAnswer::Yes);  // two mails wait: end all the same
    h.run_trapped([] { pf::input::request_close(pf::form("MAINFORM")); });
    ASSERT_TRUE(h.program_ended());
    ASSERT_TRUE(h.restart());
    EXPECT_EQ(unsent_files(), (Lines{kFirst, kThird}));
    EXPECT_FALSE(h.exists("SYSTEM_F\\.sent_unsent"));
    EXPECT_FALSE(h.exists("SYSTEM_F\\SENT_UNSENT.txt"));
}

// The exit deletes such a copy where the disk lets it go by then: the next start knows nothing of it.
TEST_F(UnsentListTest, TheExitDeletesACopyLeftOfASentMail) {
    test::FileFaults faults;
    faults.refuse(files::FileChange::Remove, kSecond, EIO);
    open_list();
    reopen(1);
    h.click("FORM9", "BUTTON27");
    faults.clear();
    h.boxes().answer_next(pf::MsgAnswer::Yes);  // unsent mail remains: end all the same
    h.run_trapped([] { pf::input::request_close(pf::form("MAINFORM")); });
    ASSERT_TRUE(h.program_ended());
    EXPECT_EQ(unsent_files(), (Lines{kFirst, kThird}));
}

// A paragraph's full-width indent and code indentation survive saving, reopening and sending, and
// the mail goes as it would have gone without being saved first.
TEST_F(UnsentListTest, IndentedLinesComeBackAsTyped) {
    const Lines typed{"　拝啓、いつもお世話になっております。"_sj, "    if (ready) {", "        send();", "    }"};
    std::string body;
    for (const auto& line : typed) body += (body.empty() ? "" : "\r\n") + line;
    open_compose();
    fill("hanako@example.jp", "indent", body + "  ");
    h.boxes().answer_next(pf::MsgAnswer::Yes);
    h.click("FORM9", "BUTTON79");
    ASSERT_EQ(unsent_files().size(), 4u);
    Lines stored = unsent_file(unsent_files()[3]);
    ASSERT_EQ(stored.size(), 3u + typed.size() + 2u);
    EXPECT_EQ(Lines(stored.begin() + 3, stored.begin() + 3 + static_cast<long>(typed.size())), typed);

    open_list();
    reopen(3);
    EXPECT_EQ(box("EDIT11").text, body);
    h.click("FORM9", "BUTTON27");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(Lines(requests[0].begin() + 3, requests[0].begin() + 3 + static_cast<long>(typed.size())), typed);
}

// A reopened unsent mail whose send fails on a nearly full disk: the new unsent mail cannot hold a
// copy of its attachment, so nothing new is kept, the old one stays with its file, the mail stays in
// its window and the user is told that the disk is full. With room made, the same window keeps it
// whole under a new name, and only then does the old one go.
TEST(UnsentMailOnAFullDisk, KeepsTheOldMailWithItsFilesUntilTheNewOneHoldsThem) {
    ComposeFixture f;
    SmallDisk disk(f.h.folder / "SYSTEM_F" / "BADSOU", 4 << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    std::string photo(1200 << 10, '\0');
    for (std::size_t i = 0; i < photo.size(); ++i) photo[i] = static_cast<char>((i * 7919) % 251);
    const std::string old_folder = "SYSTEM_F\\BADSOU\\20261202100000_DEL_SOUSIN\\";
    f.h.write(old_folder + "photo.jpg", photo);
    f.h.write_lines("SYSTEM_F\\BADSOU\\" + kSecond, {"TO:hanako@example.jp", "FROM:Taro<taro@example.jp>",
                                                     "SUBJECT:photo", "the photo", "FILE:" + old_folder + "photo.jpg",
                                                     "MAIL_END"});
    ASSERT_TRUE(f.start());
    disk.fill_leaving(700 << 10);
    f.send_result = "ERRORCANT CONNECT SERVER";
    f.h.click("MAINFORM", "BUTTON72");
    pf::input::double_click_row(pf::form("FORM10").control("LIST30"), 0);
    f.h.settle();
    f.h.boxes().clear();
    f.h.click("FORM9", "BUTTON27");

    EXPECT_EQ(f.unsent_files(), Lines{kSecond});
    EXPECT_TRUE(f.h.read(old_folder + "photo.jpg") == photo);
    Lines entries;  // no part of a new unsent mail left
    for (const auto& e : std::filesystem::directory_iterator(f.h.folder / "SYSTEM_F" / "BADSOU")) {
        entries.push_back(e.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (Lines{".filler", "20261202100000_DEL_SOUSIN", kSecond}));
    ASSERT_TRUE(pf::forms().is_loaded("FORM9"));
    EXPECT_TRUE(f.compose().visible);
    EXPECT_EQ(f.box("LIST12").items(), Lines{old_folder + "photo.jpg"});
    ASSERT_FALSE(f.h.boxes().shown().empty());
    EXPECT_EQ(f.h.boxes().shown().back().title, "DISK FULL !");
    EXPECT_EQ(f.h.boxes().shown().back().text.rfind("ディスクの空き容量が足りないため、"_sj, 0), 0u);

    disk.free_space();
    f.h.click("FORM9", "BUTTON27");
    EXPECT_FALSE(pf::forms().is_loaded("FORM9"));
    ASSERT_EQ(f.unsent_files().size(), 1u);
    const std::string kept = f.unsent_files()[0];
    EXPECT_NE(kept, kSecond);
    std::string new_folder = "SYSTEM_F\\BADSOU\\" + kept.substr(0, kept.size() - 4) + "\\";
    EXPECT_EQ(f.unsent_file(kept)[4], "FILE:" + new_folder + "photo.jpg");
    EXPECT_TRUE(f.h.read(new_folder + "photo.jpg") == photo);
    EXPECT_FALSE(f.h.exists(old_folder + "photo.jpg"));
}

TEST_F(UnsentListTest, DeletingOneOrAll) {
    open_list();
    h.click("FORM10", "BUTTON73");
    EXPECT_EQ(titles(), Lines{"NOT SELECT"});

    pf::input::click_row(rows(), 1);
    h.boxes().clear();
    h.boxes().answer_next(pf::MsgAnswer::No);
    h.click("FORM10", "BUTTON73");
    EXPECT_EQ(titles(), Lines{"削除"_sj});
    EXPECT_EQ(unsent_files().size(), 3u);

    h.boxes().answer_next(pf::MsgAnswer::Yes);
    h.click("FORM10", "BUTTON73");
    EXPECT_EQ(unsent_files(), (Lines{kFirst, kThird}));
    EXPECT_FALSE(h.exists("SYSTEM_F\\BADSOU\\20261202100000_DEL_SOUSIN"));
    EXPECT_EQ(rows().count(), 2);
    EXPECT_EQ(rows().selected(), -1);
    EXPECT_EQ(trim(rows().item(1).substr(0, 48)), "only two lines");

    h.boxes().clear();
    h.boxes().answer_next(pf::MsgAnswer::Yes);
    h.click("FORM10", "BUTTON74");
    EXPECT_EQ(titles(), Lines{"全て削除"_sj});
    EXPECT_TRUE(unsent_files().empty());
    EXPECT_EQ(rows().count(), 0);
    // The main window's button shows the change once the list closes.
    EXPECT_EQ(main().control("BUTTON72").font_weight, 700);

    h.boxes().clear();
    h.click("FORM10", "BUTTON74");
    EXPECT_EQ(titles(), Lines{"NOT EXIST FILE"});
    h.click("FORM10", "BUTTON92");
    EXPECT_FALSE(pf::forms().is_loaded("FORM10"));
    EXPECT_EQ(main().control("BUTTON72").font_weight, 400);
    EXPECT_TRUE(main().enabled);
}

// A list longer than it shows opens at the newest mail, as the other lists do; a mail deleted from it
// leaves the rows shown where they were.
TEST_F(UnsentListTest, ALongListOpensAtTheNewestMailAndStaysWhereItWasAfterADeletion) {
    for (int i = 10; i < 40; ++i) {
        h.write_lines("SYSTEM_F\\BADSOU\\202612051000" + std::to_string(i) + "_DEL_SOUSIN.txt",
                      {"TO:jiro@example.jp", "FROM:Taro<taro@example.jp>", "SUBJECT:mail " + std::to_string(i), "line",
                       "FILE:", "MAIL_END"});
    }
    open_list();
    ASSERT_EQ(rows().count(), 33);
    const int shown = rows().visible_rows;
    ASSERT_LT(shown, 33);
    EXPECT_EQ(rows().top_index(), 33 - shown);

    pf::input::scroll_list(rows(), 5);
    pf::input::click_row(rows(), 7);
    h.boxes().answer_next(pf::MsgAnswer::Yes);
    h.click("FORM10", "BUTTON73");
    ASSERT_EQ(rows().count(), 32);
    EXPECT_EQ(rows().top_index(), 5);
}

TEST_F(UnsentListTest, RefusedWhileComposingOrWhileTheSlotIsTaken) {
    open_compose();
    main().set_window_state(pf::WindowState::Normal);
    h.boxes().clear();
    h.click("MAINFORM", "BUTTON72");
    EXPECT_EQ(titles(), Lines{"作成中"_sj});
    EXPECT_FALSE(pf::forms().is_loaded("FORM10"));
    EXPECT_TRUE(close("FORM9"));

    pf::forms().take_child_slot("FORM4");
    h.boxes().clear();
    h.click("MAINFORM", "BUTTON72");
    EXPECT_EQ(titles(), Lines{"NOT OPEN !"});
    EXPECT_EQ(globals().UNSENT_MODE, 0);
    EXPECT_TRUE(main().enabled);
}

}  // namespace
}  // namespace tv::test
