// One revision's To reader over typed addresses, one a line (UTF-8) on stdin: "sent" and the addresses
// it sends to, or "refused". Built from that revision's own sources by bench/answering/notes-cases/refused-by.
#include <iostream>
#include <string>

#include "common/recipient_line.h"
#include "common/sjis.h"

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        auto cp932 = tv::from_utf8(line);
        auto read = cp932 ? tv::read_recipient_line(*cp932) : tv::RecipientLine{{}, "?"};
        if (!read.fault.empty()) {
            std::cout << "refused\n";
            continue;
        }
        std::cout << "sent";
        for (const auto& recipient : read.recipients) std::cout << ' ' << recipient.address;
        std::cout << '\n';
    }
}
