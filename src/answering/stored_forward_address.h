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
// to: once the user stores a mended one, they go to it at the next check. The old address is noted
// here (one bare address a line) until none of its forwards waits.
inline constexpr const char* kMendedForwardNote = "SYSTEM_F\\MENDED_FORWARD.txt";

// With the settings window's OK: where the stored address `before` was refused and `mended` is taken,
// notes `before` for the check and says how many kept forwards go to `mended` (0: none wait). A note
// the disk refuses raises its runtime error.
int note_mended_forward_address(const std::string& before, const std::string& mended);

// The check: sends each kept forward to a noted address to the forward address, as it is now, and
// forgets a noted address none of whose forwards waits. A forward whose send failed is kept anew with
// the mended address; one the disk would not let go waits for the next check.
void send_mended_forwards();

}  // namespace tv::answering
