#include "answering/logged_receive.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/answering_log.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "store/mail_stores.h"
#include "transfer/answering_receive.h"
#include "transfer/new_mail.h"
#include "transfer/status_panel.h"

namespace tv::answering {

using namespace tv::literals;

namespace {

// The status line of a check that could not write its mail down: `waiting` mails received wait for
// their records, or none were received and the mail stays on the server.
void tell_not_written(bool disk_full, std::size_t waiting) {
    std::string text = disk_full ? "ディスクの空き容量が足りないため、"_sj
                                 : "ログファイル（SYSTEM_F\\TALVENOR.txt）に書き込めないため、"_sj;
    text += waiting == 0 ? "受信していません。メールはサーバーに残っています。"_sj
                         : "受信したメール"_sj + std::to_string(waiting) + "通を転送できません。"_sj;
    transfer::draw_status_panel(transfer::status_text(text));
}

// Writes down, in order, the mails of the answering receive that the log holds no record of, then
// forgets the receive; raises at the first that cannot be written down, which waits with those
// after it (`waiting` counts them).
void log_unlogged_mails(std::size_t& waiting) {
    waiting = 0;
    if (!transfer::answering_receive_noted()) return;
    std::set<std::string> logged = logged_mail_names();
    std::vector<std::string> unlogged = transfer::answering_receive_mails();
    std::erase_if(unlogged, [&](const std::string& name) { return logged.contains(name); });
    waiting = unlogged.size();
    for (const std::string& name : unlogged) {
        transfer::log_stored_mail(name);
        --waiting;
    }
    transfer::forget_answering_receive();
}

bool log_unlogged_or_tell() {
    std::size_t waiting = 0;
    try {
        log_unlogged_mails(waiting);
        return true;
    } catch (const RuntimeError& e) {
        files::close_all_files();
        tell_not_written(e.disk_full(), waiting);
        // Where the receive's mails end is written down while it can be: no mail that comes into
        // the box later (one the user moves back, say) passes for one of them.
        try {
            transfer::end_answering_receive_mails();
        } catch (const RuntimeError&) {
            files::close_all_files();
        }
        return false;
    }
}

bool in_receive_box(const std::string& name) {
    return files::file_exists(files::join(store::receive_box().mail_folder, name));
}

// The mails whose parse gave nothing are parsed again, each record replaced by what the parse gives
// now; one whose parse gives nothing still waits for the next check, one whose mail left the
// receive box goes. Raises when the log cannot be read or rewritten.
void parse_again_what_gave_nothing() {
    std::vector<std::string> names;
    for (const auto& items : read_answering_log()) {
        if (awaits_parse(items)) names.push_back(items[kLogMailName]);
    }
    for (const std::string& name : names) {
        std::optional<AnsweringLogItems> parsed;
        if (in_receive_box(name)) {
            parsed = transfer::stored_mail_record(name);
            if (awaits_parse(*parsed)) continue;
        }
        edit_answering_log([&](std::vector<AnsweringLogItems>& records) {
            auto found = std::find_if(records.begin(), records.end(), [&](const AnsweringLogItems& items) {
                return awaits_parse(items) && items[kLogMailName] == name;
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
    if (!log_unlogged_or_tell()) return false;
    bool ready = false;
    bool disk_full = false;
    try {
        ready = prepare_answering_log();
        if (ready) {
            parse_again_what_gave_nothing();
            transfer::note_answering_receive();
        }
    } catch (const RuntimeError& e) {
        files::close_all_files();
        ready = false;
        disk_full = e.disk_full();
    }
    if (!ready) tell_not_written(disk_full, 0);
    return ready;
}

bool log_mails_left_unlogged() { return log_unlogged_or_tell(); }

}  // namespace tv::answering
