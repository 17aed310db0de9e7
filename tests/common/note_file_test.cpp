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
        // A file of several names (a backup made with hard links): the note's own bytes, read as any.
        {"a file of several names", [&] {
             h.write("SYSTEM_F\\OTHER.txt", "a.txt\r\n");
             std::filesystem::create_hard_link(h.folder / "SYSTEM_F" / "OTHER.txt", disk);
         }, State::Whole, {"a.txt"}, ""},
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
        // replaced, neither read as the note. A file of several names goes on with what it holds, in
        // a file of its own: its other name keeps its bytes.
        {"a folder in its place", [&] { std::filesystem::create_directories(disk / "x"); }, {"b.txt"}},
        {"a link in its place", [&] {
             h.write("SYSTEM_F\\OTHER.txt", "a.txt\r\n");
             std::filesystem::create_symlink("OTHER.txt", disk);
         }, {"b.txt"}},
        {"a file of several names", [&] {
             h.write("SYSTEM_F\\OTHER.txt", "a.txt\r\n");
             std::filesystem::create_hard_link(h.folder / "SYSTEM_F" / "OTHER.txt", disk);
         }, {"a.txt", "b.txt"}},
        {"a file of several names cut in the middle of a name", [&] {
             h.write("SYSTEM_F\\OTHER.txt", "a.txt\r\n2026");
             std::filesystem::create_hard_link(h.folder / "SYSTEM_F" / "OTHER.txt", disk);
         }, {"a.txt", "2026\x7F", "b.txt"}},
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
            EXPECT_EQ(h.read("SYSTEM_F\\OTHER.txt"), before.at("SYSTEM_F/OTHER.txt"));
        }
    }
}

// A take-back never cuts a file of several names (a backup made with hard links since the addition):
// the note and the appended file are written anew without what was added, and the other name keeps
// every byte. A note of one name is cut where it is; a note that held nothing else goes, as an empty
// one would read as cut short.
TEST(NoteFile, ATakeBackNeverCutsAFileOfSeveralNames) {
    test::Harness h;
    const std::string kNote = "SYSTEM_F\\NOTE.txt";
    const std::string kLog = "SYSTEM_F\\LOG.txt";
    h.write(kNote, "a.txt\r\nb.txt\r\n");
    h.write(kLog, "a.txt\r\nb.txt\r\n");
    std::filesystem::create_hard_link(h.folder / "SYSTEM_F" / "NOTE.txt", h.folder / "backup-note.txt");
    std::filesystem::create_hard_link(h.folder / "SYSTEM_F" / "LOG.txt", h.folder / "backup-log.txt");
    take_back_from_note(kNote, {"b.txt"});
    take_back_appended(kLog, 7);
    EXPECT_EQ(h.read("backup-note.txt"), "a.txt\r\nb.txt\r\n");
    EXPECT_EQ(h.read("backup-log.txt"), "a.txt\r\nb.txt\r\n");
    EXPECT_EQ(h.read(kNote), "a.txt\r\n");
    EXPECT_EQ(h.read(kLog), "a.txt\r\n");
    EXPECT_EQ(std::filesystem::hard_link_count(h.folder / "SYSTEM_F" / "NOTE.txt"), 1u);
    // Lines it does not end with are not taken back.
    take_back_from_note(kNote, {"b.txt"});
    EXPECT_EQ(h.read(kNote), "a.txt\r\n");
    // Its own note of one name is cut where it is; taking back all it holds removes it.
    std::filesystem::create_hard_link(h.folder / "SYSTEM_F" / "NOTE.txt", h.folder / "second.txt");
    take_back_from_note(kNote, {"a.txt"});
    EXPECT_FALSE(h.exists(kNote));
    EXPECT_EQ(h.read("second.txt"), "a.txt\r\n");
    h.write(kNote, "c.txt\r\n");
    take_back_from_note(kNote, {"c.txt"});
    EXPECT_FALSE(h.exists(kNote));
    EXPECT_EQ(read_note(kNote).state, State::Missing);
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
