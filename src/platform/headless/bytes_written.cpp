/*
 * Counts the bytes written to one file by comparing its inode and size at every file-layer change
 * and at each total().
 */
#include "platform/headless/bytes_written.h"

#include <sys/stat.h>

#include "common/file_changes.h"

namespace tv::platform::headless {

BytesWritten::BytesWritten(std::filesystem::path disk) : disk_(std::move(disk)) {
    files::watch_file_changes([this](files::FileChange, const std::filesystem::path&) {
        look();
        return 0;
    });
}

BytesWritten::~BytesWritten() { files::watch_file_changes({}); }

std::uintmax_t BytesWritten::total() {
    look();
    return total_;
}

void BytesWritten::look() {
    struct stat now {};
    // A missing file resets inode and size, so a file that comes back counts whole.
    if (::stat(disk_.c_str(), &now) != 0) {
        inode_ = 0;
        size_ = 0;
        return;
    }
    auto size = static_cast<std::uintmax_t>(now.st_size);
    // Example: 100 then 150 bytes under one inode adds 50, while a new inode of 40 bytes adds 40.
    if (now.st_ino != inode_) {
        total_ += size;
    } else if (size > size_) {
        total_ += size - size_;
    }
    inode_ = now.st_ino;
    size_ = size;
}

}  // namespace tv::platform::headless
