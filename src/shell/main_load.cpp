#include "shell/main_load.h"

#include <optional>
#include <string>
#include <vector>

#include "answering/check_status.h"
#include "common/component_report.h"
#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/receive_list_row.h"
#include "common/sjis.h"
#include "common/summary_record.h"
#include "common/text_file.h"
#include "platform/drawing_styles.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/list_registration.h"
#include "platform/platform.h"
#include "shell/startup.h"
#include "store/mail_stores.h"
#include "store/parse_exchange.h"
#include "store/progress_window.h"
#include "store/receive_list.h"
#include "store/replaced_links.h"
#include "store/send_list.h"
#include "store/silent_reindex.h"
#include "store/unread_mark.h"
#include "store/write_failure.h"
#include "transfer/account.h"
#include "transfer/component_check.h"
#include "transfer/interrupted_receive.h"
#include "transfer/send.h"
#include "transfer/status_panel.h"
#include "transfer/transfer_windows.h"
#include "transfer/unsent_store.h"

namespace tv::shell {

using namespace tv::literals;
namespace pf = tv::platform;
using pf::engraved_text;
using pf::kFace;

namespace {

enum class Fill { Trusted, Records, Display };

// A cache out of step with the box is not trusted, but stays until the list built instead replaces
// it: where the disk refuses that list, the next start still finds the marks it holds. Where this
// start could not write the box's records (the disk refused them), a cache with a row for each mail
// is what the box held, marks and all: the next start with room writes the records beside it.
Fill choose_fill(const std::optional<std::vector<std::string>>& cached, const pf::Control& mails,
                 const pf::Control& records) {
    if (cached) {
        int rows = static_cast<int>(cached->size());
        bool records_refused = records.count() == 0 && start_refusal();
        if (rows == mails.count() && (rows == records.count() || records_refused)) return Fill::Trusted;
    }
    return store::records_pair_with_mails(mails, records) ? Fill::Records : Fill::Display;
}

void trusted_load(pf::Control& list, std::vector<std::string> rows) {
    for (int i = 0; i < 100; ++i) pf::pause(10);
    for (auto& row : rows) list.add_item(std::move(row));
}

void draw_wait_window() {
    pf::EVENT_PUMP();
    pf::Form& wait = pf::form("FORM5");
    wait.background = kFace;
    wait.clear_drawing();
    pf::Form& main = pf::form("MAINFORM");
    main.show();
    main.topmost = false;
    main.changed();
    wait.show();
    wait.topmost = true;
    wait.font = pf::mincho(30, pf::SizeUnit::Points, true, true);
    engraved_text(wait, 20, 15, program_caption(), 2);  // its shadow lies two pixels off
    wait.font.size = 18;
    engraved_text(wait, 30, 78, "*** DataBase 再構築中 ***"_sj);
    wait.font.size = 21;
    engraved_text(wait, 30, 99, "Please Wait ･････････"_sj);
    wait.font.bold = false;
    wait.font.italic = false;
    wait.caption = "データベースの再構築"_sj;
    wait.changed();
    main.pointer = pf::MousePointer::Hourglass;
    main.changed();
}

// Every mail parsed through the display script; no record is written.
void display_rebuild(pf::Control& list, const pf::Control& mails) {
    if (mails.count() == 0) return;
    if (!pf::forms().is_loaded("FORM5")) pf::forms().load("FORM5");
    draw_wait_window();
    files::remove_if_exists(exchange::kParseResultFile);
    files::remove_if_exists(exchange::kRequestFile);
    for (int i = 1; i <= mails.count(); ++i) {
        std::string mail = store::listed_name(mails, i);
        ParseResult result =
            store::PARSE_MAIL(store::request_path(store::receive_box().mail_folder, mail), store::ParseCaller::MainListRepair);
        pf::EVENT_PUMP();
        list.add_item(row_from_record(summary_items_of(result), mail, RowDate::Record));
    }
}

void show_main_window() {
    store::close_progress_window();
    pf::Form& main = pf::form("MAINFORM");
    main.show();
    main.changed();
}

bool script_host_answered() {
    auto items = files::read_items(exchange::kCheckResultFile);
    return items && !items->empty() && !is_blank(items->back());
}

// The first load proves that the mail component can run and write a file.
void prove_script_host() {
    pf::Form& main = pf::form("MAINFORM");
    main.enabled = false;
    main.pointer = pf::MousePointer::Hourglass;
    main.changed();
    files::write_line(exchange::kRequestFile, exchange::kRequestWord);
    pf::pause(20);
    exchange::raise_if_not_written(pf::services().script_host->run_and_wait("sam000.wsf"),
                                   "the mail component's check");
    pf::pause(20);
    for (int attempt = 1;; ++attempt) {
        pf::EVENT_PUMP();
        // On a full disk the component cannot write its answer, which proves nothing against it.
        if (attempt > 25 && !store::room_for_files()) raise_disk_full("the mail component's check");
        if (attempt > 25) {
            main.pointer = pf::MousePointer::Arrow;
            main.topmost = false;
            main.set_window_state(pf::WindowState::Normal);
            main.changed();
            transfer::close_progress_windows();
            std::string text = "[スクリプト・エラー]:スクリプトの動作環境が構築されていません。"_sj + "\r\n\r\n" +
                               "(本ソフトは、スクリプト言語の動作が可能な環境によってメールの"_sj + "\r\n" +
                               " 送受信を行うことができます。新しいインターネット・エクスプロ"_sj + "\r\n" +
                               " ーラーをインストールするか、または、あなたのセキュリティ・ソ"_sj + "\r\n" +
                               " フトの「スクリプト・ブロッカー」を解除して下さい。あるいは、"_sj + "\r\n" +
                               " 拡張子.wsf ファイルの既定のプログラムをWSHに設定して下さい)"_sj + "\r\n\r\n" +
                               "プログラムを終了します。     "_sj;
            pf::inform("MAINFORM", "NOT ON SCRIPT !", text);
            files::close_all_files();
            pf::end_program();
        }
        bool exists = files::file_exists(exchange::kCheckResultFile);
        bool answered = exists && script_host_answered();
        if (exists) pf::pause(20);
        if (answered) break;
        pf::pause(20);
    }
    files::write_line(exchange::kCheckResultFile, "");
    pf::pause(20);
}

// The proof, where the disk takes its files: where it refuses or fails them the program opens
// without it, for what needs no writing, and says why nothing else can be done.
void script_host_check() {
    const std::string what = "メールの受信や表示、設定の変更ができません。"_sj;
    // Without its folders or records the component has nowhere to answer, or no room: the disk's
    // refusal of them is the reason.
    if (const std::optional<RuntimeError>& refused = start_refusal()) {
        store::tell_not_written("MAINFORM", what, *refused);
        return;
    }
    store::written_or_told("MAINFORM", what, prove_script_host);
}

}  // namespace

void fill_send_list() {
    store::refill_send_list(true);
    pf::Control& list = pf::form("MAINFORM").control("LIST1");
    list.set_top_index(list.count() - 1);
}

void MAINFORM_START() {
    Globals& g = globals();
    if (++g.MAINFORM_START_COUNT > 10) g.MAINFORM_START_COUNT = 5;
    bool display = false;
    pf::EVENT_PUMP();
    pf::Form& main = pf::form("MAINFORM");
    main.enabled = false;
    main.changed();
    transfer::BASP_CHECK();

    // Copies of mails that went, which the disk did not let go before, go at the first start that can.
    transfer::delete_sent_copies();
    transfer::refresh_unsent_button();

    if (g.MAINFORM_RERUN <= 0) {
        pf::EXTATTACH("MAINFORM", "LIST3");
        pf::EXTATTACH("MAINFORM", "LIST1");
    }

    pf::Control& list = store::receive_list();
    list.clear();
    main.control("LIST1").clear();
    pf::Control& mails = store::work_list("LIST2");
    store::LIST_FOLDER_FILES(store::receive_box().mail_folder, mails);
    // Mail that a killed receive left without rows gets them before the cache is weighed.
    transfer::list_mail_of_interrupted_receive();
    // What older versions' killed checks received stands until the user has stopped the mode.
    answering::keep_told_mails_at_start();
    transfer::clear_status_panel();
    pf::pause(20);
    pf::Control& records = store::work_list("LIST33");
    store::LIST_FOLDER_FILES(store::receive_box().record_folder, records);
    pf::pause(20);

    // A list built anew keeps the marks of the rows the cache held for the same mails.
    std::optional<std::vector<std::string>> cache;
    if (files::file_exists(store::kReceiveCache)) cache = load_list_cache(store::kReceiveCache);
    Fill fill = choose_fill(cache, mails, records);
    std::vector<std::string> cached = cache ? std::move(*cache) : std::vector<std::string>{};
    // Inside another parse exchange no mail can be parsed, nor on a disk without room for reading
    // one: the rows come from the records, and a later load with room reads the mail.
    if (fill == Fill::Display && (store::parse_exchange_running() || !store::room_for_files())) fill = Fill::Records;
    // Where the disk refuses or fails the reading of a mail, the rows come from the records too.
    if (fill == Fill::Display && !store::written([&] { display_rebuild(list, mails); })) {
        list.clear();
        fill = Fill::Records;
    }
    switch (fill) {
        case Fill::Trusted:
            trusted_load(list, std::move(cached));
            break;
        case Fill::Records: {
            store::fill_receive_list_from_records({RowDate::Record, true});
            store::carry_marks_into_receive_list(cached, mails);
            // Where the disk takes no cache, the exit writes it.
            store::written(store::write_receive_cache);
            break;
        }
        case Fill::Display: {
            display = true;
            store::carry_marks_into_receive_list(cached, mails);
            if (mails.count() > 0) store::written(store::write_receive_cache);
            break;
        }
    }

    show_main_window();
    if (display) {
        show_main_window();
        pf::EVENT_PUMP();
        store::D_SAIK_AOUTO();
        // The window stays disabled until the send list is built.
        main.enabled = false;
        main.changed();
    }
    list.set_top_index(list.count() - 1);
    fill_send_list();
    store::DRAW_BOX_COUNTS();

    if (g.MAINFORM_START_COUNT <= 1) script_host_check();
    main.enabled = true;
    main.pointer = pf::MousePointer::Arrow;
    main.changed();
    // What the note of sent unsent copies could not tell the sweep above, told once the window is there.
    if (std::string fault = transfer::unsent_note_fault_text(); !fault.empty()) pf::inform("MAINFORM", "未送信メール"_sj, fault);
    // An account file the transfers cannot read is told before the user tries one.
    if (g.MAINFORM_START_COUNT <= 1) {
        if (std::string trouble = transfer::account_place_trouble(); !trouble.empty()) {
            pf::inform("MAINFORM", program_caption(), trouble);
        }
    }
    store::tell_replaced_links("MAINFORM");
    transfer::draw_hint_panel();
}

}  // namespace tv::shell
