/*
 * Serves the viewer FORM3's attachment list LIST4. Each item is a name, a blank and a size, and
 * attachment_name takes the name back out of an item so that received_attachment_path can find its
 * file under TENPFIL. Saving asks for a target and copies the file there; opening hands it to the
 * desktop and steps the mail's own window aside. Each public handler returns at once where FORM3
 * is not loaded.
 */
#include "viewer/attachments.h"

#include "common/bare_name.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/size_text.h"
#include "common/sjis.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "store/eml_save.h"
#include "viewer/view_modes.h"

namespace tv::viewer {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

// The selected item's file in TENPFIL, or nothing (with the message when `tell`).
std::optional<std::string> selected_attachment(bool tell) {
    pf::Control& list = pf::form("FORM3").control("LIST4");
    // A selected() below zero means no row is chosen.
    if (list.selected() < 0) {
        if (tell) pf::inform("FORM3", "NOT SELECT", "添付ファイルが選択されていません。    "_sj);
        return std::nullopt;
    }
    return attachment_name(list.item(list.selected()));
}

void set_pointer(pf::MousePointer pointer) {
    pf::Form& f = pf::form("FORM3");
    f.pointer = pointer;
    f.changed();
}

void open_selected(bool tell_unselected) {
    if (!pf::forms().is_loaded("FORM3")) return;
    auto name = selected_attachment(tell_unselected);
    if (!name) return;
    pf::Form& f = pf::form("FORM3");
    // The form stays disabled under the hourglass through the pauses and the open, and nothing can
    // be clicked meanwhile.
    set_pointer(pf::MousePointer::Hourglass);
    f.set_enabled(false);
    std::string path = received_attachment_path(*name);
    bool opened = false;
    // A name that TENPFIL's listing could not give yields an empty path, and it is told as missing
    // just like a file that is gone.
    if (path.empty() || !files::file_exists(path)) {
        pf::inform("FORM3", "NOT EXIST FILE !", "添付ファイルが見つかりません。    "_sj);
    } else {
        pf::pause(20);
        try {
            pf::shell_open_document(path);
            opened = true;
        } catch (const std::exception&) {
            pf::inform("FORM3", "OPEN ERROR !", "添付ファイルを開くことができませんでした。    "_sj);
        }
        pf::pause(20);
    }
    // Re-enabled and the arrow restored on every path, opened or not, before any window is moved.
    f.set_enabled(true);
    set_pointer(pf::MousePointer::Arrow);
    if (!opened) return;
    // The opened program comes to the front: the window the mail came from steps aside.
    const ViewMode* view = view_mode(globals().VIEW_MODE);
    // Without a known view mode, MAINFORM is the window hidden.
    std::string back = view ? view->return_window : "MAINFORM";
    if (pf::forms().is_loaded(back)) pf::form(back).hide();
    // FORM3 stops being topmost, so the opened program can stay in front of it.
    f.set_topmost(false);
}

}  // namespace

std::string attachment_item(const std::string& name, const std::string& path) {
    std::string size;
    // With no file there, the item ends in the blank, as in "a.pdf ".
    if (!path.empty() && files::file_exists(path)) size = size_text(static_cast<double>(files::file_size(path)));
    return name + " " + size;
}

std::string received_attachment_path(std::string_view name) {
    if (!files::is_listed_name(name)) return {};
    return files::join(kAttachmentFolder, name);
}

std::string attachment_name(std::string_view item) {
    std::string trimmed = trim(item);
    // The name is cut at the last "(" and the character before it is dropped. For "a.pdf (1.2KB)",
    // "(" is at 6, so characters 0 to 4 give "a.pdf". A "(" at the very start gives an empty name.
    std::size_t open = trimmed.rfind('(');
    if (open == std::string::npos) return trimmed;
    return trim(trimmed.substr(0, open == 0 ? 0 : open - 1));
}

void BUTTON22_ON() {
    if (!pf::forms().is_loaded("FORM3")) return;
    // The start folder is read before the selection is checked, and the dialog proposes the
    // attachment's name inside it.
    std::string start_folder = store::save_start_folder();
    auto name = selected_attachment(true);
    if (!name) return;
    auto chosen = store::choose_save_path({"FORM3", store::join_start_path(start_folder, *name), store::kAllFilesFilter, false});
    if (!chosen) return;
    set_pointer(pf::MousePointer::Hourglass);
    // A name that yields an empty path still reaches the copy, which is given the
    // missing-attachment message.
    store::copy_chosen_file(received_attachment_path(*name), *chosen, "FORM3", "保存する添付ファイルが見つかりません。    "_sj);
    pf::pause(20);
    set_pointer(pf::MousePointer::Arrow);
}

// The button tells when no row is selected; a double-click on the list stays silent.
void BUTTON23_ON() { open_selected(true); }

void LIST4_DBLCLICK() { open_selected(false); }

}  // namespace tv::viewer
