// The program's start-up sequence and its run.
#pragma once

#include <optional>

#include "common/errors.h"

namespace tv::shell {

// Everything from the first step to the entry of the event loop.
void START_UP_SEQUENCE();

// Why the disk refused the program's folder tree at this start, if it did: the folders it made stay,
// the others are made at the next start with room.
const std::optional<RuntimeError>& folder_tree_refusal();

// The whole run: the start-up sequence, then the event loop, under the global error trap.
// Returns when the program has ended.
void run_program();

}  // namespace tv::shell
