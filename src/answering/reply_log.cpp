#include "answering/reply_log.h"

#include "common/address_book.h"
#include "common/answering_files.h"
#include "common/appended_lines.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "store/mail_stores.h"

namespace tv::answering {

namespace pf = tv::platform;

namespace {

std::string log_path(const std::string& stamp) { return files::join(kReplyLogFolder, stamp + "_TODAY_HENSIN.txt"); }

// Today's stamp yyyymmdd.
std::string day_stamp() { return pf::format_yyyymmdd(pf::now()); }

}  // namespace

bool answered_today(const std::string& sender) {
    std::string text = trim(sender);
    if (text.empty()) return false;
    // Only the program's own log: another file's lines would keep their senders from an answer.
    auto lines = files::read_own_lines(log_path(day_stamp()));
    if (!lines) return false;
    for (const auto& line : *lines) {
        std::string answered = trim(line);
        if (!answered.empty() && contains_text(text, answered)) return true;
    }
    return false;
}

ReplyLogLine record_reply(const std::string& address) {
    pf::pause(20);
    ReplyLogLine line{log_path(day_stamp()), std::nullopt};
    pf::pause(20);
    // What is no log of the program's (a link, a pipe) was read as none: the log begins anew in its
    // place, with nothing of it. A log of several names (a backup's hard link) is the program's: the
    // append puts a new file in its place with the line after what it holds.
    if (files::own_file_state(line.path) == files::OwnFile::Other) files::write_bytes_atomic(line.path, "", 0600);
    line.length_before = files::appended_length(line.path);
    try {
        files::append_lines(line.path, {trim(address)});
    } catch (const RuntimeError&) {
        // A part of the line would count the sender as answered.
        files::close_all_files();
        take_back_reply(line);
        throw;
    }
    pf::pause(20);
    return line;
}

void take_back_reply(const ReplyLogLine& line) {
    try {
        files::take_back_appended(line.path, line.length_before);
    } catch (const RuntimeError&) {
        files::close_all_files();
    }
}

void purge_reply_logs() {
    // A link or a mount in place of the logs' folder (or of a folder above it) leads to the user's
    // files too: nothing there is deleted.
    if (!files::is_programs_own_folder(kReplyLogFolder)) return;
    pf::Control& list = store::work_list("LIST24");
    store::LIST_FOLDER_FILES(kReplyLogFolder, list);
    pf::pause(20);
    if (list.count() == 0) return;
    std::string today = day_stamp();
    for (int i = 1; i <= list.count(); ++i) {
        std::string name = store::listed_name(list, i);
        if (trim(left_bytes(name, 8)) == today) continue;
        std::string path = files::join(kReplyLogFolder, name);
        if (!files::file_exists(path)) continue;
        try {
            files::remove_file(path);
        } catch (const RuntimeError&) {
            // Held or protected: the next purge tries again.
        }
        pf::pause(20);
    }
}

}  // namespace tv::answering
