// The bytes a run writes to one file, seen at every change of the file layer as the file grows or
// is written anew (another file under its name): what a check costs its log, say. For the tests
// and the benchmarks alike, so that both count them one way. Undone when it goes. It installs the
// file layer's seam itself, so it stands instead of another watcher of file changes (a test's
// FileFaults).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>

namespace tv::platform::headless {

class BytesWritten {
public:
    explicit BytesWritten(std::filesystem::path disk);
    ~BytesWritten();
    BytesWritten(const BytesWritten&) = delete;
    BytesWritten& operator=(const BytesWritten&) = delete;

    std::uintmax_t total();

private:
    void look();

    std::filesystem::path disk_;
    ino_t inode_ = 0;
    std::uintmax_t size_ = 0;
    std::uintmax_t total_ = 0;
};

}  // namespace tv::platform::headless
