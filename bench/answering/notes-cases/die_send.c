// Preloaded into the program (and so into the mail component it starts): the component's send of a
// request that holds DIE_TO is killed (SIGKILL) at DIE_WHEN: "start" before it does anything,
// "connect" at its first connect (nothing sent yet), "result" at its first write of the result file
// (the mail went), "report" as it tells the program "sent" (the mail went; the program hears
// nothing). Once per DIE_ONCE file, which the kill creates; without it every such send dies. With
// DIE_WITH_PROGRAM=1 the program that started the send is killed with it, as a shutdown kills both.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "component_run.h"

enum { NONE, AT_CONNECT, AT_RESULT, AT_REPORT };
static int armed = NONE;

static void die(void) {
    const char* once = getenv("DIE_ONCE");
    if (once) close(open(once, O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    const char* both = getenv("DIE_WITH_PROGRAM");
    if (both && *both == '1') kill(getppid(), SIGKILL);
    kill(getpid(), SIGKILL);
}

__attribute__((constructor)) static void arm(void) {
    char buffer[65536];
    if (!component_run_for("send")) return;
    const char* to = getenv("DIE_TO");
    const char* when = getenv("DIE_WHEN");
    const char* once = getenv("DIE_ONCE");
    if (!to || !when || (once && access(once, F_OK) == 0)) return;
    int fd = open("SYSTEM_F/DEL_SOUSIN.txt", O_RDONLY);
    if (fd < 0) return;
    ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0 || !memmem(buffer, (size_t)n, to, strlen(to))) return;
    if (!strcmp(when, "start")) die();
    armed = !strcmp(when, "connect") ? AT_CONNECT : !strcmp(when, "result") ? AT_RESULT : AT_REPORT;
}

int connect(int fd, const struct sockaddr* address, socklen_t length) {
    static int (*next)(int, const struct sockaddr*, socklen_t);
    if (!next) next = (int (*)(int, const struct sockaddr*, socklen_t))dlsym(RTLD_NEXT, "connect");
    if (armed == AT_CONNECT) die();
    return next(fd, address, length);
}

ssize_t write(int fd, const void* bytes, size_t n) {
    static ssize_t (*next)(int, const void*, size_t);
    if (!next) next = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    if (armed == AT_REPORT && fd == 1 && n >= 4 && memcmp(bytes, "sent", 4) == 0) die();
    if (armed == AT_RESULT && fd > 2) {
        char link[64], path[4096];
        snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        ssize_t k = readlink(link, path, sizeof path - 1);
        if (k > 0) {
            path[k] = 0;
            if (strstr(path, "T_OUT_DONE")) die();
        }
    }
    return next(fd, bytes, n);
}
