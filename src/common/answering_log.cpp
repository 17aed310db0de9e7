#include "common/answering_log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "common/answering_files.h"
#include "common/appended_lines.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"

namespace tv {

namespace {

// An item as the log holds it: a double quote would end its quoted form, so none is kept. The
// reader applies the same rule, so that a record read is the record its rewrite writes (an
// unquoted item, as an older version may have left one, can hold a quote).
std::string without_quotes(std::string item) {
    std::erase(item, '"');
    return item;
}

constexpr std::string_view kStepLineMark = "step ";
constexpr std::size_t kPrintDigits = 16;

// What ties a step line to its record: FNV-1a (64 bits) over the record's line without its steps,
// in hexadecimal. Records alike but in their steps are one mail to a step, the first of them
// still in the log, as they were when every step rewrote the log.
std::string record_print(AnsweringLogItems items) {
    items[kLogSteps].clear();
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : answering_log_line(items)) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    char text[kPrintDigits + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

bool is_blank_record(const AnsweringLogItems& items) {
    return is_blank(items[kLogDate]) && is_blank(items[kLogSender]) && is_blank(items[kLogSubject]);
}

struct Step {
    std::string print;
    std::string steps;
};

// The step a line writes down; nullopt for a record.
std::optional<Step> step_of(const AnsweringLogItems& items) {
    const std::string& mark = items[kLogBody];
    if (!items[kLogDate].empty() || !items[kLogSender].empty() || !items[kLogSubject].empty() ||
        !mark.starts_with(kStepLineMark) || mark.size() != kStepLineMark.size() + kPrintDigits) {
        return std::nullopt;
    }
    return Step{mark.substr(kStepLineMark.size()), items[kLogMarks]};
}

struct LogContent {
    bool exists = false;
    std::vector<AnsweringLogItems> records;  // the steps folded in
    bool folded = false;  // it holds lines a rewrite leaves out: steps, blank records, a line cut short
};

LogContent read_log() {
    LogContent log;
    auto data = files::read_bytes(kAnsweringLog);
    if (!data) return log;
    log.exists = true;
    std::size_t whole = files::whole_lines_length(*data);
    log.folded = whole != data->size();
    data->resize(whole);
    std::vector<std::string> prints;  // of the records, one each
    for (auto& line : files::split_lines(*data)) {
        AnsweringLogItems items = answering_log_items(std::move(line));
        if (auto step = step_of(items)) {
            log.folded = true;
            auto found = std::find(prints.begin(), prints.end(), step->print);
            if (found == prints.end()) continue;
            auto at = log.records.begin() + (found - prints.begin());
            if (step->steps == kStepDone) {
                log.records.erase(at);
                prints.erase(found);
            } else {
                (*at)[kLogSteps] = step->steps;
            }
        } else if (is_blank_record(items)) {
            log.folded = true;
        } else {
            prints.push_back(record_print(items));
            log.records.push_back(std::move(items));
        }
    }
    return log;
}

void write_records(const std::vector<AnsweringLogItems>& records) {
    if (records.empty()) {
        files::remove_if_exists(kAnsweringLog);
        return;
    }
    std::vector<std::string> lines;
    lines.reserve(records.size());
    for (const auto& items : records) lines.push_back(answering_log_line(items));
    files::write_lines_atomic(kAnsweringLog, lines, 0600);
}

}  // namespace

std::string answering_log_line(const AnsweringLogItems& items) {
    std::string line;
    for (const auto& item : items) {
        if (!line.empty()) line += ',';
        line += '"' + without_quotes(item) + '"';
    }
    return line;
}

AnsweringLogItems answering_log_items(std::string line) {
    AnsweringLogItems items;
    files::ItemReader reader(std::move(line));
    for (auto& item : items) {
        if (reader.at_end()) break;
        item = without_quotes(reader.next());
    }
    return items;
}

std::vector<AnsweringLogItems> read_answering_log() { return read_log().records; }

void append_answering_record(const AnsweringLogItems& items) {
    // Not synced on its own: the first step written down syncs the file, the records before it too.
    files::append_whole_line(kAnsweringLog, answering_log_line(items), 0600, files::Durability::Transient);
}

void write_answering_step(const AnsweringLogItems& items, std::string_view steps) {
    AnsweringLogItems step;
    step[kLogBody] = std::string(kStepLineMark) + record_print(items);
    step[kLogMarks] = std::string(steps);
    files::append_whole_line(kAnsweringLog, answering_log_line(step), 0600, files::Durability::Synced);
}

void edit_answering_log(const std::function<void(std::vector<AnsweringLogItems>&)>& edit) {
    // Read again at every edit: a receive nested in the check may have appended records meanwhile.
    std::vector<AnsweringLogItems> records = read_log().records;
    edit(records);
    write_records(records);
}

std::vector<AnsweringLogItems> compact_answering_log() {
    LogContent log = read_log();
    if (log.exists && (log.folded || log.records.empty())) write_records(log.records);
    return std::move(log.records);
}

void forget_logged_attachments() {
    if (!files::file_exists(kAnsweringLog)) return;
    bool named = false;
    for (const auto& items : read_answering_log()) named |= !items[kLogAttachments].empty();
    if (!named) return;
    edit_answering_log([](std::vector<AnsweringLogItems>& records) {
        for (auto& items : records) items[kLogAttachments].clear();
    });
}

bool has_mark(std::string_view marks, std::string_view mark) {
    for (std::size_t at = marks.find(mark); at != std::string_view::npos; at = marks.find(mark, at + 1)) {
        std::size_t end = at + mark.size();
        if ((at == 0 || marks[at - 1] == ' ') && (end == marks.size() || marks[end] == ' ')) return true;
    }
    return false;
}

std::string joined_attachment_names(const std::vector<std::string>& names) {
    std::string item;
    for (const auto& name : names) {
        if (!item.empty()) item += '/';
        item += name;
    }
    return item;
}

std::vector<std::string> attachment_names_of(std::string_view item) {
    std::vector<std::string> names;
    // "/" is never the second byte of a CP932 character, so a byte search finds only separators.
    for (std::size_t start = 0; start < item.size();) {
        std::size_t end = std::min(item.find('/', start), item.size());
        if (end > start) names.emplace_back(item.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string break_line_markers(std::string_view text) {
    std::string out(text);
    for (std::size_t at = out.find(kLineMarker); at != std::string::npos; at = out.find(kLineMarker, at)) {
        out.insert(at + kLineMarker.size() - 1, 1, '_');
    }
    return out;
}

}  // namespace tv
