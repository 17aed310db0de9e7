// Runtime errors carry the error number that handlers test.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>

namespace tv {

namespace err {
constexpr int kFileAnomaly = 54;    // reading past the end of data, malformed record, read fault
constexpr int kBadName = 55;        // a name the file system refuses, no program to open a document
constexpr int kDiskFull = 61;       // no room left on the disk (or the user's quota is used up)
constexpr int kNotFound = 63;       // file or path not found
constexpr int kExists = 64;         // the name already exists
constexpr int kAccessDenied = 75;   // access denied or file in use
constexpr int kWindowClosed = 364;  // a window that code has closed was shown, hidden or enabled
constexpr int kSlotOccupied = 1001; // the single child-window slot is taken
}  // namespace err

class RuntimeError : public std::runtime_error {
public:
    // `system_error`: the errno value of the file-system failure behind it, 0 when there was none.
    RuntimeError(int number, const std::string& what, int system_error = 0)
        : std::runtime_error(what), number_(number), system_error_(system_error) {}
    int number() const { return number_; }
    // The errno value behind it, 0 where the file system gave none (a malformed record, say).
    int system_error() const { return system_error_; }
    // Whether the file system refused or failed a read or a write (a full or read-only disk, one
    // that fails): nothing is wrong with the files as they stand, and no record is to be deleted
    // for it.
    bool file_system_fault() const { return system_error_ != 0; }
    // Whether the disk had no room (or the user's quota was used up): the user can make room and try
    // again, and is told so rather than of a file error.
    bool disk_full() const { return system_error_ == ENOSPC || system_error_ == EDQUOT; }

private:
    int number_;
    int system_error_;
};

[[noreturn]] inline void raise_error(int number, const std::string& what = {}) {
    throw RuntimeError(number, what.empty() ? "runtime error " + std::to_string(number) : what);
}

// A write the disk had no room for, found by its outcome rather than by a failed call (a result
// file that a helper process could not write).
[[noreturn]] inline void raise_disk_full(const std::string& what) {
    throw RuntimeError(err::kDiskFull, what + ": no space left on the disk", ENOSPC);
}

}  // namespace tv
