// Opening a received mail while the disk has no room for reading it (its request, or the result
// the mail component writes): the viewer says so and goes, the program goes on, and no record or
// unread mark is lost.
#include <gtest/gtest.h>

#include "harness/full_disk_program.h"

namespace tv::test {
namespace {

namespace pf = tv::platform;

TEST(FullDisk, AMailThatCannotBeReadForWantOfRoomIsNotOpened) {
    struct Case {
        const char* name;
        std::vector<const char*> gone_first;
    };
    const Case cases[] = {
        {"no room for the request", {exchange::kRequestFile, exchange::kParseResultFile}},
        {"no room for the component's result", {exchange::kParseResultFile}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FullDiskProgram p;
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        p.set_up();
        p.fill(c.gone_first);
        pf::input::double_click_row(pf::form("MAINFORM").control("LIST3"), 0);
        p.h.settle();

        ASSERT_FALSE(p.h.program_ended());
        EXPECT_FALSE(pf::forms().is_loaded("FORM3"));
        ASSERT_EQ(p.h.boxes().shown().size(), 1u);
        EXPECT_EQ(p.h.boxes().shown()[0].title, "DISK FULL !");
        EXPECT_EQ(p.h.boxes().shown()[0].text, FullDiskProgram::disk_full_text("メールを開けませんでした。"_sj));
        EXPECT_EQ(p.h.boxes().shown()[0].owner, "MAINFORM");
        EXPECT_TRUE(pf::form("MAINFORM").enabled);
        EXPECT_EQ(pf::form("MAINFORM").pointer, pf::MousePointer::Arrow);
        // Not read, so still unread: the list and its cache keep the mark.
        EXPECT_EQ(p.row_marks(), FullDiskProgram::expected_marks());
        EXPECT_EQ(p.record_subjects(), FullDiskProgram::expected_subjects());
        p.h.boxes().clear();
        p.expect_everything_kept_after_a_start_with_room();
    }
}

}  // namespace
}  // namespace tv::test
