#include <cstdio>
#include <exception>

#include "common/errors.h"
#include "common/exchange_files.h"
#include "mail/commands.h"

namespace tv::mail {

int failed_run_status(const char* command, const std::exception& e) {
    std::fprintf(stderr, "talvenor-mail %s: %s\n", command, e.what());
    auto* runtime = dynamic_cast<const RuntimeError*>(&e);
    int number = runtime ? runtime->system_error() : 0;
    // An exit status holds eight bits: a number past them cannot be told.
    if (number <= 0 || number > 255 - exchange::command::kNotWrittenStatus) return 1;
    return exchange::command::kNotWrittenStatus + number;
}

}  // namespace tv::mail
