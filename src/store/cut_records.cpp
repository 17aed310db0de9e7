#include "store/cut_records.h"

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/errors.h"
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
#include "store/write_failure.h"

namespace tv::store {

using namespace tv::literals;

namespace {

// The mails of `store` whose record is there but does not read whole. Every start reads every
// record: the folder is found once and each record by its listed name, so that a read costs an open.
std::vector<std::string> mails_with_cut_records(const MailStore& store, platform::Control& mails) {
    std::vector<std::string> cut;
    platform::Control& records = work_list("LIST33");
    if (LIST_FOLDER_FILES(store.record_folder, records) == 0) return cut;
    std::unordered_map<std::string, std::string> listed;  // by the name in lower case, as names match
    for (int i = 1; i <= records.count(); ++i) {
        std::string name = listed_name(records, i);
        listed.emplace(lower_ascii(name), name);
    }
    const std::filesystem::path folder = files::resolve(store.record_folder);
    LIST_FOLDER_FILES(store.mail_folder, mails);
    for (int i = 1; i <= mails.count(); ++i) {
        std::string mail = listed_name(mails, i);
        auto record = listed.find(lower_ascii(SUMMARY_RECORD_NAME(mail)));
        if (record == listed.end()) continue;
        std::optional<std::string> bytes = files::read_disk_bytes(folder / to_utf8(record->second));
        if (bytes && !record_reads_whole(*bytes)) cut.push_back(std::move(mail));
    }
    return cut;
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
    std::string text = (full ? "ディスクの空き容量が足りないため、"_sj : std::string()) +
                       "読めなくなっていたメールの記録を作り直せませんでした。"_sj;
    if (!full) text += "\r\n" + failure_reason(refusal);
    text += "\r\n" + "メールは一覧にあります。ディスクに書き込めるようになった後、次にプログラムを起動した時に作り直します。   "_sj;
    platform::inform("MAINFORM", not_written_title(refusal), text);
}

}  // namespace

void mend_cut_records() {
    for (const MailStore& store : mail_stores()) {
        platform::Control& mails = work_list(store.mail_list);
        std::optional<RuntimeError> failure = refused_write([&] {
            std::vector<std::string> cut = mails_with_cut_records(store, mails);
            if (!cut.empty()) rebuild_records(store, cut);
        });
        if (failure) {
            close_progress_window();
            tell_not_mended(failure->system_error());
            break;
        }
    }
    for (const char* name : {"LIST2", "LIST33", "LIST34"}) work_list(name).clear();
}

}  // namespace tv::store
