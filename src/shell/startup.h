// The program's start-up sequence and its run.
#pragma once

#include <optional>

#include "common/errors.h"

namespace tv::shell {

// Everything from the first step to the entry of the event loop.
void START_UP_SEQUENCE();

// Why the disk refused or failed this start a write it needs, if it did: the program's folder tree
// (the folders it made stay, the others are made at the next start with room), or the records of a
// store that had none (it stays without them, and the next start with room writes them). The start
// goes on, and its main window tells it.
const std::optional<RuntimeError>& start_refusal();

// The whole run: the start-up sequence, then the event loop, under the global error trap.
// Returns when the program has ended.
void run_program();

}  // namespace tv::shell
