// The bytes a run writes to one file, seen at every change of the file layer as the file grows or
// is written anew (another file under its name): what a check costs its log, say. Undone when it
// goes. It installs the file layer's seam itself, so it stands instead of a FileFaults.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

#include "common/file_changes.h"

namespace tv::test {

class BytesWritten {
public:
    explicit BytesWritten(std::filesystem::path disk) : disk_(std::move(disk)) {
        files::watch_file_changes([this](files::FileChange, const std::filesystem::path&) {
            look();
            return 0;
        });
    }
    ~BytesWritten() { files::watch_file_changes({}); }
    BytesWritten(const BytesWritten&) = delete;
    BytesWritten& operator=(const BytesWritten&) = delete;

    std::uintmax_t total() {
        look();
        return total_;
    }

private:
    void look() {
        struct stat now {};
        if (::stat(disk_.c_str(), &now) != 0) {
            inode_ = 0;
            size_ = 0;
            return;
        }
        auto size = static_cast<std::uintmax_t>(now.st_size);
        if (now.st_ino != inode_) {
            total_ += size;
        } else if (size > size_) {
            total_ += size - size_;
        }
        inode_ = now.st_ino;
        size_ = size;
    }

    std::filesystem::path disk_;
    ino_t inode_ = 0;
    std::uintmax_t size_ = 0;
    std::uintmax_t total_ = 0;
};

}  // namespace tv::test
