// The report a run of talvenor-mail gives the program beside its files (exchange_files.h): lines on
// its standard output, a pipe the program reads once the run has ended. Shared by the component and
// its transfer module, each with its own copy.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>
#include <string_view>

#include "common/component_report.h"
#include "common/errors.h"
#include "common/exchange_files.h"

namespace tv::mail {

// One line. A program that is gone (killed while the run went on) reads nothing: the run goes on
// and does what it does without it (its SIGPIPE is ignored).
inline void report_line(std::string_view line) {
    std::string out(line);
    out += '\n';
    for (std::size_t at = 0; at < out.size();) {
        ssize_t n = ::write(STDOUT_FILENO, out.data() + at, out.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += static_cast<std::size_t>(n);
    }
}

// Says what the run's own file did at a place (write_place.h).
inline void report_place(const files::PlaceNote& note) { report_line(exchange::place_line(note)); }

// Says so where `e` is a file of the run's own that the disk refused or failed.
inline void report_if_not_written(const std::exception& e) {
    auto* runtime = dynamic_cast<const RuntimeError*>(&e);
    if (runtime && runtime->file_system_fault()) report_line(exchange::not_written_line(runtime->system_error()));
}

}  // namespace tv::mail
