#include "store/first_run_rebuild.h"

#include "common/errors.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/summary_record.h"
#include "platform/platform.h"
#include "store/mail_stores.h"
#include "store/parse_exchange.h"
#include "store/rebuild_progress.h"
#include "store/summary_writer.h"

namespace tv::store {

using namespace tv::literals;

namespace {

// Deletes the records of the first `upto` mails of `mails`: those the rebuild wrote, and one it may
// have begun.
void forget_records(const MailStore& store, const platform::Control& mails, int upto) {
    for (int i = 1; i <= upto && i <= mails.count(); ++i) {
        try {
            files::remove_if_exists(files::join(store.record_folder, SUMMARY_RECORD_NAME(listed_name(mails, i))));
        } catch (const RuntimeError&) {
        }
    }
}

}  // namespace

void FIRST_RUN_REBUILD() {
    for (const char* name : {"LIST2", "LIST33", "LIST34"}) work_list(name).clear();
    for (const MailStore& store : mail_stores()) {
        // A store is rebuilt where it has mail and no record; only whether any record is there counts,
        // so that a store of 20,000 is not listed at each start for it.
        if (files::folder_lists_files(store.record_folder)) continue;
        platform::Control& mails = work_list(store.mail_list);
        int count = LIST_FOLDER_FILES(store.mail_folder, mails);
        if (count == 0) continue;
        const std::string& wait = "しばらくお待ち下さい・・・・・・"_sj;
        SHOW_REBUILD_PROGRESS(ProgressForm::FirstRun, sj(store.first_run_banner),
                              store.long_wait_line ? wait + "      " : wait);
        for (int i = 1; i <= count; ++i) {
            std::string mail = listed_name(mails, i);
            try {
                ParseResult result = PARSE_MAIL(request_path(store.mail_folder, mail), ParseCaller::Rebuild);
                platform::pause(20);
                WRITE_SUMMARY_RECORD(store.record_folder, mail, result);
            } catch (const RuntimeError& e) {
                // A store left with part of its records would not be rebuilt again, and its list
                // cache would no longer be trusted: where the disk refuses or fails a write the
                // store stays as it was, without records, for the next start that can write them.
                if (e.file_system_fault()) forget_records(store, mails, i);
                CLOSE_REBUILD_PROGRESS();
                throw;
            }
        }
        CLOSE_REBUILD_PROGRESS();
    }
    for (const char* name : {"LIST2", "LIST33", "LIST34"}) work_list(name).clear();
}

}  // namespace tv::store
