#include "transfer/interrupted_receive.h"

#include <charconv>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "common/answering_log.h"
#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/file_lock.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/receive_list_row.h"
#include "common/text_file.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "store/mail_stores.h"
#include "store/parse_exchange.h"
#include "store/receive_list.h"
#include "transfer/answering_notices.h"
#include "transfer/answering_receive.h"
#include "transfer/new_mail.h"

namespace tv::transfer {

namespace {

namespace pf = tv::platform;

// A dot-file, in no listing: the count of mails the cache listed, the name of the last one, and
// "answering" when the receive ran inside an answering check.
constexpr const char* kReceiveNote = "SYSTEM_F\\.receive_under_way";
constexpr std::string_view kAnsweringWord = "answering";

// How long a load waits for a mail component that outlived the killed run: as long as the program
// would have waited for it.
constexpr int kComponentWaitMs = 2 * 60 * 60 * 1000;
constexpr int kComponentPollMs = 100;

struct ReceiveNote {
    std::size_t listed = 0;
    std::string last;
    bool answering = false;
};

std::optional<ReceiveNote> read_note() {
    // Only the program's own note: another name's lines would pass mails for ones a receive took.
    auto lines = files::read_own_lines(kReceiveNote);
    if (!lines || lines->empty()) return std::nullopt;
    ReceiveNote note;
    const std::string& count = (*lines)[0];
    auto [end, error] = std::from_chars(count.data(), count.data() + count.size(), note.listed);
    if (error != std::errc() || end != count.data() + count.size()) return std::nullopt;
    if (lines->size() > 1) note.last = (*lines)[1];
    note.answering = lines->size() > 2 && (*lines)[2] == kAnsweringWord;
    return note;
}

void write_note(const platform::Control& mails, bool answering) {
    std::vector<std::string> lines{std::to_string(mails.count()),
                                   mails.count() > 0 ? store::listed_name(mails, mails.count()) : std::string()};
    if (answering) lines.emplace_back(kAnsweringWord);
    files::write_lines_atomic(kReceiveNote, lines, 0600);
}

// The cache's rows when it still lists the box as the note found it, and the box holds mail beyond.
std::optional<std::vector<std::string>> rows_before_the_kill(const ReceiveNote& note, const platform::Control& mails) {
    std::vector<std::string> rows;
    if (files::file_exists(store::kReceiveCache)) rows = load_list_cache(store::kReceiveCache);
    std::size_t count = static_cast<std::size_t>(mails.count());
    bool pairs = rows.size() == note.listed && count > note.listed &&
                 (note.listed == 0 || files::same_name(store::listed_name(mails, static_cast<int>(note.listed)), note.last));
    if (!pairs) return std::nullopt;
    return rows;
}

// A mail component that outlived the killed run may still be storing its mail: the load waits for
// it under the hourglass (window messages go on), so that every mail it stores is listed now.
// False when it still works after the wait.
bool wait_for_component_of_killed_run() {
    if (!files::lock_held_elsewhere(exchange::kTransferLockFile)) return true;
    // The splash is what the user sees while the main window loads.
    std::vector<std::pair<pf::Form*, pf::MousePointer>> pointers;
    for (const char* name : {"MAINFORM", "FORM5"}) {
        if (!pf::forms().is_loaded(name)) continue;
        pf::Form& form = pf::form(name);
        pointers.emplace_back(&form, form.pointer);
        form.set_pointer(pf::MousePointer::Hourglass);
    }
    bool ended = false;
    for (int waited = 0; waited < kComponentWaitMs; waited += kComponentPollMs) {
        pf::pause(kComponentPollMs);
        if ((ended = !files::lock_held_elsewhere(exchange::kTransferLockFile))) break;
    }
    for (auto& [form, pointer] : pointers) form->set_pointer(pointer);
    return ended;
}

// An answering check's receive that a kill stopped, whose note of the receive this version cannot
// read as its own (an older version's, which names no mail, or a damaged one): its mails get no
// answering-log record and are not forwarded, but the status line says how many (those stored since
// the receive's own note that the log holds no record of), and the damaged note has been told of.
void tell_mails_of_unread_answering_note(const ReceiveNote& note, AnsweringReceiveNote::State state) {
    std::vector<std::string> stored = mails_stored_since(note.listed > 0 ? note.last : std::string(), kReceiveNote);
    std::set<std::string> logged;
    try {
        logged = logged_mail_names();
    } catch (const RuntimeError&) {
        // A log that cannot be read gives none of them a record either.
        files::close_all_files();
    }
    std::erase_if(stored, [&](const std::string& name) { return logged.contains(name); });
    // Their records say so across the program's starts, until the user has seen it or the mails
    // have left the box; where the log takes none, this run tells them.
    std::size_t unwritten = stored.size();
    try {
        for (const std::string& name : stored) {
            AnsweringLogItems items;
            items[kLogMailName] = name;
            items[kLogSteps] = kStepUnnoted;
            append_answering_record(items);
            --unwritten;
        }
    } catch (const RuntimeError&) {
        files::close_all_files();
    }
    if (unwritten > 0) keep_unread_note_notice(unwritten);
    if (state == AnsweringReceiveNote::State::Damaged) forget_answering_receive();
}

}  // namespace

void note_receive_under_way() {
    const platform::Control& mails = store::work_list("LIST2");
    if (store::receive_list().count() != mails.count()) {
        forget_receive_under_way();
        return;
    }
    write_note(mails, globals().ANSWER_CHECK_RUNNING > 0);
}

void forget_receive_under_way() {
    try {
        files::remove_if_exists(kReceiveNote);
    } catch (const RuntimeError&) {
        // Left behind, it only describes a list that no longer pairs with the cache.
    }
}

void list_mail_of_interrupted_receive() {
    using State = AnsweringReceiveNote::State;
    State answering_state = State::None;
    try {
        answering_state = read_answering_receive().state;
    } catch (const RuntimeError&) {
        files::close_all_files();
    }
    bool answering_unnamed = answering_state == State::Unnamed;
    if (!files::file_exists(kReceiveNote) && !answering_unnamed) return;
    // Inside a transfer or a parse no mail can be taken: a later load does it.
    if (globals().TRANSFER_RUNNING || store::parse_exchange_running()) return;
    bool component_ended = true;
    try {
        auto note = read_note();
        platform::Control& mails = store::work_list("LIST2");
        if (note || answering_unnamed) component_ended = wait_for_component_of_killed_run();
        // An answering check's receive that the kill stopped before it listed its mail has them
        // named now, before anything else can come into the box.
        if (answering_unnamed && component_ended) name_mails_of_stopped_answering_receive();
        bool own_note = answering_state == State::Named || answering_unnamed;
        if (note && note->answering && !own_note && component_ended) {
            tell_mails_of_unread_answering_note(*note, answering_state);
        }
        if (!note) {
            forget_receive_under_way();
            return;
        }
        store::LIST_FOLDER_FILES(store::receive_box().mail_folder, mails);
        auto rows = note ? rows_before_the_kill(*note, mails) : std::nullopt;
        if (rows) {
            files::remove_if_exists(exchange::kParseResultFile);
            files::remove_if_exists(exchange::kRequestFile);
            // An answering check's mail is listed as the check lists it, and goes into the answering
            // log once (the check may have written some of them before the kill), so that the next
            // check forwards and answers it. Only the mails its note names are its own: one moved
            // into the box by hand meanwhile is listed, but not forwarded.
            std::set<std::string> logged = note->answering ? logged_mail_names() : std::set<std::string>{};
            std::set<std::string> checks;
            if (note->answering) {
                for (std::string& name : read_answering_receive().mails) checks.insert(std::move(name));
            }
            for (int i = static_cast<int>(note->listed) + 1; i <= mails.count(); ++i) {
                std::string name = store::listed_name(mails, i);
                NewMailTaking taking{false, checks.contains(name) && !logged.contains(name),
                                     note->answering ? ANSWER_MARK() : UNREAD_MARK()};
                rows->push_back(take_new_mail(name, taking).row);
            }
            write_list_cache(store::kReceiveCache, *rows);
        }
        // A component still at work after the wait: what it stores later is listed at a later
        // load, from the note of what the cache now lists.
        if (!component_ended) {
            if (rows) write_note(mails, note->answering);
            return;
        }
    } catch (const RuntimeError&) {
        // The load finds the cache out of step with the box and rebuilds the list.
    }
    forget_receive_under_way();
}

}  // namespace tv::transfer
