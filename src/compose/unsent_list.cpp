#include "compose/unsent_list.h"

#include <array>
#include <optional>
#include <set>
#include <vector>

#include "common/errors.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "compose/address_window.h"
#include "compose/messages.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "store/write_failure.h"
#include "transfer/unsent_store.h"

namespace tv::compose {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

constexpr std::array<WindowLabel, 5> kLabels{{
    {"未送信メール", 75, 12, 18, 5, 235, 35},
    {"宛    先", 160, 56, 18, 50, 359, 77},
    {"θ", 366, 57, 363, 50, 385, 77},
    {"件    名", 612, 56, 389, 50, 959, 77},
    {"送信する場合は、ダブルクリックによって未送信メールを選択して下さい。", 23, 603, 18, 596, 670, 628},
}};

pf::Form& window() { return pf::form("FORM10"); }
pf::Control& names() { return window().control("LIST29"); }
pf::Control& rows() { return window().control("LIST30"); }

void list_store() { names().set_items(files::list_folder_files(transfer::kUnsentFolder)); }

// The copies of reopened unsent mail kept again as new unsent mail that the disk did not let go, by
// name. (The copies of mails that went are the store's to keep track of, across runs.)
std::set<std::string>& undeleted_copies() {
    static std::set<std::string> copies;
    return copies;
}

// One row per listed name, in the same order. A file that cannot be read gives a blank row, so
// row i still belongs to name i.
void build_rows(bool pump_between_files) {
    rows().clear();
    transfer::KeptCopies copies = transfer::kept_copies();
    for (const auto& name : names().items()) {
        UnsentMail mail;
        try {
            mail = read_unsent_file(name);
        } catch (const RuntimeError&) {
            files::close_all_files();
        }
        switch (copies.of(name)) {
            case transfer::KeptCopy::Went: mail.subject = "【送信済み】"_sj + mail.subject; break;
            case transfer::KeptCopy::MayHaveGone: mail.subject = "【送信結果不明】"_sj + mail.subject; break;
            case transfer::KeptCopy::NotRecorded: mail.subject = "【送信記録不明】"_sj + mail.subject; break;
            case transfer::KeptCopy::Waiting: break;
        }
        if (pump_between_files) pf::EVENT_PUMP();
        if (!pf::forms().is_loaded("FORM10")) return;
        rows().add_item(unsent_row(mail));
    }
}

// The newest mail (the last row) shows whole at the bottom, as in the other lists, also where a small
// screen shortened the window.
void show_newest_row() { rows().set_top_index(rows().count() - 1); }

// Deletes an unsent mail and the attachments kept with it; false (and told) when it cannot.
bool delete_unsent(const std::string& name) {
    try {
        delete_unsent_copy(name);
        return true;
    } catch (const RuntimeError& e) {
        files::close_all_files();
        report_file_error("FORM10", "未送信メールを削除できませんでした。   "_sj,
                          files::join(transfer::kUnsentFolder, trim(name)), e);
        return false;
    }
}

}  // namespace

void delete_unsent_copy(const std::string& name) {
    files::remove_if_exists(files::join(transfer::kUnsentFolder, trim(name)));
    transfer::discard_kept_attachments(trim(name));
    undeleted_copies().erase(trim(name));
}

std::optional<RuntimeError> remember_undeleted_copy(const std::string& name, bool sent) {
    if (!sent) {
        undeleted_copies().insert(trim(name));
        return std::nullopt;
    }
    return store::refused_write([&] { transfer::write_down_sent_copy(name); });
}

void delete_undeleted_copies() {
    std::vector<std::string> names(undeleted_copies().begin(), undeleted_copies().end());
    for (const std::string& name : names) store::written([&] { delete_unsent_copy(name); });
    transfer::delete_sent_copies();
}

bool send_again_confirmed(const std::string& owner, const std::string& name) {
    if (trim(name).empty()) return true;
    transfer::KeptCopy copy = transfer::kept_copies().of(name);
    if (copy == transfer::KeptCopy::Waiting) return true;
    bool went = copy == transfer::KeptCopy::Went;
    std::string said;
    switch (copy) {
        case transfer::KeptCopy::Went:
            said = "このメールは送信済みです。"_sj + "\r\n" + "もう一度送信すると、同じメールが二度送信されます。   "_sj;
            break;
        case transfer::KeptCopy::MayHaveGone:
            said = "このメールは、送信の結果が分からなかったため、送信済みかもしれません。"_sj + "\r\n" +
                   "送信済みの場合、もう一度送信すると、同じメールが二度送信されます。   "_sj;
            break;
        default:
            // The record of what went could not be read: a mail the user kept unsent asks too.
            said = "未送信メールの送信済みの記録を読み取れなかったため、"_sj + "\r\n" +
                   "このメールを送信したことがあるかどうか分かりません。"_sj + "\r\n" +
                   "送信したことがある場合、もう一度送信すると、同じメールが二度送信されます。   "_sj;
            break;
    }
    std::string title = went ? "送信済みメール"_sj
                             : copy == transfer::KeptCopy::MayHaveGone ? "送信結果不明のメール"_sj : "送信記録不明のメール"_sj;
    // Enter must not send it twice: No is the default.
    return pf::message_box(owner, title, said + "\r\n\r\n" + "もう一度送信しますか？　　"_sj, pf::MsgButtons::YesNo,
                           pf::MsgIcon::Exclamation, pf::MsgDefault::Second) == pf::MsgAnswer::Yes;
}

std::string unsent_row(const UnsentMail& mail) {
    return fit_width(mail.recipient, 48) + "  " + (mail.attachments.empty() ? " " : "F") + "   " +
           fit_width(mail.subject, 90);
}

void BUTTON72_ON() {
    if (compose_window_busy("MAINFORM")) return;
    if (child_slot_taken("FORM10", "MAINFORM")) return;
    globals().UNSENT_MODE = 1;
    load_into_child_slot("FORM10", "MAINFORM");
    pf::form("MAINFORM").set_enabled(false);
}

void show_unsent_layout() {
    pf::Form& f = window();
    f.show();
    f.set_topmost(true);
    f.caption = "未送信メール"_sj;
    f.changed();
    delete_undeleted_copies();
    list_store();
    draw_labels(f, kLabels);
    for (const char* name : {"BUTTON73", "BUTTON74", "BUTTON92", "LIST30"}) {
        f.control(name).visible = true;
        f.control(name).changed();
    }
    f.control("LIST13").visible = false;
    f.control("LIST13").changed();
    build_rows(false);
    show_newest_row();
    if (std::string fault = transfer::unsent_note_fault_text(); !fault.empty()) pf::inform("FORM10", "未送信メール"_sj, fault);
}

void LIST30_DBLCLICK() {
    if (!pf::forms().is_loaded("FORM10")) return;
    int selected = rows().selected();
    if (selected < 0) return;
    globals().UNSENT_FILE_NAME = names().item(selected);
    pf::forms().unload("FORM10");
    if (!pf::forms().is_loaded("FORM9")) pf::forms().load("FORM9");
    pf::Form& compose = pf::form("FORM9");
    compose.show();
    compose.set_topmost(true);
    compose.set_enabled(true);
    pf::form("MAINFORM").hide();
}

void BUTTON73_ON() {
    if (!pf::forms().is_loaded("FORM10")) return;
    int selected = rows().selected();
    if (selected < 0) {
        pf::inform("FORM10", "NOT SELECT"_sj, "削除対象メールが選択されていません。    "_sj);
        return;
    }
    if (!pf::confirm("FORM10", "削除"_sj, "未送信メールを１件削除します。    "_sj + "\r\n" + "よろしいですか？    "_sj)) return;
    window().set_pointer(pf::MousePointer::Hourglass);
    const int top = rows().top_index();
    delete_unsent(names().item(selected));
    list_store();
    build_rows(true);
    if (!pf::forms().is_loaded("FORM10")) return;
    rows().set_top_index(top);  // the rows around the deleted one stay where they were
    window().set_pointer(pf::MousePointer::Default);
}

void BUTTON74_ON() {
    if (!pf::forms().is_loaded("FORM10")) return;
    if (names().count() == 0) {
        pf::inform("FORM10", "NOT EXIST FILE"_sj, "未送信メールはありません。    "_sj);
        return;
    }
    if (!pf::confirm("FORM10", "全て削除"_sj, "未送信メールを全て削除します。    "_sj + "\r\n" + "よろしいですか？    "_sj)) return;
    window().set_pointer(pf::MousePointer::Hourglass);
    std::vector<std::string> all = names().items();
    for (const auto& name : all) {
        if (!delete_unsent(name)) break;
    }
    list_store();
    // What could not be deleted stays listed.
    build_rows(false);
    show_newest_row();
    window().set_pointer(pf::MousePointer::Default);
}

}  // namespace tv::compose
