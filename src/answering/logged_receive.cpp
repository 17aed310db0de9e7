#include "answering/logged_receive.h"

#include <algorithm>
#include <set>
#include <vector>

#include "common/answering_log.h"
#include "common/errors.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "store/mail_stores.h"
#include "transfer/new_mail.h"
#include "transfer/status_panel.h"

namespace tv::answering {

using namespace tv::literals;

namespace {

std::vector<std::string> box_mails() { return files::list_folder_files(store::receive_box().mail_folder); }

// The status line of a check that could not write its mail down: `waiting` mails received wait for
// their records, or none were received and the mail stays on the server.
void tell_not_written(bool disk_full, std::size_t waiting) {
    std::string text = disk_full ? "ディスクの空き容量が足りないため、"_sj
                                 : "ログファイル（SYSTEM_F\\TALVENOR.txt）に書き込めないため、"_sj;
    text += waiting == 0 ? "受信していません。メールはサーバーに残っています。"_sj
                         : "受信したメール"_sj + std::to_string(waiting) + "通を転送できません。"_sj;
    transfer::draw_status_panel(transfer::status_text(text));
}

// Writes down the waiting mails that are still in the box, in order; raises at the first that
// cannot be, which waits with those after it.
void log_waiting_mails() {
    auto& waiting = globals().UNLOGGED_ANSWER_MAILS;
    while (!waiting.empty()) {
        const std::string name = waiting.front();
        if (files::file_exists(files::join(store::receive_box().mail_folder, name))) transfer::log_stored_mail(name);
        waiting.erase(waiting.begin());
    }
}

bool log_waiting_or_tell() {
    try {
        log_waiting_mails();
        return true;
    } catch (const RuntimeError& e) {
        files::close_all_files();
        tell_not_written(e.disk_full(), globals().UNLOGGED_ANSWER_MAILS.size());
        return false;
    }
}

}  // namespace

std::string last_mail_of_receive_box() {
    std::vector<std::string> mails = box_mails();
    return mails.empty() ? std::string() : mails.back();
}

bool log_takes_mail() {
    if (!log_waiting_or_tell()) return false;
    bool ready = false;
    bool disk_full = false;
    try {
        ready = prepare_answering_log();
    } catch (const RuntimeError& e) {
        files::close_all_files();
        disk_full = e.disk_full();
    }
    if (!ready) tell_not_written(disk_full, 0);
    return ready;
}

bool log_mails_left_unlogged(const std::string& last) {
    auto& waiting = globals().UNLOGGED_ANSWER_MAILS;
    try {
        std::set<std::string> logged = logged_mail_names();
        for (const std::string& name : box_mails()) {
            bool received = last.empty() || files::name_less(last, name);
            if (received && !logged.contains(name) && std::find(waiting.begin(), waiting.end(), name) == waiting.end()) {
                waiting.push_back(name);
            }
        }
    } catch (const RuntimeError&) {
        // A log that cannot be read now is read again by the check, which then fails.
        files::close_all_files();
        return true;
    }
    return log_waiting_or_tell();
}

}  // namespace tv::answering
