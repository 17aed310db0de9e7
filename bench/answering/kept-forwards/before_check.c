// Preloaded into the program (and so into the mail component it starts): before each receive of the
// component (an answering check's first transfer) the driver is asked to make the day's next check,
// and the receive waits until it has: a line "check" into the FIFO BEFORE_CHECK_ASK, then one byte
// from the FIFO BEFORE_CHECK_DONE. Any other process, or without those two, it does nothing.
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "../notes-cases/component_run.h"

__attribute__((constructor)) static void before_check(void) {
    if (!component_run_for("receive")) return;
    const char* ask = getenv("BEFORE_CHECK_ASK");
    const char* done = getenv("BEFORE_CHECK_DONE");
    if (!ask || !done) return;
    int fd = open(ask, O_WRONLY | O_CLOEXEC);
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
