// A forward the answering check kept among the unsent: its request as the check wrote it. Whether it
// may go again without asking is what was written down when it was kept (transfer/not_sent_copies.h).
// Where nothing was (an older version kept it, or a kill or a full disk came between the copy and its
// line), its address decides. One this version sends to, typed with a sentence dot ("fwd@docomo.ne。jp"):
// every older version sent to some such address (one of them to all), and kept a forward whose send
// told nothing the same way as one it could not send. Such a forward may have gone, and asks before it
// goes, on every path that sends it. One kept for an address this version refuses was kept for the
// address, and goes to the one the user mends it to; one kept for another address waits for the user
// as it always did.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tv::transfer {

// The address a kept request is to where it is a forward the answering check wrote (the body starts
// with the date's label); none for what the user wrote.
std::optional<std::string> kept_forward_address(const std::vector<std::string>& lines);

// Whether the address is typed with a sentence dot, which this version sends to as the domain's dot.
bool typed_with_sentence_dot(const std::string& address);

struct KeptForward {
    std::string name;  // in the unsent store
    std::string to;
};

// The kept forwards among the copies `names` of the unsent store; a copy the disk does not let be read
// is none (it waits in the list).
std::vector<KeptForward> kept_forwards(const std::vector<std::string>& names);

// The copies among `names` that are forwards of unknown fate: to an address this version sends to,
// typed with a sentence dot, and not written down as not sent.
std::vector<std::string> forwards_of_unknown_fate(const std::vector<std::string>& names);

}  // namespace tv::transfer
