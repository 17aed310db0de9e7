#include "compose/send_mail.h"

#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "compose/compose_window.h"
#include "compose/composed_mail.h"
#include "compose/messages.h"
#include "compose/reopened_unsent.h"
#include "compose/unsent_list.h"
#include "platform/drawing_styles.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "platform/timers.h"
#include "store/write_failure.h"
#include "transfer/handover_files.h"
#include "transfer/send.h"
#include "transfer/unsent_store.h"

namespace tv::compose {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

const std::string& kept_open_text() { return "作成中のメールはそのまま残っています。   "_sj; }

// The mail could not be stored in `path` (`what` says what did not happen); the compose window keeps
// it. A disk that refused or failed the write (`system_error`) is told as the one rule tells it: the
// user makes room, or the folder writable, and tries again.
void tell_not_stored(const std::string& what, int system_error, const std::string& path) {
    report_file_error("FORM9", what + "\r\n" + kept_open_text(), path, system_error);
}

// Writes the request; a file error is told as `what` did not happen, and the compose window keeps
// the mail.
bool write_request(const std::vector<std::string>& lines, const std::string& what) {
    try {
        files::write_lines(exchange::kSendRequestFile, lines);
    } catch (const RuntimeError& e) {
        files::close_all_files();
        tell_not_stored(what, e.system_error(), exchange::kSendRequestFile);
        return false;
    }
    pf::pause(20);
    return true;
}

const std::string& not_sent_text() { return "メールを送信できませんでした。   "_sj; }
const std::string& not_kept_text() { return "未送信メールとして保存できませんでした。   "_sj; }

// The recipient as the status window shows it: a quoted display name loses its commas.
std::string shown_recipient(const std::string& recipient) {
    std::string shown = recipient;
    if (shown.find('"') == std::string::npos) return shown;
    for (char& c : shown) {
        if (c == ',') c = '.';
    }
    pf::form("FORM9").control("EDIT12").set_text(shown);
    return shown;
}

void show_status_window() {
    if (!pf::forms().is_loaded("FORM6")) pf::forms().load("FORM6");
    pf::Form& status = pf::form("FORM6");
    status.background = pf::kFace;
    status.clear_drawing();
    status.show();
    pf::Form& main = pf::form("MAINFORM");
    main.set_topmost(false);
    main.set_enabled(false);
    status.set_topmost(true);
}

// The mail neither went (or may have gone: `may_have_gone`) nor could be kept as unsent (a full or
// failing disk: `failure`): the compose window comes back with everything in it, and the user is told
// why. A reopened unsent mail stays in the store.
void keep_mail_open(const std::optional<RuntimeError>& failure, bool may_have_gone) {
    globals().COMPOSING = 1;
    pf::Form& main = pf::form("MAINFORM");
    main.set_enabled(true);
    main.set_pointer(pf::MousePointer::Arrow);
    if (!pf::forms().is_loaded("FORM9")) return;
    pf::Form& compose = pf::form("FORM9");
    compose.show();
    compose.set_enabled(true);
    compose.bring_to_front();
    tell_not_stored(may_have_gone ? "メールを送信できたかどうか分からず、未送信メールとしても保存できませんでした。   "_sj
                                  : "メールを送信できず、未送信メールとしても保存できませんでした。   "_sj,
                    failure ? failure->system_error() : 0, transfer::kUnsentFolder);
}

}  // namespace

void BUTTON27_ON() {
    if (!pf::forms().is_loaded("FORM9")) return;
    ComposedMail mail = composed_mail();
    if (!ready_to(ComposeAction::Send, mail)) return;
    if (edits_unsent_mail() && !send_again_confirmed("FORM9", globals().UNSENT_FILE_NAME)) return;
    if (!write_request(request_lines(mail, from_line()), not_sent_text())) return;

    // From here the mail goes.
    Globals& g = globals();
    close_trash_and_folder_windows();
    g.COMPOSING = 0;
    pf::Form& main = pf::form("MAINFORM");
    pf::Form& compose = pf::form("FORM9");
    main.hide();
    pf::pause(20);
    compose.hide();
    pf::pause(20);
    main.show();
    g.SEND_TO_TEXT = shown_recipient(mail.recipient);
    show_status_window();
    g.MANUAL_TRANSFER = 1;
    pf::EVENT_PUMP();
    if (edits_unsent_mail()) transfer::resend_kept_copy(g.UNSENT_FILE_NAME);
    transfer::SendResult sent = transfer::SOUSIN();
    if (transfer::not_kept(sent.outcome)) {
        keep_mail_open(sent.failure, sent.may_have_gone);
        return;
    }

    set_handovers_idle_quietly();
    drop_reopened_unsent_mail(sent.outcome);
    transfer::refresh_unsent_button();
    if (pf::forms().is_loaded("FORM9")) {
        compose.set_pointer(pf::MousePointer::Hourglass);
        compose.control("LIST12").clear();
    }
    pf::EVENT_PUMP();
    if (pf::forms().is_loaded("FORM9")) pf::forms().unload("FORM9");
    main.set_enabled(true);
    main.set_pointer(pf::MousePointer::Arrow);
}

void BUTTON79_ON() {
    if (!pf::forms().is_loaded("FORM9")) return;
    ComposedMail mail = composed_mail();
    if (!ready_to(ComposeAction::Save, mail)) return;
    if (!pf::confirm("FORM9", "未送信メールとして保存"_sj,
                     "後で送信する場合、未送信メールとして保存します。"_sj + "\r\n" +
                         "ファイルに保存後、送信する場合は、メイン画面の「未送信メール」ボタンをクリックして呼び出して下さい。"_sj +
                         "\r\n\r\n" + "保存しますか？    "_sj)) {
        return;
    }
    Globals& g = globals();
    g.COMPOSING = 0;
    pf::Form& compose = pf::form("FORM9");
    compose.set_pointer(pf::MousePointer::Hourglass);
    bool kept = false;
    if (write_request(request_lines(mail, from_line()), not_kept_text())) {
        int refusal = 0;
        try {
            kept = !transfer::keep_request_as_unsent().empty();
        } catch (const RuntimeError& e) {
            files::close_all_files();
            refusal = e.system_error();
        }
        if (!kept) tell_not_stored(not_kept_text(), refusal, transfer::kUnsentFolder);
    }
    compose.set_pointer(pf::MousePointer::Arrow);
    if (!kept) {
        g.COMPOSING = 1;
        return;
    }
    transfer::refresh_unsent_button();
    close_trash_and_folder_windows();
    compose.control("LIST12").clear();
    pf::stop_timer(compose.control("TIMER2"));
    pf::forms().unload("FORM9");
    pf::Form& main = pf::form("MAINFORM");
    main.show();
    main.set_enabled(true);
    if (main.minimized) main.set_window_state(pf::WindowState::Normal);
}

}  // namespace tv::compose
