#include "answering/logged_receive.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "answering/check_record.h"
#include "answering/check_status.h"
#include "common/answering_log.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "store/mail_stores.h"
#include "transfer/answering_receive.h"
#include "transfer/new_mail.h"

namespace tv::answering {

namespace {

using NoteState = transfer::AnsweringReceiveNote::State;

// Writes down, in order, the check's mails that the log holds no record of; raises at the first
// that cannot be written down, which waits with those after it (`waiting` counts them).
void log_unlogged_mails(const std::vector<std::string>& mails, std::size_t& waiting) {
    std::set<std::string> logged = logged_mail_names();
    std::vector<std::string> unlogged = mails;
    std::erase_if(unlogged, [&](const std::string& name) { return logged.contains(name); });
    waiting = unlogged.size();
    for (const std::string& name : unlogged) {
        transfer::log_stored_mail(name);
        --waiting;
    }
}

// The mails of the answering receive the note names get their records, then the note goes. Only
// mails the note names are the check's: one the user moved back into the box, or received with
// the button, never is. False once the status line says what was not done: a note that cannot be
// read leaves waiting the mails a receive right before `stored`.
bool log_unlogged_or_tell(std::size_t stored) {
    transfer::AnsweringReceiveNote note;
    try {
        transfer::name_mails_of_stopped_answering_receive();
        note = transfer::read_answering_receive();
    } catch (const RuntimeError& e) {
        files::close_all_files();
        if (stored > 0) {
            tell_check_stops(CheckFile::ReceiveNote, e.system_error(), stored);
        } else {
            tell_not_written(CheckFile::ReceiveNote, e.system_error(), 0);
        }
        return false;
    }
    switch (note.state) {
        case NoteState::None:
            return true;
        case NoteState::Damaged:
        case NoteState::Unnamed:
            // Nothing tells which of the box's mails it took: none is forwarded as the check's.
            tell_note_unreadable();
            try {
                transfer::forget_answering_receive();
            } catch (const RuntimeError&) {
                files::close_all_files();
            }
            return false;
        case NoteState::Named:
            break;
    }
    std::size_t waiting = 0;
    try {
        log_unlogged_mails(note.mails, waiting);
    } catch (const RuntimeError& e) {
        files::close_all_files();
        tell_not_written(CheckFile::Log, e.system_error(), waiting);
        return false;
    }
    try {
        transfer::forget_answering_receive();
    } catch (const RuntimeError& e) {
        // The mails have their records: the next check that can take the note away forwards them.
        files::close_all_files();
        tell_check_stops(CheckFile::Folder, e.system_error(), 0);
        return false;
    }
    return true;
}

// The mails whose parse gave nothing are parsed again, each record replaced by what the parse gives
// now. One whose parse gives nothing still waits for the next check, but at the third check that
// had room for it (the receive's own counts) the check gives up on it: its record stays, marked
// unreadable. A check whose disk refused or failed the reading (by the component's word) counts as
// none: nothing is wrong with that mail. A record whose mail left the receive box goes. Raises when
// the log cannot be read or rewritten.
void parse_again_what_gave_nothing() {
    std::vector<AnsweringLogItems> waiting;
    for (auto& items : read_answering_log()) {
        if (awaits_parse(items) || is_told_record(items)) waiting.push_back(std::move(items));
    }
    for (const AnsweringLogItems& items : waiting) {
        const std::string& name = items[kLogMailName];
        std::optional<AnsweringLogItems> parsed;
        if (files::file_exists(logged_mail_file(name))) {
            if (is_told_record(items)) continue;
            transfer::StoredMailRecord read = transfer::stored_mail_record(name);
            parsed = read.items;
            if (awaits_parse(*parsed)) {
                if (read.refused != 0 || !transfer::parse_had_room(name)) continue;
                bool gives_up = unparsed_checks(items) + 1 >= kParseTries;
                std::string steps = items[kLogSteps].empty() ? std::string(kStepUnparsed)
                                                             : items[kLogSteps] + " " + std::string(kStepUnparsed);
                write_answering_step(items, gives_up ? kStepUnreadable : std::string_view(steps));
                continue;
            }
            // Read at last: its record and row in the box, blank since, say what it is. Where the
            // disk refuses that, the mail is forwarded all the same.
            try {
                transfer::write_stored_mail_record(name, read);
            } catch (const RuntimeError&) {
                files::close_all_files();
            }
        }
        edit_answering_log([&](std::vector<AnsweringLogItems>& records) {
            auto found = std::find_if(records.begin(), records.end(), [&](const AnsweringLogItems& record) {
                return (awaits_parse(record) || is_told_record(record)) && record[kLogMailName] == name;
            });
            if (found == records.end()) return;
            if (parsed) {
                *found = std::move(*parsed);
            } else {
                records.erase(found);
            }
        });
    }
}

}  // namespace

bool log_takes_mail() {
    // The steps of an earlier check of the run that could not be written down go first: until they
    // are, the log cannot take the check's.
    try {
        write_down_remembered_steps();
    } catch (const RuntimeError& e) {
        files::close_all_files();
        tell_not_written(CheckFile::Log, e.system_error(), 0);
        return false;
    }
    if (!log_unlogged_or_tell(0)) return false;
    bool ready = false;
    int refused = 0;
    try {
        ready = prepare_answering_log();
        if (ready) parse_again_what_gave_nothing();
    } catch (const RuntimeError& e) {
        files::close_all_files();
        ready = false;
        refused = e.system_error();
    }
    if (!ready) {
        tell_not_written(CheckFile::Log, refused, 0);
        return false;
    }
    try {
        transfer::note_answering_receive();
    } catch (const RuntimeError& e) {
        files::close_all_files();
        tell_not_written(CheckFile::ReceiveNote, e.system_error(), 0);
        return false;
    }
    return true;
}

bool log_mails_left_unlogged(std::size_t stored) { return log_unlogged_or_tell(stored); }

}  // namespace tv::answering
