// The trash window on a full disk: it closes without its list's cache (the next opening builds the
// list again), and one whose list must first be read from the mail says that the disk is full.
// The program goes on, and no record or unread mark is lost.
#include <gtest/gtest.h>

#include "common/file_changes.h"
#include "harness/full_disk_program.h"
#include "platform/events.h"

namespace tv::test {
namespace {

namespace pf = tv::platform;

TEST(FullDisk, TheTrashWindowClosesAndOpensOnAFullDisk) {
    FullDiskProgram p;
    if (!p.usable()) GTEST_SKIP() << p.disk.why();
    p.set_up();
    // A mail in the trash whose record is missing: its list is read from the mail.
    p.h.write("GOMIBAKO\\JUSIN_FO\\20261130_090000.eml",
              "From: Jiro <jiro@example.jp>\r\nSubject: old\r\nDate: Mon, 30 Nov 2026 09:00:00 +0900\r\n\r\nold\r\n");
    p.h.click("MAINFORM", "GOMINAKO");
    ASSERT_TRUE(pf::forms().is_loaded("FORM8"));
    ASSERT_EQ(pf::form("FORM8").control("LIST10").count(), 1);
    p.h.boxes().clear();
    p.fill({exchange::kRequestFile, exchange::kParseResultFile});

    p.h.run_trapped([] { pf::input::request_close(pf::form("FORM8")); });
    p.h.settle();
    ASSERT_FALSE(p.h.program_ended());
    EXPECT_FALSE(pf::forms().is_loaded("FORM8"));
    EXPECT_TRUE(pf::form("MAINFORM").visible);
    EXPECT_TRUE(pf::form("MAINFORM").enabled);
    EXPECT_TRUE(p.h.boxes().shown().empty());

    p.h.click("MAINFORM", "GOMINAKO");
    ASSERT_FALSE(p.h.program_ended());
    EXPECT_FALSE(pf::forms().is_loaded("FORM8"));
    EXPECT_TRUE(pf::form("MAINFORM").visible);
    ASSERT_EQ(p.h.boxes().shown().size(), 1u);
    EXPECT_EQ(p.h.boxes().shown()[0].title, "DISK FULL !");
    EXPECT_EQ(p.h.boxes().shown()[0].text, FullDiskProgram::disk_full_text("「ごみ箱」を表示できませんでした。"_sj));
    p.h.boxes().clear();
    p.expect_everything_kept_after_a_start_with_room();
}

// A trash or folder window closed on a disk that refuses deletes too (read-only) or fails them: the
// window goes and the program runs on, the list's cache as it was.
TEST(FailingDisk, TheTrashAndFolderWindowsCloseOnAFailingDisk) {
    for (int error : {EROFS, EIO}) {
        for (const char* item : {"GOMINAKO", "JOB_F"}) {
            SCOPED_TRACE(FailingDisk::errno_name(error) + " " + item);
            FullDiskProgram p;
            if (!p.usable()) GTEST_SKIP() << p.disk.why();
            p.set_up_on_failing_disk(error);
            p.h.click_row("MAINFORM", "LIST3", 0);
            p.h.boxes().answer_next(pf::MsgAnswer::Yes);
            pf::event_queue().post(std::string(item) == "GOMINAKO" ? "BUTTON11_ON" : "BUTTON62_ON");
            p.h.settle();
            p.h.click("MAINFORM", item);
            const char* window = std::string(item) == "GOMINAKO" ? "FORM8" : "FORM16";
            ASSERT_TRUE(pf::forms().is_loaded(window));
            p.h.boxes().clear();
            p.fail_writes();
            if (error == EIO) files::watch_file_changes([](files::FileChange, const std::filesystem::path&) { return EIO; });

            p.h.run_trapped([window] { pf::input::request_close(pf::form(window)); });
            p.h.settle();
            ASSERT_FALSE(p.h.program_ended());
            EXPECT_FALSE(pf::forms().is_loaded(window));
            EXPECT_TRUE(pf::form("MAINFORM").visible);
            EXPECT_TRUE(pf::form("MAINFORM").enabled);
            p.h.boxes().clear();
            p.expect_everything_kept_after_a_start_with_room({"SUBJECT: mail 2", "SUBJECT: mail 3"}, {false, true});
        }
    }
}

}  // namespace
}  // namespace tv::test
