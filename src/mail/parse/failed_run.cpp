/*
 * Turns a command's exception into a failed RunEnd that keeps a RuntimeError's system error, and
 * turns a RunEnd into an exit status after reporting that error.
 */
#include <cstdio>
#include <exception>

#include "common/errors.h"
#include "mail/commands.h"
#include "mail/run_report.h"

namespace tv::mail {

RunEnd failed_run(const char* command, const std::exception& e) {
    std::fprintf(stderr, "talvenor-mail %s: %s\n", command, e.what());
    auto* runtime = dynamic_cast<const RuntimeError*>(&e);
    // Any other exception leaves not_written at 0, so reported writes no line for it.
    return {false, {.not_written = runtime ? runtime->system_error() : 0}};
}

int reported(RunEnd end) {
    if (end.report.not_written > 0) report_line(exchange::not_written_line(end.report.not_written));
    return end.done ? 0 : 1;
}

}  // namespace tv::mail
