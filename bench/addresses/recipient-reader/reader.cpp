// What a tree's recipient reader (the one talvenor-mail send and every box that takes an address use)
// makes of each To text: reads texts (UTF-8, one a line, {TAB} for a tab) and writes each, a tab,
// and "DONE" with the envelope or "refused" with the fault, as bench/addresses/to-texts/run tells a send. Written
// against common/recipient_line.h alone, so that it builds on older trees (bench/addresses/recipient-reader/run).
#include <iostream>
#include <string>
#include "common/recipient_line.h"
#include "common/sjis.h"
using namespace tv;
int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::string text = line;
        for (std::size_t at; (at = text.find("{TAB}")) != std::string::npos;) text.replace(at, 5, "\t");
        auto cp = from_utf8(text);
        std::string out;
        if (!cp) out = "not CP932";
        else { auto r = read_recipient_line(*cp); if (r.fault.empty()) { out = "DONE"; for (auto& x : r.recipients) out += " " + x.address; } else out = "refused " + to_utf8(r.fault); }
        for (auto& c : out) if (c == '\r' || c == '\n') c = ' ';
        std::cout << line << "\t" << out << "\n";
    }
}
