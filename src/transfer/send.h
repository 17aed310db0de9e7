// Sending: SOUSIN sends the request its caller wrote to SYSTEM_F\DEL_SOUSIN.txt.
#pragma once

#include <string>

#include "transfer/send_outcome.h"

namespace tv::transfer {

// Sends one mail (MANUAL_TRANSFER says whether the user started it). A mail that did not go stays
// in the unsent store; when the store cannot take it, not_kept() of the outcome tells the caller,
// which still holds the mail. One that may have gone is kept there as such (may_have_gone of the
// result). A silent send leaves a mail it could not begin to send, or of which its component told
// nothing, where its caller wrote it: that caller decides.
SendResult SOUSIN();

// The next SOUSIN sends again the kept copy `name` of the unsent store (a reopened unsent mail, a kept
// forward): its intent marks that copy as going too, so that a kill before its caller lets the copy go
// leaves it asking. Where nothing went, the send takes the mark back; where the mail went or may have
// gone, the caller does, once it let the copy go or wrote down what it is (unsent_store.h).
void resend_kept_copy(const std::string& name);

// The silent sends since the last call whose mails went and whose copies the sent box could not take:
// how many, and the errno value of the first (0 where none was known).
struct CopiesNotKept {
    std::size_t mails = 0;
    int system_error = 0;
};
CopiesNotKept take_copies_not_kept();

// Refreshes LIST32 and draws BUTTON72 bold while unsent mail waits (not for copies of mails that went).
void refresh_unsent_button();

}  // namespace tv::transfer
