#include "transfer/send.h"

#include <utility>

#include "common/account_file.h"
#include "common/address_book.h"
#include "common/component_report.h"
#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/send_list_row.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/drawing_styles.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "store/mail_stores.h"
#include "store/receive_list.h"
#include "store/parse_exchange.h"
#include "store/progress_window.h"
#include "store/write_failure.h"
#include "transfer/account.h"
#include "transfer/answering_notices.h"
#include "transfer/not_sent_copies.h"
#include "transfer/status_panel.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_windows.h"
#include "transfer/unsent_store.h"

namespace tv::transfer {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

using exchange::kSendRequestFile;
using exchange::kSendResultFile;
constexpr int kResultPolls = 2000;

// The result file once it is not blank (every item joined), bounded by passes; what the component
// said of it where it could not write it. A read that fails reads as no result, not as a failure
// of the send: what became of the mail is decided from what there is.
SendResultFile read_send_result(const exchange::ComponentReport& report) {
    if (report.not_written > 0) return {std::nullopt, report.not_written, false};
    try {
        for (int pass = 1; pass <= kResultPolls; ++pass) {
            auto items = files::read_items(kSendResultFile);
            if (!items) return {std::nullopt, 0, true};
            std::string result;
            for (const auto& item : *items) result += item;
            pf::pause(20);
            if (!is_blank(result)) return {result, 0, false};
        }
    } catch (const RuntimeError&) {
        files::close_all_files();
        return {std::nullopt, 0, true};
    }
    return {script_environment_error(), 0, false};
}

// The row of a new sent file: the recipient named from the address book when it is there.
void add_sent_row(const std::string& name, bool manual) {
    std::string path = files::join("SOUSINBOX", name);
    if (!files::file_exists(path)) return;
    auto lines = read_sent_file(path);
    if (lines.size() > 499) lines.resize(499);
    std::string recipient = lines.size() >= 3 ? from_byte(trim(lines[2]), 4) : std::string();
    if (auto named = book_name_for(trim(recipient))) recipient = *named;
    if (manual) pf::EVENT_PUMP();
    pf::form("MAINFORM").control("LIST1").add_item(build_send_row(lines, name, kSendListStyle, is_blank(recipient) ? nullptr : &recipient));
}

void restore_main_window(bool manual) {
    pf::Form& main = pf::form("MAINFORM");
    if (manual && pf::forms().is_loaded("FORM6")) pf::forms().unload("FORM6");
    main.pointer = pf::MousePointer::Arrow;
    if (manual) {
        main.show();
        main.set_window_state(pf::WindowState::Normal);
        main.enabled = true;
    }
    main.changed();
}

// The kept copy the next send sends again, where it sends one (resend_kept_copy).
std::string& copy_sent_again() {
    static std::string name;
    return name;
}

// A send as it goes: what became of the mail so far, and whether the component ran and what it
// came to, once that is decided.
struct SendState {
    SendResult result;
    bool component_ran = false;
    std::optional<SendVerdict> verdict;
    std::string resent;  // the kept copy it sends again, if any
    // The copies written down as going before the component started; whether the copy kept keeps that
    // mark (it may have gone, and the note of sent copies refused to say so).
    GoingMarks going;
    bool copy_unsure = false;
    bool settled = false;
    // A manual send's copy kept as one that may have gone, whose mark the disk refused.
    std::optional<RuntimeError> unsure_not_noted;
};

// Keeps the request as unsent mail, when there is one, under the name written down as going; its name
// in the store. A store that cannot take it (a full disk) leaves the request where it is, and the result
// says why.
std::string keep(SendState& state) {
    SendResult& sent = state.result;
    try {
        std::string kept = keep_request_as_unsent(state.going.copy);
        if (!kept.empty()) {
            sent.outcome = SendOutcome::KeptUnsent;
            sent.kept = kept;
        }
        return kept;
    } catch (const RuntimeError& e) {
        files::close_all_files();
        sent.outcome = SendOutcome::NotKept;
        sent.failure = e;
        return {};
    }
}

// Keeps a mail of which nothing went, and writes that down with its copy: a kept forward goes again by
// itself only where it is. The copy's mark as going is taken back after that line (settle_marks).
void keep_not_sent(SendState& state) {
    std::string kept = keep(state);
    if (!kept.empty()) write_down_not_sent(kept);
}

// Writes down that the kept copy may have gone; where the note refuses it, the run holds the mark, and
// the copy keeps its mark as going past a kill.
void mark_unsure(SendState& state, const std::string& kept) {
    try {
        write_down_copy_may_have_gone(kept);
    } catch (const RuntimeError& e) {
        files::close_all_files();
        state.unsure_not_noted = e;
        state.copy_unsure = true;
    }
}

// A mail that may have gone: kept, where the store takes it, as a copy that may have gone, never written
// down as not sent, so that nothing sends it again without asking the user. Under the name written down
// as going it bears its mark from the start.
void keep_unsure(SendState& state) {
    SendResult& sent = state.result;
    sent.may_have_gone = true;
    std::string kept = keep(state);
    if (!kept.empty()) mark_unsure(state, kept);
}

// The send's outcome, written down, replaces the marks its intent wrote: the copy's (but where the note
// refused its outcome); the kept copy sent again, where nothing went: where the mail went, or may have,
// its caller lets that copy go, or writes it down as gone or as may have gone, and then takes the mark
// back.
void settle_marks(SendState& state) {
    if (state.going.copy.empty() || std::exchange(state.settled, true)) return;
    std::vector<std::string> back;
    if (!state.copy_unsure) back.push_back(state.going.copy);
    const SendResult& sent = state.result;
    bool went_or_may = sent.outcome == SendOutcome::Sent || sent.outcome == SendOutcome::Unknown || sent.may_have_gone;
    if (!went_or_may && !state.going.resent.empty()) back.push_back(state.going.resent);
    take_back_going(back);
}

// Tells the user of a manual send kept as one that may have gone, with what the component said of it
// where it said that; one not kept its caller tells.
void tell_unsure(const SendState& state) {
    if (not_kept(state.result.outcome)) return;
    std::optional<std::string> said;
    if (state.verdict && state.verdict->went == MailWent::MayHaveGone) said = state.verdict->words;
    pf::inform("MAINFORM", unknown_title(), unknown_box_words(said, true, state.unsure_not_noted));
}

std::string unsent_text(const SendResult& sent) { return unsent_words(!not_kept(sent.outcome), sent.failure); }

// A mail that did not go: kept as unsent, and the user is told. A manual send's caller, which still
// holds a mail the store could not take, tells the user of that. Where the send cannot say that
// nothing of it went (`nothing_went`), the copy is not written down so: it is marked as may have gone.
void keep_unsent(bool manual, SendState& state, bool nothing_went = true) {
    SendResult& sent = state.result;
    if (nothing_went) {
        keep_not_sent(state);
    } else if (std::string kept = keep(state); !kept.empty()) {
        mark_unsure(state, kept);  // it may have gone: recorded as not known
    }
    settle_marks(state);
    if (!manual) {
        draw_status_panel(status_text(trim(unsent_text(sent))));
    } else if (!not_kept(sent.outcome)) {
        pf::inform("MAINFORM", "NOT SEND !", unsent_text(sent));
    }
}

// Writes the files the component is started on, then the send's intent (write_down_send_going). A
// silent send that cannot write them has handed nothing over: the request stays for its caller. A manual
// one goes on to keep the mail as unsent.
bool begin_send(bool manual, SendState& state) {
    SendResult& sent = state.result;
    try {
        files::write_line(exchange::kRequestFile, exchange::kRequestWord);
        files::write_line(kSendResultFile, "");
        state.going = write_down_send_going(state.resent);
        return true;
    } catch (const RuntimeError& e) {
        if (manual) throw;
        files::close_all_files();
        sent = {SendOutcome::NotHandedOver, e};
        return false;
    }
}

CopiesNotKept& copies_not_kept() {
    static CopiesNotKept copies;
    return copies;
}

// A mail that went whose copy the sent box could not take is told: a manual send in a box, a silent
// one counted for its caller's line (the answering check's).
void tell_copy_not_kept(bool manual, const std::optional<SendVerdict>& verdict) {
    if (!verdict || verdict->went != MailWent::Sent || !verdict->copy_not_kept) return;
    int e = *verdict->copy_not_kept;
    if (manual) {
        store::close_progress_window();
        pf::inform("MAINFORM", store::not_written_title(e), copy_not_kept_box_words(e));
        return;
    }
    CopiesNotKept& copies = copies_not_kept();
    if (copies.mails++ == 0) copies.system_error = e;
}

// `state` follows the mail as the send goes, so that a send cut short by an error knows it.
void run_send(bool manual, SendState& state) {
    Globals& g = globals();
    SendResult& sent = state.result;
    pf::Form& main = pf::form("MAINFORM");
    main.enabled = false;
    main.changed();
    if (!read_account_file().is_set()) {
        if (pf::forms().is_loaded("FORM6")) pf::forms().unload("FORM6");
        main.show();
        main.enabled = true;
        main.pointer = pf::MousePointer::Arrow;
        main.changed();
        if (manual) show_account_not_set();
        keep_not_sent(state);
        g.MANUAL_TRANSFER = 0;
        return;
    }
    pf::Control& sent_names = store::work_list("LIST5");
    int old_count = sent_names.count();
    main.pointer = pf::MousePointer::Arrow;
    if (manual) {
        main.hide();
        main.changed();
        draw_send_status();
        draw_send_segments(1, 4);
    }
    main.changed();
    clear_status_panel();
    if (!begin_send(manual, state)) {
        g.MANUAL_TRANSFER = 0;
        return;
    }
    pf::pause(20);
    if (manual) draw_send_segments(5, 12);
    state.component_ran = true;
    exchange::ComponentReport report = pf::services().script_host->run_and_wait("sam042.wsf");
    if (manual) draw_send_segments(13, 28);
    // Known before the lists are drawn: nothing after it takes the mail back.
    state.verdict = decide_send(report, read_send_result(report));
    const SendVerdict& verdict = *state.verdict;
    if (manual) draw_send_segments(29, 40);
    pf::pause(20);
    store::LIST_FOLDER_FILES("SOUSINBOX", sent_names);
    pf::pause(20);
    for (int i = old_count + 1; i <= sent_names.count(); ++i) add_sent_row(store::listed_name(sent_names, i), manual);
    pf::Control& list = main.control("LIST1");
    list.set_top_index(list.count() - 1);
    if (sent_names.count() > old_count) store::DRAW_BOX_COUNTS();  // the counts follow the list
    pf::pause(20);
    if (manual) draw_send_segments(40, 43);
    main.font = pf::mincho(14);

    // What the component wrote of a mail that did not go, or whose fate is not known, is shown.
    bool told = verdict.went != MailWent::Sent && verdict.words;
    switch (verdict.went) {
        case MailWent::Sent:
            draw_status_panel(status_text(sent_words()), true);
            sent.outcome = SendOutcome::Sent;
            if (files::file_exists(kSendRequestFile)) {
                pf::pause(20);
                files::remove_if_exists(kSendRequestFile);
                pf::pause(20);
            }
            break;
        case MailWent::NotSent:
            if (!told) break;
            draw_status_panel(status_text(*verdict.words));
            main.pointer = pf::MousePointer::Hourglass;
            keep_not_sent(state);
            // A silent send whose mail the store could not take says so; a manual send's caller,
            // which still holds the mail, tells the user.
            if (!manual && not_kept(sent.outcome)) draw_status_panel(status_text(trim(unsent_text(sent))));
            main.pointer = pf::MousePointer::Arrow;
            break;
        case MailWent::MayHaveGone: {
            // The server may have taken it: manual or silent, it is kept as a copy that may have gone.
            std::string line = status_text(*verdict.words);
            draw_status_panel(line, false, status_points(line));
            main.pointer = pf::MousePointer::Hourglass;
            keep_unsure(state);
            if (!manual && not_kept(sent.outcome)) draw_status_panel(status_text(trim(unknown_words(false))));
            main.pointer = pf::MousePointer::Arrow;
            break;
        }
        case MailWent::Unknown:
            if (!manual) {
                // A silent send keeps no copy that could go again; its caller decides.
                if (told) draw_status_panel(status_text(*verdict.words));
                sent.outcome = SendOutcome::Unknown;
                break;
            }
            // The user holds the mail: it is kept, as one that may have gone.
            main.pointer = pf::MousePointer::Hourglass;
            keep_unsure(state);
            draw_status_panel(status_text(trim(unknown_words(!not_kept(sent.outcome)))));
            main.pointer = pf::MousePointer::Arrow;
            break;
    }
    // Before the boxes wait for the user: what became of the mail is written down.
    if (verdict.went != MailWent::NotSent || told) settle_marks(state);
    if (manual) {
        restore_main_window(true);
        main.enabled = false;
        main.changed();
        pf::EVENT_PUMP();
        if (verdict.went == MailWent::Unknown || verdict.went == MailWent::MayHaveGone) {
            tell_unsure(state);
        } else if (told) {
            pf::inform("MAINFORM", program_caption(), refused_box_words(*verdict.words));
        }
        tell_copy_not_kept(true, verdict);
        main.enabled = true;
        main.changed();
    }
    if (!manual) tell_copy_not_kept(false, verdict);
    // A mail that did not go whose result tells nothing to show: kept, and told as such.
    if (verdict.went == MailWent::NotSent && !told) keep_unsent(manual, state);
    g.MANUAL_TRANSFER = 0;
}

// A send cut short by a runtime error: a mail that went is not kept again, one that may have gone is
// kept as such; a silent one that was not begun, or whose fate is not known, is left for its caller;
// the rest is kept as unsent.
void after_failure(bool manual, SendState& state, const RuntimeError& failure) {
    SendResult& sent = state.result;
    MailWent went = state.verdict ? state.verdict->went : MailWent::Unknown;
    if (went == MailWent::Sent) {
        sent.outcome = SendOutcome::Sent;
        tell_copy_not_kept(manual, state.verdict);
    } else if (went == MailWent::MayHaveGone) {
        if (sent.outcome == SendOutcome::NoRequest) keep_unsure(state);
        if (manual) tell_unsure(state);
    } else if (!manual && !state.component_ran) {
        sent = {SendOutcome::NotHandedOver, failure};
    } else if (!manual && went == MailWent::Unknown) {
        sent.outcome = SendOutcome::Unknown;
    } else if (manual && went == MailWent::Unknown && state.verdict) {
        if (sent.outcome == SendOutcome::NoRequest) keep_unsure(state);
        tell_unsure(state);
    } else {
        keep_unsent(manual, state, !state.component_ran || went == MailWent::NotSent);
    }
}

}  // namespace

CopiesNotKept take_copies_not_kept() { return std::exchange(copies_not_kept(), {}); }

void resend_kept_copy(const std::string& name) { copy_sent_again() = trim(name); }

void refresh_unsent_button() {
    pf::Form& main = pf::form("MAINFORM");
    pf::Control& unsent = main.control("LIST32");
    unsent.clear();
    pf::pause(20);
    store::LIST_FOLDER_FILES(kUnsentFolder, unsent);
    pf::pause(20);
    pf::Control& button = main.control("BUTTON72");
    // A copy of a mail that went, which the disk kept from being deleted, is no mail that waits.
    button.font_weight = waiting_unsent_mail().empty() ? 400 : 700;
    button.changed();
}

SendResult SOUSIN() {
    Globals& g = globals();
    bool manual = g.MANUAL_TRANSFER > 0;
    SendState state;
    state.resent = std::exchange(copy_sent_again(), {});
    // The user goes on from the main window: the replies told there have been seen.
    if (manual) forget_seen_replies_unknown();
    if (g.TRANSFER_RUNNING) {
        // A send asked for inside another transfer waits as unsent mail.
        keep_unsent(manual, state);
        g.MANUAL_TRANSFER = 0;
    } else {
        TransferGuard guard;
        try {
            run_send(manual, state);
        } catch (const RuntimeError& e) {
            files::close_all_files();
            restore_main_window(manual);
            after_failure(manual, state, e);
            g.MANUAL_TRANSFER = 0;
        }
    }
    settle_marks(state);
    pf::pause(20);
    pf::pause(20);
    refresh_unsent_button();
    return state.result;
}

}  // namespace tv::transfer
