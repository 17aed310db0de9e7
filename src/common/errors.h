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

// What a failure of the file system is to the user, by what the user can do about it: the one
// classification of an errno value, which the error numbers, the reasons told and the answering
// mode's lines all follow.
enum class FileFault {
    None,         // no failure of the file system (0: a malformed record, say)
    DiskFull,     // ENOSPC, EDQUOT: make room and try again
    NotWritable,  // EROFS, EACCES, EPERM, EBUSY, ETXTBSY: make the folder writable
    DiskFailed,   // EIO, EUCLEAN: the disk failed
    InTheWay,     // the rest (a folder or file in the way, a name gone): look at the program folder
};

constexpr FileFault file_fault(int system_error) {
    switch (system_error) {
        case 0: return FileFault::None;
        case ENOSPC: case EDQUOT: return FileFault::DiskFull;
        case EROFS: case EACCES: case EPERM: case EBUSY: case ETXTBSY: return FileFault::NotWritable;
        case EIO: case EUCLEAN: return FileFault::DiskFailed;
        default: return FileFault::InTheWay;
    }
}

class RuntimeError : public std::runtime_error {
public:
    // `system_error`: the errno value of the file-system failure behind it, 0 when there was none.
    RuntimeError(int number, const std::string& what, int system_error = 0)
        : std::runtime_error(what), number_(number), system_error_(system_error) {}
    int number() const { return number_; }
    // The errno value behind it, 0 where the file system gave none (a malformed record, say).
    int system_error() const { return system_error_; }
    FileFault fault() const { return file_fault(system_error_); }
    // Whether the file system refused or failed a read or a write (a full or read-only disk, one
    // that fails): nothing is wrong with the files as they stand, and no record is to be deleted
    // for it.
    bool file_system_fault() const { return system_error_ != 0; }
    // Whether the disk had no room (or the user's quota was used up): the user can make room and try
    // again, and is told so rather than of a file error.
    bool disk_full() const { return fault() == FileFault::DiskFull; }

private:
    int number_;
    int system_error_;
};

// A file of the mail component's own that the disk refused or failed (its result, say): the
// component ran, and tells it so without the disk.
class ComponentNotWritten : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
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
