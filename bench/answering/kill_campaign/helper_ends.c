// helper_ends.so: preloaded into the program of a `--helper-ends` round, active only in its resident parse
// helper (`talvenor-mail parse --resident`). Once that helper has opened the mail of JUSINBOX whose head holds
// HE_MESSAGE_ID, its parse of that mail ends the helper (SIGKILL, as a kill from outside) at HE_POINT:
//   mail        at the open of the mail
//   attachment  right after the creation of the mail's first file in TENPFIL (nothing written into it)
//   result      right before the result is renamed onto SYSTEM_F/YOMITORI.txt
//   answered    right after that rename, before the helper answers the program
// as long as the file HE_COUNTER counts fewer ends than HE_ENDS. A parse of another mail, or a helper that
// does not open the mail (the one that writes a stopped parse's unreadable result), ends nothing.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int resident = -1;  // whether this process is the resident parse helper, once known
static int armed = 0;      // this parse is of the mail

static int real_openat(int dir, const char *path, int flags, mode_t mode) {
    static int (*next)(int, const char *, int, ...);
    if (!next) next = (int (*)(int, const char *, int, ...))dlsym(RTLD_NEXT, "openat");
    return next(dir, path, flags, mode);
}

static int is_resident(void) {
    if (resident >= 0) return resident;
    resident = 0;
    int fd = real_openat(AT_FDCWD, "/proc/self/cmdline", O_RDONLY | O_CLOEXEC, 0);
    if (fd < 0) return resident;
    char buf[512];
    ssize_t n = read(fd, buf, sizeof buf - 1);
    close(fd);
    if (n <= 0) return resident;
    buf[n] = 0;
    // argv[0] NUL "parse" NUL "--resident"
    size_t first = strlen(buf);
    if ((ssize_t)first + 1 < n && strcmp(buf + first + 1, "parse") == 0) {
        size_t second = first + 1 + strlen("parse") + 1;
        resident = (ssize_t)second < n && strcmp(buf + second, "--resident") == 0;
    }
    return resident;
}

static int setting(const char *name, const char *value) {
    const char *set = getenv(name);
    return set && strcmp(set, value) == 0;
}

// Ends the helper here while the counter says fewer ends than asked.
static void end_here(const char *point) {
    if (!armed || !setting("HE_POINT", point)) return;
    const char *counter = getenv("HE_COUNTER");
    const char *ends = getenv("HE_ENDS");
    if (!counter || !ends) return;
    long done = 0;
    FILE *in = fopen(counter, "r");
    if (in) {
        if (fscanf(in, "%ld", &done) != 1) done = 0;
        fclose(in);
    }
    if (done >= atol(ends)) return;
    FILE *out = fopen(counter, "w");
    if (!out) return;
    fprintf(out, "%ld\n", done + 1);
    fclose(out);
    raise(SIGKILL);
}

static void look(const char *path, int flags) {
    if (!path || !is_resident()) return;
    if (strstr(path, "CHECK.txt")) {
        armed = 0;  // the next parse
        return;
    }
    if (!strstr(path, "JUSINBOX/") || (flags & O_ACCMODE) != O_RDONLY) return;
    const char *id = getenv("HE_MESSAGE_ID");
    int fd = real_openat(AT_FDCWD, path, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (!id || fd < 0) {
        if (fd >= 0) close(fd);
        return;
    }
    char buf[8193];
    ssize_t n = pread(fd, buf, 8192, 0);
    close(fd);
    if (n <= 0) return;
    buf[n] = 0;
    if (!strstr(buf, id)) return;
    armed = 1;
    end_here("mail");
}

static mode_t mode_of(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t)va_arg(args, int) : 0;
}
// An attachment's file ends the helper once it is there, empty.
#define OPEN_CALL(dir)                                                                      \
    va_list args;                                                                           \
    va_start(args, flags);                                                                  \
    mode_t mode = mode_of(flags, args);                                                     \
    va_end(args);                                                                           \
    look(path, flags);                                                                      \
    int fd = real_openat(dir, path, flags, mode);                                           \
    if (fd >= 0 && (flags & O_CREAT) && strstr(path, "TENPFIL/") && is_resident())         \
        end_here("attachment");                                                             \
    return fd;
int open(const char *path, int flags, ...) { OPEN_CALL(AT_FDCWD) }
int open64(const char *path, int flags, ...) { OPEN_CALL(AT_FDCWD) }
int openat(int dir, const char *path, int flags, ...) { OPEN_CALL(dir) }
int openat64(int dir, const char *path, int flags, ...) { OPEN_CALL(dir) }

static int onto_result(const char *to) { return is_resident() && to && strstr(to, "YOMITORI.txt") != NULL; }

int rename(const char *from, const char *to) {
    static int (*next)(const char *, const char *);
    if (!next) next = (int (*)(const char *, const char *))dlsym(RTLD_NEXT, "rename");
    if (onto_result(to)) end_here("result");
    int done = next(from, to);
    if (onto_result(to) && done == 0) end_here("answered");
    return done;
}
int renameat(int a, const char *from, int b, const char *to) {
    static int (*next)(int, const char *, int, const char *);
    if (!next) next = (int (*)(int, const char *, int, const char *))dlsym(RTLD_NEXT, "renameat");
    if (onto_result(to)) end_here("result");
    int done = next(a, from, b, to);
    if (onto_result(to) && done == 0) end_here("answered");
    return done;
}
int renameat2(int a, const char *from, int b, const char *to, unsigned flags) {
    static int (*next)(int, const char *, int, const char *, unsigned);
    if (!next) next = (int (*)(int, const char *, int, const char *, unsigned))dlsym(RTLD_NEXT, "renameat2");
    if (onto_result(to)) end_here("result");
    int done = next(a, from, b, to, flags);
    if (onto_result(to) && done == 0) end_here("answered");
    return done;
}
