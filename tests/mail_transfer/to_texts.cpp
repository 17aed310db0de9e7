/*
 * Reads the fixture table of To texts into rows, one per line that is neither blank nor starting
 * with '#'. Each line has three tab-separated fields: the "s" flag, the text with {TAB} standing
 * for a tab, and either "refused <fault>" or "to <addresses>". Texts and faults are converted from
 * UTF-8 to CP932, and any malformed line throws with its line number. The file also wraps a fault
 * in the brackets a result line ends with, and reads a result file back as its items joined and
 * trimmed.
 */
#include "to_texts.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "common/sjis.h"
#include "common/text_file.h"

namespace tv::test {

using namespace tv::literals;

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // at skips past the inserted text so a replacement is never rescanned; "a{TAB}b" becomes
    // "a\tb".
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        fields.push_back(line.substr(start, tab - start));
    }
    // The last field runs to the line's end, so "a\tb" gives two fields and a tab-less line gives
    // one.
    fields.push_back(line.substr(start));
    return fields;
}

std::string cp932(const std::string& utf8, int line) {
    std::optional<std::string> text = from_utf8(utf8);
    if (!text) throw std::runtime_error("to_texts.tsv line " + std::to_string(line) + ": not CP932");
    return *text;
}

}  // namespace

std::vector<ToTextRow> to_text_rows() {
    std::ifstream in(TALVENOR_TO_TEXTS);
    if (!in) throw std::runtime_error("cannot read " TALVENOR_TO_TEXTS);
    std::vector<ToTextRow> rows;
    std::string line;
    // number counts skipped lines too, so messages match the file's own line numbers.
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields = fields_of(line);
        if (fields.size() != 3) throw std::runtime_error("to_texts.tsv line " + std::to_string(number) + ": not three fields");
        ToTextRow row;
        row.line = number;
        row.sent = fields[0] == "s";
        row.text = cp932(replaced(fields[1], "{TAB}", "\t"), number);
        const std::string& result = fields[2];
        if (result.rfind("refused ", 0) == 0) {
            row.refused = true;
            // 8 is the length of "refused ".
            row.fault = cp932(result.substr(8), number);
        } else if (result.rfind("to ", 0) == 0) {
            std::istringstream addresses(result.substr(3));
            for (std::string address; addresses >> address;) row.to.push_back(address);
        } else {
            throw std::runtime_error("to_texts.tsv line " + std::to_string(number) + ": no result");
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string fault_in_result(const std::string& fault) { return "（"_sj + fault + "）"_sj; }

std::string send_result_text(const std::string& file) {
    files::ItemReader items(file);
    std::string joined;
    while (!items.at_end()) joined += items.next();
    return trim(joined);
}

}  // namespace tv::test
