// The To texts users type (tests/fixtures/to-texts/to_texts.tsv) and what the send makes of each;
// bench/addresses/to-texts/run sends the same rows through several builds.
#pragma once

#include <string>
#include <vector>

namespace tv::test {

struct ToTextRow {
    int line = 0;          // in the file, for messages
    bool sent = false;     // flag "s": also sent through talvenor-mail to the test server
    std::string text;      // CP932, tabs in place
    bool refused = false;
    std::vector<std::string> to;  // the envelope recipients, in order, when it goes
    std::string fault;            // CP932, the fault as the result line gives it, when refused
};

std::vector<ToTextRow> to_text_rows();

// The result line of a send ends with the fault in these brackets.
std::string fault_in_result(const std::string& fault);

// The text of a send's result file as the program reads it: every item joined, trimmed.
std::string send_result_text(const std::string& file);

}  // namespace tv::test
