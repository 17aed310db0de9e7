// The subcommands of talvenor-mail. Each runs in the program folder (the current folder), reads its
// request files and always writes its result files, but where the disk refuses or fails one of its
// own: then it writes no stand-in and says so in its report (run_report.h). Its exit status is 0
// when it wrote its result, else 1.
#pragma once

#include <exception>

#include "common/component_report.h"

namespace tv::mail {

// How a run ended: whether its result is written (its exit status), and what it tells the program
// (where the disk refused or failed a file of its own, that error's number).
struct RunEnd {
    bool done = true;
    exchange::ComponentReport report;
};

// How a run stopped by `e` ended; says what happened on the error output.
RunEnd failed_run(const char* command, const std::exception& e);
// Tells the program how the run ended (its report) and gives the exit status.
int reported(RunEnd end);

RunEnd run_check();          // the script-host check
RunEnd run_parse();          // one received mail to SYSTEM_F\YOMITORI.txt
RunEnd run_parse_stopped();  // the unreadable result for a parse the program stopped
int run_parse_resident();    // run_parse or run_parse_stopped for each request line on standard input
int run_receive();           // POP3 into JUSINBOX
int run_send();              // SYSTEM_F\DEL_SOUSIN.txt over SMTP

}  // namespace tv::mail
