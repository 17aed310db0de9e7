#include "transfer/receive.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "common/account_file.h"
#include "common/component_report.h"
#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/receive_list_row.h"
#include "common/received_count_text.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/drawing_styles.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "store/write_failure.h"
#include "store/mail_stores.h"
#include "store/parse_exchange.h"
#include "store/progress_window.h"
#include "store/receive_list.h"
#include "store/silent_reindex.h"
#include "store/unread_mark.h"
#include "transfer/account.h"
#include "transfer/answering_notices.h"
#include "transfer/answering_receive.h"
#include "transfer/component_check.h"
#include "transfer/interrupted_receive.h"
#include "transfer/new_mail.h"
#include "transfer/status_panel.h"
#include "transfer/transfer_result.h"
#include "transfer/transfer_windows.h"
#include "transfer/unsaved_attachments.h"

namespace tv::transfer {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

const std::string& not_received() { return "メールを受信できませんでした。"_sj; }

// A box's text as one status line: its lines joined by a blank.
std::string one_line(const std::string& text) {
    std::string line;
    for (const std::string& part : files::split_lines(text)) {
        if (is_blank(part)) continue;
        if (!line.empty()) line += ' ';
        line += trim(part);
    }
    return line;
}

// What a receive that failed on a write the disk refused or failed says: the box's words, and the
// status line's, which give the same reason.
std::string not_received_text(int system_error) { return store::not_written_text(not_received(), system_error); }

using exchange::kReceiveResultFile;
using exchange::kResultDone;
using exchange::kResultError;
constexpr int kResultPolls = 2000;

bool begins(const std::string& text, std::string_view word) { return result_begins(text, word); }
bool contains(const std::string& text, const std::string& word) { return text.find(word) != std::string::npos; }

std::string first_line_key(const std::string& file_name) {
    return left_bytes(trim(files::read_first_line(files::join("JUSINBOX", file_name))), 300);
}

// The trimmed first lines of the mails in the box, to know a mail the server delivers again.
void remember_first_lines() {
    Globals& g = globals();
    pf::Control& mails = store::work_list("LIST2");
    if (numeric_value(g.KEEP_ON_SERVER) <= 0 || mails.count() == 0) return;
    g.FIRST_LINES.clear();
    for (int i = 1; i <= mails.count(); ++i) g.FIRST_LINES.push_back(first_line_key(store::listed_name(mails, i)));
}

bool is_duplicate(const std::string& file_name) {
    std::string key = first_line_key(file_name);
    if (is_blank(key)) return false;
    const auto& lines = globals().FIRST_LINES;
    return std::find(lines.begin(), lines.end(), key) != lines.end();
}

// The last item of the result file, once it holds at least ten bytes; bounded by passes.
std::string poll_result() {
    std::string result;
    for (int pass = 1; pass <= kResultPolls; ++pass) {
        pf::pause(20);
        auto items = files::read_items(kReceiveResultFile);
        if (!items) raise_error(err::kNotFound, "the receive result is missing");
        if (!items->empty()) result = items->back();
        pf::pause(20);
        if (trim(result).size() >= 10) return result;
    }
    return script_environment_error();
}

// What a receive whose helper stopped without a result says once the mail it stored is listed.
std::string stopped_receive_error(int stored) {
    return std::string(kResultError) + "受信処理が途中で終了しました。受信できた"_sj + std::to_string(stored) +
           "通のメールは受信ボックスに入っています。"_sj;
}

bool receive_refused() { return globals().TRANSFER_RUNNING || store::parse_exchange_running(); }

void message(const std::string& text) { pf::inform("MAINFORM", program_caption(), text); }

// The end of every receive: the counts as the lists now are, the windows as they were, the flag
// back to 0.
void closing_steps(bool manual) {
    store::DRAW_BOX_COUNTS();
    store::close_progress_window();
    pf::Form& main = pf::form("MAINFORM");
    if (manual) main.pointer = pf::MousePointer::Arrow;
    main.show();
    main.enabled = true;
    main.changed();
    globals().MANUAL_TRANSFER = 0;
}

void write_cache_after_receive() {
    pf::Control& list = store::receive_list();
    list.set_top_index(list.count() - 1);
    // Replaced whole, never removed first: a kill in between would lose every mark.
    pf::pause(20);
    store::write_receive_cache();
    pf::pause(20);
}

// Mails the server delivered again: only their files go; every other row keeps its mark.
void remove_duplicates(const std::vector<int>& positions, int new_mails, bool manual, UnsavedAttachment unsaved) {
    pf::Control& mails = store::work_list("LIST2");
    for (int position : positions) {
        std::string path = files::join("JUSINBOX", store::listed_name(mails, position + 1));
        if (!files::file_exists(path)) continue;
        files::close_all_files();
        pf::pause(20);
        files::remove_file(path);
    }
    pf::Control& records = store::work_list("LIST33");
    mails.clear();
    records.clear();
    pf::pause(20);
    store::LIST_FOLDER_FILES(store::receive_box().mail_folder, mails);
    pf::pause(20);
    store::LIST_FOLDER_FILES(store::receive_box().record_folder, records);
    pf::Control& list = store::receive_list();
    list.set_top_index(list.count() - 1);
    store::write_receive_cache();
    std::string text = received_count_text(static_cast<std::size_t>(new_mails)) + unsaved_attachment_note(unsaved);
    draw_status_panel(status_text(text));
    if (new_mails == 0 && manual) {
        store::close_progress_window();
        message("新着メールはありませんでした。"_sj);
    }
    tell_unsaved_attachments(unsaved, manual);
}

// `note` follows the result's text in the status line.
void report_result(const std::string& result, bool manual, const std::string& note) {
    pf::Form& main = pf::form("MAINFORM");
    main.font = pf::mincho(14);
    std::string trimmed = trim(result);
    if (begins(result, kResultError)) {
        draw_status_panel(status_text(one_line(from_byte(trimmed, 6)) + note));
    } else if (begins(result, kResultDone)) {
        draw_status_panel(status_text(one_line(from_byte(trimmed, 5)) + note));
    }
    if (manual && numeric_value(globals().ARRIVAL_SOUND) > 0 && begins(result, kResultDone)) {
        if (auto* sound = pf::services().sound) sound->play_and_wait(files::resolve("SYSTEM_F\\JUSIN.WAV").string());
    }
    store::close_progress_window();
    main.show();
    main.enabled = true;
    if (manual) main.pointer = pf::MousePointer::Arrow;
    main.changed();
    if (!manual || !begins(result, kResultError)) return;
    std::string text = from_byte(trimmed, 6);
    if (contains(result, "受信に失敗"_sj)) {
        message(text + "\r\n" + "もう一度受信ボタンをどうそ！  "_sj);
    } else if (contains(result, "パスワードを確認してください"_sj)) {
        message("サーバーに接続できませんでした。  "_sj + "\r\n" + "「アカウント情報」メニューから、"_sj + text);
    } else {
        message(text);
    }
}

// The writes of a manual receive after its mail reached the box that the disk refused or failed: the
// first one's errno, and how many mails were not read for it.
struct NotRead {
    int what = 0;
    int mails = 0;
};

// Runs `write`; in a manual receive a write the disk refuses or fails is noted in `unread` and the
// receive goes on (false). A silent receive stops at it: the answering check waits for the room.
bool taken_where_room(bool manual, NotRead& unread, const std::function<void()>& write) {
    if (!manual) {
        write();
        return true;
    }
    std::optional<RuntimeError> failure = store::refused_write(write);
    if (failure && unread.what == 0) unread.what = failure->system_error();
    return !failure;
}

// The mail is in the box and listed; only its reading (or the list's cache) could not be written.
void tell_mails_not_read(const NotRead& unread) {
    if (unread.mails == 0) return;
    store::close_progress_window();
    bool full = store::write_fault(unread.what) == store::WriteFault::DiskFull;
    std::string text = (full ? store::full_disk_cause(unread.what) : std::string()) + "受信したメールのうち"_sj +
                       std::to_string(unread.mails) + "通を読み込めませんでした（差出人と件名が表示されません）。"_sj;
    if (!full) text += "\r\n" + store::failure_reason(unread.what);
    text += "\r\n" + "メールは受信ボックスに入っています。ディスクに書き込めるようになった後、次にプログラムを起動した時に読み込みます。   "_sj;
    pf::inform("MAINFORM", store::not_written_title(unread.what), text);
}

// A failed manual receive keeps the list paired with the box and says so. Rows built again keep
// their marks, and the mail the receive stored before it failed (its names sort after every
// other) comes as unread as a receive lists it.
void mend_lists_after_failure() {
    pf::Control& mails = store::work_list("LIST2");
    store::LIST_FOLDER_FILES(store::receive_box().mail_folder, mails);
    pf::Control& list = store::receive_list();
    if (list.count() != mails.count()) {
        std::vector<std::string> listed = list.items();
        store::fill_receive_list_from_records({RowDate::Record, false});
        store::carry_marks_into_receive_list(listed, mails, true);
        store::written(store::write_receive_cache);
    }
}

// The result of a run whose own result the disk refused or failed (`report.not_written`): none is
// coming, and the component's word tells whether the run went.
std::string refused_result(const exchange::ComponentReport& report) {
    if (report.received >= 0) return std::string(kResultDone) + received_count_text(static_cast<std::size_t>(report.received));
    return std::string(kResultError) + not_received_text(report.not_written);
}

// How a receive whose run ended so ended: the disk's refusal of its result is the failure that
// stopped one that did not say it went, which may have left mail on the server.
ReceiveEnd receive_end(const exchange::ComponentReport& report) {
    ReceiveEnd end;
    if (report.not_written > 0) {
        RuntimeError refused(files::runtime_error_number(report.not_written), "the receive's result", report.not_written);
        (report.received >= 0 ? end.result_refused : end.stopped) = refused;
    }
    return end;
}

ReceiveEnd run_receive(bool manual) {
    Globals& g = globals();
    pf::Form& main = pf::form("MAINFORM");
    remember_first_lines();
    main.enabled = false;
    main.changed();
    AccountData account = read_account_file();
    if (account.exists) pf::pause(20);
    if (!account.is_set()) {
        store::close_progress_window();
        main.show();
        main.enabled = true;
        if (manual) {
            main.pointer = pf::MousePointer::Arrow;
            main.changed();
            show_account_not_set();
        }
        main.changed();
        g.MANUAL_TRANSFER = 0;
        return {};
    }
    pf::Control& mails = store::work_list("LIST2");
    std::string result;
    UnsavedAttachment unsaved = UnsavedAttachment::None;
    NotRead unread;
    exchange::ComponentReport report;
    const bool answering = g.ANSWER_CHECK_RUNNING > 0;
    bool stored_any = false;  // a try of this receive brought mail into the box
    // Mail of an answering check that a kill left unnamed is named before this receive's comes.
    if (!answering) name_mails_of_stopped_answering_receive();
    for (int attempts = 0;;) {
        // Mail the component stores from here on is listed at the next start if a kill stops us.
        note_receive_under_way();
        // An answering check's mails are those its component stores: the box is read right before.
        // The component names each to sort after every mail of the box; one that sorts before the
        // box's last came in another way meanwhile (a copy put back by hand).
        std::set<std::string> before;
        std::string last_before;
        if (answering) {
            for (std::string& name : files::list_folder_files(store::receive_box().mail_folder)) {
                last_before = name;
                before.insert(std::move(name));
            }
        }
        int old_count = mails.count();
        mails.clear();
        if (manual) {
            main.pointer = pf::MousePointer::Hourglass;
            main.changed();
            draw_receive_panel();
            draw_receive_blocks(1, 4);
        }
        clear_status_panel();
        files::write_line(exchange::kRequestFile, exchange::kRequestWord);
        pf::pause(20);
        files::write_line(kReceiveResultFile, "");
        pf::pause(20);
        if (manual) draw_receive_blocks(5, 18);
        report = pf::services().script_host->run_and_wait("sam045.wsf");
        pf::pause(20);
        if (manual) draw_receive_blocks(19, 24);
        result = report.not_written > 0 ? refused_result(report) : poll_result();
        if (manual) draw_receive_blocks(25, 27);
        pf::pause(20);
        store::LIST_FOLDER_FILES(store::receive_box().mail_folder, mails);
        pf::pause(20);
        if (manual) draw_receive_blocks(28, 33);

        // The check's mails are written down before any of them is taken, so that a kill from here
        // on leaves them known as its own.
        std::set<std::string> checks_mails;
        if (answering) {
            std::vector<std::string> stored;
            for (int row = 1; row <= mails.count(); ++row) {
                std::string name = store::listed_name(mails, row);
                bool sorts_after = last_before.empty() || files::name_less(last_before, name);
                if (!before.contains(name) && sorts_after) stored.push_back(name);
            }
            if (!stored.empty()) name_answering_receive_mails(stored);
            checks_mails.insert(stored.begin(), stored.end());
        }

        // Mail that reached the box gets its row whatever the result: a helper that stopped after
        // storing part of the mail must not leave files without rows until the next start.
        bool done = begins(result, kResultDone);
        int new_count = mails.count();
        stored_any = stored_any || new_count > old_count;
        if (done || new_count > old_count) {
            // From here the mail is in the box: a manual receive tells a write the disk refuses as
            // mail not read, never as mail not received. Each parse deletes these files first itself.
            taken_where_room(manual, unread, [] { files::remove_if_exists(exchange::kParseResultFile); });
            pf::pause(20);
            taken_where_room(manual, unread, [] { files::remove_if_exists(exchange::kRequestFile); });
            pf::pause(20);
            int new_mails = 0;
            std::vector<int> duplicates;
            bool keep = numeric_value(g.KEEP_ON_SERVER) > 0;
            const std::string mark = (answering || g.MANUAL_TRANSFER == 0) ? ANSWER_MARK() : UNREAD_MARK();
            for (int row = old_count + 1; row <= new_count; ++row) {
                pf::pause(20);
                std::string name = store::listed_name(mails, row);
                if (done && keep && is_duplicate(name)) {
                    duplicates.push_back(row - 1);
                    continue;
                }
                ++new_mails;
                // A mail the disk kept from being read is listed as one not read yet, its receipt time
                // alone, as the next start finds it and reads it.
                NewMail mail{build_receive_row("", " ", mark, receipt_time_from_name(name))};
                if (!taken_where_room(manual, unread, [&] {
                        mail = take_new_mail(name, {manual, checks_mails.contains(name), mark});
                    })) {
                    ++unread.mails;
                }
                unsaved = std::max(unsaved, mail.unsaved);
                store::receive_list().add_item(mail.row);
            }
            if (!duplicates.empty()) {
                remove_duplicates(duplicates, new_mails, manual, unsaved);
                tell_mails_not_read(unread);
                return receive_end(report);
            }
            // The cache can wait: the next start builds it again, and the exit writes it.
            taken_where_room(manual, unread, write_cache_after_receive);
            // The program's own count: it also holds mail a component of a killed run stored
            // after the last listing.
            if (done) result = std::string(kResultDone) + received_count_text(static_cast<std::size_t>(new_mails));
            if (!done && result == script_environment_error()) result = stopped_receive_error(new_mails);
        }
        if (manual) draw_receive_blocks(34, 43);
        if (contains(result, "受信に失敗"_sj) && ++attempts <= 4) {
            // A kill in the next try must find its mail as that of a first try.
            if (answering) retry_answering_receive();
            pf::pause(20);
            continue;
        }
        break;
    }
    if (manual) result = result_on_full_disk(result, not_received());
    std::string note = unsaved_attachment_note(unsaved);
    // The run went, but the disk refused its result: the line names the disk.
    bool went_refused = report.not_written > 0 && report.received >= 0;
    if (went_refused) note += " " + store::failure_reason(report.not_written);
    // An answering check's receive that failed before it took any mail may leave mail on the server:
    // the line that stays until the next check says such mail is not lost.
    if (answering && !stored_any && begins(result, kResultError)) note += " サーバーにメールがあれば、次のチェックで受信します。"_sj;
    report_result(result, manual, note);
    // A receive never reports success over an attachment it could not save.
    tell_unsaved_attachments(unsaved, manual);
    tell_mails_not_read(unread);
    return receive_end(report);
}

}  // namespace

void BUTTON3_ON() {
    BASP_CHECK();
    // A receive asked for inside another transfer, or while a mail is parsed, is refused before
    // anything is locked.
    if (receive_refused()) return;
    auto& forms = pf::forms();
    forms.load("FORM5");
    pf::Form& progress = pf::form("FORM5");
    progress.background = pf::kFace;
    progress.clear_drawing();
    progress.font = pf::gothic(12);
    progress.caption = program_caption();
    progress.show();
    pf::Form& main = pf::form("MAINFORM");
    main.topmost = false;
    main.enabled = false;
    main.changed();
    progress.topmost = true;
    progress.changed();
    globals().MANUAL_TRANSFER = 1;
    pf::EVENT_PUMP();
    JUSIN();
}

ReceiveEnd JUSIN() {
    Globals& g = globals();
    // A transfer never starts inside another (an event pumped inside one), nor while a mail is
    // parsed: the new mails could not be parsed.
    if (receive_refused()) return {};
    TransferGuard guard;
    bool manual = g.MANUAL_TRANSFER > 0;
    // The user goes on from the main window: the replies told there have been seen.
    if (manual) forget_seen_replies_unknown();
    ReceiveEnd end;
    try {
        end = run_receive(manual);
    } catch (const RuntimeError& e) {
        files::close_all_files();
        pf::pause(20);
        pf::form("MAINFORM").pointer = pf::MousePointer::Arrow;
        if (!manual) {
            end.stopped = e;
            pf::EVENT_PUMP();
            store::D_SAIK_AOUTO();
        } else {
            mend_lists_after_failure();
            store::close_progress_window();
            // The status line must not keep what an earlier receive told, and says why as the box does.
            std::string told = e.file_system_fault() ? not_received_text(e.system_error()) : not_received();
            draw_status_panel(status_text(one_line(told)));
            message(e.file_system_fault() ? told : "メールを受信できませんでした。   "_sj);
        }
    }
    closing_steps(manual);
    forget_receive_under_way();
    return end;
}

}  // namespace tv::transfer
