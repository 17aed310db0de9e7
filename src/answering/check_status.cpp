#include "answering/check_status.h"

#include "answering/check_record.h"
#include "common/errors.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "store/write_failure.h"
#include "transfer/answering_notices.h"
#include "transfer/send_outcome.h"
#include "transfer/status_panel.h"

namespace tv::answering {

using namespace tv::literals;

namespace {

// The file as the line names it.
std::string named(CheckFile file) {
    switch (file) {
        case CheckFile::Log: return "ログファイル（SYSTEM_F\\TALVENOR.txt）"_sj;
        case CheckFile::ReceiveNote: return "受信の記録（SYSTEM_F\\.answering_receive）"_sj;
        case CheckFile::Folder: return "フォルダ（SYSTEM_F）"_sj;
        case CheckFile::AnyFile: case CheckFile::SendNotKnown: break;
    }
    return "ファイル"_sj;
}

std::string cause(CheckFile file, int system_error) {
    if (file == CheckFile::SendNotKnown) return transfer::unknown_cause();
    return store::failure_cause(named(file), system_error);
}

// What this check said of its own mail, for the status line at its end.
transfer::CheckNotice& check_notice() {
    static transfer::CheckNotice notice;
    return notice;
}

// The errno value of the first failure of the disk the check met, 0 for none.
int& met_disk_fault() {
    static int met = 0;
    return met;
}

// The same of the first reading of its mail that the disk refused the mail component.
int& refused_reading() {
    static int refused = 0;
    return refused;
}

// How many checks in a row the disk refused or failed the readings of their mail with the same error
// (of this run: a restart counts anew), and that error.
struct RefusedChecks {
    int system_error = 0;
    int checks = 0;
};
RefusedChecks& refused_checks() {
    static RefusedChecks run;
    return run;
}

// After this many such checks the line says where the mail is: a disk that fails, or a folder that
// refuses, may never let it be read.
constexpr int kRefusedChecksTold = 3;

// This check's refusal, if any, counted into the run of them.
const RefusedChecks& count_refused_check(int system_error) {
    RefusedChecks& run = refused_checks();
    if (system_error == 0) {
        run = {};
    } else if (run.system_error == system_error) {
        ++run.checks;
    } else {
        run = {system_error, 1};
    }
    return run;
}

// What the check says of its `unread` mails whose readings wait: the disk's refusal named where it
// refused them, and after a few checks of the same refusal, that they are in the receive box (they
// are still read at every later check: nothing is wrong with them).
transfer::CheckNotice unread_notice(std::size_t unread, const RefusedChecks& refused) {
    std::string mails = "受信したメール"_sj + transfer::mail_count(unread);
    std::string part = "読み取れていない"_sj + transfer::mail_count(unread);
    if (refused.system_error == 0) {
        return {mails + "はまだ読み取れていないため、転送していません。次のチェックで読み取ります。"_sj, part};
    }
    std::string because = cause(CheckFile::AnyFile, refused.system_error);
    if (refused.checks < kRefusedChecksTold) {
        return {because + mails + "を読み取れず、転送していません。次のチェックで読み取ります。"_sj, part};
    }
    return {because + mails + "を"_sj + std::to_string(refused.checks) +
                "回続けて読み取れず、転送していません。受信ボックスで確認して下さい。読み取れ次第、転送します。"_sj,
            part};
}

// The same of the check's sent mails whose copies the sent box could not take.
transfer::CopiesNotKept& copies_not_kept() {
    static transfer::CopiesNotKept copies;
    return copies;
}

void say(transfer::CheckNotice notice) {
    std::string line = transfer::status_text(notice.whole);
    transfer::draw_status_panel(line, false, transfer::status_points(line));
    check_notice() = std::move(notice);
}

}  // namespace

transfer::CheckNotice not_written_notice(CheckFile file, int system_error, std::size_t waiting) {
    if (waiting == 0) {
        // Whether mail waits on the server is not known.
        return {cause(file, system_error) + "受信していません。サーバーにメールがあれば、次のチェックで受信します。"_sj,
                "受信できないメール"_sj};
    }
    return {cause(file, system_error) + "受信したメール"_sj + transfer::mail_count(waiting) + "を転送できません。"_sj,
            "記録できない"_sj + transfer::mail_count(waiting)};
}

transfer::CheckNotice forwards_wait_notice(CheckFile file, int system_error, std::size_t forwards, std::size_t replies) {
    using transfer::mail_count;
    std::string because = cause(file, system_error) + "受信したメール"_sj;
    if (replies == 0) {
        return {because + mail_count(forwards) + "は次のチェックで転送します。"_sj, "次回転送する"_sj + mail_count(forwards)};
    }
    // Whether a reply is due is decided again then: the line does not say one will go.
    if (forwards == 0) {
        return {because + mail_count(replies) + "の返信は次のチェックで処理します。"_sj,
                "次回返信を処理する"_sj + mail_count(replies)};
    }
    return {because + mail_count(forwards) + "の転送と"_sj + mail_count(replies) + "の返信は次のチェックで処理します。"_sj,
            "次回転送する"_sj + mail_count(forwards)};
}

transfer::CheckNotice disk_fault_notice(int system_error) {
    if (store::out_of_files(system_error)) {
        return {"ディスクにこれ以上ファイルを作成できません。不要なファイルを削除するまで、メールの受信や転送ができないことがあります。"_sj,
                "ディスクのファイル数の上限"_sj};
    }
    if (store::write_fault(system_error) == store::WriteFault::DiskFull) {
        return {"ディスクの空き容量が足りません。空き容量を増やすまで、メールの受信や転送ができないことがあります。"_sj,
                "ディスクの空き容量不足"_sj};
    }
    return {store::failure_reason(system_error) + "メールの受信や転送ができないことがあります。"_sj, "ディスクの異常"_sj};
}

transfer::CheckNotice received_wait_notice(CheckFile file, int system_error) {
    return {cause(file, system_error) + "受信したメールは次のチェックで転送します。"_sj, "次回転送するメール"_sj};
}

void begin_check_notices() {
    check_notice() = {};
    transfer::begin_check_sends();
    met_disk_fault() = 0;
    refused_reading() = 0;
    copies_not_kept() = {};
}

void note_copies_not_kept(const transfer::CopiesNotKept& copies) { copies_not_kept() = copies; }

void note_reading_refused(int system_error) {
    if (refused_reading() == 0) refused_reading() = system_error;
    if (met_disk_fault() == 0) met_disk_fault() = system_error;
}

void note_disk_fault(const RuntimeError& failure) {
    if (met_disk_fault() == 0) met_disk_fault() = failure.system_error();
}

void tell_received_wait(CheckFile file, int system_error) { say(received_wait_notice(file, system_error)); }

namespace {

// What waits in the log, the steps the run keeps counted; none where it cannot be read.
WaitingMails logged_waiting() {
    try {
        return waiting_mails();
    } catch (const RuntimeError&) {
        files::close_all_files();
        return {};
    }
}

}  // namespace

void tell_not_written(CheckFile file, int system_error, std::size_t waiting) {
    // What waits in the log waits too, the check stopping here: with nothing received, it is what the
    // line tells.
    WaitingMails before = logged_waiting();
    if (waiting > 0) {
        say(not_written_notice(file, system_error, waiting + before.forwards));
    } else if (before.forwards + before.replies > 0) {
        say(forwards_wait_notice(file, system_error, before.forwards, before.replies));
    } else {
        say(not_written_notice(file, system_error, 0));
    }
}

void tell_check_stops(CheckFile file, int system_error, std::size_t unlogged) {
    WaitingMails logged = logged_waiting();
    if (unlogged + logged.forwards + logged.replies == 0) {
        say(not_written_notice(file, system_error, 0));
    } else {
        say(forwards_wait_notice(file, system_error, unlogged + logged.forwards, logged.replies));
    }
}

void tell_forwards_wait(CheckFile file, int system_error, std::size_t forwards, std::size_t replies) {
    say(forwards_wait_notice(file, system_error, forwards, replies));
}

void tell_note_unreadable() {
    transfer::keep_unread_note_notice(std::nullopt);
    transfer::draw_standing_notice();
}

void end_check_notices() {
    // A mail received and not read yet is not forwarded by this check: the line must not leave it
    // untold behind what a send said. Else a check that met a full or failing disk, or ends on a
    // full one, says so in place of the hint or of what a transfer said, where it has said nothing
    // of its own mail.
    const RefusedChecks& refused = count_refused_check(refused_reading());
    if (check_notice().whole.empty()) {
        if (std::size_t unread = mails_awaiting_reading(); unread > 0) check_notice() = unread_notice(unread, refused);
    }
    if (check_notice().whole.empty() && copies_not_kept().mails > 0) {
        const transfer::CopiesNotKept& copies = copies_not_kept();
        check_notice() = {transfer::copy_not_kept_line(copies.system_error, copies.mails),
                          transfer::copy_not_kept_part(copies.mails)};
    }
    if (check_notice().whole.empty()) {
        if (met_disk_fault() != 0) {
            check_notice() = disk_fault_notice(met_disk_fault());
        } else if (!store::room_for_files()) {
            check_notice() = disk_fault_notice(ENOSPC);
        }
    }
    transfer::draw_answering_notices(unseen_unreadable_mails(), unnoted_mails(), check_notice());
}

void keep_told_mails_at_start() {
    transfer::keep_unnoted_notice(unnoted_mails());
    transfer::keep_replies_unknown_at_start();
    transfer::keep_sends_not_sent_at_start();
}

}  // namespace tv::answering
