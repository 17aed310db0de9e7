#include "store/cut_records.h"

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "common/errors.h"
#include "common/file_stamps.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/summary_record.h"
#include "common/text_file.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "store/mail_stores.h"
#include "store/parse_exchange.h"
#include "store/progress_window.h"
#include "store/rebuild_progress.h"
#include "store/summary_writer.h"
#include "store/whole_records.h"
#include "store/write_failure.h"

namespace tv::store {

using namespace tv::literals;

namespace {

// What the check of one store found.
struct StoreCheck {
    std::vector<std::string> cut;            // the mails whose record does not read whole
    std::optional<RuntimeError> unreadable;  // the first read of a record the disk failed
};

// The mails of `store` whose records (by their names on the disk) are among `records`; a record
// without a mail stays as it is.
std::vector<std::string> mails_of(const MailStore& store, const std::vector<std::string>& records) {
    std::unordered_set<std::string> wanted;  // in lower case, as names match
    for (const std::string& record : records) {
        if (std::optional<std::string> name = from_utf8(record)) wanted.insert(lower_ascii(*name));
    }
    std::vector<std::string> mails;
    platform::Control& listed = work_list(store.mail_list);
    LIST_FOLDER_FILES(store.mail_folder, listed);
    for (int i = 1; i <= listed.count(); ++i) {
        std::string mail = listed_name(listed, i);
        if (wanted.contains(lower_ascii(SUMMARY_RECORD_NAME(mail)))) mails.push_back(std::move(mail));
    }
    return mails;
}

// Reads each record of `store` that changed since the last start found it whole (its stamp differs,
// or it is new), and notes again the records that read whole for the next start. A record the disk
// would not let be read is neither cut nor whole: it is read again at the next start.
StoreCheck check_store(const MailStore& store) {
    StoreCheck check;
    std::vector<std::pair<std::string, files::FileStamp>> listed;
    try {
        listed = files::folder_file_stamps(store.record_folder);
    } catch (const RuntimeError& e) {
        if (!e.file_system_fault()) throw;
        check.unreadable = e;
        return check;
    }
    const NotedRecords noted(store);
    // The note is written again only where what is found whole differs from it: a record read and
    // found whole, or one noted that is gone or changed.
    std::vector<bool> whole(listed.size());
    std::size_t trusted = 0;
    bool read_whole = false;
    std::vector<std::string> cut;
    const std::filesystem::path folder = files::resolve(store.record_folder);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const auto& [name, stamp] = listed[i];
        if (const files::FileStamp* note = noted.find(name); note && *note == stamp) {
            whole[i] = true;
            ++trusted;
            continue;
        }
        std::optional<std::string> bytes;
        try {
            bytes = files::read_disk_bytes(folder / name);
        } catch (const RuntimeError& e) {
            if (!e.file_system_fault()) throw;
            if (!check.unreadable) check.unreadable = e;
            continue;
        }
        if (!bytes) continue;  // gone meanwhile
        if (record_reads_whole(*bytes)) {
            whole[i] = true;
            read_whole = true;
        } else {
            cut.push_back(name);
        }
    }
    if (read_whole || trusted != noted.size()) {
        std::vector<std::pair<std::string, files::FileStamp>> records;
        records.reserve(listed.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            if (whole[i]) records.push_back(std::move(listed[i]));
        }
        note_whole_records(store, records);
    }
    if (!cut.empty()) check.cut = mails_of(store, cut);
    return check;
}

void rebuild_records(const MailStore& store, const std::vector<std::string>& cut) {
    const std::string& wait = "しばらくお待ち下さい・・・・・・"_sj;
    SHOW_REBUILD_PROGRESS(ProgressForm::FirstRun, sj(store.first_run_banner), store.long_wait_line ? wait + "      " : wait);
    for (const std::string& mail : cut) {
        ParseResult result = PARSE_MAIL(request_path(store.mail_folder, mail), ParseCaller::SilentReindex);
        platform::pause(20);
        WRITE_SUMMARY_RECORD(store.record_folder, mail, result);
    }
    CLOSE_REBUILD_PROGRESS();
}

void tell_not_mended(int refusal) {
    bool full = write_fault(refusal) == WriteFault::DiskFull;
    std::string text = (full ? full_disk_cause(refusal) : std::string()) +
                       "読めなくなっていたメールの記録を作り直せませんでした。"_sj;
    if (!full) text += "\r\n" + failure_reason(refusal);
    text += "\r\n" + "メールは一覧にあります。ディスクに書き込めるようになった後、次にプログラムを起動した時に作り直します。   "_sj;
    platform::inform("MAINFORM", not_written_title(refusal), text);
}

// Nothing was found cut there, and nothing changed: the records could not be read.
void tell_unreadable(int failure) {
    std::string text = "メールの記録を読めませんでした。"_sj;
    if (write_fault(failure) == WriteFault::DiskFailed) text += "\r\n" + failure_reason(failure);
    text += "\r\n" + "メールと記録はそのままです。次にプログラムを起動した時に、もう一度確かめます。   "_sj;
    platform::inform("MAINFORM", not_written_title(failure), text);
}

}  // namespace

void mend_cut_records() {
    std::optional<RuntimeError> unreadable;
    for (const MailStore& store : mail_stores()) {
        StoreCheck check = check_store(store);
        if (!unreadable) unreadable = check.unreadable;
        if (check.cut.empty()) continue;
        if (std::optional<RuntimeError> failure = refused_write([&] { rebuild_records(store, check.cut); })) {
            close_progress_window();
            tell_not_mended(failure->system_error());
            break;
        }
    }
    if (unreadable) tell_unreadable(unreadable->system_error());
    for (const char* name : {"LIST2", "LIST33", "LIST34"}) work_list(name).clear();
}

}  // namespace tv::store
