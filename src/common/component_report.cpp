/*
 * Reads and writes the report lines the mail component prints beside its files. read_report tests
 * every line against each report word: exact words set flags, and a word plus a blank gives a
 * number or a place. The line builders write that same word-blank-value form, so their lines read
 * back into the matching fields. raise_if_not_written turns a refused write in a read report into
 * an exception.
 */
#include "common/component_report.h"

#include <charconv>
#include <system_error>

#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/paths.h"
#include "common/sjis.h"

namespace tv::exchange {

namespace {

// The number after `word` and a blank where `line` is that and nothing else, else -1.
int number_after(std::string_view line, std::string_view word) {
    // The line needs the word, one blank and at least one byte after it: "received 3" passes,
    // while "received", "received3" and "receivedx 3" give -1.
    if (!line.starts_with(word) || line.size() <= word.size() + 1 || line[word.size()] != ' ') return -1;
    std::string_view digits = line.substr(word.size() + 1);
    int value = -1;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Trailing bytes, a negative value or an out-of-range number all give -1: in "received 3x"
    // from_chars stops before the x, and "received -2" parses but fails the sign test.
    return error == std::errc{} && end == digits.data() + digits.size() && value >= 0 ? value : -1;
}

// The text after `word` and a blank where `line` begins so, without control bytes.
std::optional<std::string> text_after(std::string_view line, std::string_view word) {
    if (!line.starts_with(word) || line.size() <= word.size() + 1 || line[word.size()] != ' ') return std::nullopt;
    return without_control_bytes(line.substr(word.size() + 1));
}

}  // namespace

ComponentReport read_report(const std::vector<std::string>& lines) {
    ComponentReport report;
    // Lines that match no word are ignored, and a word seen twice keeps its last value.
    for (const std::string& line : lines) {
        std::string_view said = line;
        if (said == command::kReportSent) report.sent = true;
        if (said == command::kReportNotSent) report.not_sent = true;
        if (said == command::kReportMayHaveGone) report.may_have_gone = true;
        // Only a positive errno counts here, so "failed 0" leaves not_written at 0;
        // copy_not_written keeps a 0.
        if (int e = number_after(said, command::kReportNotWritten); e > 0) report.not_written = e;
        if (int n = number_after(said, command::kReportReceived); n >= 0) report.received = n;
        if (int e = number_after(said, command::kReportCopyNotWritten); e >= 0) report.copy_not_written = e;
        if (std::optional<std::string> place = text_after(said, command::kReportReplaced)) {
            report.places.push_back({files::PlaceChange::Replaced, *place, {}});
        }
        if (std::optional<std::string> place = text_after(said, command::kReportRemoved)) {
            report.places.push_back({files::PlaceChange::Removed, *place, {}});
        }
        if (std::optional<std::string> moved = text_after(said, command::kReportMovedAside)) {
            // The split is at the last slash, which place_line puts between place and aside:
            // "SYSTEM_F\A/A.1" gives "SYSTEM_F\A" and "A.1". A line with no slash, or with an
            // empty side, is dropped.
            std::size_t slash = moved->rfind('/');
            if (slash != std::string::npos && slash > 0 && slash + 1 < moved->size()) {
                report.places.push_back({files::PlaceChange::MovedAside, moved->substr(0, slash), moved->substr(slash + 1)});
            }
        }
    }
    return report;
}

std::string not_written_line(int error_number) {
    return std::string(command::kReportNotWritten) + " " + std::to_string(error_number);
}

std::string copy_not_written_line(int error_number) {
    return std::string(command::kReportCopyNotWritten) + " " + std::to_string(error_number);
}

std::string place_line(const files::PlaceNote& note) {
    if (note.change == files::PlaceChange::MovedAside) {
        return std::string(command::kReportMovedAside) + " " + without_control_bytes(note.place + "/" + note.aside);
    }
    std::string_view word = note.change == files::PlaceChange::Removed ? command::kReportRemoved : command::kReportReplaced;
    return std::string(word) + " " + without_control_bytes(note.place);
}

void raise_if_not_written(const ComponentReport& report, std::string_view what) {
    int e = report.not_written;
    // Zero means nothing was refused, and read_report never stores a negative value.
    if (e <= 0) return;
    throw ComponentNotWritten(files::runtime_error_number(e),
                              std::string(what) + ": " + std::generic_category().message(e), e);
}

}  // namespace tv::exchange
