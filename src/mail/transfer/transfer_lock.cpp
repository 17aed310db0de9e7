/*
 * Makes one receive or send of the program folder run at a time by holding an exclusive flock on
 * the lock file for the object's lifetime. The constructor tries without blocking every 100 ms
 * until the given number of seconds has passed. It then throws busy, or throws a local failure on
 * any other error. The destructor releases the lock by closing the descriptor.
 */
#include "mail/transfer/transfer_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "common/exchange_files.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/write_place.h"
#include "mail/transfer/transfer_error.h"

namespace tv::mail {

namespace {

using exchange::kTransferLockFile;
constexpr auto kRetry = std::chrono::milliseconds(100);

}  // namespace

TransferLock::TransferLock(long wait_seconds) {
    std::filesystem::path path = files::resolve(kTransferLockFile);
    fd_ = files::open_own_file(path, O_RDWR | O_CREAT, 0600);
    if (fd_ < 0) {
        std::fprintf(stderr, "talvenor-mail: %s: %s\n", path.c_str(), std::strerror(errno));
        throw TransferError(Failure::kLocal, kTransferLockFile);
    }
    // With a wait of 0 seconds, the first refused try already reaches the deadline, so there is
    // one attempt.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        // An interrupted call is retried at once, with neither a sleep nor a deadline check.
        if (error == EINTR) continue;
        // An error other than a held lock fails at once; a lock still held at the deadline means
        // busy.
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd_);
            fd_ = -1;
            if (error == EWOULDBLOCK) throw TransferError(Failure::kBusy, {});
            std::fprintf(stderr, "talvenor-mail: lock %s: %s\n", path.c_str(), std::strerror(error));
            throw TransferError(Failure::kLocal, kTransferLockFile);
        }
        std::this_thread::sleep_for(kRetry);
    }
}

TransferLock::~TransferLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

}  // namespace tv::mail
