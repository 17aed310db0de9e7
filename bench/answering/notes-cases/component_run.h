// For the preloads of the benches: whether this process is the mail component run for `subcommand`
// ("talvenor-mail send", "talvenor-mail receive"), read from its command line.
#pragma once
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

static int component_run_for(const char* subcommand) {
    char buffer[4096];
    int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    ssize_t n = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (n <= 0) return 0;
    buffer[n] = 0;
    const char* first = buffer + strlen(buffer) + 1;
    return strstr(buffer, "talvenor-mail") && first < buffer + n && strcmp(first, subcommand) == 0;
}
