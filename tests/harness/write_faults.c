// A disk that refuses writes under one folder as a full disk, a quota, a failing disk or a read-only
// one refuses them, for a process run with this library preloaded (and every process it starts: the
// mail component too). Unlike a small disk of its own, nothing a program deletes makes room again.
//
//   LD_PRELOAD=libtalvenor_write_faults.so EIO_ROOT=/program/folder EIO_ERRNO=ENOSPC EIO_P=1
//     EIO_ARM=/tmp/armed program            (the fault holds while the file EIO_ARM exists)
//
// EIO_ERRNO: ENOSPC, EDQUOT, EIO or EROFS (EIO where unset or unknown). EIO_P: the share of calls
// that fail (1: all; 0.05: a disk that fails now and then), drawn from EIO_SEED (the same draws in
// every run where it is given). EIO_LOG: a file that lists every call made to fail. Calls that fail
// on a file under EIO_ROOT: write, pwrite, writev, fsync, fdatasync, posix_fallocate, ftruncate,
// copy_file_range, sendfile, rename*, and the making of a file or folder that is not there yet
// (open with O_CREAT, creat, mkdir, fopen for writing). A read-only disk refuses the rest of the
// changes too: an existing file opened for writing, a deleted file or folder, a link.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static const char* root;
static size_t root_length;
static double share;
static unsigned long long state;
static int error_number = EIO;
static int ready;

static void set_up(void) {
    if (ready) return;
    ready = 1;
    root = getenv("EIO_ROOT");
    root_length = root ? strlen(root) : 0;
    const char* p = getenv("EIO_P");
    share = p ? atof(p) : 0;
    const char* e = getenv("EIO_ERRNO");
    if (e && !strcmp(e, "ENOSPC")) error_number = ENOSPC;
    if (e && !strcmp(e, "EDQUOT")) error_number = EDQUOT;
    if (e && !strcmp(e, "EROFS")) error_number = EROFS;
    // A seed given draws the same in every run; without one each process draws its own.
    const char* seed = getenv("EIO_SEED");
    state = seed ? strtoull(seed, NULL, 10) * 6364136223846793005ULL : 6364136223846793005ULL + (unsigned long long)getpid();
}

static int armed(void) {
    const char* arm = getenv("EIO_ARM");
    return !arm || syscall(SYS_faccessat, AT_FDCWD, arm, F_OK) == 0;
}

static int drawn(void) {
    if (share >= 1) return 1;
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (double)((state >> 33) % 1000000) < share * 1000000;
}

static void log_failure(const char* call, const char* path) {
    const char* log = getenv("EIO_LOG");
    if (!log) return;
    int fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    char line[1200];
    int n = snprintf(line, sizeof line, "%d %s %s %s\n", (int)getpid(), call, strerror(error_number), path);
    if (n > 0) syscall(SYS_write, fd, line, (size_t)n);
    syscall(SYS_close, fd);
}

static int below_root(const char* path) {
    return root_length > 0 && strncmp(path, root, root_length) == 0 &&
           (path[root_length] == '/' || path[root_length] == '\0');
}

// The absolute path of `path` taken from the folder `dirfd`; 0 where it cannot be told.
static int absolute(int dirfd, const char* path, char* out, size_t size) {
    if (!path) return 0;
    if (path[0] == '/') return snprintf(out, size, "%s", path) < (int)size;
    char folder[900];
    if (dirfd == AT_FDCWD) {
        if (!getcwd(folder, sizeof folder)) return 0;
    } else {
        char link[64];
        snprintf(link, sizeof link, "/proc/self/fd/%d", dirfd);
        ssize_t n = readlink(link, folder, sizeof folder - 1);
        if (n <= 0) return 0;
        folder[n] = '\0';
    }
    return snprintf(out, size, "%s/%s", folder, path) < (int)size;
}

static int exists(const char* path) { return syscall(SYS_faccessat, AT_FDCWD, path, F_OK) == 0; }

// Whether the call on `path` (from `dirfd`) fails; errno is set where it does.
static int fails_at(int dirfd, const char* path, int only_new, const char* call) {
    set_up();
    if (share <= 0 || !root) return 0;
    char full[1024];
    if (!absolute(dirfd, path, full, sizeof full) || !below_root(full)) return 0;
    if (only_new && error_number != EROFS && exists(full)) return 0;
    if (!armed() || !drawn()) return 0;
    log_failure(call, full);
    errno = error_number;
    return 1;
}

static int fails_on(int fd, const char* call) {
    set_up();
    if (share <= 0 || !root) return 0;
    char link[64], full[1024];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, full, sizeof full - 1);
    if (n <= 0) return 0;
    full[n] = '\0';
    if (!below_root(full) || !armed() || !drawn()) return 0;
    log_failure(call, full);
    errno = error_number;
    return 1;
}

#define NEXT(name) static __typeof__(name)* next; if (!next) next = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

ssize_t write(int fd, const void* bytes, size_t n) {
    NEXT(write);
    return fails_on(fd, "write") ? -1 : next(fd, bytes, n);
}
ssize_t pwrite(int fd, const void* bytes, size_t n, off_t at) {
    NEXT(pwrite);
    return fails_on(fd, "pwrite") ? -1 : next(fd, bytes, n, at);
}
ssize_t pwrite64(int fd, const void* bytes, size_t n, off64_t at) {
    NEXT(pwrite64);
    return fails_on(fd, "pwrite64") ? -1 : next(fd, bytes, n, at);
}
ssize_t writev(int fd, const struct iovec* parts, int count) {
    NEXT(writev);
    return fails_on(fd, "writev") ? -1 : next(fd, parts, count);
}
int fsync(int fd) {
    NEXT(fsync);
    return fails_on(fd, "fsync") ? -1 : next(fd);
}
int fdatasync(int fd) {
    NEXT(fdatasync);
    return fails_on(fd, "fdatasync") ? -1 : next(fd);
}
int ftruncate(int fd, off_t size) {
    NEXT(ftruncate);
    return fails_on(fd, "ftruncate") ? -1 : next(fd, size);
}
int ftruncate64(int fd, off64_t size) {
    NEXT(ftruncate64);
    return fails_on(fd, "ftruncate64") ? -1 : next(fd, size);
}
// posix_fallocate answers with the error number rather than errno.
int posix_fallocate(int fd, off_t at, off_t size) {
    NEXT(posix_fallocate);
    return fails_on(fd, "posix_fallocate") ? errno : next(fd, at, size);
}
int posix_fallocate64(int fd, off64_t at, off64_t size) {
    NEXT(posix_fallocate64);
    return fails_on(fd, "posix_fallocate64") ? errno : next(fd, at, size);
}
ssize_t copy_file_range(int in, off64_t* in_at, int fd, off64_t* at, size_t n, unsigned flags) {
    NEXT(copy_file_range);
    return fails_on(fd, "copy_file_range") ? -1 : next(in, in_at, fd, at, n, flags);
}
ssize_t sendfile(int fd, int in, off_t* at, size_t n) {
    NEXT(sendfile);
    return fails_on(fd, "sendfile") ? -1 : next(fd, in, at, n);
}
ssize_t sendfile64(int fd, int in, off64_t* at, size_t n) {
    NEXT(sendfile64);
    return fails_on(fd, "sendfile64") ? -1 : next(fd, in, at, n);
}

int rename(const char* from, const char* to) {
    NEXT(rename);
    return fails_at(AT_FDCWD, to, 0, "rename") ? -1 : next(from, to);
}
int renameat(int from_dir, const char* from, int to_dir, const char* to) {
    NEXT(renameat);
    return fails_at(to_dir, to, 0, "renameat") ? -1 : next(from_dir, from, to_dir, to);
}
int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
    NEXT(renameat2);
    return fails_at(to_dir, to, 0, "renameat2") ? -1 : next(from_dir, from, to_dir, to, flags);
}

// A file opened to be written: a full or failing disk refuses to make one that is not there yet; a
// read-only disk refuses every open for writing.
static int open_fails(int dirfd, const char* path, int flags, const char* call) {
    int writes = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC));
    if (!writes) return 0;
    set_up();
    if (error_number != EROFS && !(flags & O_CREAT)) return 0;
    return fails_at(dirfd, path, 1, call);
}

static mode_t mode_of(int flags, va_list rest) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(rest, int) : 0;
}

// The opens of a path from the current folder and from a folder's descriptor, each under two names.
#define OPEN_FROM_CURRENT_FOLDER(name)                                          \
    int name(const char* path, int flags, ...) {                                \
        NEXT(name);                                                             \
        va_list rest;                                                           \
        va_start(rest, flags);                                                  \
        mode_t mode = mode_of(flags, rest);                                     \
        va_end(rest);                                                           \
        return open_fails(AT_FDCWD, path, flags, #name) ? -1 : next(path, flags, mode); \
    }
#define OPEN_FROM_FOLDER(name)                                                  \
    int name(int dirfd, const char* path, int flags, ...) {                     \
        NEXT(name);                                                             \
        va_list rest;                                                           \
        va_start(rest, flags);                                                  \
        mode_t mode = mode_of(flags, rest);                                     \
        va_end(rest);                                                           \
        return open_fails(dirfd, path, flags, #name) ? -1 : next(dirfd, path, flags, mode); \
    }
OPEN_FROM_CURRENT_FOLDER(open)
OPEN_FROM_CURRENT_FOLDER(open64)
OPEN_FROM_FOLDER(openat)
OPEN_FROM_FOLDER(openat64)

int creat(const char* path, mode_t mode) {
    NEXT(creat);
    return fails_at(AT_FDCWD, path, 1, "creat") ? -1 : next(path, mode);
}
int mkdir(const char* path, mode_t mode) {
    NEXT(mkdir);
    return fails_at(AT_FDCWD, path, 1, "mkdir") ? -1 : next(path, mode);
}
int mkdirat(int dirfd, const char* path, mode_t mode) {
    NEXT(mkdirat);
    return fails_at(dirfd, path, 1, "mkdirat") ? -1 : next(dirfd, path, mode);
}

static int fopen_fails(const char* path, const char* mode, const char* call) {
    if (!mode || !(strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+'))) return 0;
    return fails_at(AT_FDCWD, path, 1, call);
}
FILE* fopen(const char* path, const char* mode) {
    NEXT(fopen);
    return fopen_fails(path, mode, "fopen") ? NULL : next(path, mode);
}
FILE* fopen64(const char* path, const char* mode) {
    NEXT(fopen64);
    return fopen_fails(path, mode, "fopen64") ? NULL : next(path, mode);
}

// Only a read-only disk refuses to take a file away or to give it a second name.
static int read_only_refuses(int dirfd, const char* path, const char* call) {
    set_up();
    return error_number == EROFS && fails_at(dirfd, path, 0, call);
}
int unlink(const char* path) {
    NEXT(unlink);
    return read_only_refuses(AT_FDCWD, path, "unlink") ? -1 : next(path);
}
int unlinkat(int dirfd, const char* path, int flags) {
    NEXT(unlinkat);
    return read_only_refuses(dirfd, path, "unlinkat") ? -1 : next(dirfd, path, flags);
}
int remove(const char* path) {
    NEXT(remove);
    return read_only_refuses(AT_FDCWD, path, "remove") ? -1 : next(path);
}
int rmdir(const char* path) {
    NEXT(rmdir);
    return read_only_refuses(AT_FDCWD, path, "rmdir") ? -1 : next(path);
}
int link(const char* from, const char* to) {
    NEXT(link);
    return fails_at(AT_FDCWD, to, 1, "link") ? -1 : next(from, to);
}
