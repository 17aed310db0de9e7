// What an earlier version stored that this one sends nowhere, told where the user can mend it: the
// forward address as the settings store it, checked as its window checks a typed one (every forward
// is sent to it as it stands), and the kept unsent mails.
#pragma once

#include <string>

namespace tv::answering {

// What the settings window and the mode's start say of a forward address that no forward could go
// to, or that names more than one recipient (the send would forward to some of them only); empty
// where it is blank or forwards go to it. An earlier version may have stored one so.
std::string forward_address_fault(const std::string& address);

// What the mode's start says where the stored forward address is such a one: that the mode did not
// start, why, and where to mend it; empty where forward_address_fault is.
std::string forward_address_start_refusal(const std::string& address);

// What the mode's start says of the kept unsent mails whose To text the send refuses (empty where
// none): how many, and the first one's fault. An earlier version kept them, or took their address;
// they wait until the user mends them from the unsent list.
std::string unsendable_kept_mails();

// Forwards the mode kept among the unsent because the forward address was one no forward could go
// to: once the user stores a mended one, they go to it at the next check. The old address is noted in
// kMendedForwardNote (common/answering_files.h), one bare address a line, until the check has sent
// its forwards. The note is read as anything on disk is: a line that is no bare address is left out;
// a note that does not read whole is told with why, and the forwards it lost wait in the unsent list
// for the user; it is read again at each start and check, and written anew from what was read only
// where it was read to its end or nothing it may have lost still waits. Only a copy known not to have
// gone is sent (transfer/unsent_store.h), and one of unknown fate (transfer/kept_forward.h) waits for
// the user.

// What the settings window's OK did with the note: how many kept forwards go to the mended address
// (0: none wait), and the words of a note that did not read whole (empty where it did).
struct MendedForwards {
    int waiting = 0;
    std::string note_fault;
};

// With the settings window's OK: where the stored address `before` was refused and `mended` is taken,
// notes `before` for the check (after what a note that did not read to its end holds). A note the
// disk refuses raises its runtime error.
MendedForwards note_mended_forward_address(const std::string& before, const std::string& mended);

// What is said of a note that did not read whole (`fault`, its words): its forwards do not go by
// themselves.
std::string mended_note_fault_text(const std::string& fault);

// The mode's start: what to tell (empty where nothing): a note that did not read whole; the kept
// forwards a check would send by itself that are of unknown fate, which are written down as mail that
// may have gone and wait for the user; the kept forwards to the forward address typed with a sentence
// dot that were written down as not sent when they were kept, which the next check sends once
// (send_kept_forwards_due), as it would have sent them had the send gone.
std::string mended_forwards_at_start();

// The check: sends the kept forwards the mode's start found due to the forward address, once each. One
// whose send did not go is kept anew for the next start; one whose send told nothing is kept for the
// user as mail that may have gone, and told; one the disk would not let go waits for the next check.
void send_kept_forwards_due();

// The check: sends each kept forward to a noted address to the forward address, as it is now, once,
// then forgets the note (a note that did not read whole stays, and is told). A forward whose send
// failed is kept anew with the mended address; one whose send told nothing too, as mail that may have
// gone, and told; one the disk would not let go waits for the next check.
void send_mended_forwards();

}  // namespace tv::answering
