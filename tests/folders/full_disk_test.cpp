// The trash window on a full disk: it closes without its list's cache (the next opening builds the
// list again), and one whose list must first be read from the mail says that the disk is full.
// The program goes on, and no record or unread mark is lost.
#include <gtest/gtest.h>

#include "harness/full_disk_program.h"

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

}  // namespace
}  // namespace tv::test
