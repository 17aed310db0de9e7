// Which mail is forwarded and which sender answered, as tables over the settings, the books and
// the spam words.
#include <gtest/gtest.h>

#include <functional>

#include "answering/answer_rules.h"
#include "common/sjis.h"

namespace tv::answering {
namespace {

using namespace tv::literals;
using F = ForwardVerdict;
using R = ReplyVerdict;

// Passed to both decisions as the account's own address. The cases that end in `OwnAddress` or
// `OwnForward` match it in any letter case.
const std::string kOwn = "taro@example.jp";

// Everything one case may change: the settings, the books, the logged mail, and what the
// answered-today lookup reports.
struct World {
    Globals g;
    CheckInputs in;
    LoggedMail mail;
    // Returned by the lookup handed to `reply_decision` for whatever address it asks about.
    bool answered_today = false;
};

World base() {
    World s;
    s.g.FORWARD_ADDRESS = "Phone <me@phone.example.jp>";
    // Padded with spaces: the cases " 1" and "01" give ForwardingStopped and ReplyingStopped, so
    // these flags are read as numbers rather than compared as text.
    s.g.FORWARD_STOPPED = "0         ";
    s.g.REPLY_STOPPED = "0         ";
    s.in.reject = {{"Spam Co", "spam@bad.example"}, {"", "empty-name@bad.example"}, {"No Address", ""}};
    s.in.priority = {{"Boss", "boss@corp.example"}};
    s.in.specific = {{"Friend", "friend@ok.example"}, {"", "hanako@example.jp"}, {"Nameless", ""}};
    // An empty spam word sits beside "casino". Either filter stays off until a case turns it on.
    s.in.spam_words = {"", "casino"};
    s.in.reply_text_name = "thanks.txt";
    s.in.reply_text_file_count = 1;
    s.mail.sender = "Hanako <hanako@example.jp>";
    s.mail.subject = "hello";
    // The body as the answering log keeps it, with line breaks spelled out as the text CrLf and
    // the log's end marker after the FILE: line.
    s.mail.body = "hiCrLfFILE:CrLfENDDAYOPPI_AKASATA_HONYOHOYNYO";
    return s;
}

// `change` is applied to a fresh `base()`. `address` is compared only when `reply` is Reply.
struct Case {
    const char* name;
    std::function<void(World&)> change;
    F forward;
    R reply;
    std::string address = {};  // the address answered, when answered
};

// Forward and reply verdicts for each case, from one table.
TEST(AnswerRules, ForwardAndReplyDecisions) {
    std::vector<Case> cases{
        {"ordinary mail", [](World&) {}, F::Forward, R::Reply, "hanako@example.jp"},
        {"no forward address", [](World& s) { s.g.FORWARD_ADDRESS = "\x81\x40 "; }, F::NoForwardAddress, R::Reply,
         "hanako@example.jp"},
        {"forwarding stopped", [](World& s) { s.g.FORWARD_STOPPED = " 1"; }, F::ForwardingStopped, R::Reply,
         "hanako@example.jp"},
        {"replying stopped", [](World& s) { s.g.REPLY_STOPPED = "01"; }, F::Forward, R::ReplyingStopped},
        {"unreadable subject", [](World& s) { s.mail.subject = "x can not read mail ! y"; }, F::Unreadable,
         R::Unreadable},
        {"unreadable sender", [](World& s) { s.mail.sender = "can not read mail !"; }, F::Unreadable, R::Unreadable},
        {"reject book by address", [](World& s) { s.mail.sender = "X <spam@bad.example>"; }, F::RejectBook,
         R::RejectBook},
        {"reject book by name alone", [](World& s) { s.mail.sender = "Spam Co <other@else.example>"; }, F::RejectBook,
         R::RejectBook},
        // A book's address is found in the sender whatever the case of its letters, and a domain in its
        // own letters in either form the sender's mail writes it.
        {"reject book by address in other letter case",
         [](World& s) {
             // The book's entry is in capitals and the sender's address is in lower case, yet they
             // match.
             s.in.reject.push_back({"Known", "TARO@EXAMPLE.NET"});
             s.mail.sender = "Taro <taro@example.net>";
         },
         F::RejectBook, R::RejectBook},
        {"reject book by an address in its own letters, the sender in xn-- form",
         [](World& s) {
             // The book writes the domain in its own letters and the sender writes it in capital
             // xn-- form, yet they still match.
             s.in.reject.push_back({"Known", "suzuki@例え.jp"_sj});
             s.mail.sender = "Suzuki <suzuki@XN--R8JZ45G.jp>";
         },
         F::RejectBook, R::RejectBook},
        {"priority book by a domain in xn-- form, the sender in its own letters",
         [](World& s) {
             // An entry of a domain alone, "@…", matches any sender of that domain. The priority
             // book blocks only the reply, so the forward still goes.
             s.in.priority.push_back({"Rei", "@xn--r8jz45g.jp"});
             s.mail.sender = "suzuki@例え.jp"_sj;
         },
         F::Forward, R::PriorityRejectBook},
        {"specific senders by address in other letter case",
         [](World& s) {
             // Both decisions are limited to specific senders, and the entry's mixed-case address
             // still admits the lower-case sender.
             s.g.FORWARD_ONLY_SPECIFIC = "1";
             s.g.REPLY_ONLY_SPECIFIC = "1";
             s.in.specific.push_back({"Jiro", "Jiro@OK.example"});
             s.mail.sender = "jiro@ok.example";
         },
         F::Forward, R::Reply, "jiro@ok.example"},
        {"an xn-- label is read whole: another domain that begins so is no match",
         [](World& s) {
             // The sender's label is the book's xn-- label with one more letter, so matching by
             // prefix would wrongly refuse this sender.
             s.in.reject.push_back({"Known", "suzuki@例え.jp"_sj});
             s.mail.sender = "suzuki@xn--r8jz45ga.jp";
         },
         F::Forward, R::Reply, "suzuki@xn--r8jz45ga.jp"},
        {"reject entries lacking a name or an address take no part",
         [](World& s) { s.mail.sender = "No Address <empty-name@bad.example>"; }, F::Forward, R::Reply,
         "empty-name@bad.example"},
        {"reject book allowed for both",
         [](World& s) {
             // With both allow flags on, a sender in the reject book is forwarded and answered, to
             // the address inside the brackets.
             s.mail.sender = "<spam@bad.example>";
             s.g.REJECT_ALLOW_FORWARD = "1";
             s.g.REJECT_ALLOW_REPLY = "1";
         },
         F::Forward, R::Reply, "spam@bad.example"},
        {"priority book is never lifted",
         [](World& s) {
             // REJECT_ALLOW_REPLY does not cover the priority book: the reply is still refused.
             s.mail.sender = "boss@corp.example";
             s.g.REJECT_ALLOW_REPLY = "1";
         },
         F::Forward, R::PriorityRejectBook},
        {"spam word with both filters off", [](World& s) { s.mail.body = "casino night"; }, F::Forward, R::Reply,
         "hanako@example.jp"},
        {"spam word in the body stops the forward",
         [](World& s) {
             // The forward filter looks at the body. The reply filter stays off here, so the reply
             // still goes.
             s.mail.body = "casino night";
             s.g.FORWARD_SPAM_FILTER = "1";
         },
         F::SpamWord, R::Reply, "hanako@example.jp"},
        {"spam word in the subject stops the reply",
         [](World& s) {
             // The reply filter looks at the subject, and the forward still goes.
             s.mail.subject = "casino";
             s.g.REPLY_SPAM_FILTER = "1";
         },
         F::Forward, R::SpamWord},
        {"forward only to specific senders: another sender",
         [](World& s) {
             // The reply is not limited to specific senders, so this sender is still answered.
             s.g.FORWARD_ONLY_SPECIFIC = "1";
             s.mail.sender = "Other <other@else.example>";
         },
         F::NotSpecificSender, R::Reply, "other@else.example"},
        {"forward only to specific senders: the book alone decides",
         [](World& s) {
             // Under FORWARD_ONLY_SPECIFIC the forward ignores both the reject book and the spam
             // word. The reply is not limited, so the reject book refuses it.
             s.g.FORWARD_ONLY_SPECIFIC = "1";
             s.g.FORWARD_SPAM_FILTER = "1";
             s.in.reject.push_back({"Friend", "friend@ok.example"});
             s.mail.sender = "Friend <friend@ok.example>";
             s.mail.subject = "casino";
         },
         F::Forward, R::RejectBook},
        {"reply only to specific senders, one also in the priority book",
         [](World& s) {
             // Under REPLY_ONLY_SPECIFIC, being in the specific book outweighs the priority book
             // and the spam filter.
             s.g.REPLY_ONLY_SPECIFIC = "1";
             s.g.REPLY_SPAM_FILTER = "1";
             s.in.priority.push_back({"Friend", "friend@ok.example"});
             s.mail.sender = "friend@ok.example";
             s.mail.body = "casino";
         },
         F::Forward, R::Reply, "friend@ok.example"},
        {"specific entries without a name or an address let nobody pass",
         [](World& s) {
             // No entry of the base specific book has both a name and an address, so nobody passes
             // either decision.
             s.g.REPLY_ONLY_SPECIFIC = "1";
             s.g.FORWARD_ONLY_SPECIFIC = "1";
         },
         F::NotSpecificSender, R::NotSpecificSender},
        {"empty specific book", [](World& s) {
             // An empty specific book refuses every reply, while the forward, not limited, still
             // goes.
             s.g.REPLY_ONLY_SPECIFIC = "1";
             s.in.specific.clear();
         }, F::Forward, R::NotSpecificSender},
        {"the own address is not answered", [](World& s) { s.mail.sender = "Me <" + kOwn + ">"; }, F::Forward,
         R::OwnAddress},
        {"the own address in other letter case is not answered either",
         [](World& s) { s.mail.sender = "Me <TARO@Example.JP>"; }, F::Forward, R::OwnAddress},
        {"our own forward coming back is not forwarded again",
         [](World& s) {
             // The own address together with a subject that starts with the forward mark means the
             // forward has come back, so it is not forwarded again.
             s.mail.sender = "Taro <TARO@example.jp>";
             s.mail.subject = "<転>hello"_sj;
         },
         F::OwnForward, R::OwnAddress},
        {"a bounce that returns our own forward", [](World& s) {
             // The RETURNED-FORWARD mark alone makes the bounce an own forward, and the sender
             // makes it a robot for the reply.
             s.mail.sender = "MAILER-DAEMON@mx.example.jp";
             s.mail.marks = "AUTOMATIC RETURNED-FORWARD";
         }, F::OwnForward, R::MailRobot},
        {"a list or a machine sent it: forwarded, not answered",
         [](World& s) { s.mail.marks = "AUTOMATIC"; }, F::Forward, R::MailRobot},
        {"a display name that looks like an address, without one",
         [](World& s) { s.mail.sender = "victim@example.org <>"; }, F::Forward, R::NotPlainAddress},
        {"a quoted display name alone", [](World& s) { s.mail.sender = "\"victim@example.org\""; }, F::Forward,
         R::NotPlainAddress},
        {"no reply-text file listed at the start", [](World& s) { s.in.reply_text_file_count = 0; }, F::Forward,
         R::NoReplyText},
        {"the chosen reply text is gone", [](World& s) { s.in.reply_text_name.clear(); }, F::Forward, R::NoReplyText},
        {"answered today", [](World& s) { s.answered_today = true; }, F::Forward, R::AnsweredToday},
        {"a bounce", [](World& s) { s.mail.sender = "Mail Delivery <MAILER-DAEMON@example.jp>"; }, F::Forward,
         R::MailRobot},
        {"a list robot", [](World& s) { s.mail.sender = "talk-request@lists.example"; }, F::Forward, R::MailRobot},
        {"postmaster", [](World& s) { s.mail.sender = "<Postmaster@example.jp>"; }, F::Forward, R::MailRobot},
        {"empty angle brackets", [](World& s) { s.mail.sender = "Nobody <>"; }, F::Forward, R::NotPlainAddress},
        {"a comment after the address", [](World& s) { s.mail.sender = "<a@example.jp> (Hanako)"; }, F::Forward,
         R::NotPlainAddress},
        {"two addresses", [](World& s) { s.mail.sender = "a@example.jp, b@example.jp"; }, F::Forward,
         R::NotPlainAddress},
        {"an empty sender", [](World& s) { s.mail.sender.clear(); }, F::Forward, R::NotPlainAddress},
        {"the last angle bracket counts", [](World& s) { s.mail.sender = "a <x> b <hanako@example.jp>"; }, F::Forward,
         R::Reply, "hanako@example.jp"},
        // The user away writes from the phone, or the phone hands a forward back: neither goes
        // back to it, whatever the books say.
        {"the forward address sends", [](World& s) { s.mail.sender = "Phone <me@phone.example.jp>"; },
         F::FromForwardAddress, R::ForwardAddress},
        {"the forward address in other letter case, with another name",
         [](World& s) { s.mail.sender = "山田 <ME@Phone.Example.JP>"_sj; }, F::FromForwardAddress, R::ForwardAddress},
        {"the phone hands a forward back",
         [](World& s) {
             // Even with the forward mark in its subject, a mail from the forward address is
             // FromForwardAddress and not OwnForward.
             s.mail.sender = "me@phone.example.jp";
             s.mail.subject = "Fwd: <転>hello"_sj;
         },
         F::FromForwardAddress, R::ForwardAddress},
        {"the forward address among the specific senders",
         [](World& s) {
             s.g.FORWARD_ONLY_SPECIFIC = "1";
             s.g.REPLY_ONLY_SPECIFIC = "1";
             s.in.specific.push_back({"Phone", "me@phone.example.jp"});
             s.mail.sender = "me@phone.example.jp";
         },
         F::FromForwardAddress, R::ForwardAddress},
        {"a forward address that is the account's own",
         [](World& s) {
             // The same mailbox is both the forward address and the account's own. The forward
             // names the forward address, while the reply names the own address.
             s.g.FORWARD_ADDRESS = kOwn;
             s.mail.sender = "Taro <Taro@example.jp>";
         },
         F::FromForwardAddress, R::OwnAddress},
        {"a sub-address of the forward address is another mailbox",
         [](World& s) { s.mail.sender = "Phone <me+pc@phone.example.jp>"; }, F::Forward, R::Reply,
         "me+pc@phone.example.jp"},
        {"the forward address as a display name only",
         [](World& s) { s.mail.sender = "me@phone.example.jp <hanako@example.jp>"; }, F::Forward, R::Reply,
         "hanako@example.jp"},
    };
    // Each case starts from its own base world, so no change carries over to the next case.
    for (const auto& c : cases) {
        World s = base();
        c.change(s);
        EXPECT_EQ(forward_verdict(s.mail, s.in, s.g, kOwn), c.forward) << c.name;
        // The lookup ignores the address it is given and reports only the case's flag.
        ReplyDecision d = reply_decision(s.mail, s.in, s.g, kOwn, [&](const std::string&) { return s.answered_today; });
        EXPECT_EQ(d.verdict, c.reply) << c.name;
        if (c.reply == R::Reply) {
            EXPECT_EQ(d.address, c.address) << c.name;
        }
    }
}

// "Came from the forward address": the sender's address, not its name, is one the forward reaches.
TEST(AnswerRules, MailFromTheForwardAddress) {
    // `sender` is a header as received and `forward` is the setting as typed; `from_it` is the
    // expected answer.
    struct Case {
        std::string sender;
        std::string forward;
        bool from_it;
    };
    // The true rows compare only the bare address, in any letter case, and allow brackets with
    // spaces inside, a comment after the address, a list holding it, quoted local parts and a
    // trailing root dot. The false rows cover longer or shorter domains, sub-addresses, prefixes,
    // a display name alone and an empty side.
    const Case cases[] = {
        {"me@phone.example.jp", "me@phone.example.jp", true},
        {"ME@PHONE.EXAMPLE.JP", "Phone <me@phone.example.jp>", true},
        {"携帯 <Me@Phone.example.jp>"_sj, " <me@phone.example.jp> ", true},
        {"me@phone.example.jp", "Phone < me@phone.example.jp >", true},
        {"me@phone.example.jp", "me@phone.example.jp (携帯)"_sj, true},  // the forward goes to the address beside it
        {"me@phone.example.jp", "pc@example.jp, me@phone.example.jp", true},
        // Older phone addresses that need quotes, written either way.
        {"\"taro..x\"@docomo.ne.jp", "taro..x@docomo.ne.jp", true},
        {"Taro <taro..x@docomo.ne.jp>", "\"taro..x\"@docomo.ne.jp", true},
        {"taro..x@docomo.ne.jp.", "taro..x@docomo.ne.jp", true},  // the root's dot
        {"me@phone.example.jp", "Phone <me@phone.example.jp.>", true},
        {"me@phone.example.jp", "me@phone.example.j", false},
        {"me+pc@phone.example.jp", "me@phone.example.jp", false},
        {"xme@phone.example.jp", "me@phone.example.jp", false},
        {"me@phone.example.jp.evil.example", "me@phone.example.jp", false},
        {"me@phone-example.jp", "me@phone.example.jp", false},
        {"me@phone.example.jp <other@else.example>", "me@phone.example.jp", false},
        {"me@phone.example.jp <>", "me@phone.example.jp", false},
        {"", "me@phone.example.jp", false},
        {"me@phone.example.jp", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) {
        // The strings are Shift-JIS, so they are converted for a readable failure message.
        EXPECT_EQ(from_forward_address(c.sender, c.forward), c.from_it) << to_utf8(c.sender) << " / " << to_utf8(c.forward);
    }
}

// `is_mail_robot` is checked only for addresses that `is_plain_address` accepts.
TEST(AnswerRules, PlainAddressesAndRobots) {
    struct Case { std::string address; bool plain; bool robot; };
    std::vector<Case> cases{
        {"hanako@example.jp", true, false},
        {"a@b@example.jp", false, false},
        {"@example.jp", false, false},
        {"hanako@", false, false},
        {"hana ko@example.jp", false, false},
        {"hanako@example.jp;x", false, false},
        {"全角"_sj + "\x81\x40@example.jp", false, false},
        {"ソ@example.jp"_sj, true, false},  // the second byte of ソ is no "\"
        {"news-owner@lists.example", true, true},
        {"news-Bounces@lists.example", true, true},
        {"owner@lists.example", true, false},
    };
    // A plain address of "news-owner" or "-Bounces" in any case is a robot, while a bare "owner"
    // is not.
    for (const auto& c : cases) {
        EXPECT_EQ(is_plain_address(c.address), c.plain) << c.address;
        if (c.plain) {
            EXPECT_EQ(is_mail_robot(c.address), c.robot) << c.address;
        }
    }
    // Spaces are trimmed and the address inside the brackets is taken; with text after the closing
    // bracket, as in "<a> b", the string comes back unchanged.
    EXPECT_EQ(bare_address(" Phone <me@phone.example.jp> "), "me@phone.example.jp");
    EXPECT_EQ(bare_address("me@phone.example.jp"), "me@phone.example.jp");
    EXPECT_EQ(bare_address("<a> b"), "<a> b");
}

}  // namespace
}  // namespace tv::answering
