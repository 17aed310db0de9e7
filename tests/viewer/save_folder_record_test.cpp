// The folder a save remembers (SYSTEM_F\BASYO_HO) is a convenience of the dialog: a program folder
// that cannot keep it (read-only, full) or a record that cannot be read never stops a save elsewhere.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "common/exchange_files.h"
#include "common/paths.h"
#include "harness/file_faults.h"
#include "harness/unwritable_files.h"
#include "save_folder.h"
#include "viewer_program.h"

namespace tv::viewer::test {
namespace {

using tv::test::OrdinaryUser;

// What keeps the record from being written or read, made once the program runs; undone when it goes.
struct Obstacle {
    std::shared_ptr<void> held;
    std::function<void()> undo = [] {};
    ~Obstacle() { undo(); }
};

struct RecordCase {
    const char* name;
    const char* record;  // the record before the save; nullptr: none
    std::function<void(ViewerProgram&, SaveFolder&, Obstacle&)> make;
    bool read_fails;  // the dialog cannot start in the remembered folder
};

// The program folder's own folder SYSTEM_F as an ordinary user finds it: `folder_mode` on it, and
// `record_mode` on the record where there is one.
void for_a_user(ViewerProgram& p, SaveFolder& out, Obstacle& o, unsigned folder_mode, unsigned record_mode) {
    ::lchown(out.path.c_str(), OrdinaryUser::kNobody, OrdinaryUser::kNobody);  // the user's own folder
    auto user = std::make_shared<OrdinaryUser>(p.h.folder);
    std::filesystem::path system = p.h.folder / "SYSTEM_F";
    if (std::filesystem::exists(system / "BASYO_HO")) ::chmod((system / "BASYO_HO").c_str(), record_mode);
    ::chmod(system.c_str(), folder_mode);
    o.held = user;
    o.undo = [system] { ::chmod(system.c_str(), 0700); };
}

const std::vector<RecordCase> kCases{
    {"a read-only program folder, no folder remembered yet", nullptr,
     [](ViewerProgram& p, SaveFolder& out, Obstacle& o) { for_a_user(p, out, o, 0500, 0600); }, false},
    {"a read-only program folder and record", "/elsewhere/\r\n",
     [](ViewerProgram& p, SaveFolder& out, Obstacle& o) { for_a_user(p, out, o, 0500, 0400); }, false},
    {"a full disk, no folder remembered yet", nullptr,
     [](ViewerProgram&, SaveFolder&, Obstacle& o) {
         auto faults = std::make_shared<tv::test::FileFaults>();
         faults->refuse(files::FileChange::Write, "BASYO_HO", ENOSPC);
         o.held = faults;
     },
     false},
    {"a record the user may not read", "/elsewhere/\r\n",
     [](ViewerProgram& p, SaveFolder& out, Obstacle& o) { for_a_user(p, out, o, 0700, 0000); }, true},
    {"a folder in the record's place", nullptr,
     [](ViewerProgram& p, SaveFolder&, Obstacle&) { p.h.make_folder("SYSTEM_F\\BASYO_HO"); }, true},
};

// The save goes on as if nothing were remembered, the program runs on, and the receive box keeps its
// records; the record stays as it was.
TEST(SaveFolderRecord, ASaveElsewhereGoesOnWhereTheFolderCannotBeRemembered) {
    for (const RecordCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ViewerProgram p;
        SaveFolder out;
        p.h.platform.system.desktop = out.text();
        if (c.record) p.h.write("SYSTEM_F\\BASYO_HO", c.record);
        p.start();
        auto records = files::list_folder_files("SYSTEM_F\\F_D_F");
        {
            Obstacle obstacle;
            c.make(p, out, obstacle);
            p.h.platform.dialogs.choose_next(out / "saved");
            p.control("MAINFORM", "LIST3").select(0);
            p.h.click("MAINFORM", "HOZON");
        }
        // A folder in the record's place is moved aside for the record, and that is told.
        const bool moved = std::string(c.name) == "a folder in the record's place";
        EXPECT_EQ(p.titles(), moved ? std::vector<std::string>{"FILE REPLACED !"} : std::vector<std::string>{});
        EXPECT_FALSE(p.h.program_ended());
        EXPECT_EQ(disk_read(out / "saved.eml"), p.h.read("JUSINBOX\\" + mail_name(1)));
        std::string start = c.record && !c.read_fails ? "/elsewhere/" : out.text() + "/";
        for (const auto& shown : p.h.platform.dialogs.shown()) {
            EXPECT_EQ(shown.file.start, start + "＜未＞ｍａｉｌ　１.eml"_sj);
        }
        EXPECT_EQ(files::list_folder_files("SYSTEM_F\\F_D_F"), records);
        if (c.record) {
            EXPECT_EQ(p.h.read("SYSTEM_F\\BASYO_HO"), c.record);
        }
    }
}

// A link in the record's place, to a file of the user's, is none of the program's: the user's file is
// neither read as the folder to start in nor overwritten by the save; the program's record takes the
// link's place, and that is told.
TEST(SaveFolderRecord, ALinkInTheRecordsPlaceIsNeitherReadNorWritten) {
    ViewerProgram p;
    SaveFolder out;
    p.h.platform.system.desktop = out.text();
    {
        std::ofstream mine(out.path / "mine.txt", std::ios::binary);
        mine << "/elsewhere/\r\n";
    }
    p.start();
    std::filesystem::create_symlink(out.path / "mine.txt", p.h.folder / "SYSTEM_F" / "BASYO_HO");
    p.h.platform.dialogs.choose_next(out / "saved");
    p.control("MAINFORM", "LIST3").select(0);
    p.h.click("MAINFORM", "HOZON");
    EXPECT_EQ(p.titles(), std::vector<std::string>{"FILE REPLACED !"});
    EXPECT_EQ(disk_read(out / "saved.eml"), p.h.read("JUSINBOX\\" + mail_name(1)));
    ASSERT_EQ(p.h.platform.dialogs.shown().size(), 1u);
    EXPECT_EQ(p.h.platform.dialogs.shown()[0].file.start, out.text() + "/" + "＜未＞ｍａｉｌ　１.eml"_sj);
    EXPECT_EQ(disk_read((out.path / "mine.txt").string()), "/elsewhere/\r\n");
    EXPECT_FALSE(std::filesystem::is_symlink(p.h.folder / "SYSTEM_F" / "BASYO_HO"));
    EXPECT_EQ(p.h.read("SYSTEM_F\\BASYO_HO"), out.text() + "/\r\n");
}

// The viewer's save of an attachment keeps the same record, and goes on the same way.
TEST(SaveFolderRecord, AnAttachmentIsSavedInAReadOnlyProgramFolder) {
    ViewerProgram p{1};
    SaveFolder out;
    p.parse_answers({"DATE: d", "FROM: f", "TO: t", "SUBJECT: s", "Body: b", "File: TENPFIL\\a.pdf",
                     std::string(exchange::kEndLine)});
    p.h.write("TENPFIL\\a.pdf", "PDF");
    p.start();
    p.open_received(0);
    {
        Obstacle obstacle;
        for_a_user(p, out, obstacle, 0500, 0600);
        p.h.platform.dialogs.choose_next(out / "a.pdf");
        p.viewer().control("LIST4").select(0);
        p.h.click("FORM3", "BUTTON22");
    }
    EXPECT_TRUE(p.titles().empty());
    EXPECT_FALSE(p.h.program_ended());
    EXPECT_EQ(disk_read(out / "a.pdf"), "PDF");
    EXPECT_FALSE(p.h.exists("SYSTEM_F\\BASYO_HO"));
}

}  // namespace
}  // namespace tv::viewer::test
