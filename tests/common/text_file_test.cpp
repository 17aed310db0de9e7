#include "common/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "common/account_file.h"
#include "common/atomic_file.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/write_place.h"
#include "harness/file_faults.h"
#include "harness/harness.h"
#include "harness/outside_folder.h"

namespace tv::files {
namespace {

TEST(LineReader, ReadingRules) {
    struct Case { std::string data; std::vector<std::string> lines; };
    std::vector<Case> cases{
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},                  // a lone CR ends a line
        {"a\nb\r\n", {"a\nb"}},                  // a lone LF stays in the line
        {"a\n\n", {"a\n\n"}},                    // LF-only data is one line
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\n\x1A", {"a"}},                    // a final Ctrl-Z ends the data
        {"a\x1A" "b\r\n", {"a\x1A" "b"}},        // elsewhere it is a byte like any other
        {"\r\r\n", {"", ""}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(split_lines(c.data), c.lines) << testing::PrintToString(c.data);
    }
    // Embedded NUL needs an explicit length.
    EXPECT_EQ(split_lines(std::string("a\0b\r\n", 5)), (std::vector<std::string>{"ab"}));
    // A NUL is dropped before the line's length counts, and a line of NULs alone is still a line.
    EXPECT_EQ(split_lines(std::string("a\0\0bcd\r\n\0", 9), 3), (std::vector<std::string>{"abc", ""}));
}

TEST(LineReader, OverlongLineIsCutAndTheRestDropped) {
    std::string data(40000, 'x');
    data += "\r\nnext\r\n";
    auto lines = split_lines(data);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), kMaxLineBytes);
    EXPECT_EQ(lines[1], "next");
}

TEST(ItemReader, InputSemantics) {
    struct Case { std::string data; std::vector<std::string> items; };
    std::vector<Case> cases{
        {"\"a, b: c\",\"d\"\r\n", {"a, b: c", "d"}},
        {"  x  ,y:z\r\n", {"x", "y", "z"}},
        {"\" \",\" \"\r\n", {" ", " "}},        // a book's placeholder record
        {"\r\n", {""}},                          // an empty line is one empty item
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"\"ab\r\ncd\"\r\n", {"ab", "cd\""}},    // a CR ends an item even inside quotes
        {"\"ab\"x,c\r\n", {"ab", "", "c"}},    // a character after the closing quote ends the item
        {"\"DONE\"\r\n", {"DONE"}},
        {"DONE,abcdefg\r\n", {"DONE", "abcdefg"}},
        {"last", {"last"}},
    };
    for (auto& c : cases) {
        ItemReader reader(c.data);
        std::vector<std::string> items;
        while (!reader.at_end()) items.push_back(reader.next());
        EXPECT_EQ(items, c.items) << testing::PrintToString(c.data);
    }
}

TEST(ItemReader, ReadingPastTheEndIsError54) {
    ItemReader reader("\"a\",\"b\"\r\n");
    reader.next();
    reader.next();
    try {
        reader.next();
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.number(), 54);
    }
}

TEST(FixedRecords, ReadAndWriteInPlace) {
    test::Harness h;
    h.make_folder("SYSTEM_F");
    EXPECT_FALSE(read_record("SYSTEM_F\\GOMI_K", 256, 1).has_value());
    write_record_field("SYSTEM_F\\GOMI_K", 256, 1, 0, "1                   ");
    EXPECT_EQ(read_record("SYSTEM_F\\GOMI_K", 256, 1), "1                   ");
    write_record_field("SYSTEM_F\\GOMI_K", 256, 1, 0, "0");
    EXPECT_EQ(read_record("SYSTEM_F\\GOMI_K", 256, 1), "0                   ");  // the rest stays
    EXPECT_FALSE(read_record("SYSTEM_F\\GOMI_K", 256, 2).has_value());
}

TEST(Writers, CrLfAppendAndAtomicRewrite) {
    test::Harness h;
    h.make_folder("SYSTEM_F");
    write_lines("SYSTEM_F\\a.txt", {"x", ""});
    EXPECT_EQ(h.read("SYSTEM_F\\a.txt"), "x\r\n\r\n");
    append_lines("SYSTEM_F\\a.txt", {"y"});
    EXPECT_EQ(h.read("SYSTEM_F\\a.txt"), "x\r\n\r\ny\r\n");
    write_lines_atomic("SYSTEM_F\\a.txt", {"z"}, 0600);
    EXPECT_EQ(h.read("SYSTEM_F\\a.txt"), "z\r\n");
    EXPECT_EQ(std::filesystem::status(resolve("SYSTEM_F\\a.txt")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(list_folder_files("SYSTEM_F"), std::vector<std::string>{"a.txt"});  // no temporary left
    EXPECT_FALSE(read_bytes("SYSTEM_F\\none.txt").has_value());
}

TEST(AtomicWrite, AWriteThatFailsLeavesTheFileAndNoTemporaryOne) {
    test::Harness h;
    h.write("SYSTEM_F\\F_JU.txt", "old\r\n");
    for (FileChange refused : {FileChange::Write, FileChange::Rename}) {
        test::FileFaults faults;
        faults.refuse(refused, "", ENOSPC);  // a full disk
        EXPECT_THROW(write_lines_atomic("SYSTEM_F\\F_JU.txt", {"new"}), RuntimeError);
        faults.clear();
        EXPECT_EQ(h.read("SYSTEM_F\\F_JU.txt"), "old\r\n");
        std::vector<std::string> left;
        for (const auto& e : std::filesystem::directory_iterator(h.folder / "SYSTEM_F")) left.push_back(e.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{"F_JU.txt"});
    }
}

// A link planted under a temporary file's name is never written through: the write takes another
// name, and the file the link points to stays as it was.
TEST(AtomicWrite, ALinkPlantedUnderATemporaryNameIsNotWrittenThrough) {
    test::Harness h;
    test::OutsideFolder outside;
    std::filesystem::path target = outside.write("precious.txt", "precious");
    h.write("SYSTEM_F\\F_JU.txt", "old\r\n");
    // The name a write takes: its counter goes up by one with each write.
    std::vector<std::filesystem::path> created;
    watch_file_changes([&](FileChange change, const std::filesystem::path& disk) {
        if (change == FileChange::Create) created.push_back(disk);
        return 0;
    });
    write_lines_atomic("SYSTEM_F\\F_JU.txt", {"first"});
    watch_file_changes({});
    ASSERT_EQ(created.size(), 1u);
    std::string name = created[0].filename().string();
    std::size_t underscore = name.rfind('_');
    ASSERT_TRUE(is_atomic_temp_name(name) && underscore != std::string::npos) << name;
    unsigned long next = std::stoul(name.substr(underscore + 1)) + 1;
    std::vector<std::filesystem::path> planted;
    for (unsigned long n = next; n < next + 8; ++n) {
        planted.push_back(created[0].parent_path() / (name.substr(0, underscore + 1) + std::to_string(n)));
        std::filesystem::create_symlink(target, planted.back());
    }
    write_lines_atomic("SYSTEM_F\\F_JU.txt", {"second"});
    EXPECT_EQ(h.read("SYSTEM_F\\F_JU.txt"), "second\r\n");
    EXPECT_FALSE(std::filesystem::is_symlink(h.folder / "SYSTEM_F" / "F_JU.txt"));
    EXPECT_EQ(outside.snapshot().at("precious.txt"), "420 precious");  // 0644 and its bytes
    for (const auto& link : planted) EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
}

// No write of the program goes through a symbolic link in the place of its file, whether the link
// leads to a file elsewhere or to nothing: the program's own file takes the link's place (what an
// append or a record keeps of the file begins with what was read through the link), and the place is
// kept for the telling; a write of the user's mail is refused and the link stays.
TEST(AtomicWrite, NoWriteGoesThroughALinkInItsPlace) {
    test::Harness h;
    h.write("SYSTEM_F\\seed.txt", "copied\r\n");
    using Write = std::function<void(const std::string&, LinkInPlace)>;
    struct Writer {
        const char* name;
        Write write;
        std::string over_a_file;  // what the program's file holds where the link led to "old\r\n"
        std::string over_nothing;  // where it led nowhere
        bool refusable;
    };
    const std::vector<Writer> writers{
        {"rewrite", [](const std::string& p, LinkInPlace r) { write_lines_atomic(p, {"new"}, 0600, Durability::Synced, r); },
         "new\r\n", "new\r\n", true},
        {"copy", [](const std::string& p, LinkInPlace r) { copy_file("SYSTEM_F\\seed.txt", p, r); }, "copied\r\n",
         "copied\r\n", true},
        {"in place", [](const std::string& p, LinkInPlace r) { write_lines(p, {"new"}, r); }, "new\r\n", "new\r\n", true},
        {"append", [](const std::string& p, LinkInPlace) { append_lines(p, {"new"}); }, "old\r\nnew\r\n", "new\r\n", false},
        {"record", [](const std::string& p, LinkInPlace) { write_record_field(p, 8, 2, 1, "RC"); },
         std::string("old\r\n\0\0\0\0RC", 11), std::string(9, '\0') + "RC", false},
    };
    for (bool to_a_file : {true, false}) {
        for (const Writer& w : writers) {
            for (LinkInPlace rule : {LinkInPlace::Replace, LinkInPlace::Refuse}) {
                if (rule == LinkInPlace::Refuse && !w.refusable) continue;
                bool refused = rule == LinkInPlace::Refuse;
                SCOPED_TRACE(std::string(w.name) + (to_a_file ? " to a file" : " to nothing") + (refused ? ", refused" : ""));
                test::OutsideFolder outside;
                std::filesystem::path link = h.folder / "SYSTEM_F" / "F_JU.txt";
                std::filesystem::remove(link);
                std::filesystem::create_symlink(to_a_file ? outside.write("mine.txt", "old\r\n") : outside.path / "gone.txt", link);
                const auto before = outside.snapshot();
                try {
                    w.write("SYSTEM_F\\F_JU.txt", rule);
                    EXPECT_FALSE(refused);
                } catch (const RuntimeError& e) {
                    EXPECT_TRUE(refused) << e.what();
                    EXPECT_EQ(e.system_error(), ELOOP);
                }
                EXPECT_EQ(outside.snapshot(), before);
                EXPECT_EQ(std::filesystem::is_symlink(link), refused);
                if (!refused) {
                    EXPECT_EQ(h.read("SYSTEM_F\\F_JU.txt"), to_a_file ? w.over_a_file : w.over_nothing);
                }
                const std::vector<PlaceNote> told{{PlaceChange::Replaced, "SYSTEM_F\\F_JU.txt", {}}};
                EXPECT_EQ(take_place_notes(), refused ? std::vector<PlaceNote>{} : told);
            }
        }
    }
}

// No write goes into a file of several names (a backup of the program folder made with hard links):
// each puts the program's file in its place with what it held and the change, under either rule, so
// the backup's name keeps every byte; nothing is kept for the telling, as after any save by a rename.
TEST(AtomicWrite, NoWriteGoesIntoAFileOfSeveralNames) {
    test::Harness h;
    h.write("SYSTEM_F\\seed.txt", "copied\r\n");
    using Write = std::function<void(const std::string&, LinkInPlace)>;
    struct Writer {
        const char* name;
        Write write;
        std::string after;  // what the program's file holds where "old\r\n" stood
    };
    const std::vector<Writer> writers{
        {"rewrite", [](const std::string& p, LinkInPlace r) { write_lines_atomic(p, {"new"}, 0600, Durability::Synced, r); },
         "new\r\n"},
        {"copy", [](const std::string& p, LinkInPlace r) { copy_file("SYSTEM_F\\seed.txt", p, r); }, "copied\r\n"},
        {"in place", [](const std::string& p, LinkInPlace r) { write_lines(p, {"new"}, r); }, "new\r\n"},
        {"append", [](const std::string& p, LinkInPlace) { append_lines(p, {"new"}); }, "old\r\nnew\r\n"},
        {"record", [](const std::string& p, LinkInPlace) { write_record_field(p, 8, 2, 1, "RC"); },
         std::string("old\r\n\0\0\0\0RC", 11)},
    };
    for (const Writer& w : writers) {
        for (LinkInPlace rule : {LinkInPlace::Replace, LinkInPlace::Refuse}) {
            SCOPED_TRACE(std::string(w.name) + (rule == LinkInPlace::Refuse ? ", a mail's rule" : ""));
            test::OutsideFolder backup;
            std::filesystem::path file = h.folder / "SYSTEM_F" / "F_JU.txt";
            h.write("SYSTEM_F\\F_JU.txt", "old\r\n");
            std::filesystem::remove(backup.path / "F_JU.txt");
            std::filesystem::create_hard_link(file, backup.path / "F_JU.txt");
            const auto before = backup.snapshot();
            w.write("SYSTEM_F\\F_JU.txt", rule);
            EXPECT_EQ(backup.snapshot(), before);
            EXPECT_EQ(h.read("SYSTEM_F\\F_JU.txt"), w.after);
            EXPECT_EQ(std::filesystem::hard_link_count(file), 1u);
            EXPECT_EQ(take_place_notes(), std::vector<PlaceNote>{});
        }
    }
}

// Run as the administrator, a whole-file write of a file that is another's (the user's file their
// link leads to, the user's own program folder) leaves it the user's: owner, group and mode stay.
TEST(AtomicWrite, AFileReplacedKeepsItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the administrator writes another's files";
    test::Harness h;
    test::OutsideFolder outside;
    h.write("SYSTEM_F\\seed.txt", "copied\r\n");
    struct Case {
        const char* name;
        bool linked;    // the program's file is a link to the user's file outside
        unsigned mode;  // what the file has, and keeps
        std::function<void(const std::string&)> write;
    };
    auto account = [](const std::string&) { write_account_file({"smtp.example.jp", "Taro"}); };
    auto rewrite = [](const std::string& path) { write_lines_atomic(path, {"rewritten"}, 0600); };
    auto copy = [](const std::string& path) { copy_file("SYSTEM_F\\seed.txt", path); };
    for (const Case& c : std::vector<Case>{{"MAIL_DATA.txt", true, 0640, account},
                                           {"copy.txt", false, 0640, copy},
                                           {"F_JU.txt", false, 0600, rewrite},
                                           {"kept.txt", false, 0644, copy}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::path program_file = h.folder / "SYSTEM_F" / c.name;
        std::filesystem::path file = c.linked ? outside.write(c.name, "old\r\n", c.mode) : program_file;
        if (c.linked) {
            std::filesystem::create_symlink(file, program_file);
        } else {
            h.write(std::string("SYSTEM_F\\") + c.name, "old\r\n");
            ::chmod(file.c_str(), c.mode);
        }
        ASSERT_EQ(::chown(file.c_str(), 4321, 4322), 0);
        c.write(std::string("SYSTEM_F\\") + c.name);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_NE(*read_bytes(file.string()), "old\r\n");
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 4322u);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(std::filesystem::is_symlink(program_file), c.linked);
    }
}

}  // namespace
}  // namespace tv::files
