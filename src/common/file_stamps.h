// What a file is at a moment as its folder tells it, without opening it: a record checked once
// need not be read again while its stamp stays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tv::files {

// A file's size, when its bytes and when the file itself last changed (nanoseconds), and its inode.
// A write in place changes the first three, a rename over it the inode: whatever rewrote a file,
// also in part, gives it another stamp.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modified_ns = 0;
    std::int64_t changed_ns = 0;
    std::uint64_t inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file `path` (a program path); nullopt where it is not there or cannot be asked.
std::optional<FileStamp> file_stamp(std::string_view path);

// Each plain file directly in `folder` (a program path), no dot-file, by its name on the disk with
// its stamp, in the order the folder gives them. Empty where the folder is not there; a folder the
// disk would not let be read raises a runtime error with the system's error number.
std::vector<std::pair<std::string, FileStamp>> folder_file_stamps(std::string_view folder);

}  // namespace tv::files
