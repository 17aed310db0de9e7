// Sending: SOUSIN sends the request its caller wrote to SYSTEM_F\DEL_SOUSIN.txt.
#pragma once

#include "transfer/send_outcome.h"

namespace tv::transfer {

// Sends one mail (MANUAL_TRANSFER says whether the user started it). A mail that did not go stays
// in the unsent store; when the store cannot take it, not_kept() of the outcome tells the caller,
// which still holds the mail. A silent send leaves a mail it could not begin to send, or whose fate
// it does not know, where its caller wrote it: that caller decides.
SendResult SOUSIN();

// Refreshes LIST32 and draws BUTTON72 bold while unsent mail waits (not for copies of mails that went).
void refresh_unsent_button();

}  // namespace tv::transfer
