#include "answering/check_record.h"

#include <algorithm>
#include <string>

#include "common/answering_files.h"
#include "common/answering_log.h"
#include "common/bare_name.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "store/mail_stores.h"

namespace tv::answering {

using namespace tv::literals;

namespace {

constexpr std::size_t kLogMails = 199;
constexpr std::size_t kSubjectBytes = 100;
constexpr std::size_t kBodyBytes = 500;
constexpr std::size_t kBodyEndBytes = 250;

// Before this version a check put the records it could not reach into a log of their own.
void take_in_waiting_log() {
    auto lines = files::read_own_lines(kWaitingLog);
    if (!lines) return;
    std::vector<AnsweringLogItems> waiting;
    for (auto& line : *lines) waiting.push_back(answering_log_items(std::move(line)));
    edit_answering_log([&](std::vector<AnsweringLogItems>& records) {
        records.insert(records.begin(), waiting.begin(), waiting.end());
    });
    files::remove_if_exists(kWaitingLog);
}

// The records that tell of a mail not forwarded (`unnoted` or unreadable) that the user has not seen.
std::vector<AnsweringLogItems> unseen_told_records(bool unnoted) {
    std::vector<AnsweringLogItems> unseen;
    if (!files::file_exists(kAnsweringLog)) return unseen;
    for (auto& items : read_answering_log()) {
        bool told = unnoted ? is_unnoted_record(items) : is_unreadable_record(items);
        if (told && !has_mark(items[kLogSteps], kStepSeen)) unseen.push_back(std::move(items));
    }
    return unseen;
}

// Of those, the ones whose mail is still in the receive box; 0 where the log cannot be read.
std::size_t unseen_told_mails(bool unnoted) {
    std::size_t count = 0;
    try {
        for (const auto& items : unseen_told_records(unnoted)) {
            count += files::file_exists(logged_mail_file(items[kLogMailName]));
        }
    } catch (const RuntimeError&) {
        files::close_all_files();
    }
    return count;
}

// A step done whose line could not be written (the disk was full, say): the run knows it until it
// is written down.
struct RememberedStep {
    std::string record;  // the record's line without its steps
    AnsweringLogItems items;
    std::string steps;
    bool forward_unwritten = false;  // the mail was forwarded and the log does not say so
};

std::vector<RememberedStep>& remembered_steps() {
    static std::vector<RememberedStep> steps;
    return steps;
}

std::string record_line(AnsweringLogItems items) {
    items[kLogSteps].clear();
    return answering_log_line(items);
}

// The steps the run knows of a record beyond those its line holds; nullptr for none.
const RememberedStep* remembered_for(const AnsweringLogItems& items) {
    std::string line = record_line(items);
    for (const RememberedStep& step : remembered_steps()) {
        if (step.record == line) return &step;
    }
    return nullptr;
}

// Writes a step down; where that fails after the step was done, the run keeps it, so that no later
// check of the run does it again, and writes it down at the next check.
void write_down_done_step(const AnsweringLogItems& items, std::string_view steps) {
    try {
        write_answering_step(items, steps);
    } catch (const RuntimeError&) {
        std::string line = record_line(items);
        bool forward_unwritten = steps == kStepForwarded;
        for (const RememberedStep& step : remembered_steps()) forward_unwritten |= step.record == line && step.forward_unwritten;
        std::erase_if(remembered_steps(), [&](const RememberedStep& step) { return step.record == line; });
        remembered_steps().push_back({std::move(line), items, std::string(steps), forward_unwritten});
        throw;
    }
}

bool is_done(const AnsweringLogItems& items) {
    const RememberedStep* step = remembered_for(items);
    return step && step->steps == kStepDone;
}

}  // namespace

std::string logged_mail_file(const std::string& name) {
    return files::is_listed_name(name) ? files::join(store::receive_box().mail_folder, name) : std::string();
}

LoggedMail logged_mail(const AnsweringLogItems& items) {
    LoggedMail mail;
    mail.items = items;
    mail.date = trim(from_byte(items[kLogDate], 7));
    mail.sender = trim(from_byte(items[kLogSender], 7));
    std::string subject = trim(from_byte(items[kLogSubject], 10));
    mail.subject = subject.size() > kSubjectBytes ? left_whole_chars(subject, kSubjectBytes) + "･･･"_sj : subject;
    std::string body = trim(from_byte(items[kLogBody], 7));
    mail.body = body.size() > kBodyBytes ? trim(left_whole_chars(body, kBodyEndBytes)) + " （中略）"_sj +
                                               trim(right_whole_chars(body, kBodyEndBytes))
                                         : body;
    mail.marks = trim(items[kLogMarks]);
    // An older version's record may have outlived an exit that emptied TENPFIL: it names no file.
    if (!items[kLogMailName].empty()) {
        mail.attachments = attachment_names_of(items[kLogAttachments]);
        mail.unnamed_attachments = unnamed_attachments(items[kLogAttachments]);
        mail.attachments_forgotten = attachment_names_forgotten(items[kLogAttachments]);
    }
    const RememberedStep* step = remembered_for(items);
    mail.forwarded = has_mark(items[kLogSteps], kStepForwarded) || step;
    mail.reply_handed = has_mark(items[kLogSteps], kStepReplyHanded);
    return mail;
}

AnsweringLog load_answering_log() {
    take_in_waiting_log();
    AnsweringLog log;
    log.exists = files::file_exists(kAnsweringLog);
    // The check begins with the steps of an earlier one folded in, so that its own are the only
    // step lines the log holds.
    for (const auto& items : compact_answering_log()) {
        if (log.mails.size() == kLogMails) break;
        // Its mail is parsed again before the next receive, or could not be read at all.
        if (awaits_parse(items) || is_told_record(items) || is_done(items)) continue;
        log.mails.push_back(logged_mail(items));
    }
    return log;
}

void write_down_forwarded(const LoggedMail& mail) { write_down_done_step(mail.items, kStepForwarded); }

void write_down_done(const LoggedMail& mail) { write_down_done_step(mail.items, kStepDone); }

void write_down_remembered_steps() {
    auto& steps = remembered_steps();
    while (!steps.empty()) {
        write_answering_step(steps.front().items, steps.front().steps);
        steps.erase(steps.begin());
    }
}

std::optional<RuntimeError> write_down_remembered_steps_where_room() {
    try {
        write_down_remembered_steps();
    } catch (const RuntimeError& e) {
        files::close_all_files();
        return e;
    }
    return std::nullopt;
}

std::size_t forwards_not_written_down() {
    return static_cast<std::size_t>(std::count_if(remembered_steps().begin(), remembered_steps().end(),
                                                   [](const RememberedStep& step) { return step.forward_unwritten; }));
}

void forget_remembered_steps() { remembered_steps().clear(); }

std::size_t mails_awaiting_reading() {
    std::size_t count = 0;
    try {
        if (!files::file_exists(kAnsweringLog)) return 0;
        for (const auto& items : read_answering_log()) {
            bool in_box = files::file_exists(logged_mail_file(items[kLogMailName]));
            count += awaits_parse(items) && !is_told_record(items) && in_box;
        }
    } catch (const RuntimeError&) {
        files::close_all_files();
    }
    return count;
}

WaitingMails waiting_mails() {
    WaitingMails waiting;
    for (const auto& items : read_answering_log()) {
        if (awaits_parse(items) || is_told_record(items) || is_done(items)) continue;
        bool forwarded = has_mark(items[kLogSteps], kStepForwarded) || remembered_for(items);
        ++(forwarded ? waiting.replies : waiting.forwards);
    }
    return waiting;
}

void write_down_unreadable(const LoggedMail& mail) {
    // A record of an older version names no mail: nothing would ever take it out of the log.
    write_answering_step(mail.items, mail.items[kLogMailName].empty() ? kStepDone : kStepUnreadable);
}

std::size_t unseen_unreadable_mails() { return unseen_told_mails(false); }

std::size_t unnoted_mails() { return unseen_told_mails(true); }

void write_down_told_seen() {
    try {
        for (const auto& items : unseen_told_records(false)) {
            write_answering_step(items, std::string(items[kLogSteps]) + " " + std::string(kStepSeen));
        }
        // Nothing more is done for those mails: their records go.
        if (!unseen_told_records(true).empty()) {
            edit_answering_log([](std::vector<AnsweringLogItems>& records) { std::erase_if(records, is_unnoted_record); });
        }
    } catch (const RuntimeError&) {
        // Told again after the next check: nothing is lost.
        files::close_all_files();
    }
}

}  // namespace tv::answering
