// The user's actions on a disk that refuses or fails every write from a moment on, the mail
// component's too: a quota or a full disk where nothing the program deletes makes room (ENOSPC,
// EDQUOT), a read-only folder (EROFS), a failing disk (EIO). Every action that needs a write says
// what did not happen and why, the program goes on, and at the next start with a working disk every
// record, unread mark and mail is there.
#include <gtest/gtest.h>

#include <functional>

#include "common/globals.h"
#include "harness/full_disk_program.h"
#include "platform/events.h"
#include "transfer/transfer_fixture.h"

namespace tv::test {
namespace {

namespace pf = tv::platform;

// What the boxes of each disk say besides what did not happen.
struct Disk {
    int error;
    const char* title;
    std::string reason;  // the line that says why
    std::string advice;
    std::string exit_advice;  // where the exit cannot keep the unread marks
};

const std::vector<Disk>& disks() {
    static const std::string full = "ディスクの空き容量が足りません。"_sj;
    static const std::string make_room = "空き容量を増やしてから、もう一度お試し下さい。   "_sj;
    static const std::string room_at_exit = "空き容量を増やしてから終了すると、未読の印が今のまま残ります。   "_sj;
    static const std::vector<Disk> all{
        {ENOSPC, "DISK FULL !", full, make_room, room_at_exit},
        {EDQUOT, "DISK FULL !", full, make_room, room_at_exit},
        {EROFS, "FILE ERROR !", "ファイルに書き込めませんでした（読み取り専用です）。"_sj,
         "プログラムのフォルダに書き込めるようにしてから、もう一度お試し下さい。   "_sj,
         "書き込めるようにしてから終了すると、未読の印が今のまま残ります。   "_sj},
        {EIO, "FILE ERROR !", "ディスクの読み書きに失敗しました（ディスクの入出力エラー）。"_sj,
         "ディスクに異常がないか確かめてから、もう一度お試し下さい。   "_sj,
         "ディスクが故障しているおそれがあります。大切なメールを別のディスクにコピーし、ディスクを確かめて下さい。   "_sj},
    };
    return all;
}

bool full(const Disk& disk) { return disk.error == ENOSPC || disk.error == EDQUOT; }

void type(FullDiskProgram& p, const char* form, const char* box, const std::string& text) {
    pf::input::change_text(pf::form(form).control(box), text);
    p.h.settle();
}

void open_received_mail(FullDiskProgram& p, int row) {
    pf::input::double_click_row(pf::form("MAINFORM").control("LIST3"), row);
    p.h.settle();
}

// An action of the user; `what` is the text of what did not happen, checked on the box after the
// action's own questions; `window` stays open and usable.
struct Action {
    const char* name;
    std::function<void(FullDiskProgram&)> act;
    std::function<std::string(const Disk&)> told;
    std::size_t questions = 0;
    const char* window = "MAINFORM";
    const char* title = nullptr;  // the action's own, else the one rule's
    bool own_title_on_full_disk = true;  // false: a full disk's box is titled as the one rule titles it
};

// A new mail in the compose window, To and subject typed.
void compose(FullDiskProgram& p) {
    p.h.click("MAINFORM", "BUTTON1");
    ASSERT_TRUE(pf::forms().is_loaded("FORM9"));
    type(p, "FORM9", "EDIT12", "hanako@example.jp");
    type(p, "FORM9", "EDIT14", "s");
}

// The text of the one rule's box.
std::function<std::string(const Disk&)> says(const char* what) {
    return [what](const Disk& disk) {
        return full(disk) ? FullDiskProgram::disk_full_text(sj(what)) : sj(what) + "\r\n" + disk.reason + "\r\n" + disk.advice;
    };
}

const std::vector<Action>& actions() {
    static const std::vector<Action> all{
        {"open a mail, twice",
         [](FullDiskProgram& p) {
             open_received_mail(p, 0);
             EXPECT_FALSE(pf::forms().is_loaded("FORM3"));
             ASSERT_FALSE(p.h.program_ended());
             open_received_mail(p, 2);
             EXPECT_FALSE(pf::forms().is_loaded("FORM3"));
             EXPECT_EQ(p.h.boxes().shown().size(), 2u);
         },
         says("メールを開けませんでした。")},
        {"the trash option", [](FullDiskProgram& p) { p.h.click("MAINFORM", "KARA"); }, says("設定を変更できませんでした。")},
        {"the database rebuild",
         [](FullDiskProgram& p) {
             p.h.boxes().answer_next(pf::MsgAnswer::Yes);
             p.h.click("MAINFORM", "D_SAIKOUTIKU");
         },
         says("データベースの再構築を中止しました。"), 1},
        {"the answering settings' OK",
         [](FullDiskProgram& p) {
             p.h.click("MAINFORM", "TALVENORSETTEI");
             ASSERT_TRUE(pf::forms().is_loaded("FORM11"));
             p.h.click("FORM11", "BUTTON37");
         },
         says("設定を保存できませんでした。"), 0, "FORM11"},
        {"a move to the trash",
         [](FullDiskProgram& p) {
             p.h.click_row("MAINFORM", "LIST3", 1);
             p.h.boxes().answer_next(pf::MsgAnswer::Yes);
             pf::event_queue().post("BUTTON11_ON");
             p.h.settle();
         },
         [](const Disk& disk) {
             return "メールを「ごみ箱」に移動できませんでした。    \r\n"_sj + disk.reason + "\r\n\r\n" +
                    "メールは元の場所に残っています。    \r\n"_sj + disk.advice;
         },
         1, "MAINFORM", "NOT MOVED !"},
        {"adding an address to the book",
         [](FullDiskProgram& p) {
             p.h.click("MAINFORM", "ADDRESS");
             ASSERT_TRUE(pf::forms().is_loaded("FORM7"));
             type(p, "FORM7", "EDIT9", "Taro");
             type(p, "FORM7", "EDIT10", "taro@example.jp");
             p.h.click("FORM7", "BUTTON9");
             EXPECT_EQ(pf::form("FORM7").control("EDIT10").text, "taro@example.jp");
         },
         says("アドレスを登録できませんでした。"), 0, "FORM7"},
        {"the account window's OK",
         [](FullDiskProgram& p) {
             p.h.click("MAINFORM", "KANKYOYU");
             ASSERT_TRUE(pf::forms().is_loaded("FORM4"));
             p.h.click("FORM4", "BUTTON6");
         },
         says("アカウント情報を保存できませんでした。"), 0, "FORM4"},
        {"saving a mail as unsent",
         [](FullDiskProgram& p) {
             compose(p);
             p.h.boxes().answer_next(pf::MsgAnswer::Yes);
             p.h.click("FORM9", "BUTTON79");
         },
         says("未送信メールとして保存できませんでした。   \r\n作成中のメールはそのまま残っています。   "), 1, "FORM9"},
    };
    return all;
}

// The same for what a mail is written or read for: the send, a reply, the picker, a copy for the
// mail program.
const std::vector<Action>& mail_actions() {
    static const std::vector<Action> all{
        {"sending a mail",
         [](FullDiskProgram& p) {
             compose(p);
             p.h.click("FORM9", "BUTTON27");
         },
         says("メールを送信できませんでした。   \r\n作成中のメールはそのまま残っています。   "), 0, "FORM9"},
        {"replying to a mail",
         [](FullDiskProgram& p) {
             p.h.click_row("MAINFORM", "LIST3", 0);
             pf::event_queue().post("BUTTON32_ON");
             p.h.settle();
             EXPECT_FALSE(pf::forms().is_loaded("FORM9"));
         },
         says("返信を準備できませんでした。   ")},
        {"choosing a recipient in the picker",
         [](FullDiskProgram& p) {
             compose(p);
             p.h.click("FORM9", "BUTTON26");
             ASSERT_TRUE(pf::forms().is_loaded("FORM10"));
             pf::input::double_click_row(pf::form("FORM10").control("LIST13"), 0);
             p.h.settle();
             EXPECT_EQ(pf::form("FORM9").control("EDIT12").text, "hanako@example.jp");
         },
         says("宛先を渡せませんでした。   "), 0, "FORM9"},
        {"opening a mail in the mail program",
         [](FullDiskProgram& p) {
             p.h.click_row("MAINFORM", "LIST3", 0);
             pf::event_queue().post("BUTTON24_ON");
             p.h.settle();
             EXPECT_TRUE(p.h.platform.shell.documents.empty());
         },
         says("メールをコピーできませんでした。    "), 0, "MAINFORM", "OPEN ERROR !", false},
    };
    return all;
}

void expect_each_action_told(const Disk& disk, const std::vector<Action>& actions) {
    for (const Action& action : actions) {
        SCOPED_TRACE(FailingDisk::errno_name(disk.error) + ": " + action.name);
        FullDiskProgram p;
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        p.set_up_on_failing_disk(disk.error);
        p.h.write_lines("SYSTEM_F\\MAIL_DATA.txt", account_lines());
        p.h.write_lines("SYSTEM_F\\ADDRESS.txt", {"\" \",\" \"", "\"Hanako\",\"hanako@example.jp\""});
        p.fail_writes();
        action.act(p);

        // Every row is told apart: one that ends the program or shows no box goes on to the next.
        if (p.h.program_ended() || !pf::forms().is_loaded(action.window) ||
            p.h.boxes().shown().size() <= action.questions) {
            ADD_FAILURE() << "ended, " << action.window << " gone, or no box";
            continue;
        }
        EXPECT_TRUE(pf::form(action.window).enabled);
        EXPECT_NE(pf::form(action.window).pointer, pf::MousePointer::Hourglass);
        const pf::MessageBoxRequest& told = p.h.boxes().shown()[action.questions];
        bool own_title = action.title && (action.own_title_on_full_disk || !full(disk));
        EXPECT_EQ(told.title, own_title ? action.title : disk.title);
        EXPECT_EQ(told.text, action.told(disk));
        EXPECT_EQ(p.row_marks(), FullDiskProgram::expected_marks());
        // The user gives up what the window holds.
        for (const char* window : {"FORM9", "FORM7", "FORM4"}) {
            if (!pf::forms().is_loaded(window)) continue;
            p.h.boxes().answer_next(pf::MsgAnswer::Yes);
            pf::input::request_close(pf::form(window));
            p.h.settle();
        }
        p.h.boxes().clear();
        p.expect_everything_kept_after_a_start_with_room();
        EXPECT_EQ(files::list_folder_files("JUSINBOX").size(), static_cast<std::size_t>(FullDiskProgram::kMails));
    }
}

// One test a disk, so that none runs long on a busy machine.
class FailingDiskActions : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FailingDiskActions, EveryActionSaysWhatDidNotHappenAndWhyAndNothingIsLost) {
    expect_each_action_told(disks()[GetParam()], actions());
}

TEST_P(FailingDiskActions, EveryActionOnAMailSaysWhatDidNotHappenAndWhy) {
    expect_each_action_told(disks()[GetParam()], mail_actions());
}

INSTANTIATE_TEST_SUITE_P(Disks, FailingDiskActions, ::testing::Range<std::size_t>(0, 4),
                         [](const auto& info) { return FailingDisk::errno_name(disks()[info.param].error); });

// Giving up a mail being written asks only its own question: the hand-over files the window puts
// back to idle are none of the user's, and with their flags down no later window takes them.
TEST(FailingDisk, DiscardingAMailAsksOnlyItsQuestion) {
    for (const Disk& disk : disks()) {
        SCOPED_TRACE(FailingDisk::errno_name(disk.error));
        FullDiskProgram p;
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        p.set_up_on_failing_disk(disk.error);
        compose(p);
        p.fail_writes();
        globals().HENSIN_PENDING = 1;  // a reply handed over and not taken yet
        p.h.boxes().answer_next(pf::MsgAnswer::Yes);
        pf::input::request_close(pf::form("FORM9"));
        p.h.settle();

        ASSERT_FALSE(p.h.program_ended());
        ASSERT_EQ(p.h.boxes().shown().size(), 1u);
        EXPECT_EQ(p.h.boxes().shown()[0].title, "作成中止"_sj);
        EXPECT_FALSE(pf::forms().is_loaded("FORM9"));
        EXPECT_TRUE(pf::form("MAINFORM").enabled);
        EXPECT_EQ(globals().ATESAKI_PENDING + globals().HENSIN_PENDING, 0);
        p.h.boxes().clear();
        p.expect_everything_kept_after_a_start_with_room();
    }
}

// The exit rewrites the receive list's cache: on such a disk it asks only its own question (to end
// with the list as last written down), and ends without an error box.
TEST(FailingDisk, TheExitAsksAndEndsWithoutAnError) {
    for (const Disk& disk : disks()) {
        SCOPED_TRACE(FailingDisk::errno_name(disk.error));
        FullDiskProgram p;
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        p.set_up_on_failing_disk(disk.error);
        p.fail_writes();
        p.h.boxes().answer_next(pf::MsgAnswer::Yes);
        p.close_main_window();

        ASSERT_TRUE(p.h.program_ended());
        ASSERT_EQ(p.h.boxes().shown().size(), 1u);
        EXPECT_EQ(p.h.boxes().shown()[0].title, disk.title);
        EXPECT_EQ(p.h.boxes().shown()[0].buttons, pf::MsgButtons::YesNo);
        std::string kept = full(disk) ? "ディスクの空き容量が足りないため、受信ボックスの未読の印を保存できません。\r\n"
                                        "空き容量を増やしてから終了すると、未読の印が今のまま残ります。   "_sj
                                      : "受信ボックスの未読の印を保存できません。\r\n"_sj + disk.reason + "\r\n" + disk.exit_advice;
        EXPECT_EQ(p.h.boxes().shown()[0].text, kept + "\r\n\r\n" + "このまま終了しますか？　　"_sj);
        p.h.boxes().clear();
        p.expect_everything_kept_after_a_start_with_room();
    }
}

// A start on such a disk opens with the lists as they were (a mail without its record listed from
// the records, as it is without room to read it), and says why little can be done.
TEST(FailingDisk, AStartOpensAndSaysWhy) {
    for (const Disk& disk : disks()) {
        for (bool record_missing : {false, true}) {
            SCOPED_TRACE(FailingDisk::errno_name(disk.error) + (record_missing ? ", a record missing" : ""));
            FullDiskProgram p;
            if (!p.usable()) GTEST_SKIP() << p.disk.why();
            p.set_up_on_failing_disk(disk.error);
            p.close_main_window();
            if (record_missing) std::filesystem::remove(files::resolve("SYSTEM_F\\F_D_F\\20261201_100002.dxd"));
            p.fail_writes();
            ASSERT_TRUE(p.start());

            EXPECT_TRUE(pf::form("MAINFORM").visible);
            EXPECT_TRUE(pf::form("MAINFORM").enabled);
            ASSERT_EQ(p.h.boxes().shown().size(), 1u);
            EXPECT_EQ(p.h.boxes().shown()[0].title, disk.title);
            EXPECT_EQ(p.h.boxes().shown()[0].text, says("メールの受信や表示、設定の変更ができません。")(disk));
            EXPECT_EQ(p.row_marks(), FullDiskProgram::expected_marks());
            p.h.boxes().clear();
            std::vector<std::string> subjects = FullDiskProgram::expected_subjects();
            if (record_missing) subjects[1].clear();
            EXPECT_EQ(p.record_subjects(), subjects);
            p.expect_everything_kept_after_a_start_with_room();
        }
    }
}

// A record a power cut left empty, found by a start on a disk that still refuses or fails writes:
// the start says that it could not write it again and why, opens with the mail listed, deletes
// nothing, and the next start with room writes it again.
TEST(FailingDisk, AStartThatCannotWriteACutRecordAgainSaysSo) {
    for (const Disk& disk : disks()) {
        SCOPED_TRACE(FailingDisk::errno_name(disk.error));
        FullDiskProgram p;
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        p.set_up_on_failing_disk(disk.error);
        p.close_main_window();
        const std::string record = "SYSTEM_F\\F_D_F\\20261201_100002.dxd";
        p.h.write(record, "");
        p.fail_writes();
        ASSERT_TRUE(p.start());

        ASSERT_EQ(p.h.boxes().shown().size(), 2u);
        EXPECT_EQ(p.h.boxes().shown()[0].title, disk.title);
        EXPECT_EQ(p.h.boxes().shown()[0].text,
                  (full(disk) ? "ディスクの空き容量が足りないため、"_sj : std::string()) +
                      "読めなくなっていたメールの記録を作り直せませんでした。\r\n"_sj +
                      (full(disk) ? std::string() : disk.reason + "\r\n") +
                      "メールは一覧にあります。ディスクに書き込めるようになった後、次にプログラムを起動した時に作り直します。   "_sj);
        EXPECT_EQ(p.h.boxes().shown()[1].text, says("メールの受信や表示、設定の変更ができません。")(disk));
        EXPECT_EQ(p.row_marks(), FullDiskProgram::expected_marks());
        EXPECT_TRUE(p.h.exists(record));
        EXPECT_EQ(files::list_folder_files("JUSINBOX").size(), static_cast<std::size_t>(FullDiskProgram::kMails));
        p.h.boxes().clear();
        p.expect_everything_kept_after_a_start_with_room();
    }
}

// Where only the mail component's writes fail (its reading of a mail), the program is told by the
// component and says so as for its own writes: the mail is not opened, a rebuild stops, and no
// record is replaced by that of an unreadable mail.
TEST(FailingDisk, TheMailComponentsFailedWriteIsToldAsTheProgramsOwn) {
    for (const Disk& disk : disks()) {
        SCOPED_TRACE(FailingDisk::errno_name(disk.error));
        FullDiskProgram p;
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        p.set_up_on_failing_disk(disk.error);
        p.failing->fail_component_only();
        open_received_mail(p, 0);
        ASSERT_FALSE(p.h.program_ended());
        EXPECT_FALSE(pf::forms().is_loaded("FORM3"));
        p.h.boxes().answer_next(pf::MsgAnswer::Yes);
        p.h.click("MAINFORM", "D_SAIKOUTIKU");
        ASSERT_FALSE(p.h.program_ended());

        ASSERT_EQ(p.h.boxes().shown().size(), 3u);
        EXPECT_EQ(p.h.boxes().shown()[0].title, disk.title);
        EXPECT_EQ(p.h.boxes().shown()[0].text, says("メールを開けませんでした。")(disk));
        EXPECT_EQ(p.h.boxes().shown()[2].title, disk.title);
        EXPECT_EQ(p.h.boxes().shown()[2].text, says("データベースの再構築を中止しました。")(disk));
        EXPECT_EQ(p.record_subjects(), FullDiskProgram::expected_subjects());
        EXPECT_EQ(p.row_marks(), FullDiskProgram::expected_marks());
        p.h.boxes().clear();
        p.expect_everything_kept_after_a_start_with_room();
    }
}

// A disk that fails one write, sync or rename in twenty, the mail component's too, across rebuilds
// and starts: no record is deleted or replaced, no mail lost, and the program never ends.
TEST(FailingDisk, ADiskThatFailsNowAndThenDeletesNoRecord) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        FullDiskProgram p;
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        p.set_up_on_failing_disk(EIO, 0.05, seed);
        p.fail_writes();
        for (int round = 0; round < 4; ++round) {
            p.h.boxes().answer_next(pf::MsgAnswer::Yes);
            p.h.click("MAINFORM", "D_SAIKOUTIKU");
            ASSERT_FALSE(p.h.program_ended()) << "round " << round;
            p.h.boxes().answer_next(pf::MsgAnswer::Yes);
            p.close_main_window();
            ASSERT_TRUE(p.start()) << "round " << round;
            EXPECT_EQ(p.record_subjects(), FullDiskProgram::expected_subjects()) << "round " << round;
        }
        p.failing->end();
        EXPECT_EQ(p.record_subjects(), FullDiskProgram::expected_subjects());
        EXPECT_EQ(files::list_folder_files("JUSINBOX").size(), static_cast<std::size_t>(FullDiskProgram::kMails));
    }
}

}  // namespace
}  // namespace tv::test
