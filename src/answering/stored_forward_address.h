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

// What the mode's start says of the kept unsent mails whose To text the send refuses (empty where
// none): how many, and the first one's fault. An earlier version kept them, or took their address;
// they wait until the user mends them from the unsent list.
std::string unsendable_kept_mails();

}  // namespace tv::answering
