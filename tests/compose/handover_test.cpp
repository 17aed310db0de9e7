// The compose window's timer: it takes the handed-over recipient and reply draft, and keeps the
// attachment line; the attachment buttons.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/sjis.h"
#include "compose_fixture.h"
#include "harness/outside_folder.h"
#include "transfer/handover_files.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;
using Lines = std::vector<std::string>;

struct HandoverTest : ::testing::Test, ComposeFixture {
    HandoverTest() {
        EXPECT_TRUE(start());
        open_compose();
        // The window opens with the caret in the To box, whose focus stops the timer: these cases
        // hand over after the user moved on to the body.
        pf::input::focus(box("EDIT11"));
        h.settle();
    }
    // A file outside the program folder, removed with the test.
    std::string outside_file(const std::string& name, std::size_t size) {
        std::filesystem::path folder = h.folder.string() + "-outside";
        std::filesystem::create_directories(folder);
        std::string path = (folder / name).string();
        h.write(path, std::string(size, 'x'));
        made.push_back(folder);
        return path;
    }
    std::vector<std::filesystem::path> made;
    ~HandoverTest() override {
        for (const auto& folder : made) std::filesystem::remove_all(folder);
    }
};

TEST_F(HandoverTest, TheRecipientIsTakenWholeOnAnyTick) {
    type("EDIT12", "old@example.jp");
    tick();
    transfer::hand_over_recipient("Yamada, Taro: sales<taro@example.jp>");
    tick();
    EXPECT_EQ(box("EDIT12").text, "Yamada, Taro: sales<taro@example.jp>");
    EXPECT_EQ(compose().focused, "EDIT14");
    EXPECT_EQ(globals().ATESAKI_PENDING, 0);
    // Taken once: typing over it stays.
    type("EDIT12", "new@example.jp");
    tick();
    EXPECT_EQ(box("EDIT12").text, "new@example.jp");
}

TEST_F(HandoverTest, TheDraftIsTakenOnTheFirstTickAfterItWasHandedOver) {
    transfer::hand_over_draft("  Ｒｅ：hello  "_sj, {">line 1   ", ">", ">line 3"});
    tick();
    EXPECT_EQ(box("EDIT14").text, "Ｒｅ：hello"_sj);
    EXPECT_EQ(box("EDIT11").text, "  \r\n  \r\n  \r\n>line 1\r\n>\r\n>line 3\r\n");
    EXPECT_EQ(box("LIST14").items(), (Lines{"  ", "  ", "  ", ">line 1", ">", ">line 3", ""}));
    EXPECT_EQ(compose().focused, "EDIT11");
    EXPECT_EQ(globals().HENSIN_PENDING, 0);

    // A draft raised without its tick count set back is never taken.
    tick();
    EXPECT_EQ(globals().COMPOSE_TICKS, 2);
    h.write_lines("SYSTEM_F\\HENSIN.txt", {"other", " ", ">x"});
    globals().HENSIN_PENDING = 1;
    tick();
    EXPECT_EQ(box("EDIT14").text, "Ｒｅ：hello"_sj);
    EXPECT_EQ(globals().HENSIN_PENDING, 1);
}

TEST_F(HandoverTest, TheAttachmentLineNamesTheFilesAndTheirTotal) {
    struct Case {
        Lines sizes_and_names;  // pairs: name, size ("-": missing)
        std::string line;
    };
    auto attach = [&](const Lines& files) {
        box("LIST12").clear();
        for (std::size_t i = 0; i < files.size(); i += 2) {
            std::string path = files[i + 1] == "-" ? "/nowhere/" + files[i]
                                                    : outside_file(files[i], std::stoul(files[i + 1]));
            box("LIST12").add_item(path);
        }
        tick();
        return box("EDIT13").text;
    };
    EXPECT_EQ(attach({}), "");
    EXPECT_EQ(attach({"a.txt", "999"}), "a.txt (999byte)");
    EXPECT_EQ(attach({"a.txt", "1000", "b.pdf", "499"}), "a.txt,b.pdf (1KB)");
    EXPECT_EQ(attach({"a.txt", "1000", "b.pdf", "500"}), "a.txt,b.pdf (2KB)");
    EXPECT_EQ(attach({"a.txt", "700", "gone.doc", "-"}), "a.txt,gone.doc (700byte)");
    // While the attachment line has the focus the timer waits.
    pf::input::focus(box("EDIT13"));
    h.settle();
    box("LIST12").clear();
    tick();
    EXPECT_EQ(box("EDIT13").text, "a.txt,gone.doc (700byte)");
    pf::input::focus(box("EDIT11"));
    h.settle();
    tick();
    EXPECT_EQ(box("EDIT13").text, "");
}

TEST_F(HandoverTest, AttachingAFile) {
    auto& dialogs = h.platform.dialogs;
    h.platform.system.desktop = "/home/taro/Desktop";
    std::string a = outside_file("a.txt", 10);
    std::string folder = std::filesystem::path(a).parent_path().string();

    dialogs.choose_next(a);
    h.click("FORM9", "BUTTON33");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].file.title, "開く"_sj);
    EXPECT_EQ(dialogs.shown()[0].file.start, "/home/taro/Desktop");
    EXPECT_EQ(box("LIST12").items(), Lines{a});
    EXPECT_EQ(h.read("SYSTEM_F\\BASYO"), folder + "/\r\n");

    // The same file again: the folder is remembered, the file not listed twice.
    h.write("SYSTEM_F\\BASYO", "/elsewhere/\r\n/tmp/\r\n");
    dialogs.choose_next(a);
    h.click("FORM9", "BUTTON33");
    EXPECT_EQ(dialogs.shown()[1].file.start, "/tmp/");
    EXPECT_EQ(box("LIST12").items(), Lines{a});
    EXPECT_EQ(h.read("SYSTEM_F\\BASYO"), folder + "/\r\n");

    struct Refusal {
        const char* name;
        std::function<void()> choose;
        std::string text;  // as the box shows it, UTF-8
    };
    std::string twin_folder = std::filesystem::path(outside_file("9時\uFF5E10時.txt", 1)).parent_path().string();
    outside_file("9時\u301C10時.txt", 2);
    const Refusal refusals[] = {
        {"inside the program folder", [&] { dialogs.choose_next((h.folder / "TENPFIL" / "x.txt").string()); },
         "カレント・フォルダ内のファイルは添付できません。   "},
        // TENPFIL linked elsewhere is still the folder the exit empties.
        {"in a folder of the program linked elsewhere, by the link's target",
         [&] {
             auto elsewhere = std::filesystem::path(outside_file("y.txt", 1)).parent_path() / "tenp";
             std::filesystem::rename(h.folder / "TENPFIL", elsewhere);
             std::filesystem::create_directory_symlink(elsewhere, h.folder / "TENPFIL");
             dialogs.choose_next((elsewhere / "x.txt").string());
         },
         "カレント・フォルダ内のファイルは添付できません。   "},
        // A character CP932 cannot hold: the box names it, shown as itself beside its code (and
        // the other such characters as themselves too), shows where it stands and says what to rename.
        {"an emoji in a folder's name", [&] { dialogs.choose_not_cp932_next("/home/😀/a\u00E9.txt"); },
         "フォルダ名に使えない文字 😀 (U+1F600) があるため添付できません。フォルダ名を変えるか、ファイルを別のフォルダに移してから添付して下さい。   "
         "\r\n\r\n/home/【😀】/a\u00E9.txt"},
        // A wave dash as Linux writes it reads as the look-alike that CP932 holds; where a file of that
        // very name lies beside it, the one the text names is that file, and this one cannot be told.
        {"a wave dash in the file's name, beside its twin",
         [&] { dialogs.choose_disk_path_next(twin_folder + "/9時\u301C10時.txt"); },
         "ファイル名の文字 〜 (U+301C) は ～ (U+FF5E) と見分けがつかないため、このファイルを名前で指せず添付できません。"
         "ファイル名を変えてから添付して下さい。   \r\n\r\n" + twin_folder + "/9時【〜】10時.txt"},
    };
    h.write(h.folder.string() + "/TENPFIL/x.txt", "x");
    for (const auto& r : refusals) {
        h.boxes().clear();
        r.choose();
        h.click("FORM9", "BUTTON33");
        ASSERT_EQ(h.boxes().shown().size(), 1u) << r.name;
        EXPECT_EQ(h.boxes().shown()[0].title, "BAD FILE") << r.name;
        EXPECT_EQ(pf::shown_text(h.boxes().shown()[0]), r.text) << r.name;
        EXPECT_EQ(box("LIST12").items(), Lines{a}) << r.name;
        EXPECT_EQ(h.read("SYSTEM_F\\BASYO"), folder + "/\r\n") << r.name;
    }
    // A folder beside the program folder whose name differs from it only in case ("Mail" beside
    // "mail") is the user's: its file is attached, and the file counted is the one it names, also
    // once it is gone and another is spelt alike but for case.
    CaseSibling beside(h.folder);
    std::string report = beside.write("report.txt", "abc").string();
    beside.write("Report.txt", std::string(5000, 'x'));
    h.boxes().clear();
    dialogs.choose_next(report);
    h.click("FORM9", "BUTTON33");
    EXPECT_TRUE(h.boxes().shown().empty());
    EXPECT_EQ(box("LIST12").items(), (Lines{a, report}));
    EXPECT_EQ(h.read("SYSTEM_F\\BASYO"), beside.path.string() + "/\r\n");
    tick();
    EXPECT_EQ(box("EDIT13").text, "a.txt,report.txt (13byte)");
    std::filesystem::remove(report);
    tick();
    EXPECT_EQ(box("EDIT13").text, "a.txt,report.txt (10byte)");
    box("LIST12").remove_item(1);

    // Cancelled: nothing changes. Cleared: no attachment left.
    dialogs.choose_next(std::nullopt);
    h.click("FORM9", "BUTTON33");
    EXPECT_EQ(box("LIST12").items(), Lines{a});
    h.click("FORM9", "BUTTON29");
    EXPECT_TRUE(box("LIST12").items().empty());
}

}  // namespace
}  // namespace tv::test
