/*
 * Stages incoming mails as hidden files in one folder and then gives them their names all
 * together. The constructor creates the folder and removes any staged files left there. For each
 * mail, begin opens a new staged file and seeds a buffer with the head. append turns every line
 * end into CR LF and flushes the buffer in 64 KiB writes, and finish writes the rest and closes
 * the file. commit syncs the file system, renames each staged file to its name without replacing
 * anything, and undoes earlier renames if one fails. Without a commit, the destructor removes
 * every staged file.
 */
#include "mail/transfer/staged_mailbox.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/atomic_file.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/write_place.h"
#include "mail/transfer/transfer_error.h"

namespace tv::mail {

using namespace tv::literals;

namespace {

// Each staged name is this prefix, the process id and the file's index, so the constructor can
// tell leftovers from real mail.
constexpr const char* kStagePrefix = ".incoming-";
constexpr std::size_t kFlushBytes = 1 << 16;

// Syncs a folder's entries, or with `whole_file_system` every file of its file system.
bool sync_folder(const std::filesystem::path& folder, bool whole_file_system) {
    // The descriptor only serves fsync or syncfs; O_DIRECTORY makes the open fail if the path is
    // not a folder.
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = whole_file_system ? ::syncfs(fd) == 0 : ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// The folder is created before it is resolved and scanned. Any entry whose name starts with the
// stage prefix is removed, whatever process id it carries.
StagedMailbox::StagedMailbox(std::string_view folder) {
    files::make_folder(folder);
    folder_ = files::resolve(folder);
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().rfind(kStagePrefix, 0) == 0) std::filesystem::remove(it->path(), ec);
    }
}

// Files of an uncommitted batch are removed, so no half-written mail stays under a staged name.
StagedMailbox::~StagedMailbox() {
    if (!committed_) discard();
}

// Bytes still in the buffer are dropped, not written.
void StagedMailbox::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    std::error_code ec;
    for (const auto& path : staged_) std::filesystem::remove(path, ec);
    staged_.clear();
}

// An open file is finished first, and that can throw. The index is the count of files staged so
// far: process 4321's third mail is ".incoming-4321-2".
void StagedMailbox::begin(std::string_view head) {
    if (fd_ >= 0) finish();
    auto path = folder_ / (kStagePrefix + std::to_string(::getpid()) + "-" + std::to_string(staged_.size()));
    // Created anew: a link put under the name is neither followed nor written through.
    ::unlink(path.c_str());
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) throw TransferError(Failure::kLocal, from_utf8_lossy(folder_.string()));
    // The path is recorded only once the open succeeded, so discard never removes a name it did
    // not create.
    staged_.push_back(path);
    failed_ = false;
    after_cr_ = false;
    buffer_.assign(head);
}

// A CR and a bare LF each become CR LF. The LF right after a CR adds nothing, even across calls,
// because after_cr_ is kept between them: "a\r" then "\nb\n" gives "a\r\nb\r\n". Once a write has
// failed, every later call returns false.
bool StagedMailbox::append(std::string_view bytes) {
    if (failed_ || fd_ < 0) return false;
    for (char c : bytes) {
        if (c == '\n') {
            if (!after_cr_) buffer_ += "\r\n";
            after_cr_ = false;
        } else if (c == '\r') {
            buffer_ += "\r\n";
            after_cr_ = true;
        } else {
            buffer_ += c;
            after_cr_ = false;
        }
    }
    return buffer_.size() < kFlushBytes || flush();
}

bool StagedMailbox::flush() {
    // A failed write sets failed_ for good, and the buffer is emptied either way.
    if (!files::write_fully(fd_, buffer_)) failed_ = true;
    buffer_.clear();
    return !failed_;
}

void StagedMailbox::finish() {
    if (fd_ < 0) return;
    bool ok = flush();
    // A failed close counts as a failure too. fd_ is cleared before the throw, so nothing closes
    // it twice.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok) throw TransferError(Failure::kLocal, from_utf8_lossy(folder_.string()));
}

void StagedMailbox::commit(const std::vector<std::string>& names) {
    finish();
    // Names and staged files pair up by position; a count mismatch throws before anything is
    // renamed.
    if (names.size() != staged_.size()) throw TransferError(Failure::kLocal, {});
    // One sync of the file system puts every staged file on the disk before any of them is named.
    if (!staged_.empty() && !sync_folder(folder_, true)) throw TransferError(Failure::kLocal, from_utf8_lossy(folder_.string()));
    std::vector<std::filesystem::path> targets;
    for (const std::string& name : names) targets.push_back(folder_ / to_utf8(name));
    for (std::size_t i = 0; i < staged_.size(); ++i) {
        // Never over what stands at a new name (a link of the user's that leads nowhere, say).
        if (int e = files::rename_without_replacing(staged_[i], targets[i]); e != 0) {
            // Undo runs in order over the files already named, and its results are ignored.
            for (std::size_t j = 0; j < i; ++j) (void)::rename(targets[j].c_str(), staged_[j].c_str());
            std::fprintf(stderr, "talvenor-mail: rename %s: %s\n", targets[i].c_str(), std::strerror(e));
            throw TransferError(Failure::kLocal, names[i]);
        }
    }
    // From here the destructor leaves the files alone. The folder's fsync makes the new names
    // last, and its result is not checked.
    committed_ = true;
    staged_.clear();
    sync_folder(folder_, false);
}

}  // namespace tv::mail
