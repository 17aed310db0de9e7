// The user's actions on a disk that refuses or fails every write from a moment on, the mail
// component's too: a quota or a full disk where nothing the program deletes makes room (ENOSPC,
// EDQUOT), a read-only folder (EROFS), a failing disk (EIO). Every action that needs a write says
// what did not happen and why, the program goes on, and at the next start with a working disk every
// record, unread mark and mail is there.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "harness/full_disk_program.h"
#include "platform/events.h"

namespace tv::test {
namespace {

namespace pf = tv::platform;

// What the box of each disk says besides what did not happen.
struct Disk {
    int error;
    const char* title;
    std::string reason;  // the reason and the advice
};

const std::vector<Disk>& disks() {
    static const std::vector<Disk> all{
        {ENOSPC, "DISK FULL !", "空き容量を増やしてから、もう一度お試し下さい。   "_sj},
        {EDQUOT, "DISK FULL !", "空き容量を増やしてから、もう一度お試し下さい。   "_sj},
        {EROFS, "FILE ERROR !",
         "ファイルに書き込めませんでした（読み取り専用です）。\r\nプログラムのフォルダに書き込めるようにしてから、もう一度お試し下さい。   "_sj},
        {EIO, "FILE ERROR !",
         "ディスクの読み書きに失敗しました（ディスクの入出力エラー）。\r\nディスクに異常がないか確かめてから、もう一度お試し下さい。   "_sj},
    };
    return all;
}

// The box of a refused write: `what` did not happen, and why.
void expect_told(const Disk& disk, const pf::MessageBoxRequest& box, const std::string& what) {
    EXPECT_EQ(box.title, disk.title);
    if (disk.error == ENOSPC || disk.error == EDQUOT) {
        EXPECT_EQ(box.text, FullDiskProgram::disk_full_text(what));
    } else {
        EXPECT_EQ(box.text, what + "\r\n" + disk.reason);
    }
}

void open_received_mail(FullDiskProgram& p, int row) {
    pf::input::double_click_row(pf::form("MAINFORM").control("LIST3"), row);
    p.h.settle();
}

// An action of the user; `what` is the text of what did not happen, checked on the box after the
// action's own questions.
struct Action {
    const char* name;
    std::function<void(FullDiskProgram&)> act;
    const char* what;
    std::size_t questions = 0;
};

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
         "メールを開けませんでした。"},
        {"the trash option", [](FullDiskProgram& p) { p.h.click("MAINFORM", "KARA"); }, "設定を変更できませんでした。"},
        {"the database rebuild",
         [](FullDiskProgram& p) {
             p.h.boxes().answer_next(pf::MsgAnswer::Yes);
             p.h.click("MAINFORM", "D_SAIKOUTIKU");
         },
         "データベースの再構築を中止しました。", 1},
        {"the answering settings' OK",
         [](FullDiskProgram& p) {
             p.h.click("MAINFORM", "TALVENORSETTEI");
             ASSERT_TRUE(pf::forms().is_loaded("FORM11"));
             p.h.click("FORM11", "BUTTON37");
             EXPECT_TRUE(pf::forms().is_loaded("FORM11"));
         },
         "設定を保存できませんでした。"},
        {"a move to the trash",
         [](FullDiskProgram& p) {
             p.h.click_row("MAINFORM", "LIST3", 1);
             p.h.boxes().answer_next(pf::MsgAnswer::Yes);
             pf::event_queue().post("BUTTON11_ON");
             p.h.settle();
         },
         nullptr, 1},
    };
    return all;
}

TEST(FailingDisk, EveryActionSaysWhatDidNotHappenAndWhyAndNothingIsLost) {
    for (const Disk& disk : disks()) {
        for (const Action& action : actions()) {
            SCOPED_TRACE(FailingDisk::errno_name(disk.error) + ": " + action.name);
            FullDiskProgram p;
            if (!p.usable()) GTEST_SKIP() << p.disk.why();
            p.on_failing_disk(disk.error);
            p.set_up();
            p.fail_writes();
            auto t0 = std::chrono::steady_clock::now();
            action.act(p);
            std::fprintf(stderr, "TIME %s %s %lld\n", FailingDisk::errno_name(disk.error).c_str(), action.name, (long long)std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()-t0).count());
            for (const auto& b : p.h.boxes().shown()) std::fprintf(stderr, "BOX %s | %s\n", to_utf8(b.title).c_str(), to_utf8(b.text).c_str());

            ASSERT_FALSE(p.h.program_ended());
            EXPECT_TRUE(pf::form("MAINFORM").enabled || pf::forms().is_loaded("FORM11"));
            EXPECT_EQ(pf::form("MAINFORM").pointer, pf::MousePointer::Arrow);
            ASSERT_GT(p.h.boxes().shown().size(), action.questions);
            const pf::MessageBoxRequest& told = p.h.boxes().shown()[action.questions];
            if (action.what) {
                expect_told(disk, told, sj(action.what));
            } else {
                EXPECT_EQ(told.title, "NOT MOVED !");
            }
            EXPECT_EQ(p.row_marks(), FullDiskProgram::expected_marks());
            p.h.boxes().clear();
            p.expect_everything_kept_after_a_start_with_room();
            EXPECT_EQ(files::list_folder_files("JUSINBOX").size(), static_cast<std::size_t>(FullDiskProgram::kMails));
        }
    }
}

}  // namespace
}  // namespace tv::test
