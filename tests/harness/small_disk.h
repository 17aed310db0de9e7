// A disk of its own under a folder of a test (a tmpfs of a few hundred KiB mounted there), to be
// filled as a user's disk fills: every process that writes below the folder, the mail component
// included, meets the real "no space left". Mounting needs root, which CI has; where it is not
// allowed, mounted() is false and why() says why, for the test to skip. With `inodes`, the disk holds
// no more files and folders than that, its own folder counted: a disk out of inodes that still shows
// free bytes. Unmounted when it goes.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tv::test {

class SmallDisk {
public:
    SmallDisk(std::filesystem::path where, std::size_t bytes, std::size_t inodes = 0) : where_(std::move(where)) {
        std::filesystem::create_directories(where_);
        std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
        if (inodes > 0) options += ",nr_inodes=" + std::to_string(inodes);
        if (::mount("tmpfs", where_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
            mounted_ = true;
        } else {
            why_ = "cannot mount a small tmpfs here (" + std::string(std::strerror(errno)) + ")";
        }
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

    // Fills the disk with a dot-file of its own until at most `room` bytes are free.
    void fill_leaving(std::size_t room) {
        int fd = ::open((where_ / kFiller).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return;
        std::vector<char> block(4096, 'x');
        while (free_bytes() > room) {
            std::size_t step = std::min(block.size(), free_bytes() - room);
            if (::write(fd, block.data(), step) <= 0) break;
        }
        ::close(fd);
    }
    // Takes every free inode of a disk mounted with a count of them, with empty dot-files of its own:
    // bytes stay free, but no file or folder can be made.
    void fill_inodes() {
        for (;;) {
            std::filesystem::path file = where_ / (kInodeFiller + std::to_string(inode_fillers_));
            int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) return;
            ::close(fd);
            ++inode_fillers_;
        }
    }
    // Room made again, as a user makes it: the fillers go.
    void free_space() {
        ::unlink((where_ / kFiller).c_str());
        for (; inode_fillers_ > 0; --inode_fillers_) {
            ::unlink((where_ / (kInodeFiller + std::to_string(inode_fillers_ - 1))).c_str());
        }
    }

private:
    static constexpr const char* kFiller = ".filler";
    static constexpr const char* kInodeFiller = ".inode-";

    std::size_t free_bytes() const {
        struct statvfs disk {};
        if (::statvfs(where_.c_str(), &disk) != 0) return 0;
        return static_cast<std::size_t>(disk.f_bavail) * disk.f_frsize;
    }

    std::filesystem::path where_;
    bool mounted_ = false;
    int inode_fillers_ = 0;
    std::string why_;
};

}  // namespace tv::test
