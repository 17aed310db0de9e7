#include "answering/check_cycle.h"

#include "answering/answer_steps.h"
#include "answering/check_inputs.h"
#include "answering/check_record.h"
#include "answering/check_status.h"
#include "answering/logged_receive.h"
#include "answering/main_window.h"
#include "answering/stored_forward_address.h"
#include "common/answering_log.h"
#include "common/errors.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "platform/timers.h"
#include "store/mail_stores.h"
#include "store/parse_exchange.h"
#include "store/silent_reindex.h"
#include "transfer/new_mail.h"
#include "transfer/receive.h"
#include "transfer/send.h"

namespace tv::answering {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

constexpr int kMaxRetries = 10;

pf::Control& timer3() { return pf::form("MAINFORM").control("TIMER3"); }

std::string arrival_caption() { return "Received！( Talvenor Ririvi Ver."_sj + VERSION_TEXT + " )"; }

// One check's working data.
struct Check {
    CheckInputs inputs;
    bool inputs_loaded = false;
    bool received = false;  // the receive has run
    bool logged = true;     // the log took every mail the receive stored
    AnsweringLog log;
    std::size_t received_count = 0;  // mails of the log at its first load
    bool log_loaded = false;
    // The steps this check did for each mail of its log (the log may not be read again to say).
    std::vector<bool> forwarded_now, done_now;
};

void receive(Check& check) {
    try {
        check.inputs = load_check_inputs();
        check.inputs_loaded = true;
    } catch (const RuntimeError&) {
        // Without its books no mail may be answered: the receive still runs, the mails wait in
        // the log for the next check.
        files::close_all_files();
    }
    show_main_minimized();
    pf::form("MAINFORM").set_focus("");
    enable_main(false);
    pf::pause(20);
    pf::EVENT_PUMP();
    // The mails the receive stores are told as waiting where nothing else can count them.
    std::size_t in_box = files::list_folder_files(store::receive_box().mail_folder).size();
    transfer::ReceiveEnd ended = transfer::JUSIN();
    const std::optional<RuntimeError>& stopped = ended.stopped;
    check.received = true;
    std::size_t now_in_box = files::list_folder_files(store::receive_box().mail_folder).size();
    // A receive the disk stopped before it stored a mail took none off the server: the line says
    // that nothing was received, and what waits from before.
    if (stopped && stopped->file_system_fault() && now_in_box == in_box) {
        note_disk_fault(*stopped);
        tell_not_written(CheckFile::AnyFile, stopped->system_error(), 0);
    }
    // One that took the server's mail and whose result the disk refused leaves nothing there: where
    // the check says nothing else, its end names the disk.
    if (ended.result_refused) note_disk_fault(*ended.result_refused);
    check.logged = log_mails_left_unlogged(now_in_box > in_box ? now_in_box - in_box : 0);
    // The receive gives the main window back at its end; the check still holds it until it ends.
    enable_main(false);
    pf::EVENT_PUMP();
}

// Loaded again after a read past the end: the mails handled meanwhile have left it.
void load_log(Check& check) {
    check.log = load_answering_log();
    if (!check.log_loaded) check.received_count = check.log.exists ? check.log.mails.size() : 0;
    check.log_loaded = true;
    check.forwarded_now.assign(check.log.mails.size(), false);
    check.done_now.assign(check.log.mails.size(), false);
}

// False where a forward's send told nothing of its mail: the check stops there, and the mail goes
// again at the next one.
bool handle_mails(Check& check) {
    for (std::size_t i = 0; i < check.log.mails.size(); ++i) {
        const LoggedMail& mail = check.log.mails[i];
        ForwardStep forwarded = forward_step(mail, check.inputs);
        if (forwarded == ForwardStep::NotKnown) return false;
        check.forwarded_now[i] = true;
        if (forwarded == ForwardStep::Unreadable) {
            check.done_now[i] = true;  // told, and set aside
            continue;
        }
        reply_step(mail, check.inputs);
        check.done_now[i] = true;
    }
    return true;
}

// What waits of the mails the check loaded, by what it did itself: where the log cannot be read
// again to say it.
WaitingMails waiting_by_the_check(const Check& check) {
    WaitingMails waiting;
    for (std::size_t i = 0; i < check.log.mails.size(); ++i) {
        if (check.done_now[i]) continue;
        ++(check.forwarded_now[i] || check.log.mails[i].forwarded ? waiting.replies : waiting.forwards);
    }
    return waiting;
}

// The end of a check: the log is rewritten to hold only the records it could not reach (it
// handles at most 199), which wait for the next check, and goes when there are none; the caption
// and the icon tell whether mail came, and the timer runs again.
void finish(Check& check) {
    Globals& g = globals();
    std::size_t received_count = check.received_count;
    files::close_all_files();
    // A check that could not write its mail down leaves the log as it is.
    if (check.log_loaded) {
        if (check.log.exists) pf::pause(20);
        compact_answering_log();
    }
    if (g.ARRIVAL_ICON_SET == 0 && received_count > 0) set_arrival_icon();
    pf::pause(20);
    pf::pause(20);
    g.ANSWER_CHECK_RUNNING = 0;
    enable_main(true);
    main_font_gothic();
    if (g.AWAY_MAIL_ARRIVED > 0) {
        set_main_caption(arrival_caption());
        pf::pause(20);
    } else if (received_count == 0) {
        set_main_caption(kWaitingCaption);
    } else {
        set_main_caption(arrival_caption());
        g.AWAY_MAIL_ARRIVED = 1;
    }
    g.ANSWER_CHECK_RUNNING = 0;
    pf::pause(20);
    if (!timer3().timer_enabled) pf::start_timer(timer3());
    pf::pause(20);
    g.ANSWER_CHECK_RUNNING = 0;
    enable_main(true);
}

// After a failure: the mails not handled stay in the log for the next check, with the steps done
// written down, and the receive box is indexed again.
void clean_up() {
    Globals& g = globals();
    files::close_all_files();
    try {
        compact_answering_log();
    } catch (const RuntimeError&) {
        // The steps stay written down as lines of their own, which the next check folds in.
        files::close_all_files();
    }
    pf::pause(20);
    if (!timer3().timer_enabled) pf::start_timer(timer3());
    g.ANSWER_CHECK_RUNNING = 0;
    enable_main(true);
    main_font_gothic();
    if (pf::form("MAINFORM").caption.find("Received！"_sj) == std::string::npos) set_main_caption(kWaitingCaption);
    pf::pause(20);
    pf::pause(20);
    pf::stop_timer(timer3());
    pf::EVENT_PUMP();
    store::D_SAIK_AOUTO();
    pf::start_timer(timer3());
}

// A check that stopped after its receive says how many of its mails wait for the next check (their
// steps are written down as far as they went, or kept by the run where they could not be), and why:
// `file` refused with `system_error`, or a forward's send that told nothing.
void tell_what_waits(const Check& check, CheckFile file, int system_error) {
    WaitingMails waiting;
    try {
        waiting = waiting_mails();
    } catch (const RuntimeError&) {
        files::close_all_files();
        if (!check.log_loaded) {
            tell_received_wait(file, system_error);
            return;
        }
        waiting = waiting_by_the_check(check);
    }
    if (waiting.forwards + waiting.replies > 0) tell_forwards_wait(file, system_error, waiting.forwards, waiting.replies);
}

void run_check() {
    Globals& g = globals();
    pf::stop_timer(timer3());
    g.ANSWER_CHECK_RUNNING = 1;
    g.MANUAL_TRANSFER = 0;
    enable_main(false);
    main_font_gothic();
    set_main_caption("Now checking ･･･ Please wait !"_sj);
    Check check;
    int failures = 0;
    for (;;) {
        try {
            if (!check.received) {
                // Nothing is taken off the server that the log cannot hold, and nothing is sent
                // whose steps it cannot hold: that mail would go at every check.
                if (!log_takes_mail()) {
                    finish(check);
                    return;
                }
                receive(check);
                if (!check.inputs_loaded) {
                    clean_up();
                    return;
                }
                if (!check.logged) {
                    finish(check);
                    return;
                }
                failures = 0;
            }
            load_log(check);
            if (!handle_mails(check)) {
                clean_up();
                tell_what_waits(check, CheckFile::SendNotKnown, 0);
                return;
            }
            send_mended_forwards();
            send_kept_forwards_due();
            finish(check);
            return;
        } catch (const RuntimeError& e) {
            files::close_all_files();
            if (e.file_system_fault()) note_disk_fault(e);
            if (++failures > kMaxRetries || e.number() != err::kFileAnomaly) {
                clean_up();
                if (check.received) tell_what_waits(check, CheckFile::AnyFile, e.system_error());
                return;
            }
            // A read past the end: the log is read again and the mails not yet handled go on.
            pf::pause(20);
        }
    }
}

}  // namespace

void TIMER3_TIMER() {
    Globals& g = globals();
    // A tick queued before the timer stopped, or pumped inside a transfer or a parse, is no tick.
    if (!timer3().timer_enabled || g.TRANSFER_RUNNING || store::parse_exchange_running()) return;
    if (g.CHECK_INTERVAL == 0) g.CHECK_INTERVAL = 600;
    pf::pause(20);
    if (++g.ANSWER_TICKS > g.CHECK_INTERVAL + 2) g.ANSWER_TICKS = 2;
    if (g.ANSWER_TICKS != 1 && g.ANSWER_TICKS != g.CHECK_INTERVAL) {
        g.ANSWER_CHECK_RUNNING = 0;
        enable_main(true);
        return;
    }
    begin_check_notices();
    transfer::take_refused_reading();  // only this check's readings and sends are its own
    transfer::take_copies_not_kept();
    run_check();
    if (int refused = transfer::take_refused_reading()) note_reading_refused(refused);
    note_copies_not_kept(transfer::take_copies_not_kept());
    // The mode runs while its user is away: what it did not forward is told after every check.
    end_check_notices();
}

}  // namespace tv::answering
