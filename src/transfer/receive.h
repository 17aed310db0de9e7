// Receiving: the receive button and JUSIN.
#pragma once

#include <optional>

#include "common/errors.h"

namespace tv::transfer {

// The receive button: a manual receive with the progress window.
void BUTTON3_ON();

// How a silent receive ended, for its caller to tell (a manual one tells it itself).
struct ReceiveEnd {
    // The failure that stopped it, the disk's refusal of the result of a run that did not say it went
    // among them: mail may wait on the server.
    std::optional<RuntimeError> stopped;
    // The disk's refusal of the result of a run that said it went: it took what the server had.
    std::optional<RuntimeError> result_refused;
};

// One receive, manual or silent (MANUAL_TRANSFER). Returns in every case, with the main window
// enabled and MANUAL_TRANSFER 0.
ReceiveEnd JUSIN();

}  // namespace tv::transfer
