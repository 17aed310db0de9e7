// What each kind of box makes of lines pasted into it (Ctrl+V), and what then becomes of the text:
// boxes of addresses one line high (the compose window's To box, the answering settings' forward
// address, the address book's address), plain boxes one line high (the subject, the book's name,
// the book's search box, the account's server, the viewer's URL box) and a box of several lines (the
// body). Each case runs on the headless platform in a program folder of its own, with a fake send
// script; where a To text would go is read by the build's own recipient reader. A second kind of
// case attaches a file through the compose window's dialog, the path as the desktop gives it.
//
//   pasted-lines-neighbourhood [K/N] < cases.tsv > results.tsv
//
// A case is a line "box, before, text" separated by tabs: box is to, forward, book-address, subject,
// book-name, search, account-server, url or body (`before` is typed into the box, then `text` is
// pasted), or attach (`text` is the chosen path, UTF-8). In the texts {CR}, {LF} and {TAB} stand for
// those bytes. Each result line is the case and, after a tab, what became of it. K/N runs the K-th
// of N shares. bench/pasted-lines/run writes the cases and compares builds.
//
// The file is written against the harness and the program's handlers alone, so that it builds on
// older trees too (bench/address-boxes/build-against builds it).
#include <cstdio>
#include <iostream>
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

namespace tv::test {
namespace {

namespace pf = tv::platform;

struct Case {
    std::string box, before, text;  // UTF-8 as read
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

std::string unescaped(std::string text) {
    return replaced(replaced(replaced(std::move(text), "{CR}", "\r"), "{LF}", "\n"), "{TAB}", "\t");
}

std::string escaped(const std::string& text) {
    return replaced(replaced(replaced(text, "\r", "{CR}"), "\n", "{LF}"), "\t", "{TAB}");
}

std::string shown(const std::string& cp932) { return escaped(to_utf8(cp932)); }

// Where a To text goes, as the mail component's reader reads it.
std::string envelope(const std::string& to) {
    RecipientLine line = read_recipient_line(to);
    if (!line.fault.empty()) return "send refuses: " + shown(line.fault);
    std::string out = "to";
    for (const auto& r : line.recipients) out += " " + r.address;
    return out;
}

std::string boxes_shown(Harness& h) {
    std::string out;
    for (const auto& b : h.boxes().shown()) out += (out.empty() ? "" : " || ") + shown(b.title) + ": " + shown(b.text);
    h.boxes().clear();
    return out;
}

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

std::string attach(Harness& h, const std::string& utf8_path) {
    h.click("MAINFORM", "BUTTON1");
    auto cp932 = path_from_utf8(utf8_path);
    if (cp932) {
        h.platform.dialogs.choose_next(*cp932);
    } else {
        h.platform.dialogs.choose_not_cp932_next(utf8_path);
    }
    h.boxes().clear();
    h.click("FORM9", "BUTTON33");
    std::string out = "listed";
    for (const auto& row : pf::form("FORM9").control("LIST12").items()) out += " " + shown(row);
    std::string told = boxes_shown(h);
    return out + (told.empty() ? "" : " | told " + told);
}

std::string run(const Case& c) {
    Harness h;
    std::vector<std::string> request;
    h.write_lines("SYSTEM_F\\MAIL_DATA.txt", {"smtp.example.jp", "Taro", "taro@example.jp", "pop.example.jp", "taro",
                                              "Secret", "25", "110", "180", "TALVENOR MAILER"});
    h.install_fake_parser();
    h.add_mail("JUSINBOX", "20261201_100001.eml", "Tue, 1 Dec 2026 10:00:01", "s1 <s1@example.jp>", "mail 1");
    h.write("SYSTEM_F\\F_D_F\\20261201_100001.dxd", "\"DATE: 2026/12/01 10:00:01\",\"FROM: s1\",\"SUBJECT: mail 1\",\" \"\r\n");
    h.scripts().on("sam042.wsf", [&] {
        auto lines = files::read_lines("SYSTEM_F\\DEL_SOUSIN.txt");
        request = lines ? *lines : std::vector<std::string>{};
        h.write("SYSTEM_F\\T_OUT_DONE.txt", "DONE\r\n");
    });
    if (!h.start()) return "the program did not start";
    h.boxes().clear();
    if (c.box == "attach") return attach(h, unescaped(c.text));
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
    int share = 0, shares = 1;
    if (argc > 1 && std::sscanf(argv[1], "%d/%d", &share, &shares) == 2) --share;
    std::string line;
    for (int n = 0; std::getline(std::cin, line); ++n) {
        if (line.empty() || line[0] == '#' || n % shares != share) continue;
        std::vector<std::string> f;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
            f.push_back(line.substr(start, tab - start));
        }
        f.push_back(line.substr(start));
        if (f.size() != 3) {
            std::cout << line << "\tnot three fields\n";
            continue;
        }
        Case c{f[0], f[1], f[2]};
        if (c.box != "attach" && (!from_utf8(unescaped(c.text)) || !from_utf8(c.before))) {
            std::cout << line << "\tnot CP932\n";
            continue;
        }
        std::string result;
        try {
            result = run(c);
        } catch (const std::exception& e) {
            result = std::string("exception ") + e.what();
        }
        std::cout << line << "\t" << result << "\n" << std::flush;
    }
    return 0;
}

}  // namespace
}  // namespace tv::test

int main(int argc, char** argv) { return tv::test::main_with(argc, argv); }
