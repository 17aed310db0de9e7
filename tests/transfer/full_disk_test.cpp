// A receive by the button on a full disk: the user is told that the disk is full (not that the
// script environment is broken), the program goes on, and no record or unread mark is lost.
#include <gtest/gtest.h>

#include "common/globals.h"
#include "common/sjis.h"
#include "common/text_file.h"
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
// write their records: the receive says that it stopped with both mails in the box and that the
// disk had no room to read them, both mails are listed unread at once, every other row keeps its
// mark, and the next start with room gives them their records.
TEST(FullDisk, MailStoredBeforeTheDiskFilledIsListedUnread) {
    FullDiskProgram p;
    if (!p.usable()) GTEST_SKIP() << p.disk.why();
    p.set_up();
    p.h.write_lines("SYSTEM_F\\MAIL_DATA.txt", account_lines());
    struct Receiving : pf::ScriptHost {
        pf::ScriptHost* real;
        FullDiskProgram* program;
        exchange::ComponentReport run_and_wait(const std::string& script) override {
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
    ASSERT_EQ(p.h.boxes().shown().size(), 2u);
    EXPECT_EQ(p.h.boxes().shown()[0].text,
              "受信処理が途中で終了しました。受信できた2通のメールは受信ボックスに入っています。"_sj);
    EXPECT_EQ(p.h.boxes().shown()[1].title, "DISK FULL !");
    EXPECT_EQ(p.h.boxes().shown()[1].text,
              "ディスクの空き容量が足りないため、受信したメールのうち2通を読み込めませんでした（差出人と件名が表示されません）。\r\n"_sj
              "メールは受信ボックスに入っています。ディスクに書き込めるようになった後、次にプログラムを起動した時に読み込みます。   "_sj);
    const std::vector<bool> marks{true, false, true, true, true};
    EXPECT_EQ(p.row_marks(), marks);
    p.h.boxes().clear();
    std::vector<std::string> subjects = FullDiskProgram::expected_subjects();
    subjects.insert(subjects.end(), {"SUBJECT: mail 4", "SUBJECT: mail 5"});
    p.expect_everything_kept_after_a_start_with_room(subjects, marks);
}

// The disks of harness/failing_disk.h as a receive tells them: its box's title and the line that
// says why (none on a full disk, whose text says it first).
struct Fault {
    int error;
    const char* title;
    std::string reason;
};
const std::vector<Fault>& faults() {
    static const std::vector<Fault> all{
        {ENOSPC, "DISK FULL !", ""},
        {EROFS, "FILE ERROR !", "ファイルに書き込めませんでした（読み取り専用です）。\r\n"_sj},
        {EIO, "FILE ERROR !", "ディスクの読み書きに失敗しました（ディスクの入出力エラー）。\r\n"_sj},
    };
    return all;
}

// The program on a disk that will refuse or fail writes (`error`), with an account, whose mail
// component stores `mails` new mails at a receive and says so; then, where `then_fail`, the disk
// refuses or fails every write from then on (the program's reading of the mails included).
struct ReceivingOntoAFailingDisk : pf::ScriptHost {
    FullDiskProgram* program;
    int mails;
    bool then_fail;
    pf::ScriptHost* real = nullptr;
    ReceivingOntoAFailingDisk(FullDiskProgram& p, int error, int mails, bool then_fail)
        : program(&p), mails(mails), then_fail(then_fail) {
        p.set_up_on_failing_disk(error);
        p.h.write_lines("SYSTEM_F\\MAIL_DATA.txt", account_lines());
        real = p.scripts.get();
        pf::services().script_host = this;
    }
    exchange::ComponentReport run_and_wait(const std::string& script) override {
        if (script != "sam045.wsf") return real->run_and_wait(script);
        for (int i = 4; i < 4 + mails; ++i) {
            program->h.write("JUSINBOX\\20261202_10000" + std::to_string(i) + ".eml", FullDiskProgram::mail(i));
        }
        program->h.write("SYSTEM_F\\T_IN_DONE.txt", "DONE" + std::to_string(mails) + "通受信しました。\r\n"_sj);
        if (then_fail) program->fail_writes();
        return {};
    }
};

// Three mails reached the box and the disk then refused their reading: the receive says that three
// came (the status line) and that they could not be read, and why; they are listed unread, every
// other row keeps its mark, and the next start with room reads them and keeps their marks.
TEST(FailingDisk, MailThatCameButCannotBeReadIsToldAsReceived) {
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(FailingDisk::errno_name(fault.error));
        FullDiskProgram p;
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        ReceivingOntoAFailingDisk receiving(p, fault.error, 3, true);
        p.h.click("MAINFORM", "BUTTON3");

        ASSERT_FALSE(p.h.program_ended());
        ASSERT_EQ(p.h.boxes().shown().size(), 1u);
        EXPECT_EQ(p.h.boxes().shown()[0].title, fault.title);
        EXPECT_EQ(p.h.boxes().shown()[0].text,
                  (fault.error == ENOSPC ? "ディスクの空き容量が足りないため、"_sj : std::string()) +
                      "受信したメールのうち3通を読み込めませんでした（差出人と件名が表示されません）。\r\n"_sj + fault.reason +
                      "メールは受信ボックスに入っています。ディスクに書き込めるようになった後、次にプログラムを起動した時に読み込みます。   "_sj);
        EXPECT_EQ(Harness::last_status_text().rfind("3通のメールを受信しました。 *** "_sj, 0), 0u);
        EXPECT_TRUE(pf::form("MAINFORM").enabled);
        const std::vector<bool> marks{true, false, true, true, true, true};
        EXPECT_EQ(p.row_marks(), marks);
        p.h.boxes().clear();
        std::vector<std::string> subjects = FullDiskProgram::expected_subjects();
        subjects.insert(subjects.end(), {"SUBJECT: mail 4", "SUBJECT: mail 5", "SUBJECT: mail 6"});
        p.expect_everything_kept_after_a_start_with_room(subjects, marks);
    }
}

// A box's text as the status line gives it: its lines joined by a blank.
std::string as_one_line(const std::string& text) {
    std::string line;
    for (const std::string& part : files::split_lines(text)) {
        if (is_blank(part)) continue;
        line += (line.empty() ? "" : " ") + trim(part);
    }
    return line;
}

// A receive that fails before anything came does not leave the count of the receive before it on
// the status line, which gives the reason as the box does.
TEST(FailingDisk, AFailedReceiveLeavesNoEarlierCountOnTheStatusLine) {
    for (const Fault& fault : faults()) {
        SCOPED_TRACE(FailingDisk::errno_name(fault.error));
        FullDiskProgram p;
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        ReceivingOntoAFailingDisk receiving(p, fault.error, 1, false);
        p.h.click("MAINFORM", "BUTTON3");
        ASSERT_EQ(Harness::last_status_text().rfind("1通のメールを受信しました。"_sj, 0), 0u);
        p.h.boxes().clear();

        p.fail_writes();
        p.h.click("MAINFORM", "BUTTON3");
        ASSERT_FALSE(p.h.program_ended());
        ASSERT_EQ(p.h.boxes().shown().size(), 1u);
        EXPECT_EQ(Harness::last_status_text().rfind(as_one_line(p.h.boxes().shown()[0].text) + " *** ", 0), 0u)
            << Harness::last_status_text();
        EXPECT_NE(p.h.boxes().shown()[0].text.find(fault.error == ENOSPC ? "ディスクの空き容量"_sj : fault.reason.substr(0, 20)),
                  std::string::npos);
        p.h.boxes().clear();
        std::vector<std::string> subjects = FullDiskProgram::expected_subjects();
        subjects.push_back("SUBJECT: mail 4");
        p.expect_everything_kept_after_a_start_with_room(subjects, {true, false, true, true});
    }
}

}  // namespace
}  // namespace tv::test
