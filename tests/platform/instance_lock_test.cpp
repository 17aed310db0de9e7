// The single-instance lock of the real program: one per program folder, whoever starts it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "harness/small_disk.h"
#include "platform/linux_system.h"

namespace tv::platform {
namespace {

namespace fs = std::filesystem;

struct Folders {
    fs::path root = fs::temp_directory_path() / ("instance-lock-" + std::to_string(::getpid()));
    Folders() {
        fs::create_directories(root / "one");
        fs::create_directories(root / "two");
    }
    ~Folders() { fs::remove_all(root); }
};

TEST(InstanceLock, OneInstancePerProgramFolderAndFoldersSideBySide) {
    Folders folders;
    LinuxSystem running, second, other;
    EXPECT_EQ(running.acquire_instance_lock(folders.root / "one"), InstanceLock::Taken);
    EXPECT_EQ(second.acquire_instance_lock(folders.root / "one"), InstanceLock::HeldByAnother);
    EXPECT_EQ(other.acquire_instance_lock(folders.root / "two"), InstanceLock::Taken);
    // The lock is a dot-file, which no folder listing of the program shows.
    EXPECT_TRUE(fs::exists(folders.root / "one" / ".talvenor.lock"));
}

// The lock file with a second name (a backup of the folder made with hard links) is locked where it
// is: a lock on a new file in its place would not see an earlier version's lock on the old one.
TEST(InstanceLock, ALockFileOfSeveralNamesIsLockedWhereItIs) {
    Folders folders;
    const fs::path lock = folders.root / "one" / ".talvenor.lock";
    int earlier = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(earlier, 0);
    ASSERT_EQ(::flock(earlier, LOCK_EX | LOCK_NB), 0);
    fs::create_hard_link(lock, folders.root / "two" / "backup.lock");
    LinuxSystem second;
    EXPECT_EQ(second.acquire_instance_lock(folders.root / "one"), InstanceLock::HeldByAnother);
    EXPECT_EQ(fs::hard_link_count(lock), 2u);
    ::close(earlier);
}

TEST(InstanceLock, AFolderWithoutRoomForTheLockFails) {
    Folders folders;
    LinuxSystem system;
    EXPECT_EQ(system.acquire_instance_lock(folders.root / "missing"), InstanceLock::Failed);
}

// A folder on a disk without a free inode, where no lock file can be made: the program still starts,
// and still one instance at a time.
TEST(InstanceLock, AFolderOnADiskWithoutInodesIsStillLockedOnce) {
    Folders folders;
    test::SmallDisk disk(folders.root / "one", 1 << 20, 1);  // its one inode is the folder's own
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    LinuxSystem running, second;
    EXPECT_EQ(running.acquire_instance_lock(folders.root / "one"), InstanceLock::Taken);
    EXPECT_EQ(second.acquire_instance_lock(folders.root / "one"), InstanceLock::HeldByAnother);
    EXPECT_FALSE(fs::exists(folders.root / "one" / ".talvenor.lock"));
}

}  // namespace
}  // namespace tv::platform
