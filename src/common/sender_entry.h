// The address of a sender book's entry (the reject, priority-reject and specific-sender books): the
// answering mode finds it in a received mail's sender text (sender_holds_address), so an address that
// no sender's address can hold never matches. Such an address is what an earlier version stored as
// typed: a word or a sign after the domain ("taro@example．jp。Thanks") or before the address
// ("mailto:taro@example.jp", "From: taro@example.jp"), two addresses in one entry, a sentence dot in
// the domain ("taro@i.softbank｡jp"; a carrier's "taro@docomo.ne。jp" too, which a sender writes with
// ASCII dots), a full-width "＠", or full-width letters in the domain ("taro@ｅｘａｍｐｌｅ.jp") or the
// local part ("ｔａｒｏ@example.jp"). A part of an address ("@example.jp", "taro@") matches and is no
// fault.
#pragma once

#include <string>
#include <string_view>

namespace tv {

// What the book's window says of such an address (CP932), ending with the address; empty where a
// sender can hold it.
std::string sender_entry_fault(std::string_view address);

// Whether a received mail's sender text (as the receive logs it: "name <address>" or the address)
// holds the entry's address (CP932, trimmed, not empty). Addresses are compared in one form, as mail
// reads them: ASCII letters in either case ("TARO@EXAMPLE.JP" is held by "taro@example.jp"), a domain
// label in its xn-- form as its own letters ("taro@例え.jp" by "taro@xn--r8jz45g.jp", and the reverse).
// The book keeps each entry as typed.
bool sender_holds_address(std::string_view sender, std::string_view address);

// A sender book as its window and the mode's start name it.
struct SenderBook {
    const char* file;
    const char* title;  // UTF-8, as the window's title shows it
};
extern const SenderBook kSenderBooks[3];

// What is told of a book whose stored entries hold such addresses: how many, what to do (`mend`,
// CP932), and the first one's fault; empty where there are none. A book that cannot be read has none
// to tell.
std::string unmatchable_entries(const SenderBook& book, const std::string& mend);

}  // namespace tv
