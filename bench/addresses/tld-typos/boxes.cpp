// What a tree's rules make of each text in every box that takes an address: reads texts (UTF-8, one a
// line, {TAB} for a tab) and writes each, then a tab and one field a box: the To line's envelope
// ("DONE" and the addresses) or its refusal, then the forward address's, the address book's, the
// account's and the sender books' refusal ("OK" where the box takes it). Written against
// common/recipient_line.h and common/sender_entry.h alone, so that it builds on older trees; each box's
// words are the ones its window passes (book_address.cpp, account_window.cpp).
#include <iostream>
#include <string>

#include "common/account_file.h"
#include "common/recipient_line.h"
#include "common/sender_entry.h"
#include "common/sjis.h"

using namespace tv;

namespace {

std::string one_line(const std::string& cp932) {
    std::string out;
    for (char c : to_utf8(cp932)) {
        if (c == '\r' || c == '\n') c = ' ';
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        if (c == '\t') {
            out += "{TAB}";
            continue;
        }
        out += c;
    }
    return out.empty() ? "OK" : out;
}

}  // namespace

int main() {
    const OneAddressBox book{sj("ｅメール・アドレス"), sj("表示名"), sj("このｅメール・アドレスには送信できません。")};
    const OneAddressBox own{sj("メールアドレス"), sj("送信者名"), sj("このメールアドレスでは送信できません。"),
                            FaultSubject::kOwnAddress};
    for (std::string line; std::getline(std::cin, line);) {
        std::string text = line;
        for (std::size_t at; (at = text.find("{TAB}")) != std::string::npos;) text.replace(at, 5, "\t");
        std::optional<std::string> typed = from_utf8(text);
        std::cout << line;
        if (!typed) {
            std::cout << "\tnot CP932\n";
            continue;
        }
        RecipientLine to = read_recipient_line(*typed);
        std::string sent = "DONE";
        for (const Recipient& r : to.recipients) sent += " " + r.address;
        std::cout << "\t" << (to.fault.empty() ? sent : one_line(to.fault));
        std::cout << "\t" << one_line(one_recipient_fault(trim(*typed)));
        std::cout << "\t" << one_line(one_address_refusal(trim(*typed), book));
        std::string account = account_value(*typed);
        std::cout << "\t" << one_line(sender_refusal(sj("山田") + "<" + account + ">", {sj("山田"), account}, own));
        std::cout << "\t" << one_line(sender_entry_fault(*typed)) << "\n";
    }
}
