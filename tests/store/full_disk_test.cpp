// The database rebuild on a full disk: it stops with a message, every mail keeps a record (its old
// one where no new one could be written), and the receive list keeps its unread marks.
#include <gtest/gtest.h>

#include "harness/full_disk_program.h"

namespace tv::test {
namespace {

namespace pf = tv::platform;

TEST(FullDisk, ARebuildWithoutRoomStopsAndKeepsEveryRecordAndMark) {
    struct Case {
        const char* name;
        bool at_the_second_mail;  // else before the first
    };
    for (const Case& c : {Case{"no room for the first request", false}, Case{"no room for the second reading", true}}) {
        SCOPED_TRACE(c.name);
        FullDiskProgram p;
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        p.set_up();
        const std::string cache = p.h.read("SYSTEM_F\\F_JU.txt");
        if (c.at_the_second_mail) {
            p.fill_at(files::FileChange::Remove, "CHECK.txt", 2);
        } else {
            p.fill({exchange::kRequestFile, exchange::kParseResultFile});
        }
        p.h.boxes().answer_next(pf::MsgAnswer::Yes);
        p.h.click("MAINFORM", "D_SAIKOUTIKU");

        ASSERT_FALSE(p.h.program_ended());
        ASSERT_EQ(p.h.boxes().shown().size(), 2u);  // the question, then what became of it
        EXPECT_EQ(p.h.boxes().shown()[1].title, "DISK FULL !");
        EXPECT_EQ(p.h.boxes().shown()[1].text, FullDiskProgram::disk_full_text("データベースの再構築を中止しました。"_sj));
        EXPECT_FALSE(pf::forms().is_loaded("FORM5"));
        EXPECT_TRUE(pf::form("MAINFORM").enabled);
        EXPECT_EQ(pf::form("MAINFORM").pointer, pf::MousePointer::Arrow);
        EXPECT_EQ(p.record_subjects(), FullDiskProgram::expected_subjects());
        EXPECT_EQ(p.row_marks(), FullDiskProgram::expected_marks());
        EXPECT_EQ(p.h.read("SYSTEM_F\\F_JU.txt"), cache);
        p.h.boxes().clear();
        p.expect_everything_kept_after_a_start_with_room();
    }
}

}  // namespace
}  // namespace tv::test
