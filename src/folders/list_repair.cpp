/*
 * Rebuilds a folder window's received-mail list from the mail files themselves, and tells the user
 * to run that rebuild when the list looks wrong. repair_received_list parses each file in the
 * window's listing with store::PARSE_MAIL and adds one summary row per mail. It then writes all
 * the rows to the store's cache. The progress window FORM5 opens at the first mail and closes at
 * the end. advise_database_rebuild deletes the cache instead and only tells the user what to do.
 * Folder number 0, the trash, gets its own progress layout.
 */
#include "folders/list_repair.h"

#include "common/exchange_files.h"
#include "common/folder_list_row.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/summary_record.h"
#include "folders/window_steps.h"
#include "platform/drawing_styles.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "store/folder_places.h"
#include "store/mail_stores.h"
#include "store/parse_exchange.h"
#include "store/progress_window.h"
#include "store/write_failure.h"

namespace tv::folders {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

// The progress window as each window shows it while it repairs.
struct RepairFace {
    bool shrink;  // the trash shows it smaller until its own size comes back at the first pump
    int working_y, wait_y;
};

// The trash window is shrunk to 475 by 108, and its two text lines sit 10 and 20 pixels higher
// than in a folder window (56 against 66, 74 against 94).
constexpr RepairFace kTrashRepair{true, 56, 74};
constexpr RepairFace kFolderRepair{false, 66, 94};

void show_progress_window(int folder_no) {
    const RepairFace& face = folder_no == 0 ? kTrashRepair : kFolderRepair;
    if (!pf::forms().is_loaded("FORM5")) pf::forms().load("FORM5");
    pf::Form& wait = pf::form("FORM5");
    wait.background = pf::kFace;
    wait.clear_drawing();
    if (face.shrink) {
        wait.set_window_state(pf::WindowState::Normal);
        wait.set_size(475, 108);
    }
    wait.show();
    wait.font = pf::mincho(30, pf::SizeUnit::Pixels, true, true);
    pf::engraved_text(wait, 20, 3, program_caption(), 2);
    wait.font.size = 18;
    pf::engraved_text(wait, 30, face.working_y, "*** DataBase 再構築中 ***"_sj);
    wait.font.size = 21;
    pf::engraved_text(wait, 30, face.wait_y, "Please Wait ･････････"_sj);
    wait.font.bold = false;
    wait.font.italic = false;
    wait.caption = "データベースの再構築"_sj;
    wait.changed();
}

void close_repair_progress() {
    // If the listing held no mail, the repair never loaded FORM5, so there is nothing to close.
    if (!pf::forms().is_loaded("FORM5")) return;
    set_pointer("FORM5", pf::MousePointer::Arrow);
    store::close_progress_window();
}

}  // namespace

void repair_received_list(int folder_no) {
    const store::FolderPlace& place = store::folder_place(folder_no);
    const store::MailStore& store = store::store_by_folder_no(folder_no);
    pf::Form& window = pf::form(place.lists.window);
    pf::Control& rows = window.control(place.lists.received_list);
    const pf::Control& mails = window.control(place.lists.received_files);
    set_pointer(place.lists.window, pf::MousePointer::Hourglass);
    // Leftover request and result files are removed before any mail is parsed.
    files::remove_if_exists(exchange::kParseResultFile);
    files::remove_if_exists(exchange::kRequestFile);
    // The listing counts from 1, and rows are added in listing order, so each mail's row follows
    // the one before it.
    for (int i = 1; i <= mails.count(); ++i) {
        std::string mail = store::listed_name(mails, i);
        if (i == 1) show_progress_window(folder_no);
        pf::form("FORM5").set_topmost(true);
        ParseResult result =
            store::PARSE_MAIL(store::request_path(store.mail_folder, mail), store::ParseCaller::FolderListRepair);
        pf::EVENT_PUMP();
        // Every mail gets its row, also one whose result was cut short or never came.
        rows.add_item(folder_received_row(summary_items_of(result), mail));
    }
    // The cache is written once, after every row exists, through store::written like the windows'
    // other cache writes.
    store::written([&] { write_list_cache(store.cache, rows.items()); });
    set_pointer(place.lists.window, pf::MousePointer::Arrow);
    close_repair_progress();
    window.set_topmost(true);
}

void advise_database_rebuild(int folder_no) {
    const store::FolderPlace& place = store::folder_place(folder_no);
    // Without the cache, the window's next opening builds its list again.
    files::remove_if_exists(store::store_by_folder_no(folder_no).cache);
    close_repair_progress();
    pf::inform(place.lists.window, "データベースの再構築"_sj,
               "メールの表示異常があります。"_sj + "\r\n" + "データベースの再構築を実行して下さい。     "_sj);
}

}  // namespace tv::folders
