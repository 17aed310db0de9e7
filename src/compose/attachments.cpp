#include "compose/attachments.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/name_characters.h"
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

// Where a chosen path cannot be held: the first character CP932 has no reading for (an emoji), else
// the first it reads as a look-alike of another (a file whose name reads the same is the one the
// text would name). The path as CP932 reads it, without control bytes, each character it cannot
// hold or holds as a look-alike as a "?" that the box shows as that character.
struct UnheldInPath {
    std::string cp932;
    std::vector<pf::ShownCharacter> unheld;  // those characters, the named one among them
    std::size_t named = 0;                   // its index there
    std::string look_alike;                  // what the named character reads as, where it reads so
};

UnheldInPath unheld_in_path(std::string_view utf8) {
    struct Character {
        std::string_view utf8;
        std::optional<std::string> held;
        char32_t code;
        bool look_alike;  // held as a character that reads back as another
    };
    std::vector<Character> characters;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = utf8_char_length(utf8.substr(i));
        std::string_view c = utf8.substr(i, std::max<std::size_t>(n, 1));
        i += c.size();
        if (n == 1 && (static_cast<unsigned char>(c[0]) < 0x20 || c[0] == 0x7F)) continue;
        std::optional<std::string> held = n ? name_character(c) : std::nullopt;
        bool look_alike = held && to_utf8(*held) != c;
        characters.push_back({c, std::move(held), n ? utf8_code_point(c, n) : 0xFFFD, look_alike});
    }
    auto first = [&](auto test) { return std::find_if(characters.begin(), characters.end(), test); };
    auto named = first([](const Character& c) { return !c.held; });
    if (named == characters.end()) named = first([](const Character& c) { return c.look_alike; });
    // A "\" in a name of the disk is no separator there, and one in the program's text.
    if (named == characters.end()) named = first([](const Character& c) { return c.utf8 == "\\"; });
    UnheldInPath path;
    for (auto c = characters.begin(); c != characters.end(); ++c) {
        if (c == named) {
            path.named = path.unheld.size();
            if (c->look_alike) path.look_alike = *c->held;
        }
        if (c == named || !c->held || c->look_alike) {
            path.unheld.push_back({path.cp932.size(), c->code});
            path.cp932 += "?";
        } else {
            path.cp932 += *c->held;
        }
    }
    if (path.unheld.empty()) path.unheld.push_back({0, 0});
    return path;
}

// The file cannot be attached: the box names the character, shown as itself beside its code, shows
// the path with it in 【】 and says what to rename, the file or the folder it lies in (or to move the
// file out of that folder).
void tell_unheld_path(std::string_view utf8) {
    UnheldInPath path = unheld_in_path(utf8);
    const pf::ShownCharacter named = path.unheld[path.named];
    std::size_t slash = find_last_char(path.cp932, '/');
    bool in_name = slash == std::string::npos || named.at > slash;
    const std::string& where = in_name ? "ファイル名"_sj : "フォルダ名"_sj;
    const std::string& what_to_do = in_name ? "ファイル名を変えてから添付して下さい。   "_sj
                                            : "フォルダ名を変えるか、ファイルを別のフォルダに移してから添付して下さい。   "_sj;
    bool look_alike = !path.look_alike.empty();
    std::string text = where + (look_alike ? "の文字 "_sj : "に使えない文字 "_sj);
    std::vector<pf::ShownCharacter> shown{{text.size(), named.code}};
    text += "? (" + code_name(named.code) + ") ";
    if (look_alike) {
        // Its name in CP932 names another file, or none: the character it reads as is told too.
        std::string read_as = to_utf8(path.look_alike);
        text += "は "_sj + path.look_alike + " (" + code_name(utf8_code_point(read_as, read_as.size())) + ") " +
                "と見分けがつかないため、このファイルを名前で指せず添付できません。"_sj;
    } else {
        text += "があるため添付できません。"_sj;
    }
    text += what_to_do + "\r\n\r\n";
    std::size_t bracket = 0;
    std::string line = bracketed(path.cp932, 0, path.cp932.size(), named.at, 1, std::string::npos, &bracket);
    for (const pf::ShownCharacter& c : path.unheld) {
        // The path stands whole after the text, in 【】 the named character.
        std::size_t at = c.at < named.at ? c.at : c.at + bracket - named.at + (c.at > named.at ? "】"_sj.size() : 0);
        shown.push_back({text.size() + at, c.code});
    }
    pf::inform("FORM9", "BAD FILE"_sj, text + line, std::move(shown));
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
