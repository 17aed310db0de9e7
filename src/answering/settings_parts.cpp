/*
 * Serves FORM11, the settings window: the spam word list LIST17, the reply attachment list LIST20
 * drawn from the reply attachment folder, and two switches, for forwarding and for replying,
 * painted on the form. Each switch pairs a click counter in Globals with a one-character stopped
 * flag. A click in a switch's picture raises its counter, and the parity sets the flag and the
 * picture, while draw_switches paints from the flags alone. An added attachment is copied into the
 * attachment folder, and its folder is remembered so that the next dialog opens there, or on the
 * desktop when none is remembered.
 */
#include "answering/settings_parts.h"

#include "common/answering_files.h"
#include "common/answering_settings.h"
#include "common/atomic_file.h"
#include "common/errors.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/remembered_folder.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/drawing_styles.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/registry_value.h"
#include "store/write_failure.h"

namespace tv::answering {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

constexpr const char* kForm = "FORM11";
constexpr const char* kLastAttachmentFolder = "SYSTEM_F\\BASYO_TUI";
constexpr std::size_t kSpamWordBytes = 64;

pf::Form& window() { return pf::form(kForm); }
pf::Control& control(const char* name) { return window().control(name); }

struct Switch {
    // Member pointers let one table and one loop serve both switches.
    int Globals::*clicks;
    std::string Globals::*stopped;
    // The hit area is x 50 to 95 and y top to top plus 45.
    int top;  // of the hit area and the picture
    const char* stopped_line;
    const char* running_line;
    const char* help_line;
};

const Switch kSwitches[] = {
    {&Globals::FORWARD_SWITCH_CLICKS, &Globals::FORWARD_STOPPED, 615, "メールの自動「転送」を実行する(現在停止中)",
     "メールの自動「転送」を停止する(現在転送可能)",
     "( 「メール転送先アドレス」で設定したアドレスに、受信したメールを自動的に「転送」します )"},
    {&Globals::REPLY_SWITCH_CLICKS, &Globals::REPLY_STOPPED, 665, "メールの自動「返信」を実行する(現在停止中)",
     "メールの自動「返信」を停止する(現在返信可能)",
     "( 受信したメールの差出人に、設定した返信用本文を自動的に「返信」します )"},
};

void drawn_text(pf::Form& f, int x, int y, const std::string& text, pf::Rgb colour) {
    // A white copy one pixel lower right, under the coloured text, gives the engraved look.
    f.draw_text(x + 1, y + 1, text, pf::kWhite);
    f.draw_text(x, y, text, colour);
}

void draw_switch(const Switch& s, bool stopped) {
    pf::Form& f = window();
    if (stopped) {
        f.draw_picture(50, s.top, 45, 45, kPlayPicture);
    } else {
        f.draw_picture(51, s.top + 1, 45, 45, kPausePicture);
    }
    f.font = pf::mincho(20);
    drawn_text(f, 120, s.top + 12, sj(stopped ? s.stopped_line : s.running_line), stopped ? pf::Rgb{0, 0, 0} : pf::kGrey);
}

void draw_help_line(const Switch& s) {
    pf::Form& f = window();
    f.font = pf::mincho(14);
    drawn_text(f, 120, s.top + 38, sj(s.help_line), pf::kGrey);
}

std::string start_folder() {
    std::string remembered = files::remembered_folder(kLastAttachmentFolder);
    return remembered.empty() ? trim(pf::desktop_folder_text()) : remembered;
}

void tell_bad_file() { pf::inform(kForm, "BAD FILE ! ", "このファイルは設定できません。     "_sj); }

}  // namespace

void tell_file_error(const char* owner, const RuntimeError& failure) {
    // A reason line is added only for a file system fault.
    std::string why = failure.file_system_fault() ? "\r\n" + store::failure_reason(failure.system_error()) : std::string();
    pf::inform(owner, "FILE ERROR !", "ファイルを処理できませんでした。   "_sj + why);
}

void fill_spam_words() {
    pf::Control& list = control("LIST17");
    for (auto& word : read_spam_words_for_window()) list.add_item(std::move(word));
}

void list_reply_attachments() { control("LIST20").set_items(files::list_folder_files(kReplyAttachmentFolder)); }

void draw_switches() {
    const Globals& g = globals();
    for (const auto& s : kSwitches) {
        draw_switch(s, numeric_value(g.*s.stopped) == 1);
        draw_help_line(s);
    }
}

void BUTTON38_ON() {
    if (!pf::forms().is_loaded(kForm)) return;
    pf::Control& list = control("LIST17");
    int n = list.count();
    window().set_input_method(pf::InputMethod::Hiragana);
    std::string word = pf::input_box(
        {kForm, "ｓｐａｍ特定文字追加"_sj, "ｓｐａｍを特定する文字を入力して下さい。     "_sj, "", kSpamWordBytes});
    std::string trimmed = trim(word);
    // An empty answer, or one that is only an escape character, adds nothing; otherwise the word
    // is added untrimmed.
    if (trimmed != "\x1b" && !trimmed.empty()) {
        list.add_item(word);
        // Scrolls so that the new item, at index n, comes into view.
        list.set_top_index(n);
    }
    window().set_input_method(pf::InputMethod::Off);
}

void BUTTON39_ON() {
    if (!pf::forms().is_loaded(kForm)) return;
    pf::Control& list = control("LIST17");
    int n = list.count();
    // An empty list only beeps.
    if (n == 0) return pf::beep();
    if (list.selected() < 0) return pf::inform(kForm, "spam特定文字削除"_sj, "削除する特定文字を選択して下さい。    "_sj);
    list.remove_item(list.selected());
    list.select(-1);
    // After removing one of n items, the last index is n minus 2, so the list scrolls to its end.
    if (list.count() > 0) list.set_top_index(n - 2);
}

void FORM11_CLICK() {
    if (!pf::forms().is_loaded(kForm)) return;
    for (const char* name : {"LIST17", "LIST20"}) control(name).select(-1);
}

void FORM11_MOUSEDOWN() {
    if (!pf::forms().is_loaded(kForm)) return;
    Globals& g = globals();
    pf::Form& f = window();
    f.font = pf::mincho(20);
    const auto& at = pf::input::last_mouse_down();
    for (const auto& s : kSwitches) {
        if (at.x < 50 || at.x > 95 || at.y < s.top || at.y > s.top + 45) continue;
        int clicks = ++(g.*s.clicks);
        // Clears the band behind the switch's line, x 110 to 610: y 610 to 660 for the first
        // switch and y 670 to 720 for the second.
        int erase_top = s.top == 615 ? 610 : 670;
        f.draw_filled_box(110, erase_top, 610, erase_top + 50, pf::kFace, pf::kFace);
        // An even count stops: from 0, the first click gives 1, running with flag "0", and the
        // second gives 2, stopped with flag "1".
        bool stopped = clicks % 2 == 0;
        (g.*s.stopped).assign(1, stopped ? '1' : '0');
        draw_switch(s, stopped);
    }
    // The help lines lie inside the cleared bands, at y 653 and 703, so both are drawn again.
    for (const auto& s : kSwitches) draw_help_line(s);
}

void BUTTON45_ON() {
    if (!pf::forms().is_loaded(kForm)) return;
    try {
        pf::FileDialogRequest request{kForm, "追加"_sj, start_folder(), {{"すべてのファイル(*.*)"_sj, "*.*"}}};
        pf::DialogAnswer answer = pf::open_file_dialog(request);
        // A path outside CP932 cannot be taken, so it is told as a bad file.
        if (answer.outcome == pf::DialogAnswer::Outcome::NotCp932) return tell_bad_file();
        // Checked again after the dialog, since the form may have been unloaded while it was open.
        if (!answer.chosen() || !pf::forms().is_loaded(kForm)) return;
        window().set_pointer(pf::MousePointer::Hourglass);
        std::string path = trim(answer.path);
        auto [folder, name] = files::split_folder_name(path);
        // The folder is remembered with a trailing "/", so the next dialog opens there.
        files::remember_folder(kLastAttachmentFolder, trim(folder) + "/");
        // The copy keeps the file's name in the attachment folder; a path that no longer exists
        // copies nothing, and the list is refreshed anyway.
        if (files::file_exists(path)) files::copy_file(path, files::join(kReplyAttachmentFolder, name));
        list_reply_attachments();
        window().set_pointer(pf::MousePointer::Arrow);
    } catch (const RuntimeError&) {
        // Any failure puts the pointer back before it is told.
        window().set_pointer(pf::MousePointer::Arrow);
        tell_bad_file();
    }
}

void BUTTON46_ON() {
    if (!pf::forms().is_loaded(kForm)) return;
    pf::Control& list = control("LIST20");
    if (list.selected() < 0) return pf::inform(kForm, "削除"_sj, "削除する返信用添付ファイルを選択して下さい。    "_sj);
    std::string name = list.item(list.selected());
    std::string question = name + "\r\n\r\n" + "上記の返信用添付ファイルを削除します。    "_sj + "\r\n\r\n" + "よろしいですか？     "_sj;
    if (!pf::confirm(kForm, "削除"_sj, question)) return;
    window().set_pointer(pf::MousePointer::Hourglass);
    try {
        std::string path = files::join(kReplyAttachmentFolder, name);
        if (files::file_exists(path)) files::remove_file(path);
    } catch (const RuntimeError& e) {
        tell_file_error(kForm, e);
    }
    // The list is refreshed even after a failed delete.
    pf::pause(20);
    window().set_pointer(pf::MousePointer::Arrow);
    list_reply_attachments();
}

}  // namespace tv::answering
