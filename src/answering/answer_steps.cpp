#include "answering/answer_steps.h"

#include <map>
#include <optional>
#include <string>

#include "answering/answer_rules.h"
#include "answering/check_record.h"
#include "answering/forward_mail.h"
#include "answering/reparsed_attachments.h"
#include "answering/reply_log.h"
#include "answering/reply_mail.h"
#include "common/account_file.h"
#include "common/answering_log.h"
#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/globals.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "transfer/handover_files.h"
#include "transfer/answering_notices.h"
#include "transfer/send.h"
#include "transfer/unsent_store.h"

namespace tv::answering {

namespace pf = tv::platform;

namespace {

void write_request(const std::vector<std::string>& request) {
    files::write_lines(exchange::kSendRequestFile, request);
    pf::pause(20);
}

// Sends the written request silently; whether its mail went, where the send does not know.
// A mail that was not handed over (its request files were refused) or neither went nor was kept as
// unsent (the disk had no room for it, say) raises that failure: its step is not done, and it goes
// at a later check. One that may have gone is done: the send kept it for the user as such, or the
// store could not take it (NotKept); it never goes again by itself. One that did not go and was kept
// among the unsent (KeptUnsent) is done too, and told.
// A request that was not there (NoRequest) sent nothing.
enum class HandedOver { Yes, Nothing, KeptUnsent, NotKnown, MayHaveGone, MayHaveGoneNotKept };
HandedOver hand_over(std::string& kept) {
    globals().MANUAL_TRANSFER = 0;
    pf::EVENT_PUMP();
    transfer::SendResult sent = transfer::SOUSIN();
    kept = sent.kept;
    if (sent.may_have_gone) {
        if (transfer::not_kept(sent.outcome)) return HandedOver::MayHaveGoneNotKept;
        return HandedOver::MayHaveGone;
    }
    switch (sent.outcome) {
        case transfer::SendOutcome::Sent:
            break;
        case transfer::SendOutcome::NoRequest:
            return HandedOver::Nothing;
        case transfer::SendOutcome::KeptUnsent:
            return HandedOver::KeptUnsent;
        case transfer::SendOutcome::NotKept:
        case transfer::SendOutcome::NotHandedOver:
            if (sent.failure) throw *sent.failure;
            raise_error(err::kAccessDenied, "a mail of the answering check was neither handed over nor kept");
        case transfer::SendOutcome::Unknown:
            return HandedOver::NotKnown;
    }
    return HandedOver::Yes;
}

// How often the run's forwards of each mail (by its record) told nothing. A send that dies each
// time before it says anything would otherwise forward the mail at every check.
std::map<std::string, int>& unknown_forward_counts() {
    static std::map<std::string, int> counts;
    return counts;
}

int& unknown_forwards(const LoggedMail& mail) {
    AnsweringLogItems items = mail.items;
    items[kLogSteps].clear();
    return unknown_forward_counts()[answering_log_line(items)];
}

// The forward's send told nothing again: it goes again at a later check, but only so often. Then
// the request, still written, is kept among the unsent, where the user finds it, and is told.
ForwardStep forward_not_known(const LoggedMail& mail) {
    int& unknown = unknown_forwards(mail);
    if (++unknown < transfer::kForwardsBeforeKept) return ForwardStep::NotKnown;
    // It may have gone: the unsent list asks before it goes again, and no check sends it on its own.
    std::string kept = transfer::keep_request_as_may_have_gone();
    if (kept.empty()) return ForwardStep::NotKnown;
    unknown = 0;
    transfer::refresh_unsent_button();
    transfer::keep_forward_kept_notice();
    return ForwardStep::Done;
}

// What the line tells of a send of the check: one that went, beside those that did not go (by the copy
// `kept` among the unsent).
void tell_send(transfer::SendKind kind, HandedOver handed, const std::string& kept) {
    if (handed == HandedOver::Yes) transfer::count_send_went(kind);
    if (handed == HandedOver::KeptUnsent) transfer::keep_send_not_sent_notice(kind, kept);
}

std::vector<std::string> listed_reply_attachments() {
    return pf::form("MAINFORM").control("LIST21").items();
}

}  // namespace

ForwardStep forward_step(const LoggedMail& mail, const CheckInputs& in) {
    if (mail.forwarded) return ForwardStep::Done;
    Globals& g = globals();
    ForwardBody body = build_forward_body(mail);
    AccountData account = read_account_file();
    ForwardVerdict verdict = forward_verdict(mail, in, g, account.sender_address());
    if (verdict == ForwardVerdict::Unreadable) {
        write_down_unreadable(mail);
        return ForwardStep::Unreadable;
    }
    if (verdict != ForwardVerdict::Forward) return ForwardStep::Done;
    bool with_attachments = numeric_value(g.FORWARD_ATTACHMENTS) != 0;
    LoggedMail forwarded = mail;
    if (with_attachments && attachment_names_forgotten(mail, body)) {
        forwarded = with_attachments_parsed_again(mail);
        body = build_forward_body(forwarded);
    }
    auto request = forward_request(body, forwarded, account, g.FORWARD_ADDRESS, with_attachments);
    g.SEND_TO_TEXT = trim(g.FORWARD_ADDRESS);
    write_request(request);
    std::string kept;
    HandedOver handed = hand_over(kept);
    if (handed == HandedOver::NotKnown && forward_not_known(mail) == ForwardStep::NotKnown) return ForwardStep::NotKnown;
    // A forward that may have reached the forward address is done, and told; so is one that did not go.
    if (handed == HandedOver::MayHaveGone || handed == HandedOver::MayHaveGoneNotKept) {
        transfer::keep_forward_unsure_notice(handed == HandedOver::MayHaveGone);
    }
    tell_send(transfer::SendKind::Forward, handed, kept);
    write_down_forwarded(mail);
    transfer::set_handovers_idle();
    return ForwardStep::Done;
}

void reply_step(const LoggedMail& mail, const CheckInputs& in) {
    Globals& g = globals();
    // An older version wrote down a reply as handed over before it handed it over.
    if (mail.reply_handed) {
        write_down_done(mail);
        return;
    }
    AccountData account = read_account_file();
    ReplyDecision decision = reply_decision(mail, in, g, account.sender_address(), answered_today);
    if (decision.verdict == ReplyVerdict::ReplyTextUnreadable) {
        // The reply does not go: the user, told whose it was and which text, can answer by hand.
        transfer::keep_reply_skipped_notice(decision.address, in.reply_text_name, in.reply_text_fault);
    }
    if (decision.verdict != ReplyVerdict::Reply) {
        write_down_done(mail);
        return;
    }
    g.SEND_TO_TEXT = trim(mail.sender);
    auto request = reply_request(decision.address, account, mail.subject, in.reply_text_lines, listed_reply_attachments());
    write_request(request);
    // The sender is answered for the day right before the hand-over: a kill in between costs this
    // reply, never a second one. Only a reply the program knows did not go (not handed over, or
    // neither sent nor kept) is taken back, for the next check to answer the sender; one whose send
    // told nothing, or said that it may have gone, counts as gone, and stands told until the user is
    // back. Until the mail is done,
    // a check that finds the sender in the day's log (the done step could not be written) sends
    // nothing more. The reply is written down as going before all that, so that a kill of the
    // program together with its component, which nothing outlives to tell, is told by the next start.
    transfer::note_reply_going(decision.address);
    std::optional<ReplyLogLine> logged;
    HandedOver handed = HandedOver::Yes;
    std::string kept;
    try {
        logged = record_reply(decision.address);
        handed = hand_over(kept);
    } catch (const RuntimeError&) {
        if (logged) take_back_reply(*logged);
        transfer::forget_reply_going();
        throw;
    }
    // A reply refused (or kept for an address the send refuses) did not go: it waits among the unsent.
    if (handed != HandedOver::Yes && handed != HandedOver::Nothing && handed != HandedOver::KeptUnsent) {
        transfer::keep_reply_unknown_notice(decision.address);
    } else {
        transfer::forget_reply_going();
    }
    tell_send(transfer::SendKind::Reply, handed, kept);
    write_down_done(mail);
    transfer::set_handovers_idle();
}

void forget_unknown_forwards() { unknown_forward_counts().clear(); }

}  // namespace tv::answering
