// Preloaded into the program (and so into the mail component it starts): before each receive of the
// component (an answering check's first transfer) the driver is asked to make the day's next check,
// and the receive waits until it has: a line "check" into the FIFO BEFORE_CHECK_ASK, then one byte
// from the FIFO BEFORE_CHECK_DONE. Any other process, or without those two, it does nothing.
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

__attribute__((constructor)) static void before_check(void) {
    char buffer[4096];
    int fd = open("/proc/self/cmdline", O_RDONLY);
    if (fd < 0) return;
    ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) return;
    buffer[n] = 0;
    const char* first = buffer + strlen(buffer) + 1;
    if (!strstr(buffer, "talvenor-mail") || first >= buffer + n || strcmp(first, "receive") != 0) return;
    const char* ask = getenv("BEFORE_CHECK_ASK");
    const char* done = getenv("BEFORE_CHECK_DONE");
    if (!ask || !done) return;
    fd = open(ask, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return;
    ssize_t written = write(fd, "check\n", 6);
    close(fd);
    if (written != 6) return;
    fd = open(done, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char byte;
    while (read(fd, &byte, 1) < 0) {
    }
    close(fd);
}
