// What each box that takes an address makes of a text typed or pasted into it: the compose window's
// To box (then the send button), a mail kept as unsent and opened again (then the send button), the
// answering settings' forward address (then OK), the address book's address (then the add button),
// the account's address (then OK), an address-book import of a CSV row and a vCard, and the address
// of each sender book (the reject, priority-reject and specific-sender books: then the add button;
// and, as an earlier version stored it in the reject book, what its window tells as it opens, and
// whether the answering check finds a received mail's sender in it). Each case runs on the headless
// platform in a program folder of its own, with a fake send script; what the mail component would
// send a To text to is read by the build's own recipient reader.
//
//   address-boxes-neighbourhood [K/N] < cases.tsv > results.tsv
//
// A case is a line "shape, box, how, before, text" separated by tabs; box is to, kept, forward,
// book, account, import-csv, import-vcard, sender-book (the reject book), sender-book-priority,
// sender-book-specific, sender-stored or sender-match; how is typed (the text is the box's new text)
// or pasted (the text goes through the clipboard after `before` was typed). For sender-match the text
// is the stored entry and `before` the sender's text as the receive logs it ("山田 <taro@example.jp>").
// In the texts {CR}, {LF} and {TAB} stand for those bytes. Each result line is the case and, after a
// tab, what became of it. K/N runs the K-th of N shares of the cases. bench/addresses/address-boxes/run writes
// the cases and compares builds. The account's address is told with what the send makes of it: the
// sender's line "name<address>" read as the mail component reads it.
//
// The file is written against the harness and the program's handlers alone, so that it builds on
// older trees too (bench/answering/check-mails/build-against shows how).
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "answering/answer_rules.h"
#include "answering/check_inputs.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/recipient_line.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "compose/recipient_text.h"
#include "harness/harness.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/platform.h"

#include "../../common/neighbourhood_cases.h"

namespace tv::test {
namespace {

namespace pf = tv::platform;
namespace stdfs = std::filesystem;
using namespace cases;

struct Case {
    std::string shape, box, how, before, text;  // UTF-8 as read
};

void put_text(Harness& h, pf::Control& box, const Case& c) {
    pf::input::focus(box);
    h.settle();
    if (c.how == "typed") {
        pf::input::change_text(box, *from_utf8(unescaped(c.text)));
    } else {
        pf::input::change_text(box, *from_utf8(unescaped(c.before)));
        h.settle();
        h.platform.clipboard.content = unescaped(c.text);
        pf::input::paste(box);
    }
    h.settle();
}

std::string run(const Case& c) {
    Harness h;
    std::vector<std::string> request_to;
    lay_out_program(h, [&](const std::vector<std::string>& lines) {
        request_to.push_back(!lines.empty() ? lines[0].substr(3) : "");
    });
    if (c.box == "kept") {
        h.write_lines("SYSTEM_F\\BADSOU\\20261201100000_DEL_SOUSIN.txt",
                      {"TO:" + *from_utf8(unescaped(c.text)), "FROM:Taro<taro@example.jp>", "SUBJECT:kept", "body",
                       "FILE:", "MAIL_END"});
    }
    if (c.box == "import-csv" || c.box == "import-vcard") {
        stdfs::create_directories(h.folder / "exports");
        std::string text = unescaped(c.text);
        std::ofstream out(h.folder / "exports" / (c.box == "import-csv" ? "book.csv" : "card.vcf"), std::ios::binary);
        if (c.box == "import-csv") {
            out << "Name,E-mail Address\r\n山田," << text << "\r\nGood,good@example.jp\r\n";
        } else {
            out << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:山田\r\nEMAIL:" << text << "\r\nEND:VCARD\r\n"
                << "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Good\r\nEMAIL:good@example.jp\r\nEND:VCARD\r\n";
        }
    }
    if (c.box == "sender-stored" || c.box == "sender-match") {
        // The entry's display name is none a sender's text holds where the mode matches the sender.
        std::string name = c.box == "sender-match" ? "拒否" : "山田";
        h.write_lines("SYSTEM_F\\KYOHI_ADDRESS.txt",
                      {"\" \",\" \"", *from_utf8("\"" + name + "\",\"" + unescaped(c.text) + "\"")});
    }
    if (!h.start()) return "the program did not start";
    h.boxes().clear();
    std::string result;
    if (c.box == "to" || c.box == "kept") {
        if (c.box == "to") {
            h.click("MAINFORM", "BUTTON1");
            put_text(h, pf::form("FORM9").control("EDIT12"), c);
            pf::input::change_text(pf::form("FORM9").control("EDIT14"), "s");
            h.settle();
        } else {
            h.click("MAINFORM", "BUTTON72");
            pf::input::double_click_row(pf::form("FORM10").control("LIST30"), 0);
            h.settle();
            if (!pf::forms().is_loaded("FORM9")) return "did not open: " + boxes_shown(h);
            result = pf::form("FORM9").control("EDIT12").enabled ? "box open | " : "box locked | ";
        }
        result += "box " + shown(pf::form("FORM9").control("EDIT12").text) + " | ";
        h.boxes().clear();
        h.click("FORM9", "BUTTON27");
        if (!request_to.empty()) return result + "sent " + envelope(request_to[0]);
        return result + "refused " + boxes_shown(h);
    }
    if (c.box == "forward") {
        h.click("MAINFORM", "TALVENORSETTEI");
        put_text(h, pf::form("FORM11").control("EDIT18"), c);
        result = "box " + shown(pf::form("FORM11").control("EDIT18").text) + " | ";
        h.boxes().clear();
        h.click("FORM11", "BUTTON37");
        if (pf::forms().is_loaded("FORM11")) return result + "refused " + boxes_shown(h);
        const std::string& stored = globals().FORWARD_ADDRESS;
        return result + "stored " + shown(stored) + " | " + (trim(stored).empty() ? "none" : "forwards " + envelope(stored));
    }
    if (c.box == "book") {
        h.click("MAINFORM", "ADDRESS");
        pf::input::change_text(pf::form("FORM7").control("EDIT9"), *from_utf8("山田"));
        h.settle();
        put_text(h, pf::form("FORM7").control("EDIT10"), c);
        result = "box " + shown(pf::form("FORM7").control("EDIT10").text) + " | ";
        h.boxes().clear();
        h.click("FORM7", "BUTTON9");
        if (!h.boxes().shown().empty()) return result + "refused " + boxes_shown(h);
        auto records = files::read_lines("SYSTEM_F\\ADDRESS.txt");
        std::string address = records && !records->empty() ? trim(records->back()) : "";
        std::size_t comma = address.find("\",\"");
        address = comma == std::string::npos ? address : address.substr(comma + 3, address.size() - comma - 4);
        return result + "stored " + shown(address) + " | picked " +
               envelope(compose::recipient_text(*from_utf8("山田"), address));
    }
    if (c.box == "sender-match") {
        // The answering check's tests of a mail from the sender, the entry in the reject book.
        globals().FORWARD_ADDRESS = "fwd@example.jp";
        globals().REJECT_ALLOW_FORWARD = "0";
        globals().REJECT_ALLOW_REPLY = "0";
        globals().FORWARD_STOPPED = globals().REPLY_STOPPED = "0";
        globals().FORWARD_ONLY_SPECIFIC = globals().REPLY_ONLY_SPECIFIC = "0";
        answering::CheckInputs in = answering::load_check_inputs();
        in.reply_text_name = "reply.txt";
        in.reply_text_file_count = 1;
        answering::LoggedMail mail;
        mail.sender = *from_utf8(unescaped(c.before));
        mail.subject = "hello";
        auto forward = answering::forward_verdict(mail, in, globals(), "own@example.net");
        auto reply = answering::reply_decision(mail, in, globals(), "own@example.net", [](const std::string&) { return false; });
        return std::string(forward == answering::ForwardVerdict::Forward ? "forwarded"
                           : forward == answering::ForwardVerdict::RejectBook
                               ? "not forwarded (reject book)"
                               : "not forwarded (" + std::to_string(static_cast<int>(forward)) + ")") +
               ", " +
               (reply.verdict == answering::ReplyVerdict::Reply        ? "answered"
                : reply.verdict == answering::ReplyVerdict::RejectBook ? "not answered (reject book)"
                                                                       : "not answered (" + std::to_string(static_cast<int>(reply.verdict)) + ")") +
               " | " + (in.reject.empty() ? "no entry" : "entry " + shown(in.reject[0].address));
    }
    if (c.box == "sender-book" || c.box == "sender-stored" || c.box.starts_with("sender-book-")) {
        // The reject book's window, or the one window of the other two books.
        struct SenderBox {
            const char *box, *menu, *form, *name, *address, *button, *book;
        };
        static const SenderBox kBoxes[] = {
            {"sender-book", "KYOHI_ADDRESS", "FORM12", "EDIT16", "EDIT17", "BUTTON36", "SYSTEM_F\\KYOHI_ADDRESS.txt"},
            {"sender-stored", "KYOHI_ADDRESS", "FORM12", "EDIT16", "EDIT17", "BUTTON36", "SYSTEM_F\\KYOHI_ADDRESS.txt"},
            {"sender-book-priority", "YUUSENHENSINKYOHI", "FORM14", "EDIT23", "EDIT24", "BUTTON47",
             "SYSTEM_F\\YUUSEN_ADDRESS.txt"},
            {"sender-book-specific", "TOKUTEI_SASI", "FORM14", "EDIT23", "EDIT24", "BUTTON47",
             "SYSTEM_F\\TOKUTEI_ADDRESS.txt"},
        };
        const SenderBox* b = nullptr;
        for (const SenderBox& k : kBoxes) b = c.box == k.box ? &k : b;
        if (!b) return "unknown box " + c.box;
        h.click("MAINFORM", b->menu);
        if (c.box == "sender-stored") {
            std::string told = boxes_shown(h);
            return told.empty() ? "stored, untold" : "refused " + told;
        }
        h.boxes().clear();
        pf::input::change_text(pf::form(b->form).control(b->name), *from_utf8("山田"));
        h.settle();
        put_text(h, pf::form(b->form).control(b->address), c);
        result = "box " + shown(pf::form(b->form).control(b->address).text) + " | ";
        h.boxes().clear();
        h.click(b->form, b->button);
        if (!h.boxes().shown().empty()) return result + "refused " + boxes_shown(h);
        auto records = files::read_lines(b->book);
        return result + "stored " + (records && !records->empty() ? shown(records->back()) : "");
    }
    if (c.box == "account") {
        h.click("MAINFORM", "KANKYOYU");
        put_text(h, pf::form("FORM4").control("EDIT3"), c);
        result = "box " + shown(pf::form("FORM4").control("EDIT3").text) + " | ";
        h.boxes().clear();
        std::string before = h.read("SYSTEM_F\\MAIL_DATA.txt");
        h.click("FORM4", "BUTTON6");
        if (pf::forms().is_loaded("FORM4")) return result + "refused " + boxes_shown(h);
        auto lines = files::read_lines("SYSTEM_F\\MAIL_DATA.txt");
        std::string stored = lines && lines->size() > 2 ? trim((*lines)[2]) : "";
        std::string name = lines && lines->size() > 1 ? trim((*lines)[1]) : "";
        // What the send makes of the sender's line the program writes from the account, else of the
        // account's address alone, as talvenor-mail send reads them.
        std::string from = read_mailbox(name + "<" + stored + ">").address;
        if (!is_sendable_address(from)) from = stored;
        return result + "stored " + shown(stored) + " | " +
               (is_sendable_address(from) ? "sends from " + from : "send refuses: no sender");
    }
    if (c.box == "import-csv" || c.box == "import-vcard") {
        h.click("MAINFORM", "ADDRESS");
        h.platform.dialogs.choose_next((h.folder / "exports").string());
        h.click("FORM7", "BUTTON8");
        auto records = files::read_lines("SYSTEM_F\\ADDRESS.txt");
        std::string book;
        for (std::size_t i = 1; records && i < records->size(); ++i) book += (book.empty() ? "" : " ") + shown((*records)[i]);
        std::string outcome = boxes_shown(h);
        std::size_t told = outcome.rfind(" || ");
        return "book " + book + " | " + (told == std::string::npos ? outcome : outcome.substr(told + 4));
    }
    return "unknown box " + c.box;
}

int main_with(int argc, char** argv) {
    return cases::run_cases(argc, argv, 5, [](const std::vector<std::string>& f) {
        Case c{f[0], f[1], f[2], f[3], f[4]};
        if (!from_utf8(unescaped(c.text)) || !from_utf8(unescaped(c.before))) return std::string("not CP932");
        return run(c);
    });
}

}  // namespace
}  // namespace tv::test

int main(int argc, char** argv) { return tv::test::main_with(argc, argv); }
