#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/errors.h"
#include "common/paths.h"
#include "harness/harness.h"
#include "harness/unwritable_files.h"
#include "platform/input.h"
#include "platform/forms.h"

namespace tv::shell {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;

TEST(ErrorTrap, TitleTextsAndTheFileAnomalyPurge) {
    struct Case { int number; std::string first; bool purge; int system_error = 0; };
    std::vector<Case> cases{
        {54, "ファイルに異常があります。               "_sj, true},
        // A read or write the disk failed is no malformed record: the records stay.
        {54, "ディスクの読み書きに失敗しました（ディスクの入出力エラー）。               "_sj, false, EIO},
        {55, "古いタイプのインターネット・エクスプローラーです。               "_sj, false},
        {75, "ファイルに書き込めません（読み取り専用か、他のプログラムが使用中です）。               "_sj, false},
        // A full disk: nothing is wrong with the records, so they stay.
        {61, "ディスクの空き容量が足りません。               "_sj, false},
        {1001, "ネットワークが切断されました。               "_sj, false},
    };
    for (const auto& c : cases) {
        test::Harness h;
        ASSERT_TRUE(h.start());
        h.write("SYSTEM_F\\F_D_F\\a.dxd", "x");
        h.write("SYSTEM_F\\F_D_F\\b.txt", "x");
        pf::forms().load("FORM5");
        EXPECT_TRUE(h.run_trapped([&] { throw RuntimeError(c.number, "trapped", c.system_error); }));
        ASSERT_EQ(h.boxes().shown().size(), 1u);
        const auto& box = h.boxes().shown()[0];
        EXPECT_EQ(box.title, "ERROR !  ( ER.No.："_sj + std::to_string(c.number) + " ) ･･････ タルベノールメーラー Ver.2.12"_sj);
        EXPECT_EQ(box.text.substr(0, c.first.size() + 4), c.first + "\r\n\r\n");
        EXPECT_EQ(box.icon, pf::MsgIcon::Exclamation);
        EXPECT_FALSE(pf::forms().is_loaded("FORM5"));
        EXPECT_EQ(files::list_folder_files("SYSTEM_F\\F_D_F").empty(), c.purge) << c.number;
    }
}

// Makes a file that cannot be deleted: its folder read-only, or, for root, the file immutable.
// Undone by the returned function; nothing when neither is possible here.
std::function<void()> undeletable(const std::filesystem::path& file) {
    if (::geteuid() != 0) {
        auto folder = file.parent_path();
        ::chmod(folder.c_str(), 0555);
        return [folder] { ::chmod(folder.c_str(), 0755); };
    }
    int fd = ::open(file.c_str(), O_RDONLY);
    int flags = 0;
    if (fd < 0 || ::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    int set = flags | FS_IMMUTABLE_FL;
    bool done = ::ioctl(fd, FS_IOC_SETFLAGS, &set) == 0;
    ::close(fd);
    if (!done) return nullptr;
    return [file, flags] {
        int f = ::open(file.c_str(), O_RDONLY);
        int restore = flags;
        ::ioctl(f, FS_IOC_SETFLAGS, &restore);
        ::close(f);
    };
}

TEST(ErrorTrap, ARecordThatCannotBeDeletedStillEndsTheProgramInOrder) {
    test::Harness h;
    ASSERT_TRUE(h.start());
    for (const char* name : {"a.dxd", "b.dxd", "c.dxd"}) h.write(std::string("SYSTEM_F\\F_D_F\\") + name, "x");
    auto undo = undeletable(files::resolve("SYSTEM_F\\F_D_F\\b.dxd"));
    if (!undo) GTEST_SKIP() << "no way to make a file undeletable here";
    bool ended = false;
    try {
        ended = h.run_trapped([] { raise_error(54); });
    } catch (...) {
        undo();
        FAIL() << "an error escaped the trap";
    }
    undo();
    EXPECT_TRUE(ended);
    EXPECT_EQ(h.boxes().shown().size(), 1u);
    // The one that could not go stays for the next start to deal with; the others went (unless
    // the whole folder was made read-only).
    auto left = files::list_folder_files("SYSTEM_F\\F_D_F");
    if (::geteuid() == 0) {
        EXPECT_EQ(left, std::vector<std::string>{"b.dxd"});
    } else {
        EXPECT_EQ(left.size(), 3u);
    }
}

// A program folder the user may not write in (made read-only while the program runs): the exit,
// which rewrites the receive list, says that the list cannot be written and why, not that the
// network went down, and ends only where the user says so.
TEST(ErrorTrap, AFolderThatCannotBeWrittenIsToldAsSuchNotAsTheNetwork) {
    test::Harness h;
    ASSERT_TRUE(h.start());
    std::string folder = files::resolve("SYSTEM_F").string();
    {
        test::OrdinaryUser user(h.folder);
        ::chmod(folder.c_str(), 0500);
        h.boxes().answer_next(pf::MsgAnswer::Yes);
        h.run_trapped([] { pf::input::request_close(pf::form("MAINFORM")); });
        ::chmod(folder.c_str(), 0700);
    }
    ASSERT_TRUE(h.program_ended());
    ASSERT_EQ(h.boxes().shown().size(), 1u);
    const auto& box = h.boxes().shown()[0];
    EXPECT_EQ(box.title, "FILE ERROR !");
    EXPECT_EQ(box.text, "受信ボックスの未読の印を保存できません。\r\n"
                        "ファイルに書き込めませんでした（書き込みが許可されていません）。\r\n"
                        "書き込めるようにしてから終了すると、未読の印が今のまま残ります。   \r\n\r\n"
                        "このまま終了しますか？　　"_sj);
    EXPECT_EQ(box.buttons, pf::MsgButtons::YesNo);
}

}  // namespace
}  // namespace tv::shell
