// A symbolic link where the program keeps one of its own files: the program writes its file in the
// link's place and nothing where the link leads (a file of the user's, a pipe, a device, a folder,
// nothing), and says so once the main window is the user's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/globals.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "harness/harness.h"
#include "harness/outside_folder.h"

namespace tv::shell {
namespace {

namespace fs = std::filesystem;

// What a link may lead to, made under `name` in the folder outside; its path.
enum class Target { File, Pipe, Folder, Nothing, Device };
const char* target_name(Target t) {
    switch (t) {
        case Target::File: return "a file";
        case Target::Pipe: return "a pipe";
        case Target::Folder: return "a folder";
        case Target::Nothing: return "nothing";
        case Target::Device: return "a device";
    }
    return "";
}
fs::path make_target(Target t, const test::OutsideFolder& outside, const std::string& name) {
    fs::path at = outside.path / name;
    switch (t) {
        case Target::File: return outside.write(name, "the user's own\r\n");
        case Target::Pipe: ::mkfifo(at.c_str(), 0600); break;
        case Target::Folder: outside.make_folder(name); break;
        case Target::Nothing: break;
        case Target::Device: ::mknod(at.c_str(), S_IFCHR | 0666, ::makedev(1, 5)); break;  // a zero device
    }
    return at;
}
std::vector<Target> targets() {
    std::vector<Target> all{Target::File, Target::Pipe, Target::Folder, Target::Nothing};
    if (::geteuid() == 0) all.push_back(Target::Device);  // only the administrator makes a device
    return all;
}

// What stands at a path, a link not followed, and the bytes of a plain file: to see it unchanged.
std::string standing(const fs::path& disk) {
    struct stat st {};
    if (::lstat(disk.c_str(), &st) != 0) return "nothing";
    std::string kind = S_ISREG(st.st_mode) ? "file " : S_ISDIR(st.st_mode) ? "folder " : S_ISFIFO(st.st_mode) ? "pipe "
                       : S_ISCHR(st.st_mode) ? "device " : "other ";
    if (S_ISREG(st.st_mode)) {
        std::string bytes;
        FILE* f = std::fopen(disk.c_str(), "rb");
        for (int c; f && (c = std::fgetc(f)) != EOF;) bytes.push_back(static_cast<char>(c));
        if (f) std::fclose(f);
        kind += bytes;
    }
    return kind + " " + std::to_string(st.st_ino);
}

// The text of the one box that tells the places replaced, else empty.
std::string replaced_box(test::Harness& h) {
    std::string text;
    for (const auto& box : h.boxes().shown()) {
        if (box.title == "FILE REPLACED !") text += box.text;
    }
    return text;
}

// Links planted at `places`, each to a target of kind `t` made outside, and what each target was.
struct PlantedLinks {
    test::OutsideFolder outside;
    std::vector<fs::path> led_to;
    std::vector<std::string> before;
    PlantedLinks(Target t, const std::vector<std::string>& places) {
        for (std::size_t i = 0; i < places.size(); ++i) {
            led_to.push_back(make_target(t, outside, "target" + std::to_string(i)));
            before.push_back(standing(led_to.back()));
            fs::create_symlink(led_to.back(), files::resolve(places[i]));
        }
    }
    bool untouched(std::size_t i) const { return standing(led_to[i]) == before[i]; }
};

TEST(LinksInPlace, TheStartWritesItsCacheAndRecordsInPlaceOfLinks) {
    // The list cache and a record, which the start writes; the note of the records read whole, which
    // it reads first (a pipe or a device there is no note, a folder neither) and writes where it must.
    const std::vector<std::string> places{"SYSTEM_F\\F_JU.txt", "SYSTEM_F\\F_D_F\\20261201_100001.dxd",
                                          "SYSTEM_F\\WHOLE_F_JU.txt"};
    const std::size_t written = 2;
    for (Target t : targets()) {
        SCOPED_TRACE(std::string("a link to ") + target_name(t));
        test::Harness h;
        h.install_fake_parser();
        h.add_mail("JUSINBOX", "20261201_100001.eml", "2026/12/01 10:00:01", "a <a@example.jp>", "mail 1");
        h.add_mail("JUSINBOX", "20261201_100002.eml", "2026/12/01 10:00:02", "b <b@example.jp>", "mail 2");
        h.make_folder("SYSTEM_F\\F_D_F");
        PlantedLinks links(t, places);
        ASSERT_TRUE(h.start());
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_TRUE(links.untouched(i)) << places[i];
            if (i >= written) continue;
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(files::resolve(places[i])))) << places[i];
            EXPECT_NE(replaced_box(h).find(places[i]), std::string::npos) << places[i];
        }
        EXPECT_EQ(h.rows("MAINFORM", "LIST3").size(), 2u);
        EXPECT_EQ(files::read_lines("SYSTEM_F\\F_JU.txt")->size(), 2u);
        // Told once: the next step of the user's finds nothing more to tell.
        h.boxes().clear();
        h.settle();
        EXPECT_TRUE(h.boxes().shown().empty());
    }
}

// A setting the user switches is written in place (a flag record) or whole (the keep-on-server
// line); neither goes where a link in its place leads.
TEST(LinksInPlace, ASwitchedOptionIsWrittenInPlaceOfALink) {
    const std::vector<std::string> places{"SYSTEM_F\\SOUND_K", "SYSTEM_F\\serv_del"};
    for (Target t : {Target::File, Target::Nothing}) {
        SCOPED_TRACE(std::string("a link to ") + target_name(t));
        test::Harness h;
        ASSERT_TRUE(h.start());
        PlantedLinks links(t, places);
        h.click("MAINFORM", "SOUND");
        h.click("MAINFORM", "serv");
        for (std::size_t i = 0; i < places.size(); ++i) {
            EXPECT_TRUE(links.untouched(i)) << places[i];
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(files::resolve(places[i])))) << places[i];
            EXPECT_NE(replaced_box(h).find(places[i]), std::string::npos) << places[i];
        }
        EXPECT_EQ(globals().ARRIVAL_SOUND, "1");
        EXPECT_EQ(globals().KEEP_ON_SERVER, "1");
        EXPECT_EQ(h.read("SYSTEM_F\\serv_del"), "1\r\n");
    }
}

}  // namespace
}  // namespace tv::shell
