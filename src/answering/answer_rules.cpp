/*
 * Decides, for a received mail as logged, whether it is forwarded and whether its sender is
 * answered. Each decision runs its tests in a fixed order and returns at the first that refuses,
 * so a mail failing several tests reports only the earliest. The helpers compare the sender with
 * the books and spam words, and compare addresses through mailbox_of, which strips quotes around
 * the local part and a root dot before same_address compares them.
 */
#include "answering/answer_rules.h"

#include <vector>

#include "common/answering_log.h"
#include "common/exchange_files.h"
#include "common/mail_origin.h"
#include "common/recipient_line.h"
#include "common/sender_entry.h"
#include "common/sjis.h"

namespace tv::answering {

using namespace tv::literals;

namespace {

// The receive's marker for an unreadable mail may show in either the sender or the subject.
bool unreadable(const LoggedMail& mail) {
    return contains_text(mail.sender, exchange::kUnreadableMail) || contains_text(mail.subject, exchange::kUnreadableMail);
}

// A book of which an entry refuses the sender by its name or by its address (in the form addresses
// are compared in); entries lacking either take no part.
bool in_book(const std::vector<AddressEntry>& book, const std::string& sender) {
    // The first matching entry decides; an empty book refuses no one.
    for (const auto& e : book) {
        if (e.name.empty() || e.address.empty()) continue;
        if (contains_text(sender, e.name) || sender_holds_address(sender, e.address)) return true;
    }
    return false;
}

bool has_spam_word(const LoggedMail& mail, const std::vector<std::string>& words) {
    for (const auto& word : words) {
        // Skipped so that a blank line in the word list refuses no mail.
        if (word.empty()) continue;
        if (contains_text(mail.sender, word) || contains_text(mail.subject, word) || contains_text(mail.body, word)) return true;
    }
    return false;
}

// The specific-sender book lets a mail pass when the sender holds an entry's address; an
// entry without a name or without an address takes no part.
bool specific_sender(const std::vector<AddressEntry>& book, const std::string& sender) {
    for (const auto& e : book) {
        if (e.name.empty() || e.address.empty()) continue;
        if (sender_holds_address(sender, e.address)) return true;
    }
    return false;
}

// Any value above zero turns these settings on, unlike the stop and allow settings tested below,
// which count only when exactly 1.
bool on(const std::string& flag) { return numeric_value(flag) > 0; }

// The mailbox an address names, written one way: its local part out of the quotes that enclose it
// whole ("taro..x"@docomo.ne.jp, as phones' addresses are written either way), its domain without
// the root's dot (which the parse keeps where it cannot read the local part).
std::string mailbox_of(std::string address) {
    address = trim(address);
    std::size_t at = address.rfind('@');
    if (at == std::string::npos) return address;
    // Drops the root's dot only when at least two bytes follow "@": "a@b." becomes "a@b", while
    // "a@." is kept.
    if (address.size() > at + 2 && address.back() == '.') address.pop_back();
    if (at >= 2 && address.front() == '"' && address[at - 1] == '"') {
        std::string_view local = std::string_view(address).substr(1, at - 2);
        if (local.find_first_of("\"\\") == std::string_view::npos) address = std::string(local) + address.substr(at);
    }
    return address;
}

bool same_mailbox(const std::string& a, const std::string& b) { return same_address(mailbox_of(a), mailbox_of(b)); }

}  // namespace

std::string bare_address(const std::string& text) {
    std::string a = trim(text);
    std::size_t open = a.rfind('<');
    if (open == std::string::npos || a.find('>') == std::string::npos || a.back() != '>') return a;
    return a.substr(open + 1, a.size() - open - 2);
}

bool from_forward_address(const std::string& sender, const std::string& forward_address) {
    std::string from = bare_address(sender);
    std::string to = bare_address(forward_address);
    // The bare forward address is tried whole first, then each address the recipient reader finds
    // in it, so a setting listing several addresses matches any of them.
    if (same_mailbox(from, to)) return true;
    for (const Recipient& recipient : read_recipient_line(to).recipients) {
        if (same_mailbox(from, recipient.address)) return true;
    }
    return false;
}

bool is_plain_address(const std::string& address) {
    int ats = 0;
    // char_length steps over two-byte CP932 characters, so their second byte is never read as "@"
    // or ","; among them only the full-width blank refuses.
    for (std::size_t i = 0; i < address.size(); i += char_length(address, i)) {
        if (char_length(address, i) == 2) {
            if (address.compare(i, 2, "\x81\x40") == 0) return false;  // a full-width blank
            continue;
        }
        char c = address[i];
        if (c == '@') {
            // A second "@", or one at the very start or end, refuses.
            if (++ats > 1 || i == 0 || i + 1 == address.size()) return false;
        } else if (c == ' ' || c == ',' || c == ';' || c == '<' || c == '>' || c == '"' || c == '\t') {
            return false;
        }
    }
    return ats == 1;
}

bool is_mail_robot(const std::string& address) {
    if (is_bounce_sender(address)) return true;
    // Lowered so that "-Request" matches as well.
    std::string local = lower_ascii(address.substr(0, find_first_char(address, '@')));
    for (const char* tail : {"-request", "-owner", "-bounces"}) {
        if (local.ends_with(tail)) return true;
    }
    return false;
}

ForwardVerdict forward_verdict(const LoggedMail& mail, const CheckInputs& in, const Globals& g,
                               const std::string& own_address) {
    // The order decides the verdict: a rejected sender whose mail also holds a spam word reports
    // RejectBook.
    if (trim(g.FORWARD_ADDRESS).empty()) return ForwardVerdict::NoForwardAddress;
    if (numeric_value(g.FORWARD_STOPPED) == 1) return ForwardVerdict::ForwardingStopped;
    if (unreadable(mail)) return ForwardVerdict::Unreadable;
    if (is_own_forward(mail.subject, bare_address(mail.sender), own_address) ||
        has_mark(mail.marks, exchange::kMarkReturnedForward)) {
        return ForwardVerdict::OwnForward;
    }
    // Tested before the specific-sender book, so the forward address's own mail is never
    // forwarded, even when that book lists it.
    if (from_forward_address(mail.sender, g.FORWARD_ADDRESS)) return ForwardVerdict::FromForwardAddress;
    // With only specific senders on, neither the reject book nor the spam filter is consulted.
    if (on(g.FORWARD_ONLY_SPECIFIC)) {
        return specific_sender(in.specific, mail.sender) ? ForwardVerdict::Forward : ForwardVerdict::NotSpecificSender;
    }
    if (numeric_value(g.REJECT_ALLOW_FORWARD) != 1 && in_book(in.reject, mail.sender)) return ForwardVerdict::RejectBook;
    if (on(g.FORWARD_SPAM_FILTER) && has_spam_word(mail, in.spam_words)) return ForwardVerdict::SpamWord;
    return ForwardVerdict::Forward;
}

ReplyDecision reply_decision(const LoggedMail& mail, const CheckInputs& in, const Globals& g,
                             const std::string& own_address,
                             const std::function<bool(const std::string&)>& answered_today) {
    auto refuse = [](ReplyVerdict v) { return ReplyDecision{v, {}}; };
    if (numeric_value(g.REPLY_STOPPED) == 1) return refuse(ReplyVerdict::ReplyingStopped);
    if (in.reply_text_file_count == 0 || trim(in.reply_text_name).empty()) return refuse(ReplyVerdict::NoReplyText);
    if (unreadable(mail)) return refuse(ReplyVerdict::Unreadable);
    // With only specific senders off, the reject book, the priority book and spam words refuse;
    // the priority book refuses even when REJECT_ALLOW_REPLY is 1. With it on, only the specific
    // book is asked.
    if (!on(g.REPLY_ONLY_SPECIFIC)) {
        if (numeric_value(g.REJECT_ALLOW_REPLY) != 1 && in_book(in.reject, mail.sender)) {
            return refuse(ReplyVerdict::RejectBook);
        }
        if (in_book(in.priority, mail.sender)) return refuse(ReplyVerdict::PriorityRejectBook);
        if (on(g.REPLY_SPAM_FILTER) && has_spam_word(mail, in.spam_words)) return refuse(ReplyVerdict::SpamWord);
    } else if (!specific_sender(in.specific, mail.sender)) {
        return refuse(ReplyVerdict::NotSpecificSender);
    }
    // Given the logged sender text, not the bare address, and asked only after the book tests have
    // passed.
    if (answered_today(mail.sender)) return refuse(ReplyVerdict::AnsweredToday);
    // From here on the tests work on the bare address, which the decision also carries out.
    std::string address = bare_address(mail.sender);
    if (!is_plain_address(address)) return refuse(ReplyVerdict::NotPlainAddress);
    if (is_mail_robot(address) || has_mark(mail.marks, exchange::kMarkAutomatic)) return refuse(ReplyVerdict::MailRobot);
    if (same_address(own_address, address)) return refuse(ReplyVerdict::OwnAddress);
    if (from_forward_address(address, g.FORWARD_ADDRESS)) return refuse(ReplyVerdict::ForwardAddress);
    // Checked after every refusal, so ReplyTextUnreadable reaches only a sender who would
    // otherwise be answered, and it carries that sender's address.
    if (!in.reply_text_fault.empty()) return ReplyDecision{ReplyVerdict::ReplyTextUnreadable, address};
    return ReplyDecision{ReplyVerdict::Reply, address};
}

}  // namespace tv::answering
