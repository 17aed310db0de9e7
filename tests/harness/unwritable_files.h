// Files the program may not write, made as a user's system makes them: a file marked immutable, a
// file mounted read-only, and the file accesses of an ordinary user, whom a file's permission bits
// refuse. The tests run as root (CI does), whom permission bits do not stop: the first two need root
// and say why where they cannot be made, for the test to skip; the third makes this thread's file
// accesses an ordinary user's. Each is undone when it goes.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace tv::test {

// A file or folder that nobody may change, root included (chattr +i).
class ImmutableFile {
public:
    explicit ImmutableFile(std::filesystem::path disk) : disk_(std::move(disk)) { made_ = set(true); }
    ~ImmutableFile() {
        if (made_) set(false);
    }
    ImmutableFile(const ImmutableFile&) = delete;
    ImmutableFile& operator=(const ImmutableFile&) = delete;

    bool made() const { return made_; }
    const std::string& why() const { return why_; }

private:
    bool set(bool on) {
        int fd = ::open(disk_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        int flags = 0;
        bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (!done) why_ = "cannot mark " + disk_.string() + " immutable here (" + std::strerror(errno) + ")";
        if (fd >= 0) ::close(fd);
        return done;
    }

    std::filesystem::path disk_;
    bool made_ = false;
    std::string why_;
};

// A file mounted over itself read-only: it can be neither written nor replaced.
class ReadOnlyMount {
public:
    explicit ReadOnlyMount(std::filesystem::path disk) : disk_(std::move(disk)) {
        if (::mount(disk_.c_str(), disk_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            why_ = "cannot mount " + disk_.string() + " here (" + std::strerror(errno) + ")";
            return;
        }
        mounted_ = true;
        if (::mount(nullptr, disk_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
            why_ = "cannot mount " + disk_.string() + " read-only here (" + std::strerror(errno) + ")";
        }
    }
    ~ReadOnlyMount() {
        if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool made() const { return mounted_ && why_.empty(); }
    const std::string& why() const { return why_; }

private:
    std::filesystem::path disk_;
    bool mounted_ = false;
    std::string why_;
};

// The file accesses of an ordinary user on a program folder: run as root, the folder is given to
// the user "nobody" and this thread's file accesses are checked as that user's (setfsuid), so that
// permission bits refuse as they refuse a user; run as an ordinary user already, nothing changes.
class OrdinaryUser {
public:
    static constexpr uid_t kNobody = 65534;

    explicit OrdinaryUser(const std::filesystem::path& folder) {
        if (::geteuid() != 0) return;
        give(folder);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) give(entry.path());
        ::setfsgid(kNobody);
        ::setfsuid(kNobody);
        switched_ = true;
    }
    ~OrdinaryUser() {
        if (!switched_) return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // Whether files can be given to another owner here (only as root).
    bool can_give_away() const { return switched_; }
    // The file's owner becomes root, whose file the user may not write.
    void give_to_root(const std::filesystem::path& disk) {
        ::setfsuid(0);
        ::lchown(disk.c_str(), 0, 0);
        ::setfsuid(kNobody);
    }

private:
    static void give(const std::filesystem::path& disk) { ::lchown(disk.c_str(), kNobody, kNobody); }

    bool switched_ = false;
};

}  // namespace tv::test
