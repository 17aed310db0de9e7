#include <cstdio>
#include <exception>

#include "common/errors.h"
#include "mail/commands.h"
#include "mail/run_report.h"

namespace tv::mail {

RunEnd failed_run(const char* command, const std::exception& e) {
    std::fprintf(stderr, "talvenor-mail %s: %s\n", command, e.what());
    auto* runtime = dynamic_cast<const RuntimeError*>(&e);
    return {false, runtime ? runtime->system_error() : 0};
}

int reported(RunEnd end) {
    if (end.not_written > 0) report_line(not_written_line(end.not_written));
    return end.done ? 0 : 1;
}

}  // namespace tv::mail
