// A disk that refuses writes under one folder as a full disk, a quota, a failing disk or a read-only
// one refuses them, for a process run with this library preloaded (and every process it starts: the
// mail component too). Unlike a small disk of its own, nothing a program deletes makes room again.
//
//   LD_PRELOAD=libtalvenor_write_faults.so EIO_ROOT=/program/folder EIO_ERRNO=ENOSPC EIO_P=1
//     EIO_ARM=/tmp/armed program            (the fault holds while the file EIO_ARM exists)
//
// EIO_ERRNO: ENOSPC, EDQUOT, EIO, EROFS or EACCES (a folder whose permissions refuse the user; EIO
// where unset or unknown). EIO_P: the share of calls
// that fail (1: all; 0.05: a disk that fails now and then), drawn from EIO_SEED (the same draws in
// every run where it is given). EIO_LOG: a file that lists every call made to fail. Calls that fail
// on a file under EIO_ROOT: write, pwrite, writev, fsync, fdatasync, posix_fallocate, ftruncate,
// copy_file_range, sendfile, rename*, and the making of a file or folder that is not there yet
// (open with O_CREAT, creat, mkdir, fopen for writing). A read-only disk refuses the rest of the
// changes too: an existing file opened for writing, a deleted file or folder, a link. EIO_READS=1:
// the reads of regular files there fail too, with EIO (a disk whose reads fail).
//
// One write of one file instead of a share of all calls: EIO_NAME=T_OUT_DONE.txt EIO_NTH=4
// EIO_COUNTER=/tmp/count. A write of a file is an open of it for writing, or a rename or link onto
// it (a whole-file write's temporary file is its file's: its rename is the write), counted in
// EIO_COUNTER by every process that writes there. The EIO_NTH-th fails: its first write puts down
// half its bytes (as a write that fills the disk does) and every later call on it fails, or the
// rename fails. With EIO_LASTING=1 every change under EIO_ROOT fails from then on, as with EIO_P=1,
// and with EIO_READS=1 every read too.
// EIO_NAME may name a kind of file instead, each run of digits in its name as one "#" (#_#_#.eml: the
// mails a receive stores). EIO_CENSUS: a file that gets the kind of every file written there, one
// line a write. Writes are counted, and noted there, while EIO_ARM (where set) exists.
//
// The settings are read at every call, so a process may change them as it goes.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

// The settings as they stand now.
struct settings {
    const char* root;
    size_t root_length;
    double share;
    int error_number;
    const char* name;  // the one file whose write fails (EIO_NAME), or none
    long nth;
    int lasting;
};

static struct settings current(void) {
    struct settings s;
    s.root = getenv("EIO_ROOT");
    s.root_length = s.root ? strlen(s.root) : 0;
    const char* p = getenv("EIO_P");
    s.share = p ? atof(p) : 0;
    const char* e = getenv("EIO_ERRNO");
    s.error_number = EIO;
    if (e && !strcmp(e, "ENOSPC")) s.error_number = ENOSPC;
    if (e && !strcmp(e, "EDQUOT")) s.error_number = EDQUOT;
    if (e && !strcmp(e, "EROFS")) s.error_number = EROFS;
    if (e && !strcmp(e, "EACCES")) s.error_number = EACCES;
    s.name = getenv("EIO_NAME");
    const char* nth = getenv("EIO_NTH");
    s.nth = nth ? atol(nth) : 0;
    const char* lasting = getenv("EIO_LASTING");
    s.lasting = lasting && *lasting == '1';
    return s;
}

static int armed(void) {
    const char* arm = getenv("EIO_ARM");
    return !arm || syscall(SYS_faccessat, AT_FDCWD, arm, F_OK) == 0;
}

// The draws of EIO_P: a seed given draws the same in every run; without one each process its own.
static int drawn(double share) {
    static unsigned long long state;
    static int seeded;
    if (share >= 1) return 1;
    if (!seeded) {
        seeded = 1;
        const char* seed = getenv("EIO_SEED");
        state = seed ? strtoull(seed, NULL, 10) * 6364136223846793005ULL
                     : 6364136223846793005ULL + (unsigned long long)getpid();
    }
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (double)((state >> 33) % 1000000) < share * 1000000;
}

static void log_line(const char* variable, const char* text) {
    const char* log = getenv(variable);
    if (!log) return;
    int fd = (int)syscall(SYS_openat, AT_FDCWD, log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    syscall(SYS_write, fd, text, strlen(text));
    syscall(SYS_close, fd);
}

static void log_failure(const char* call, const char* path, int error_number) {
    char line[1200];
    snprintf(line, sizeof line, "%d %s %s %s\n", (int)getpid(), call, strerror(error_number), path);
    log_line("EIO_LOG", line);
}

static int below(const struct settings* s, const char* path) {
    return s->root_length > 0 && strncmp(path, s->root, s->root_length) == 0 &&
           (path[s->root_length] == '/' || path[s->root_length] == '\0');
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

static int path_of_fd(int fd, char* out, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(link, out, size - 1);
    if (n <= 0) return 0;
    out[n] = '\0';
    return 1;
}

static int exists(const char* path) { return syscall(SYS_faccessat, AT_FDCWD, path, F_OK) == 0; }

static const char* base_name(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// The file a write of `path` writes: a whole-file write's temporary file (".NAME.tmp<pid>_<n>") is
// its file's, whose write is its rename; 0 for such a temporary file.
static const char* written_file(const char* path) {
    const char* name = base_name(path);
    const char* tmp = name[0] == '.' ? strstr(name, ".tmp") : NULL;
    if (!tmp || tmp == name) return name;
    const char* p = tmp + 4;
    if (*p < '0' || *p > '9') return name;
    while (*p >= '0' && *p <= '9') ++p;
    if (*p++ != '_' || *p < '0' || *p > '9') return name;
    while (*p >= '0' && *p <= '9') ++p;
    return *p == '\0' ? NULL : name;
}

// ---- one write of one file -------------------------------------------------------------------

// The writes of the named file so far, counted by every process in EIO_COUNTER; after this one.
static long count_write(void) {
    const char* counter = getenv("EIO_COUNTER");
    if (!counter) return 0;
    int fd = (int)syscall(SYS_openat, AT_FDCWD, counter, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return 0;
    flock(fd, LOCK_EX);
    char text[32] = {0};
    syscall(SYS_pread64, fd, text, sizeof text - 1, (off_t)0);
    long n = atol(text) + 1;
    int length = snprintf(text, sizeof text, "%ld\n", n);
    syscall(SYS_ftruncate, fd, (off_t)0);
    syscall(SYS_pwrite64, fd, text, (size_t)length, (off_t)0);
    flock(fd, LOCK_UN);
    syscall(SYS_close, fd);
    return n;
}

// Whether the named file's failing write has come (every change fails from then on where lasting).
static int triggered(const struct settings* s) {
    const char* counter = getenv("EIO_COUNTER");
    if (!s->name || !counter || s->nth <= 0) return 0;
    int fd = (int)syscall(SYS_openat, AT_FDCWD, counter, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[32] = {0};
    syscall(SYS_pread64, fd, text, sizeof text - 1, (off_t)0);
    syscall(SYS_close, fd);
    return atol(text) >= s->nth;
}

// The descriptors whose write is the failing one, each with what it may still put down.
#define DOOMED 16
static int doomed_fd[DOOMED];
static int doomed_count;
static int doomed_half_left[DOOMED];

static int doomed_at(int fd) {
    for (int i = 0; i < doomed_count; ++i) {
        if (doomed_fd[i] == fd) return i;
    }
    return -1;
}

static void doom(int fd) {
    if (fd < 0 || doomed_count >= DOOMED) return;
    doomed_fd[doomed_count] = fd;
    doomed_half_left[doomed_count] = 1;
    ++doomed_count;
}

static void undoom(int fd) {
    int i = doomed_at(fd);
    if (i < 0) return;
    doomed_fd[i] = doomed_fd[--doomed_count];
    doomed_half_left[i] = doomed_half_left[doomed_count];
}

// A name with each run of digits as one "#": the files of one kind (the mails a receive stores, the
// day's reply log) under one name, whatever their stamps.
static void kind_of(const char* name, char* out, size_t size) {
    size_t k = 0;
    for (const char* p = name; *p && k + 1 < size; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (k == 0 || out[k - 1] != '#') out[k++] = '#';
        } else {
            out[k++] = *p;
        }
    }
    out[k] = '\0';
}

// A write of a file under the root is about to be made (an open for writing, a rename or link onto
// it): it is noted in the census by the file's kind and counted, where EIO_NAME names the file or its
// kind. Whether it is the failing one.
static int write_comes(const struct settings* s, const char* full) {
    const char* name = written_file(full);
    if (!name || !armed()) return 0;
    char kind[512];
    kind_of(name, kind, sizeof kind);
    if (getenv("EIO_CENSUS")) {
        char line[600];
        snprintf(line, sizeof line, "%s\n", kind);
        log_line("EIO_CENSUS", line);
    }
    if (!s->name || (strcmp(name, s->name) != 0 && strcmp(kind, s->name) != 0)) return 0;
    return count_write() == s->nth;
}

// ---- what fails -------------------------------------------------------------------------------

// Whether every change under the root fails now: a share of all calls, or all of them once the
// named file's lasting failure has come.
static int all_fail(const struct settings* s) {
    if (s->name) return s->lasting && armed() && triggered(s);
    return s->share > 0 && armed() && drawn(s->share);
}

// Whether the call on `path` (from `dirfd`) fails; errno is set where it does. `only_new`: only where
// the file is not there yet (a full disk still lets a file that is there be emptied).
static int fails_at(int dirfd, const char* path, int only_new, const char* call) {
    struct settings s = current();
    if (!s.root) return 0;
    char full[1024];
    if (!absolute(dirfd, path, full, sizeof full) || !below(&s, full)) return 0;
    if (only_new && s.error_number != EROFS && exists(full)) return 0;
    if (!all_fail(&s)) return 0;
    log_failure(call, full, s.error_number);
    errno = s.error_number;
    return 1;
}

// The same for a call on an open file: -1 where it is the failing write's first, which puts down
// half of what it is given, as a write that fills a disk does.
static int fails_on(int fd, const char* call, int data) {
    struct settings s = current();
    if (!s.root) return 0;
    char full[1024];
    if (!path_of_fd(fd, full, sizeof full) || !below(&s, full)) return 0;
    int at = doomed_at(fd);
    if (at >= 0) {
        if (data && doomed_half_left[at]) {
            doomed_half_left[at] = 0;
            return -1;
        }
    } else if (!all_fail(&s)) {
        return 0;
    }
    log_failure(call, full, s.error_number);
    errno = s.error_number;
    return 1;
}

// A rename or link onto `path`: a write of the file there, which fails where it is the failing one.
static int lands_fails(int dirfd, const char* path, int only_new, const char* call) {
    struct settings s = current();
    if (!s.root) return 0;
    char full[1024];
    if (!absolute(dirfd, path, full, sizeof full) || !below(&s, full)) return 0;
    if (write_comes(&s, full)) {
        log_failure(call, full, s.error_number);
        errno = s.error_number;
        return 1;
    }
    return fails_at(dirfd, path, only_new, call);
}

#define NEXT(name) static __typeof__(name)* next; if (!next) next = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

ssize_t write(int fd, const void* bytes, size_t n) {
    NEXT(write);
    int verdict = fails_on(fd, "write", 1);
    if (verdict > 0) return -1;
    if (verdict < 0) return next(fd, bytes, n / 2 > 0 ? n / 2 : n);
    return next(fd, bytes, n);
}
ssize_t pwrite(int fd, const void* bytes, size_t n, off_t at) {
    NEXT(pwrite);
    int verdict = fails_on(fd, "pwrite", 1);
    if (verdict > 0) return -1;
    if (verdict < 0) return next(fd, bytes, n / 2 > 0 ? n / 2 : n, at);
    return next(fd, bytes, n, at);
}
ssize_t pwrite64(int fd, const void* bytes, size_t n, off64_t at) {
    NEXT(pwrite64);
    int verdict = fails_on(fd, "pwrite64", 1);
    if (verdict > 0) return -1;
    if (verdict < 0) return next(fd, bytes, n / 2 > 0 ? n / 2 : n, at);
    return next(fd, bytes, n, at);
}
ssize_t writev(int fd, const struct iovec* parts, int count) {
    NEXT(writev);
    int verdict = fails_on(fd, "writev", 1);
    if (verdict > 0) return -1;
    if (verdict < 0 && count > 0) {
        struct iovec first = parts[0];
        first.iov_len = first.iov_len / 2 > 0 ? first.iov_len / 2 : first.iov_len;
        return next(fd, &first, 1);
    }
    return next(fd, parts, count);
}
int fsync(int fd) {
    NEXT(fsync);
    return fails_on(fd, "fsync", 0) ? -1 : next(fd);
}
int fdatasync(int fd) {
    NEXT(fdatasync);
    return fails_on(fd, "fdatasync", 0) ? -1 : next(fd);
}
// Cutting a file back needs no room: only a failing or read-only disk refuses it, and the failing
// write alone is refused, not what undoes it.
static int truncate_fails(int fd, const char* call) {
    struct settings s = current();
    if (s.error_number == ENOSPC || s.error_number == EDQUOT || doomed_at(fd) >= 0) return 0;
    return fails_on(fd, call, 0);
}
int ftruncate(int fd, off_t size) {
    NEXT(ftruncate);
    return truncate_fails(fd, "ftruncate") ? -1 : next(fd, size);
}
int ftruncate64(int fd, off64_t size) {
    NEXT(ftruncate64);
    return truncate_fails(fd, "ftruncate64") ? -1 : next(fd, size);
}
// posix_fallocate answers with the error number rather than errno.
int posix_fallocate(int fd, off_t at, off_t size) {
    NEXT(posix_fallocate);
    return fails_on(fd, "posix_fallocate", 0) ? errno : next(fd, at, size);
}
int posix_fallocate64(int fd, off64_t at, off64_t size) {
    NEXT(posix_fallocate64);
    return fails_on(fd, "posix_fallocate64", 0) ? errno : next(fd, at, size);
}
ssize_t copy_file_range(int in, off64_t* in_at, int fd, off64_t* at, size_t n, unsigned flags) {
    NEXT(copy_file_range);
    return fails_on(fd, "copy_file_range", 0) ? -1 : next(in, in_at, fd, at, n, flags);
}
ssize_t sendfile(int fd, int in, off_t* at, size_t n) {
    NEXT(sendfile);
    return fails_on(fd, "sendfile", 0) ? -1 : next(fd, in, at, n);
}
ssize_t sendfile64(int fd, int in, off64_t* at, size_t n) {
    NEXT(sendfile64);
    return fails_on(fd, "sendfile64", 0) ? -1 : next(fd, in, at, n);
}
int close(int fd) {
    NEXT(close);
    undoom(fd);
    return next(fd);
}

int rename(const char* from, const char* to) {
    NEXT(rename);
    return lands_fails(AT_FDCWD, to, 0, "rename") ? -1 : next(from, to);
}
int renameat(int from_dir, const char* from, int to_dir, const char* to) {
    NEXT(renameat);
    return lands_fails(to_dir, to, 0, "renameat") ? -1 : next(from_dir, from, to_dir, to);
}
int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
    NEXT(renameat2);
    return lands_fails(to_dir, to, 0, "renameat2") ? -1 : next(from_dir, from, to_dir, to, flags);
}

// A file opened to be written: a full or failing disk refuses to make one that is not there yet; a
// read-only disk refuses every open for writing. Where the open is the named file's failing write,
// it succeeds and its writes fail.
static int opens_for_writing(int flags) { return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)); }

static int open_fails(int dirfd, const char* path, int flags, const char* call, int* doomed) {
    *doomed = 0;
    if (!opens_for_writing(flags)) return 0;
    struct settings s = current();
    char full[1024];
    if (s.root && absolute(dirfd, path, full, sizeof full) && below(&s, full)) *doomed = write_comes(&s, full);
    if (s.error_number != EROFS && !(flags & O_CREAT)) return 0;
    return fails_at(dirfd, path, 1, call);
}

static mode_t mode_of(int flags, va_list rest) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(rest, int) : 0;
}

static int opened(int fd, int doomed) {
    if (fd >= 0 && doomed) doom(fd);
    return fd;
}

// The opens of a path from the current folder and from a folder's descriptor, each under two names.
#define OPEN_FROM_CURRENT_FOLDER(name)                                                        \
    int name(const char* path, int flags, ...) {                                              \
        NEXT(name);                                                                           \
        va_list rest;                                                                         \
        va_start(rest, flags);                                                                \
        mode_t mode = mode_of(flags, rest);                                                   \
        va_end(rest);                                                                         \
        int doomed;                                                                           \
        return open_fails(AT_FDCWD, path, flags, #name, &doomed) ? -1 : opened(next(path, flags, mode), doomed); \
    }
#define OPEN_FROM_FOLDER(name)                                                                \
    int name(int dirfd, const char* path, int flags, ...) {                                   \
        NEXT(name);                                                                           \
        va_list rest;                                                                         \
        va_start(rest, flags);                                                                \
        mode_t mode = mode_of(flags, rest);                                                   \
        va_end(rest);                                                                         \
        int doomed;                                                                           \
        return open_fails(dirfd, path, flags, #name, &doomed) ? -1 : opened(next(dirfd, path, flags, mode), doomed); \
    }
OPEN_FROM_CURRENT_FOLDER(open)
OPEN_FROM_CURRENT_FOLDER(open64)
OPEN_FROM_FOLDER(openat)
OPEN_FROM_FOLDER(openat64)

int creat(const char* path, mode_t mode) {
    NEXT(creat);
    int doomed;
    return open_fails(AT_FDCWD, path, O_CREAT | O_WRONLY | O_TRUNC, "creat", &doomed) ? -1
                                                                                        : opened(next(path, mode), doomed);
}
int mkdir(const char* path, mode_t mode) {
    NEXT(mkdir);
    return fails_at(AT_FDCWD, path, 1, "mkdir") ? -1 : next(path, mode);
}
int mkdirat(int dirfd, const char* path, mode_t mode) {
    NEXT(mkdirat);
    return fails_at(dirfd, path, 1, "mkdirat") ? -1 : next(dirfd, path, mode);
}

static int fopen_fails(const char* path, const char* mode, const char* call, int* doomed) {
    *doomed = 0;
    if (!mode || !(strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+'))) return 0;
    return open_fails(AT_FDCWD, path, O_CREAT | O_WRONLY, call, doomed);
}
static FILE* fopened(FILE* file, int doomed) {
    if (file && doomed) doom(fileno(file));
    return file;
}
FILE* fopen(const char* path, const char* mode) {
    NEXT(fopen);
    int doomed;
    return fopen_fails(path, mode, "fopen", &doomed) ? NULL : fopened(next(path, mode), doomed);
}
FILE* fopen64(const char* path, const char* mode) {
    NEXT(fopen64);
    int doomed;
    return fopen_fails(path, mode, "fopen64", &doomed) ? NULL : fopened(next(path, mode), doomed);
}

// Only a read-only disk refuses to take a file away or to give it a second name.
static int read_only_refuses(int dirfd, const char* path, const char* call) {
    struct settings s = current();
    return s.error_number == EROFS && fails_at(dirfd, path, 0, call);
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
    return lands_fails(AT_FDCWD, to, 1, "link") ? -1 : next(from, to);
}

// ---- reads ----------------------------------------------------------------------------------------

// A read of a regular file under the root, where reads fail (never a pipe or a socket).
static int read_fails(int fd, const char* call) {
    const char* reads = getenv("EIO_READS");
    if (!reads || *reads != '1') return 0;
    struct settings s = current();
    if (!s.root) return 0;
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
    char full[1024];
    if (!path_of_fd(fd, full, sizeof full) || !below(&s, full) || !armed()) return 0;
    if (s.name && !(s.lasting && triggered(&s))) return 0;
    log_failure(call, full, EIO);
    errno = EIO;
    return 1;
}
ssize_t read(int fd, void* bytes, size_t n) {
    NEXT(read);
    return read_fails(fd, "read") ? -1 : next(fd, bytes, n);
}
ssize_t pread(int fd, void* bytes, size_t n, off_t at) {
    NEXT(pread);
    return read_fails(fd, "pread") ? -1 : next(fd, bytes, n, at);
}
ssize_t pread64(int fd, void* bytes, size_t n, off64_t at) {
    NEXT(pread64);
    return read_fails(fd, "pread64") ? -1 : next(fd, bytes, n, at);
}
ssize_t readv(int fd, const struct iovec* parts, int count) {
    NEXT(readv);
    return read_fails(fd, "readv") ? -1 : next(fd, parts, count);
}
