#include "store/silent_reindex.h"

#include "common/errors.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "store/mail_stores.h"
#include "store/parse_exchange.h"
#include "store/progress_window.h"
#include "store/receive_list.h"
#include "store/summary_writer.h"
#include "store/unread_mark.h"

namespace tv::store {

namespace pf = tv::platform;

void D_SAIK_AOUTO() {
    // Inside another parse exchange every parse would be refused: the records stay as they are.
    if (parse_exchange_running()) return;
    pf::Form& main = pf::form("MAINFORM");
    try {
        main.enabled = false;
        main.changed();
        // The rows as listed keep their marks through the re-index.
        std::vector<std::string> listed = receive_list().items();
        pf::Control& mails = work_list("LIST2");
        pf::Control& records = work_list("LIST33");
        mails.clear();
        records.clear();
        const MailStore& box = receive_box();
        LIST_FOLDER_FILES(box.record_folder, records);
        int count = LIST_FOLDER_FILES(box.mail_folder, mails);
        CLEAR_STORE_RECORDS(box, mails);
        if (count > 0) {
            for (int i = 1; i <= count; ++i) {
                std::string mail = listed_name(mails, i);
                ParseResult result = PARSE_MAIL(request_path(box.mail_folder, mail), ParseCaller::SilentReindex);
                pf::pause(20);
                WRITE_SUMMARY_RECORD(box.record_folder, mail, result);
            }
            // Dropped only once every record is new: a re-index that a full disk stops leaves the
            // list's cache as it was, marks and all.
            files::remove_if_exists(kReceiveCache);
            pf::pause(20);
            pf::pause(20);
            fill_receive_list_from_records({RowDate::Record, false});
            carry_marks_into_receive_list(listed, mails);
        }
        write_receive_cache();
        DRAW_BOX_COUNTS();
        close_progress_window();
        main.pointer = pf::MousePointer::Arrow;
        records.clear();
        main.enabled = true;
        main.changed();
        pf::input::focus(main);
    } catch (const RuntimeError&) {
        files::close_all_files();
        main.pointer = pf::MousePointer::Arrow;
        main.changed();
        pf::pause(20);
        pf::pause(20);
    }
}

}  // namespace tv::store
