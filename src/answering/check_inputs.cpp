#include "answering/check_inputs.h"

#include <filesystem>
#include <optional>

#include "common/answering_files.h"
#include "common/answering_settings.h"
#include "common/bare_name.h"
#include "common/globals.h"
#include "common/note_file.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "common/write_place.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/platform.h"

namespace tv::answering {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

constexpr std::size_t kReplyTextLines = 999;

// Every entry counts, however long the book: a sender the user refused must stay refused.
std::vector<AddressEntry> load_book(const char* path) {
    std::vector<AddressEntry> entries;
    auto records = read_book_records(path);
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (!is_blank_entry(records[i])) entries.push_back({trim(records[i].name), trim(records[i].address)});
    }
    return entries;
}

// The reply text `name`; nullopt with `fault` worded where it cannot be read. The settings are a
// file anyone may change: a name that leads out of the reply texts' folder ("..\MAIL_DATA.txt") names
// no reply text. No file in its place (a folder, a pipe) is told as not read too; a read the disk
// fails costs the replies of this check alone, never its forwards.
std::optional<std::vector<std::string>> read_reply_text(const std::string& name, std::string& fault) {
    const std::string gone = "ファイルがありません"_sj;
    if (!files::is_listed_name(name)) {
        fault = gone;
        return std::nullopt;
    }
    std::filesystem::path disk = files::resolve(files::join(kReplyTextFolder, name));
    try {
        if (std::optional<std::string> data = files::read_disk_bytes(disk)) return files::split_lines(*data);
        fault = gone;
    } catch (const RuntimeError& e) {
        files::close_all_files();
        if (files::no_file_there(e)) files::note_place(disk, files::PlaceChange::NotRead);
        files::Note unread;
        unread.state = files::Note::State::Unreadable;
        unread.system_error = e.system_error();
        fault = files::note_fault_words(unread);
    }
    return std::nullopt;
}

}  // namespace

CheckInputs load_check_inputs() {
    Globals& g = globals();
    CheckInputs in;
    in.specific = load_book(kSpecificSenderBook);
    in.priority = load_book(kPriorityRejectBook);
    in.reject = load_book(kRejectBook);
    in.spam_words = read_spam_words_for_check();
    in.reply_text_name = trim(g.REPLY_TEXT_FILE);
    if (!in.reply_text_name.empty()) {
        std::optional<std::vector<std::string>> lines = read_reply_text(in.reply_text_name, in.reply_text_fault);
        if (lines) {
            in.reply_text_lines = std::move(*lines);
            if (in.reply_text_lines.size() > kReplyTextLines) in.reply_text_lines.resize(kReplyTextLines);
            for (auto& line : in.reply_text_lines) line = trim(line);
        }
    }
    in.reply_text_file_count = pf::form("MAINFORM").control("LIST19").count();
    return in;
}

}  // namespace tv::answering
