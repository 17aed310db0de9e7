// What each kind of box makes of lines pasted into it (Ctrl+V), and what then becomes of the text:
// boxes of addresses one line high (the compose window's To box, the answering settings' forward
// address, the address book's address), plain boxes one line high (the subject, the book's name,
// the book's search box, the account's server, the viewer's URL box) and a box of several lines (the
// body). Each case runs on the headless platform in a program folder of its own, with a fake send
// script; where a To text would go is read by the build's own recipient reader. A second kind of
// case attaches a file through the compose window's dialog, the path as the desktop gives it, and
// reads what the mail component would send for each path listed; a third makes the file (and a twin
// whose name reads alike) on the disk first.
//
//   pasted-lines-neighbourhood [K/N] < cases.tsv > results.tsv
//
// A case is a line "box, before, text" separated by tabs: box is to, forward, book-address, subject,
// book-name, search, account-server, url or body (`before` is typed into the box, then `text` is
// pasted), attach (`text` is the chosen path, UTF-8) or attach-file (`text` the chosen file's path
// below a folder of the case's own, made with `before`, when not empty, beside it). In the texts {CR}, {LF} and {TAB} stand for
// those bytes. Each result line is the case and, after a tab, what became of it. K/N runs the K-th
// of N shares. bench/windows/pasted-lines/run writes the cases and compares builds.
//
// The file is written against the harness and the program's handlers alone, so that it builds on
// older trees too (bench/addresses/address-boxes/build-against builds it).
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/globals.h"
#include "common/paths.h"
#include "common/recipient_line.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "harness/harness.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/platform.h"

#include "../../common/neighbourhood_cases.h"

// Trees that read a chosen path as its names read in CP932 and show in a box what CP932 cannot hold.
#if __has_include("common/name_characters.h")
#define TREE_SHOWS_CHARACTERS 1
#endif

namespace tv::test {
namespace {

namespace pf = tv::platform;
using namespace cases;

struct Case {
    std::string box, before, text;  // UTF-8 as read
};

void type(Harness& h, pf::Control& box, const std::string& cp932) {
    pf::input::change_text(box, cp932);
    h.settle();
}

// Typed `before`, then pasted `text`; what the box holds then and where the caret is.
std::string paste_into(Harness& h, pf::Control& box, const Case& c) {
    pf::input::focus(box);
    h.settle();
    type(h, box, *from_utf8(c.before));  // the box holds `before` alone
    h.boxes().clear();
    h.platform.clipboard.content = unescaped(c.text);
    pf::input::paste(box);
    h.settle();
    std::string told = boxes_shown(h);
    return "box " + shown(box.text) + " | focus " + box.form().focused + (told.empty() ? "" : " | told " + told);
}

// The boxes as they show, characters CP932 cannot hold among them where the tree shows those.
std::string boxes_as_shown(Harness& h) {
#if TREE_SHOWS_CHARACTERS
    std::string out;
    for (const auto& b : h.boxes().shown()) out += (out.empty() ? "" : " || ") + shown(b.title) + ": " + escaped(pf::shown_text(b));
    h.boxes().clear();
    return out;
#else
    return boxes_shown(h);
#endif
}

// A path chosen in the file dialog, as the tree's Qt dialog answers it.
void choose_in_dialog(Harness& h, const std::string& utf8_path) {
#if TREE_SHOWS_CHARACTERS
    h.platform.dialogs.choose_disk_path_next(utf8_path);
#else
    auto cp932 = path_from_utf8(utf8_path);
    if (cp932) {
        h.platform.dialogs.choose_next(*cp932);
    } else {
        h.platform.dialogs.choose_not_cp932_next(utf8_path);
    }
#endif
}

std::string attach(Harness& h, const std::string& utf8_path) {
    h.click("MAINFORM", "BUTTON1");
    choose_in_dialog(h, utf8_path);
    h.boxes().clear();
    h.click("FORM9", "BUTTON33");
    std::string out = "listed";
    for (const auto& row : pf::form("FORM9").control("LIST12").items()) {
        out += " " + shown(row);
        // What the mail component reads for it, through the program's one mapping of paths.
        if (auto bytes = files::read_bytes(row)) out += " reads " + escaped(*bytes);
    }
    std::string told = boxes_as_shown(h);
    return out + (told.empty() ? "" : " | told " + told);
}

// A file made on the disk before it is chosen: `path` below a folder of the case's own, holding
// "chosen"; `twin`, when not empty, another file there holding "twin".
std::string attach_made(Harness& h, const std::string& path, const std::string& twin) {
    std::filesystem::path outside = h.folder.string() + "-files";
    for (auto [name, data] : {std::pair{path, "chosen"}, std::pair{twin, "twin"}}) {
        if (name.empty()) continue;
        std::filesystem::create_directories((outside / name).parent_path());
        std::ofstream((outside / name).string(), std::ios::binary) << data;
    }
    std::string result = attach(h, (outside / path).string());
    std::filesystem::remove_all(outside);
    // The case's own folder is named in the result as "~".
    for (std::size_t at; (at = result.find(outside.string())) != std::string::npos;) result.replace(at, outside.string().size(), "~");
    return result;
}

std::string run(const Case& c) {
    Harness h;
    std::vector<std::string> request;
    lay_out_program(h, [&](const std::vector<std::string>& lines) { request = lines; });
    h.add_mail("JUSINBOX", "20261201_100001.eml", "Tue, 1 Dec 2026 10:00:01", "s1 <s1@example.jp>", "mail 1");
    h.write("SYSTEM_F\\F_D_F\\20261201_100001.dxd", "\"DATE: 2026/12/01 10:00:01\",\"FROM: s1\",\"SUBJECT: mail 1\",\" \"\r\n");
    if (!h.start()) return "the program did not start";
    h.boxes().clear();
    if (c.box == "attach") return attach(h, unescaped(c.text));
    if (c.box == "attach-file") return attach_made(h, unescaped(c.text), unescaped(c.before));
    auto sent = [&](const std::string& what) {
        h.boxes().clear();
        h.click("FORM9", "BUTTON27");
        if (request.size() < 3) return "refused " + boxes_shown(h);
        if (what == "to") return "sent " + envelope(request[0].substr(3));
        if (what == "subject") return "sent " + shown(request[2]);
        std::string body;
        for (std::size_t i = 3; i < request.size() && request[i].rfind("FILE:", 0) != 0; ++i) body += "[" + shown(request[i]) + "]";
        return "sent body " + body;
    };
    if (c.box == "to" || c.box == "subject" || c.box == "body") {
        h.click("MAINFORM", "BUTTON1");
        pf::Form& f = pf::form("FORM9");
        if (c.box != "to") type(h, f.control("EDIT12"), "jiro@example.jp");
        if (c.box != "subject") type(h, f.control("EDIT14"), "s");
        const char* name = c.box == "to" ? "EDIT12" : c.box == "subject" ? "EDIT14" : "EDIT11";
        std::string result = paste_into(h, f.control(name), c);
        return result + " | " + sent(c.box);
    }
    if (c.box == "forward") {
        h.click("MAINFORM", "TALVENORSETTEI");
        std::string result = paste_into(h, pf::form("FORM11").control("EDIT18"), c) + " | ";
        h.click("FORM11", "BUTTON37");
        if (pf::forms().is_loaded("FORM11")) return result + "refused " + boxes_shown(h);
        const std::string& stored = globals().FORWARD_ADDRESS;
        return result + "stored " + shown(stored) + " | " + (trim(stored).empty() ? "none" : "forwards " + envelope(stored));
    }
    if (c.box == "book-address" || c.box == "book-name") {
        h.click("MAINFORM", "ADDRESS");
        pf::Form& f = pf::form("FORM7");
        bool address = c.box == "book-address";
        type(h, f.control(address ? "EDIT9" : "EDIT10"), address ? *from_utf8("山田") : "hanako@example.jp");
        std::string result = paste_into(h, f.control(address ? "EDIT10" : "EDIT9"), c) + " | ";
        h.click("FORM7", "BUTTON9");
        if (!h.boxes().shown().empty()) return result + "refused " + boxes_shown(h);
        auto records = files::read_lines("SYSTEM_F\\ADDRESS.txt");
        return result + "stored " + (records && !records->empty() ? shown(records->back()) : "(none)");
    }
    if (c.box == "search") {
        h.click("MAINFORM", "ADDRESS");
        return paste_into(h, pf::form("FORM7").control("EDIT32"), c);
    }
    if (c.box == "account-server") {
        h.click("MAINFORM", "KANKYOYU");
        std::string result = paste_into(h, pf::form("FORM4").control("EDIT1"), c) + " | ";
        h.click("FORM4", "BUTTON6");
        if (pf::forms().is_loaded("FORM4")) return result + "refused " + boxes_shown(h);
        auto lines = files::read_lines("SYSTEM_F\\MAIL_DATA.txt");
        return result + "stored " + shown(lines && !lines->empty() ? (*lines)[0] : "(none)");
    }
    if (c.box == "url") {
        pf::input::double_click_row(pf::form("MAINFORM").control("LIST3"), 0);
        h.settle();
        if (!pf::forms().is_loaded("FORM3")) return "the viewer did not open: " + boxes_shown(h);
        std::string result = paste_into(h, pf::form("FORM3").control("EDIT34"), c) + " | ";
        h.click("FORM3", "BUTTON90");
        const auto& opened = h.platform.shell.addresses;
        return result + (opened.empty() ? "not opened " + boxes_shown(h) : "opened " + escaped(opened.back()));
    }
    return "unknown box " + c.box;
}

int main_with(int argc, char** argv) {
    return cases::run_cases(argc, argv, 3, [](const std::vector<std::string>& f) {
        Case c{f[0], f[1], f[2]};
        if (!c.box.starts_with("attach") && (!from_utf8(unescaped(c.text)) || !from_utf8(c.before))) return std::string("not CP932");
        return run(c);
    });
}

}  // namespace
}  // namespace tv::test

int main(int argc, char** argv) { return tv::test::main_with(argc, argv); }
