// The exit, the option items and the start on a full disk: the user is told, the program goes on
// (or the start says why it cannot), and no record or unread mark is lost.
#include <gtest/gtest.h>

#include "common/globals.h"
#include "harness/full_disk_program.h"

namespace tv::test {
namespace {

namespace pf = tv::platform;

// The exit's question on a full disk, or (`out_of_inodes`) on one that can hold no more files.
std::string exit_question(bool out_of_inodes = false) {
    if (out_of_inodes) {
        return "ディスクにこれ以上ファイルを作成できないため、受信ボックスの未読の印を保存できません。\r\n"
               "不要なファイルを削除してから終了すると、未読の印が今のまま残ります。   \r\n\r\n"
               "このまま終了しますか？　　"_sj;
    }
    return "ディスクの空き容量が足りないため、受信ボックスの未読の印を保存できません。\r\n"
           "空き容量を増やしてから終了すると、未読の印が今のまま残ります。   \r\n\r\n"
           "このまま終了しますか？　　"_sj;
}

// The exit rewrites the receive list's cache. The attachments the run saved go first where there
// is no room for it; where that frees too little, the user chooses between ending now and making
// room first.
TEST(FullDisk, TheExitKeepsTheListOrLetsTheUserMakeRoomFirst) {
    struct Case {
        const char* name;
        bool attachment_saved;  // the run saved an attachment that the exit deletes
        bool asked;
        pf::MsgAnswer answer;
        bool inodes = false;  // the disk's inodes taken, else its bytes
    };
    const Case cases[] = {
        {"the run's attachment makes room", true, false, pf::MsgAnswer::Yes},
        {"no room: the user ends it", false, true, pf::MsgAnswer::Yes},
        {"no room: the user makes room first", false, true, pf::MsgAnswer::No},
        {"no inode: the user ends it", false, true, pf::MsgAnswer::Yes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FullDiskProgram p(256);
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        p.set_up();
        if (c.attachment_saved) p.h.write("TENPFIL\\photo.jpg", std::string(64 << 10, 'p'));
        if (c.inodes) {
            p.disk.fill_inodes();
        } else {
            p.fill();
        }
        p.h.boxes().answer_next(c.answer);
        p.close_main_window();

        ASSERT_EQ(p.h.boxes().shown().size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(p.h.boxes().shown()[0].title, "DISK FULL !");
            EXPECT_EQ(to_utf8(p.h.boxes().shown()[0].text), to_utf8(exit_question(c.inodes)));
            EXPECT_EQ(p.h.boxes().shown()[0].buttons, pf::MsgButtons::YesNo);
        }
        EXPECT_EQ(p.h.program_ended(), c.answer == pf::MsgAnswer::Yes);
        if (!p.h.program_ended()) {
            EXPECT_TRUE(pf::form("MAINFORM").enabled);
            EXPECT_EQ(pf::form("MAINFORM").pointer, pf::MousePointer::Arrow);
        }
        if (c.attachment_saved) {
            EXPECT_FALSE(p.h.exists("TENPFIL\\photo.jpg"));
        }
        EXPECT_EQ(p.record_subjects(), FullDiskProgram::expected_subjects());
        p.h.boxes().clear();
        p.expect_everything_kept_after_a_start_with_room();
    }
}

// An option whose file the full disk cannot take stays as its file holds it.
TEST(FullDisk, AnOptionThatCannotBeWrittenStaysAsItWas) {
    struct Case {
        const char* item;
        const char* file;
        std::string Globals::*global;
    };
    const Case cases[] = {
        {"KARA", "SYSTEM_F\\GOMI_K", &Globals::EMPTY_TRASH_AT_EXIT},
        {"SOUND", "SYSTEM_F\\SOUND_K", &Globals::ARRIVAL_SOUND},
        {"serv", "SYSTEM_F\\serv_del", &Globals::KEEP_ON_SERVER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        FullDiskProgram p;
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        p.set_up();
        const std::string before = p.h.read(c.file);  // empty where there is none
        p.fill();
        p.h.click("MAINFORM", c.item);

        ASSERT_FALSE(p.h.program_ended());
        ASSERT_EQ(p.h.boxes().shown().size(), 1u);
        EXPECT_EQ(p.h.boxes().shown()[0].title, "DISK FULL !");
        EXPECT_EQ(p.h.boxes().shown()[0].text, FullDiskProgram::disk_full_text("設定を変更できませんでした。"_sj));
        EXPECT_FALSE(pf::form("MAINFORM").control(c.item).checked);
        EXPECT_EQ(numeric_value(globals().*c.global), 0);
        EXPECT_EQ(p.h.read(c.file), before);
        EXPECT_EQ(p.record_subjects(), FullDiskProgram::expected_subjects());
        p.h.boxes().clear();
        p.expect_everything_kept_after_a_start_with_room();
        EXPECT_FALSE(pf::form("MAINFORM").control(c.item).checked);
    }
}

// The main window open and usable, and the one box that says the disk is full (or, `out_of_inodes`,
// that it can hold no more files).
void expect_opened_and_told_full(FullDiskProgram& p, bool out_of_inodes = false) {
    EXPECT_TRUE(pf::form("MAINFORM").visible);
    EXPECT_TRUE(pf::form("MAINFORM").enabled);
    ASSERT_EQ(p.h.boxes().shown().size(), 1u);
    EXPECT_EQ(p.h.boxes().shown()[0].title, "DISK FULL !");
    EXPECT_EQ(to_utf8(p.h.boxes().shown()[0].text),
              to_utf8(FullDiskProgram::disk_full_text("メールの受信や表示、設定の変更ができません。"_sj, out_of_inodes)));
}

// A start on a full disk opens with the lists as they were; the mail component cannot prove
// itself there, and the user is told why little else can be done.
TEST(FullDisk, AStartOnAFullDiskOpensAndSaysSo) {
    FullDiskProgram p;
    if (!p.usable()) GTEST_SKIP() << p.disk.why();
    p.set_up();
    p.close_main_window();
    p.fill();
    ASSERT_TRUE(p.start());
    expect_opened_and_told_full(p);
    EXPECT_EQ(p.row_marks(), FullDiskProgram::expected_marks());
    EXPECT_EQ(p.record_subjects(), FullDiskProgram::expected_subjects());
    p.h.boxes().clear();
    p.expect_everything_kept_after_a_start_with_room();
}

// A disk out of inodes shows free bytes but takes no new file or folder. A start that must make
// folders of its tree there (a fresh program folder, or an older one that lacks one) opens and says
// that the disk can hold no more files, as a start on a disk without free bytes says it is full; the
// next start with room makes them, and no mail, record or mark is lost.
TEST(FullDisk, AStartThatCannotMakeItsFoldersOpensAndSaysSo) {
    struct Case {
        const char* name;
        bool fresh;   // else a folder with mail, one folder of its tree gone
        bool inodes;  // the disk's inodes taken, else its bytes
    };
    for (const Case& c : {Case{"a fresh folder, no inode free", true, true}, Case{"a fresh folder, no byte free", true, false},
                          Case{"a folder that lacks one of its tree, no inode free", false, true}}) {
        SCOPED_TRACE(c.name);
        FullDiskProgram p(256);
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        const std::string lacking = "SYSTEM_F\\BADSOU";
        if (!c.fresh) {
            p.set_up();
            p.close_main_window();
            std::filesystem::remove(files::resolve(lacking));
        }
        if (c.inodes) {
            p.disk.fill_inodes();
        } else {
            p.fill();
        }
        ASSERT_TRUE(p.start());
        expect_opened_and_told_full(p, c.inodes);
        if (!c.fresh) {
            EXPECT_EQ(p.row_marks(), FullDiskProgram::expected_marks());
        }
        p.h.boxes().clear();
        if (c.fresh) {
            p.make_room();
            p.close_main_window();  // without its folders the run could not keep the list's cache
            p.h.boxes().clear();
            ASSERT_TRUE(p.start());
            EXPECT_TRUE(p.h.boxes().shown().empty());
        } else {
            p.expect_everything_kept_after_a_start_with_room();
        }
        EXPECT_TRUE(std::filesystem::is_directory(files::resolve(lacking)));
        EXPECT_TRUE(std::filesystem::is_directory(files::resolve("SYSTEM_F\\FORDA_FO\\ANOTHER\\JUSIN_FO\\F_D_F")));
    }
}

// A start that must first make the receive box's records (they were gone, or the program folder is
// new: the shipped files, the account and three mails, nothing else) and finds no room for reading
// a mail, or no inode for its files, opens and says that the disk is full, or can hold no more
// files, leaving no store with part of its records: the next start with room makes them all, and
// the list keeps its marks.
TEST(FullDisk, AFirstRunRebuildWithoutRoomOpensAndLeavesNoPartOfTheRecords) {
    struct Case {
        const char* name;
        bool fresh;               // a new program folder, else records gone from a used one
        bool at_the_second_mail;  // else before the first
        bool inodes;              // the disk's inodes taken, else its bytes
    };
    for (const Case& c : {Case{"no room for the first request", false, false, false},
                          Case{"no room for the second reading", false, true, false},
                          Case{"no inode for the first reading", false, false, true},
                          Case{"a new folder, no byte free", true, false, false},
                          Case{"a new folder, no inode free", true, false, true}}) {
        SCOPED_TRACE(c.name);
        FullDiskProgram p(256);
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        if (c.fresh) {
            p.lay_new_folder();
        } else {
            p.set_up();
            p.close_main_window();
            std::filesystem::remove_all(files::resolve("SYSTEM_F\\F_D_F"));
            std::filesystem::create_directory(files::resolve("SYSTEM_F\\F_D_F"));
        }
        if (c.inodes) {
            for (const char* file : {exchange::kRequestFile, exchange::kParseResultFile}) {
                std::filesystem::remove(files::resolve(file));
            }
            p.disk.fill_inodes();
        } else if (c.at_the_second_mail) {
            p.fill_at(files::FileChange::Remove, "CHECK.txt", 2);
        } else {
            p.fill({exchange::kRequestFile, exchange::kParseResultFile});
        }
        ASSERT_TRUE(p.start());
        expect_opened_and_told_full(p, c.inodes);
        EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\F_D_F").empty());
        p.h.boxes().clear();
        p.expect_everything_kept_after_a_start_with_room(FullDiskProgram::expected_subjects(),
                                                         c.fresh ? std::vector<bool>(3, false) : FullDiskProgram::expected_marks());
    }
}

// The start's housekeeping copies the shipped settings where there are none yet; on a full disk the
// start opens without them (the settings take their defaults) and the next start with room copies
// them. Nothing is deleted.
TEST(FullDisk, AStartWithoutRoomForTheSettingsSeedOpens) {
    FullDiskProgram p;
    if (!p.usable()) GTEST_SKIP() << p.disk.why();
    p.set_up();
    p.close_main_window();
    const std::string seed(2000, ' ');
    p.h.write("SYSTEM_F\\SETTEI_O.txt", seed);
    std::filesystem::remove(files::resolve("SYSTEM_F\\SETTEI\\SETTEI_F.txt"));
    p.fill();
    ASSERT_TRUE(p.start());
    EXPECT_FALSE(p.h.exists("SYSTEM_F\\SETTEI\\SETTEI_F.txt"));
    EXPECT_EQ(p.row_marks(), FullDiskProgram::expected_marks());
    EXPECT_EQ(p.record_subjects(), FullDiskProgram::expected_subjects());
    p.h.boxes().clear();
    p.expect_everything_kept_after_a_start_with_room();
    EXPECT_EQ(p.h.read("SYSTEM_F\\SETTEI\\SETTEI_F.txt"), seed);
}

// A mail whose record the full disk refused: at the next start the records no longer pair with the
// mails, and the list is built again from the mails (or, without room to read them, from the
// records). Every row keeps the mark the cache gave the same mail.
TEST(FullDisk, AListBuiltAgainAtTheStartKeepsTheMarksOfItsMails) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "on a full disk" : "with room");
        FullDiskProgram p;
        if (!p.usable()) GTEST_SKIP() << p.disk.why();
        p.set_up();
        p.close_main_window();
        std::filesystem::remove(files::resolve("SYSTEM_F\\F_D_F\\20261201_100002.dxd"));
        if (full) p.fill();
        ASSERT_TRUE(p.start());
        EXPECT_EQ(p.row_marks(), FullDiskProgram::expected_marks());
        p.h.boxes().clear();
        p.expect_everything_kept_after_a_start_with_room();
    }
}

}  // namespace
}  // namespace tv::test
