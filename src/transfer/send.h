// Sending: SOUSIN sends the request its caller wrote to SYSTEM_F\DEL_SOUSIN.txt.
#pragma once

namespace tv::transfer {

// What became of the mail: sent; kept in the unsent store (with its attachments); neither, because
// there was no request to keep when it did not go; or neither, because the unsent store could not
// take it, for want of room on the disk (DiskFull) or another file error (NotKept): then only the
// request file still holds it.
enum class SendOutcome { Sent, KeptUnsent, NoRequest, NotKept, DiskFull };

// Whether the mail neither went nor was kept, though there was one.
inline bool not_kept(SendOutcome outcome) {
    return outcome == SendOutcome::NotKept || outcome == SendOutcome::DiskFull;
}

// Sends one mail (MANUAL_TRANSFER says whether the user started it). A mail that is not sent
// stays in the unsent store; when the store cannot take it, not_kept() of the outcome tells the
// caller, which still holds the mail.
SendOutcome SOUSIN();
// The errno value of the write that kept the last send's mail out of the unsent store (ENOSPC for a
// full disk), 0 where there was none or it gave none.
int unsent_refusal();

// Refreshes LIST32 and draws BUTTON72 bold while unsent mail waits.
void refresh_unsent_button();

}  // namespace tv::transfer
