// What the address book takes as an entry's address: one address a mail can go to, as the picker
// puts it into a To text ("name<address>"). Its window's address box and the import check an address
// by this one rule.
#pragma once

#include <string>

namespace tv::books {

// What the address box says of `address` (CP932, as typed), which it does not take; empty where it
// takes it.
std::string book_address_refusal(const std::string& address);

// The same reason in one line, for the import's list of what it left out.
std::string book_address_reason(const std::string& address);

}  // namespace tv::books
