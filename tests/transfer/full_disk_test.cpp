// A receive by the button on a full disk: the user is told that the disk is full (not that the
// script environment is broken), the program goes on, and no record or unread mark is lost.
#include <gtest/gtest.h>

#include "common/globals.h"
#include "harness/full_disk_program.h"
#include "transfer_fixture.h"

namespace tv::test {
namespace {

namespace pf = tv::platform;

TEST(FullDisk, AReceiveWithoutRoomSaysSo) {
    struct Case {
        const char* name;
        bool component_fills_it;  // else the disk is full before the receive begins
    };
    for (const Case& c : {Case{"no room for the receive's own files", false},
                          Case{"the disk fills while the mail component runs", true}}) {
        SCOPED_TRACE(c.name);
        FullDiskProgram p;
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        p.set_up();
        p.h.write_lines("SYSTEM_F\\MAIL_DATA.txt", account_lines());
        // The component stores nothing and writes no result: it found no room.
        pf::services().script_host = &p.h.scripts();
        p.h.scripts().on("sam045.wsf", [&p, &c] {
            if (c.component_fills_it) p.fill();
        });
        if (!c.component_fills_it) p.fill();
        p.h.click("MAINFORM", "BUTTON3");

        ASSERT_FALSE(p.h.program_ended());
        ASSERT_EQ(p.h.boxes().shown().size(), 1u);
        EXPECT_EQ(p.h.boxes().shown()[0].title, program_caption());
        // The result line the component would have written loses its trailing blanks.
        EXPECT_EQ(trim(p.h.boxes().shown()[0].text), trim(FullDiskProgram::disk_full_text("メールを受信できませんでした。"_sj)));
        EXPECT_FALSE(pf::forms().is_loaded("FORM5"));
        EXPECT_TRUE(pf::form("MAINFORM").enabled);
        EXPECT_EQ(p.row_marks(), FullDiskProgram::expected_marks());
        p.h.boxes().clear();
        p.expect_everything_kept_after_a_start_with_room();
    }
}

// The mail component stored two mails, then the disk filled before the program could read them and
// write their records: the receive says that the disk is full, both mails are listed unread at
// once, every other row keeps its mark, and the next start with room gives them their records.
TEST(FullDisk, MailStoredBeforeTheDiskFilledIsListedUnread) {
    FullDiskProgram p;
    if (!p.usable()) GTEST_SKIP() << p.disk.why();
    p.set_up();
    p.h.write_lines("SYSTEM_F\\MAIL_DATA.txt", account_lines());
    struct Receiving : pf::ScriptHost {
        pf::ScriptHost* real;
        FullDiskProgram* program;
        pf::ScriptReport run_and_wait(const std::string& script) override {
            if (script != "sam045.wsf") return real->run_and_wait(script);
            for (int i : {4, 5}) program->h.write("JUSINBOX\\20261202_10000" + std::to_string(i) + ".eml", FullDiskProgram::mail(i));
            program->fill();
            return {};
        }
    } receiving;
    receiving.real = p.scripts.get();
    receiving.program = &p;
    pf::services().script_host = &receiving;
    p.h.click("MAINFORM", "BUTTON3");

    ASSERT_FALSE(p.h.program_ended());
    ASSERT_EQ(p.h.boxes().shown().size(), 1u);
    EXPECT_EQ(trim(p.h.boxes().shown()[0].text), trim(FullDiskProgram::disk_full_text("メールを受信できませんでした。"_sj)));
    const std::vector<bool> marks{true, false, true, true, true};
    EXPECT_EQ(p.row_marks(), marks);
    p.h.boxes().clear();
    std::vector<std::string> subjects = FullDiskProgram::expected_subjects();
    subjects.insert(subjects.end(), {"SUBJECT: mail 4", "SUBJECT: mail 5"});
    p.expect_everything_kept_after_a_start_with_room(subjects, marks);
}

}  // namespace
}  // namespace tv::test
