// The answering mode as the kill campaign runs it: started as its user starts it, one check let run
// to its end, stopped as its user stops it.
#pragma once

#include <string>
#include <vector>

namespace tv::bench {

class LiveProgram;

// The start button of the main window, its question answered Yes; whether the mode then waits.
bool start_answering_mode(LiveProgram& program);

// Runs the program until the mode's next check has ended; false when none ended within `limit_ms`.
bool run_answering_check(LiveProgram& program, int limit_ms);

// Restores the minimised main window, which stops the mode and says so; the messages shown besides
// that one ("title: text", UTF-8), and one when the mode still waits.
std::vector<std::string> stop_answering_mode(LiveProgram& program);

// The mode's next check, brought forward to the timer's next event, run to its end; false when none
// ended within `limit_ms`.
bool run_next_answering_check(LiveProgram& program, int limit_ms);

}  // namespace tv::bench
