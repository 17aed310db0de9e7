// Sending: SOUSIN sends the request its caller wrote to SYSTEM_F\DEL_SOUSIN.txt.
#pragma once

#include <optional>

#include "common/errors.h"

namespace tv::transfer {

// What became of the mail. Whether it went is what the mail component says (common/
// component_report.h), which needs no disk; its result file tells where the component said nothing.
enum class SendOutcome {
    Sent,           // it went
    KeptUnsent,     // it did not go, and waits in the unsent store (with its attachments)
    NoRequest,      // there was no request: nothing went, nothing was kept
    NotKept,        // it did not go, and the unsent store could not take it: only the request holds it
    NotHandedOver,  // a silent send that could not begin (its request files were refused): nothing
                    // went, and the request holds it
    Unknown,        // a silent send whose component told nothing and wrote no result: it may have
                    // gone; the request holds it
};

struct SendResult {
    SendOutcome outcome = SendOutcome::NoRequest;
    // The failure that kept the mail from being handed over, or from the unsent store.
    std::optional<RuntimeError> failure;
};

// Whether the mail neither went nor was kept, though there was one.
inline bool not_kept(SendOutcome outcome) { return outcome == SendOutcome::NotKept; }

// Sends one mail (MANUAL_TRANSFER says whether the user started it). A mail that did not go stays
// in the unsent store; when the store cannot take it, not_kept() of the outcome tells the caller,
// which still holds the mail. A silent send leaves a mail it could not begin to send, or whose fate
// it does not know, where its caller wrote it: that caller decides.
SendResult SOUSIN();

// Refreshes LIST32 and draws BUTTON72 bold while unsent mail waits.
void refresh_unsent_button();

}  // namespace tv::transfer
