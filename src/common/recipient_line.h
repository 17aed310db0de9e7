// The recipient line of a send request ("TO:" and this text) as the mail component sends it: a list
// of mailboxes separated by commas (or semicolons), each a bare address or a display name, quoted or
// not, with its address in angle brackets; a comma or semicolon inside double quotes or a comment
// (parentheses) belongs to the name. Comments are read as mail headers read them: the mail goes to
// the address beside them. A tab is a blank. GMime reads each mailbox. A line earlier versions
// wrote and sent, one mailbox in angle brackets named by all before the "<" ("Yamada, Taro
// <t@example.jp>", also with a semicolon after it), still goes. An address typed where the line
// would not send to it refuses the line, unless the name is that mailbox's own address (in any
// width or case): an "@" or "＠" outside quotes in a name or a comment after which, full-width
// letters and dots read as ASCII and past blanks, a domain follows ("hanako＠佐々木．jp 山田<…>",
// "hanako@[127.0.0.1] 山田<…>"), or which ends a part of the line with the labels after it
// ("hanako@, 山田<…>"), or which is glued to a local part or a domain and followed by more than
// words without a dot ("hanako@exa mple.jp 山田<…>", "hanako @example .jp 山田<…>"). One before
// words without a dot is a name's ("Taro@Sales", "山田@営業部"). A local part in double quotes that
// needs none goes bare ("taro..x"@docomo.ne.jp). An address with a word or sign glued to its
// top-level label ("taro@example.jp様", "taro@example.jp!", "taro@example.jp。よろしく") refuses the line
// (domain_end, common/typed_domain.h).
// Recipients set apart by blanks or "、", "，", "；", "・" are refused with the advice to put a ","
// between them. The compose window reads a To box with the same rule, so that what it lets go is what
// the component sends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/typed_domain.h"

namespace tv {

struct Recipient {
    std::string name;     // CP932, without surrounding quotes; may be empty
    std::string address;  // ASCII, a domain in its xn-- form
};

struct RecipientLine {
    std::vector<Recipient> recipients;
    // CP932, why the line cannot be sent and, where one thing needs changing, what; then the part
    // that is wrong. Empty when it can be sent.
    std::string fault;
};

// One mailbox from "name<address>" or a bare address; no check. For the sender's line, which the
// program writes from the account.
Recipient read_mailbox(std::string_view text);

// The recipients of the line, or its fault: no recipient, or a part that is not one mailbox with an
// address that can be sent to (a group, two mailboxes without a comma between them, an unclosed
// quote or comment, an address of which GMime read only a piece, an address typed in its name).
// A line that cannot be read so but holds exactly one sendable address in angle brackets, after a
// name without such an "@", is that one mailbox, as earlier versions read it. A line with a fault
// has no recipients: nothing of it is sent. The fault names the part, its tabs shown as blanks, as
// every message quotes a text (quoted_text).
RecipientLine read_recipient_line(std::string_view text);

// The line read as a list of mailboxes only, without the earlier form: for the program's own To
// texts, which must still read so when the user adds a recipient after a comma.
RecipientLine read_recipient_list(std::string_view text);

// The parts of a To text as the line reads them: between its commas and semicolons outside quotes
// and comments, each trimmed, empty ones left out ("hanako@example.jp, taro@example.co.jp" is two).
std::vector<std::string> recipient_parts(std::string_view text);

// The text with each tab a blank, as the line reads it: the compose window writes a To text so.
std::string tabs_as_blanks(std::string_view text);

// Why a box that holds one recipient's To text (the answering mode's forward address, which every
// forward is sent to as it stands, a name or comment beside it) cannot take `text`: the line's
// fault, or that it holds more than one recipient ("山田 <taro@…>, 花子 <hanako@…>", and so
// "taro@…、hanako@…", which the line tells to set apart by a ","); empty when the send takes it so.
std::string one_recipient_fault(std::string_view text);

// Why a box that takes one person's address (the address book's, the account's) cannot take
// `text`, an address typed alone: the line's fault, that it holds more than one (lines pasted into
// it stand apart), or that it is no address in angle brackets after a name, as the picker's To text
// and the sender's line put it ("taro@example.jp,"); empty when the send takes it so.
std::string one_address_fault(std::string_view text);

// Whom a refusal's words speak of: a recipient (宛先), or the user's own address, where one address
// goes and a name goes in the sender's name box ("メールアドレスは一つだけ入力して下さい").
enum class FaultSubject { kRecipient, kOwnAddress };

// How a box that takes one person's address names it, the box a name goes in, what it says of an
// address the send refuses (CP932), and whom the reason speaks of: "メールアドレス", "送信者名",
// "このメールアドレスでは送信できません。" and the own address in the account window.
struct OneAddressBox {
    std::string address_word;
    std::string name_box;
    std::string refused;
    FaultSubject subject = FaultSubject::kRecipient;
};

// What such a box says of `address`, which it does not take (empty: it takes it): a word typed after
// it, whose place is the name box, or else what the send would refuse (one_address_fault), in the
// words of the box's subject. A text whose last address stands after its first part, or that ends
// in a separator ("taro@example.jp。,"), is told part by part as the To box tells it.
std::string one_address_refusal(std::string_view address, const OneAddressBox& box);

// The same in one line, for a list of several (the import names each address it left out with it):
// the reason alone, without what the box says first (`refused`) and the text quoted after it; empty
// where the box takes `address`.
std::string one_address_reason(std::string_view address, const OneAddressBox& box);

// The mailbox a send goes out from: its request's sender line as the program writes it from the
// account ("name<address>", the value after "FROM:"), read as it stands, else the account's own
// name and address; nullopt where neither is an address an SMTP envelope takes whose domain is the
// one typed (domain_end: an account stored by an earlier version as "me2@example.jp!" goes out from
// nowhere, and the send says so, naming it).
std::optional<Recipient> sending_mailbox(std::string_view from_value, const Recipient& account);

// What the account window says of the account's address (`account`, with the sender line
// `from_value` the program would write from it), which it does not take (empty: it takes it, or it
// is blank, which the next send tells): what one_address_refusal says, or that no send could go out
// from it (sending_mailbox), with why: a comment typed after it, whose place is the name box
// ("me@example.jp (山田)"), or the form the send takes ("me@xn--r8jz45g.jp" for "me@例え.jp").
std::string sender_refusal(std::string_view from_value, const Recipient& account, const OneAddressBox& box);

// Whether an address can go into an SMTP envelope: printable ASCII without blanks or brackets,
// with an at sign that has text on both sides, and no empty label in its domain: "taro@example..jp"
// is none, nor is "taro@example。。jp", which GMime folds to it.
bool is_sendable_address(std::string_view address);

// Where the addresses of a To text stand as the line reads them: for each part, the bytes from the
// first character of its address to its last (where the line goes in the earlier form, the one
// address in its brackets). A display name and a comment beside an address are no part of it.
std::vector<std::pair<std::size_t, std::size_t>> address_places(std::string_view text);

}  // namespace tv
