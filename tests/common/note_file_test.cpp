// A note the program reads back is read as anything on disk is: to a bound, without following a link,
// never raising, saying whether it holds the note whole; a line names a file only as a bare name.
#include "common/note_file.h"
#include "common/appended_lines.h"
#include "common/bare_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "common/errors.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "harness/harness.h"

namespace tv::files {
namespace {

using namespace tv::literals;
using State = Note::State;
using Lines = std::vector<std::string>;

TEST(NoteFile, ReadsWhatItHoldsAndSaysWhyNotTheRest) {
    test::Harness h;
    const std::string kNote = "SYSTEM_F\\NOTE.txt";
    std::filesystem::path disk = h.folder / "SYSTEM_F" / "NOTE.txt";
    struct Case {
        const char* name;
        std::function<void()> make;
        State state;
        Lines lines;
        std::string words;  // note_fault_words
    };
    const std::vector<Case> cases{
        {"missing", [] {}, State::Missing, {}, ""},
        {"whole", [&] { h.write(kNote, "a.txt\r\nMAYBE:b.txt\r\n"); }, State::Whole, {"a.txt", "MAYBE:b.txt"}, ""},
        {"ended by LF alone, as an editor saves it", [&] { h.write(kNote, "a.txt\nb.txt\n"); }, State::Whole, {"a.txt", "b.txt"}, ""},
        {"saved as UTF-8 with its byte order mark", [&] { h.write(kNote, "\xEF\xBB\xBF" "a.txt\r\n\xEF\xBB\xBF" "b.txt\r\n"); },
         State::Whole, {"a.txt", "\xEF\xBB\xBF" "b.txt"}, ""},
        {"the byte order mark alone on its first line", [&] { h.write(kNote, "\xEF\xBB\xBF\r\na.txt\r\n"); }, State::Whole,
         {"a.txt"}, ""},
        {"a first line of blanks after the mark", [&] { h.write(kNote, "\xEF\xBB\xBF \r\na.txt\r\n"); }, State::Whole,
         {" ", "a.txt"}, ""},
        {"cut in the middle of a name", [&] { h.write(kNote, "a.txt\r\n2026120"); }, State::Cut, {"a.txt"}, "途中で切れています"_sj},
        {"a DEL alone, where an addition could not see the end", [&] { h.write(kNote, "a.txt\r\n\x7F\r\nb.txt\x7F\r\n"); },
         State::Whole, {"a.txt", "b.txt\x7F"}, ""},
        {"empty", [&] { h.write(kNote, ""); }, State::Cut, {}, "中身がありません"_sj},
        {"a folder in its place", [&] { std::filesystem::create_directories(disk / "x"); }, State::Unreadable, {},
         "同じ名前のフォルダがあります"_sj},
        {"a link in its place", [&] {
             h.write("SYSTEM_F\\OTHER.txt", "a.txt\r\n");
             std::filesystem::create_symlink("OTHER.txt", disk);
         }, State::Unreadable, {}, "同じ名前のリンクがあります"_sj},
        {"a named pipe in its place", [&] { ::mkfifo(disk.c_str(), 0600); }, State::Unreadable, {}, "ファイルではありません"_sj},
        // Another name of a file anywhere: its lines are no note of the program's.
        {"another name of a file", [&] {
             h.write("SYSTEM_F\\OTHER.txt", "a.txt\r\n");
             std::filesystem::create_hard_link(h.folder / "SYSTEM_F" / "OTHER.txt", disk);
         }, State::Unreadable, {}, "ほかの場所にも名前のあるファイルです"_sj},
        {"past the bound", [&] { h.write(kNote, std::string(kMaxNoteBytes - 1, 'a') + "\r\n\r\n"); }, State::Unreadable, {},
         "大きすぎます"_sj},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(disk);
        c.make();
        Note note = read_note(kNote);
        EXPECT_EQ(note.state, c.state);
        EXPECT_EQ(note.lines, c.lines);
        EXPECT_EQ(note.whole(), c.state == State::Missing || c.state == State::Whole);
        EXPECT_EQ(note_fault_words(note), c.words);
    }
}

// What is added to a note that did not read whole goes after what it holds; a last line left without
// its end is ended so that it names nothing; what is no note of the program's is refused, untouched.
TEST(NoteFile, AddsAfterWhatANoteHoldsAndNeverMakesACutLineWhole) {
    test::Harness h;
    const std::string kNote = "SYSTEM_F\\NOTE.txt";
    std::filesystem::path disk = h.folder / "SYSTEM_F" / "NOTE.txt";
    struct Case {
        const char* name;
        std::function<void()> make;
        Lines lines;  // afterwards; none where the addition is refused
    };
    const std::vector<Case> cases{
        {"missing", [] {}, {"b.txt"}},
        {"whole", [&] { h.write(kNote, "a.txt\r\n"); }, {"a.txt", "b.txt"}},
        {"cut in the middle of a name", [&] { h.write(kNote, "a.txt\r\n2026120"); }, {"a.txt", "2026120\x7F", "b.txt"}},
        // What stands in its place gives way to a note of the new lines: a folder moved aside, a link
        // replaced, neither read as the note.
        {"a folder in its place", [&] { std::filesystem::create_directories(disk / "x"); }, {"b.txt"}},
        {"a link in its place", [&] {
             h.write("SYSTEM_F\\OTHER.txt", "a.txt\r\n");
             std::filesystem::create_symlink("OTHER.txt", disk);
         }, {"b.txt"}},
        {"another name of a file", [&] {
             h.write("SYSTEM_F\\OTHER.txt", "a.txt\r\n");
             std::filesystem::create_hard_link(h.folder / "SYSTEM_F" / "OTHER.txt", disk);
         }, {"b.txt"}},
        {"past the bound", [&] { h.write(kNote, std::string(kMaxNoteBytes, 'a') + "\r\n"); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(disk);
        std::filesystem::create_directories(disk.parent_path());
        c.make();
        auto before = h.snapshot();
        bool refused = false;
        try {
            append_to_note(kNote, {"b.txt"});
        } catch (const RuntimeError&) {
            refused = true;
        }
        EXPECT_EQ(refused, c.lines.empty());
        if (refused) {
            EXPECT_EQ(h.snapshot(), before);
            continue;
        }
        Note note = read_note(kNote);
        EXPECT_EQ(note.state, State::Whole);
        EXPECT_EQ(note.lines, c.lines);
        if (std::filesystem::exists(disk.string() + ".moved-aside")) {
            EXPECT_TRUE(std::filesystem::is_directory(disk.string() + ".moved-aside/x"));
        }
        if (h.exists("SYSTEM_F\\OTHER.txt")) {
            EXPECT_EQ(h.read("SYSTEM_F\\OTHER.txt"), "a.txt\r\n");
        }
    }
}

// A take-back cuts the program's own note only: a file that has another name since (a hard link made
// to it from anywhere) is cut nowhere, by either take-back, and its other name keeps every byte.
TEST(NoteFile, ATakeBackNeverCutsAFileOfSeveralNames) {
    test::Harness h;
    const std::string kNote = "SYSTEM_F\\NOTE.txt";
    h.write(kNote, "a.txt\r\nb.txt\r\n");
    std::filesystem::create_hard_link(h.folder / "SYSTEM_F" / "NOTE.txt", h.folder / "elsewhere.txt");
    EXPECT_THROW(take_back_from_note(kNote, {"b.txt"}), RuntimeError);
    take_back_appended(kNote, 7);
    EXPECT_EQ(h.read("elsewhere.txt"), "a.txt\r\nb.txt\r\n");
    EXPECT_EQ(h.read(kNote), "a.txt\r\nb.txt\r\n");
    // Its own note of one name is cut as ever.
    std::filesystem::remove(h.folder / "elsewhere.txt");
    take_back_from_note(kNote, {"b.txt"});
    EXPECT_EQ(h.read(kNote), "a.txt\r\n");
}

TEST(NoteFile, OnlyABareNameNamesAFile) {
    const Lines names{"20261201100000_DEL_SOUSIN.txt", " a.txt ", "表.txt"_sj, "a..txt", "a.", std::string(255, 'a')};
    for (const std::string& name : names) EXPECT_TRUE(is_bare_name(name)) << to_utf8(name);
    const Lines lines{"..\\..\\SOUSINBOX.txt", "..\\MAIL_DATA.txt", "..\\..\\JUSINBOX\\20261210_090001.eml", "\\x.txt",
                      "/x.txt", "a/b", "C:x.txt", ".", "..", "", "   ", "a\tb", "a\x7f", std::string(256, 'a'),
                      "フォルダ"_sj + "\\x", "\x81/..", "\x81/../x.txt", "a\x9F\x7F", "a.txt\x81",
                      // no listing gives a dot-file: "...txt" and "..txt" are the stems ".." and "."
                      "...txt", "..txt", ".txt", "..a", " .x "};
    for (const std::string& line : lines) EXPECT_FALSE(is_bare_name(line)) << to_utf8(line);
}

}  // namespace
}  // namespace tv::files
