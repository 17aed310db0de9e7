// Preloaded into the program (not into the mail component it starts, nor its parse helper): counts the
// program's file changes (a file opened to be written or made, a rename, a delete, a folder made or
// removed, a link made) and kills the program (SIGKILL) right before the KILL_AT-th, as a shutdown or
// a power cut stops it there. With CHANGE_LOG set, each change is appended there as "N call path".
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

// Set only by arm, and only in processes whose executable path lacks "talvenor-mail". Changes made
// before arm runs are not counted.
static int active = 0;
// A value of 0, from an unset or non-numeric KILL_AT, means count and log but never kill.
static long kill_at = 0;
// Counts from 1 and is raised before the real call is made, so a call that then fails still
// counts.
static long changes = 0;
static const char* log_path = 0;

// The cmdline arguments are NUL-separated, so strstr sees only the first argument, the executable
// path.
__attribute__((constructor)) static void arm(void) {
    char buffer[4096];
    int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) return;
    buffer[n] = 0;
    if (strstr(buffer, "talvenor-mail")) return;
    const char* at = getenv("KILL_AT");
    kill_at = at ? atol(at) : 0;
    log_path = getenv("CHANGE_LOG");
    active = 1;
}

// The count and the kill happen before the wrapper forwards the call, so the KILL_AT-th change
// never takes effect. With KILL_AT=3, two writing opens go through and the third kills the process
// first.
static void change(const char* call, int dirfd, const char* path) {
    if (!active) return;
    ++changes;
    if (log_path) {
        static int (*real_open)(const char*, int, ...);
        // Opens the log through the real open rather than the wrapper, which would count the log
        // write as a change and call change again without end.
        if (!real_open) real_open = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
        int fd = real_open(log_path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            char line[4600];
            // The line reads "N call path". A path taken relative to a directory descriptor other
            // than AT_FDCWD gets an "@" prefix, but the descriptor number is not written. A null
            // path is written as empty.
            int k = snprintf(line, sizeof line, "%ld %s %s%s\n", changes, call, dirfd == AT_FDCWD ? "" : "@", path ? path : "");
            if (k > 0) (void)!write(fd, line, (size_t)k);
            close(fd);
        }
    }
    // The log line is written before the kill, so the last line names the change that was stopped.
    if (kill_at > 0 && changes == kill_at) kill(getpid(), SIGKILL);
}

// Any of these flags makes an open count, so purely read-only opens are never counted.
static int writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

// Each wrapper looks up the next definition of its symbol once and keeps it in its own
// function-static pointer.
#define NEXT(type, name, args) \
    static type(*next) args;   \
    if (!next) next = (type(*) args)dlsym(RTLD_NEXT, name)

// Reads the mode from the variable arguments only when O_CREAT or O_TMPFILE is set, since open
// passes a mode only then; otherwise 0 is forwarded.
#define OPEN_LIKE(fn)                                                         \
    int fn(const char* path, int flags, ...) {                                \
        NEXT(int, #fn, (const char*, int, ...));                              \
        mode_t mode = 0;                                                      \
        if (flags & (O_CREAT | O_TMPFILE)) {                                  \
            va_list ap;                                                       \
            va_start(ap, flags);                                              \
            mode = va_arg(ap, mode_t);                                        \
            va_end(ap);                                                       \
        }                                                                     \
        if (writes(flags)) change(#fn, AT_FDCWD, path);                       \
        return next(path, flags, mode);                                       \
    }
// open64 and openat64 are wrapped as well because large-file builds call them instead.
OPEN_LIKE(open)
OPEN_LIKE(open64)

#define OPENAT_LIKE(fn)                                                       \
    int fn(int dirfd, const char* path, int flags, ...) {                     \
        NEXT(int, #fn, (int, const char*, int, ...));                         \
        mode_t mode = 0;                                                      \
        if (flags & (O_CREAT | O_TMPFILE)) {                                  \
            va_list ap;                                                       \
            va_start(ap, flags);                                              \
            mode = va_arg(ap, mode_t);                                        \
            va_end(ap);                                                       \
        }                                                                     \
        if (writes(flags)) change(#fn, dirfd, path);                          \
        return next(dirfd, path, flags, mode);                                \
    }
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

int rename(const char* from, const char* to) {
    // Only the destination is logged; the source path is not recorded.
    NEXT(int, "rename", (const char*, const char*));
    change("rename", AT_FDCWD, to);
    return next(from, to);
}
// Uses fd2 so the "@" mark follows the destination's directory.
int renameat(int fd1, const char* from, int fd2, const char* to) {
    NEXT(int, "renameat", (int, const char*, int, const char*));
    change("renameat", fd2, to);
    return next(fd1, from, fd2, to);
}
int renameat2(int fd1, const char* from, int fd2, const char* to, unsigned flags) {
    NEXT(int, "renameat2", (int, const char*, int, const char*, unsigned));
    change("renameat2", fd2, to);
    return next(fd1, from, fd2, to, flags);
}
// A delete is counted whether or not the file exists.
int unlink(const char* path) {
    NEXT(int, "unlink", (const char*));
    change("unlink", AT_FDCWD, path);
    return next(path);
}
int unlinkat(int dirfd, const char* path, int flags) {
    NEXT(int, "unlinkat", (int, const char*, int));
    change("unlinkat", dirfd, path);
    return next(dirfd, path, flags);
}
int remove(const char* path) {
    NEXT(int, "remove", (const char*));
    change("remove", AT_FDCWD, path);
    return next(path);
}
// Logs the folder being made, with the mode forwarded unchanged.
int mkdir(const char* path, mode_t mode) {
    NEXT(int, "mkdir", (const char*, mode_t));
    change("mkdir", AT_FDCWD, path);
    return next(path, mode);
}
int mkdirat(int dirfd, const char* path, mode_t mode) {
    NEXT(int, "mkdirat", (int, const char*, mode_t));
    change("mkdirat", dirfd, path);
    return next(dirfd, path, mode);
}
int rmdir(const char* path) {
    NEXT(int, "rmdir", (const char*));
    change("rmdir", AT_FDCWD, path);
    return next(path);
}
// Logs the new name, the path that the link creates.
int link(const char* from, const char* to) {
    NEXT(int, "link", (const char*, const char*));
    change("link", AT_FDCWD, to);
    return next(from, to);
}
int linkat(int fd1, const char* from, int fd2, const char* to, int flags) {
    NEXT(int, "linkat", (int, const char*, int, const char*, int));
    change("linkat", fd2, to);
    return next(fd1, from, fd2, to, flags);
}
