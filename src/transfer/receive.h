// Receiving: the receive button and JUSIN.
#pragma once

#include <optional>

#include "common/errors.h"

namespace tv::transfer {

// The receive button: a manual receive with the progress window.
void BUTTON3_ON();

// One receive, manual or silent (MANUAL_TRANSFER). Returns in every case, with the main window
// enabled and MANUAL_TRANSFER 0; a silent one gives the failure that stopped it, for its caller to
// tell (a manual one tells it itself).
std::optional<RuntimeError> JUSIN();

}  // namespace tv::transfer
