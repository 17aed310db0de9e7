#include "compose/attachments.h"

#include <algorithm>
#include <optional>

#include "common/named_character.h"
#include "common/paths.h"
#include "common/program_tree.h"
#include "common/remembered_folder.h"
#include "common/size_text.h"
#include "common/sjis.h"
#include "common/utf8.h"
#include "compose/messages.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "platform/registry_value.h"
#include "platform/timers.h"

namespace tv::compose {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

pf::Form& compose_form() { return pf::form("FORM9"); }

void start_timer_between_pauses() {
    pf::pause(20);
    pf::start_timer(compose_form().control("TIMER2"));
    pf::pause(20);
}

// A chosen path that CP932 cannot hold: its CP932 form, each character it lacks as the look-alike it
// has for it (U+301C as "～") or "?", and the first such character.
struct UnheldInPath {
    std::string cp932;
    std::size_t at = 0, length = 0;
    char32_t code = 0;
};

UnheldInPath unheld_in_path(std::string_view utf8) {
    UnheldInPath path;
    bool found = false;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = utf8_char_length(utf8.substr(i));
        std::string_view c = utf8.substr(i, std::max<std::size_t>(n, 1));
        i += c.size();
        std::optional<std::string> held = n ? path_from_utf8(c) : std::nullopt;
        if (held) {
            path.cp932 += *held;
            continue;
        }
        std::optional<std::string> look_alike = n ? from_utf8(c) : std::nullopt;
        std::string shown = look_alike ? *look_alike : "?";
        if (!found) {
            found = true;
            path.at = path.cp932.size();
            path.length = shown.size();
            path.code = n ? utf8_code_point(c, n) : 0xFFFD;
        }
        path.cp932 += shown;
    }
    return path;
}

// The file cannot be attached: the box names the character and says what to rename, the file or
// the folder it lies in (or to move the file out of that folder).
void tell_unheld_path(std::string_view utf8) {
    UnheldInPath path = unheld_in_path(utf8);
    std::size_t slash = find_last_char(path.cp932, '/');
    bool in_name = slash == std::string::npos || path.at > slash;
    const std::string& where = in_name ? "ファイル名"_sj : "フォルダ名"_sj;
    const std::string& what_to_do = in_name ? "ファイル名を変えてから添付して下さい。   "_sj
                                            : "フォルダ名を変えるか、ファイルを別のフォルダに移してから添付して下さい。   "_sj;
    std::string shown = bracketed(path.cp932, 0, path.cp932.size(), path.at, path.length, std::string::npos);
    pf::inform("FORM9", "BAD FILE"_sj,
               where + "に使えない文字 "_sj + code_name(path.code) + " があるため添付できません。"_sj + what_to_do +
                   "\r\n\r\n" + shown);
}

// The folder the dialog starts in: the one last attached from, else the Desktop.
std::string start_folder() {
    std::string remembered = files::remembered_folder(kLastAttachmentFolder);
    return remembered.empty() ? trim(pf::desktop_folder_text()) : remembered;
}

}  // namespace

void BUTTON33_ON() {
    if (!pf::forms().is_loaded("FORM9")) return;
    start_timer_between_pauses();
    pf::FileDialogRequest request{"FORM9", "開く"_sj, start_folder(), {{"すべてのファイル(*.*)"_sj, "*.*"}}};
    pf::DialogAnswer answer = pf::open_file_dialog(request);
    if (answer.outcome == pf::DialogAnswer::Outcome::NotCp932) return tell_unheld_path(answer.path);
    if (!answer.chosen() || !pf::forms().is_loaded("FORM9")) return;
    if (files::lies_in_program_tree(answer.path)) {
        pf::inform("FORM9", "BAD FILE"_sj, "カレント・フォルダ内のファイルは添付できません。   "_sj);
        return;
    }
    compose_form().set_pointer(pf::MousePointer::Hourglass);
    std::string folder = files::split_folder_name(trim(answer.path)).first;
    files::remember_folder(kLastAttachmentFolder, trim(folder) + "/");
    pf::Control& list = compose_form().control("LIST12");
    for (const auto& row : list.items()) {
        if (row == answer.path) {
            compose_form().set_pointer(pf::MousePointer::Arrow);
            return;
        }
    }
    compose_form().set_pointer(pf::MousePointer::Arrow);
    list.add_item(answer.path);
}

void BUTTON29_ON() {
    if (!pf::forms().is_loaded("FORM9")) return;
    start_timer_between_pauses();
    compose_form().set_pointer(pf::MousePointer::Hourglass);
    compose_form().control("LIST12").clear();
    compose_form().set_pointer(pf::MousePointer::Arrow);
}

std::string attachment_line(const std::vector<std::string>& paths) {
    if (paths.empty()) return {};
    std::string names;
    float total = 0;  // summed as single-precision numbers, as the size text expects
    for (const auto& path : paths) {
        std::string trimmed = trim(path);
        if (!names.empty()) names += ",";
        names += files::split_folder_name(trimmed).second;
        if (files::file_exists(trimmed)) total += static_cast<float>(files::file_size(trimmed));
    }
    return names + size_text(total);
}

}  // namespace tv::compose
