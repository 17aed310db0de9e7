#include "common/answering_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>
#include <tuple>

#include "common/answering_files.h"
#include "common/appended_lines.h"
#include "common/errors.h"
#include "common/file_handle.h"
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
// The attachments item's part that counts names it could not hold, or alone marks names forgotten.
constexpr char kNotNamedMark = '.';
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

// What makes a line without its end whole: every item of a record there, and the last one closed
// by its quote. The writer puts each item in double quotes (an item holds none) and commas between
// them, so a whole line is 8 such items, the shape of every record and step line the program writes
// now. Older versions wrote records of 4 items (date, sender, subject, body) and then of 6 (marks
// and attachments after them): a line of that shape is whole too, unless a line before it holds
// more items, which tells that the log is written by this version and the line lost the rest of its
// items. A line a kill cut short ends inside an item or lacks the items after it, and is left out.
constexpr std::size_t kRecordItems = std::tuple_size_v<AnsweringLogItems>;

// The items of a line in the writer's own shape; 0 for a line of any other shape.
std::size_t quoted_items(std::string_view line) {
    std::size_t items = 0;
    for (std::size_t at = 0;;) {
        if (at >= line.size() || line[at] != '"') return 0;
        std::size_t close = line.find('"', at + 1);
        if (close == std::string_view::npos) return 0;
        ++items;
        if (close + 1 == line.size()) return items;
        if (line[close + 1] != ',') return 0;
        at = close + 2;
    }
}

// An editor that saves the log as UTF-8 puts this byte-order mark before it.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Takes the mark off the start of `data`; whether it was there.
bool drop_utf8_mark(std::string_view& data) {
    if (!data.starts_with(kUtf8Mark)) return false;
    data.remove_prefix(kUtf8Mark.size());
    return true;
}

bool whole_record_line(std::string_view before, std::string_view line) {
    drop_utf8_mark(before);
    if (before.empty()) drop_utf8_mark(line);
    std::size_t items = quoted_items(line);
    if (items == kRecordItems) return true;
    if (items != 4 && items != 6) return false;
    for (const auto& earlier : files::split_appended_lines(before)) {
        if (quoted_items(earlier) > items) return false;
    }
    return true;
}

// The log's lines as the program reads them: a byte-order mark is left out, and where there was one
// each line in UTF-8 is read into CP932, where CP932 holds every character: the editor saved as
// UTF-8 what the program had written in CP932 ("ﾃｽﾄｱ" reads as UTF-8 only into characters CP932
// lacks: the program appended it in CP932 after the save). An older version appended such records
// whose bytes read as UTF-8 into characters CP932 holds too ("ﾂｰ" is "°", "窶ｦ" is "…"): a record
// that a step line names by its bytes as they stand keeps them, since the program wrote the step
// for those bytes. Without a step the bytes are one text in either writer's hand; they are read as
// the editor's.
std::vector<std::string> log_lines(std::string_view data) {
    bool marked = drop_utf8_mark(data);
    std::vector<std::string> lines = files::split_appended_lines(data);
    if (!marked) return lines;
    std::set<std::string> stepped;
    for (const auto& line : lines) {
        if (auto step = step_of(answering_log_items(line))) stepped.insert(step->print);
    }
    for (auto& line : lines) {
        bool ascii = std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii || stepped.contains(record_print(answering_log_items(line)))) continue;
        if (auto cp932 = from_utf8(line)) line = std::move(*cp932);
    }
    return lines;
}

// Whether the log begins with the mark an editor that saved it as UTF-8 put before it.
bool begins_with_utf8_mark() {
    std::filesystem::path disk = files::resolve(kAnsweringLog);
    files::FileHandle file(::open(disk.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    char head[kUtf8Mark.size()];
    return ::pread(file.get(), head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
           std::string_view(head, sizeof head) == kUtf8Mark;
}

struct LogContent {
    bool exists = false;
    std::vector<AnsweringLogItems> records;  // the steps folded in
    // It holds what a rewrite writes otherwise: steps, blank records, a line cut short, a whole last
    // line without its end, line ends other than CR LF, a byte-order mark, records of older versions.
    bool folded = false;
    std::set<std::string> names;  // the mail names of every record line, blank or done ones too
};

std::string records_text(const std::vector<AnsweringLogItems>& records) {
    std::vector<std::string> lines;
    lines.reserve(records.size());
    for (const auto& items : records) lines.push_back(answering_log_line(items));
    return files::join_lines(lines);
}

LogContent read_log() {
    LogContent log;
    // Only a plain file in its folder is a log (a file of several names too: a backup's hard link
    // holds the program's own bytes): a named pipe in its place would hold the open of a reader until
    // something wrote into it, a link leads to a file of the user's, whose lines would go out as
    // mails, and a device or a folder is none of the program's. The log's next write takes their
    // place (write_place.h).
    auto data = files::read_own_bytes(kAnsweringLog);
    if (!data) return log;
    log.exists = true;
    std::vector<std::string> prints;  // of the records, one each
    std::string_view whole(data->data(), files::whole_lines_length(*data, whole_record_line));
    for (auto& line : log_lines(whole)) {
        AnsweringLogItems items = answering_log_items(std::move(line));
        if (!items[kLogMailName].empty()) log.names.insert(items[kLogMailName]);
        if (auto step = step_of(items)) {
            auto found = std::find(prints.begin(), prints.end(), step->print);
            if (found == prints.end()) continue;
            auto at = log.records.begin() + (found - prints.begin());
            if (step->steps == kStepDone) {
                log.records.erase(at);
                prints.erase(found);
            } else {
                (*at)[kLogSteps] = step->steps;
            }
        } else if (!is_blank_record(items) || awaits_parse(items) || is_told_record(items)) {
            prints.push_back(record_print(items));
            log.records.push_back(std::move(items));
        }
    }
    log.folded = records_text(log.records) != *data;
    return log;
}

void write_records(const std::vector<AnsweringLogItems>& records) {
    if (records.empty()) {
        files::remove_if_exists(kAnsweringLog);
        return;
    }
    files::write_bytes_atomic(kAnsweringLog, records_text(records), 0600);
}

// The program appends only to a log in its own form: its CP932 lines after an editor's mark could
// read as the editor's UTF-8.
void rewrite_marked_log() {
    if (begins_with_utf8_mark()) write_records(read_log().records);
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

std::set<std::string> logged_mail_names() { return read_log().names; }

void append_answering_record(const AnsweringLogItems& items) {
    rewrite_marked_log();
    // Not synced on its own: the first step written down syncs the file, the records before it too.
    files::append_whole_line(kAnsweringLog, answering_log_line(items), 0600, files::Durability::Transient,
                             whole_record_line);
}

void write_answering_step(const AnsweringLogItems& items, std::string_view steps) {
    AnsweringLogItems step;
    step[kLogBody] = std::string(kStepLineMark) + record_print(items);
    step[kLogMarks] = std::string(steps);
    rewrite_marked_log();
    files::append_whole_line(kAnsweringLog, answering_log_line(step), 0600, files::Durability::Synced, whole_record_line);
}

void edit_answering_log(const std::function<void(std::vector<AnsweringLogItems>&)>& edit) {
    // Read again at every edit: a receive nested in the check may have appended records meanwhile.
    std::vector<AnsweringLogItems> records = read_log().records;
    edit(records);
    write_records(records);
}

bool prepare_answering_log() {
    LogContent log = read_log();
    // A check rewrites the log whole at its start or its end, through a new file beside it: in a
    // folder that takes none the log cannot take the check's mail, however it opens.
    if (!files::folder_takes_new_file(kAnsweringLog)) return false;
    // What stands in its place that is no log (a link, a pipe, a device, a folder) gives way to the
    // program's log before the check writes in it (write_place.h).
    if (files::own_file_state(kAnsweringLog) == files::OwnFile::Other) files::write_bytes_atomic(kAnsweringLog, "", 0600);
    bool appendable = files::can_append(kAnsweringLog);
    // A log that cannot be opened for writing but can be replaced whole (a read-only file, or
    // another's, in a folder the user may write in) is replaced by its copy, which is the user's.
    if (log.exists && (log.folded || log.records.empty() || !appendable)) {
        write_records(log.records);
        appendable = files::can_append(kAnsweringLog);
    }
    return appendable;
}

std::vector<AnsweringLogItems> compact_answering_log() {
    LogContent log = read_log();
    if (log.exists && (log.folded || log.records.empty())) write_records(log.records);
    return std::move(log.records);
}

void forget_logged_attachments() {
    if (!files::file_exists(kAnsweringLog)) return;
    auto named = [](const AnsweringLogItems& items) {
        return !items[kLogAttachments].empty() && !attachment_names_forgotten(items[kLogAttachments]);
    };
    bool any = false;
    for (const auto& items : read_answering_log()) any |= named(items);
    if (!any) return;
    // The mark that names were there tells the forward to save the mail's files again, also where
    // its body shows none of them.
    edit_answering_log([&](std::vector<AnsweringLogItems>& records) {
        for (auto& items : records) {
            if (named(items)) items[kLogAttachments] = std::string(1, kNotNamedMark);
        }
    });
}

bool awaits_parse(const AnsweringLogItems& items) {
    return is_blank_record(items) && !items[kLogMailName].empty() && items[kLogBody].empty() && !is_told_record(items);
}

bool is_unreadable_record(const AnsweringLogItems& items) {
    return !items[kLogMailName].empty() && has_mark(items[kLogSteps], kStepUnreadable);
}

bool is_unnoted_record(const AnsweringLogItems& items) {
    return !items[kLogMailName].empty() && has_mark(items[kLogSteps], kStepUnnoted);
}

bool is_told_record(const AnsweringLogItems& items) { return is_unreadable_record(items) || is_unnoted_record(items); }

int unparsed_checks(const AnsweringLogItems& items) {
    int checks = 0;
    std::string_view steps = items[kLogSteps];
    for (std::size_t at = 0; at < steps.size();) {
        std::size_t end = std::min(steps.find(' ', at), steps.size());
        checks += steps.substr(at, end - at) == kStepUnparsed;
        at = end + 1;
    }
    return checks;
}

bool has_mark(std::string_view marks, std::string_view mark) {
    for (std::size_t at = marks.find(mark); at != std::string_view::npos; at = marks.find(mark, at + 1)) {
        std::size_t end = at + mark.size();
        if ((at == 0 || marks[at - 1] == ' ') && (end == marks.size() || marks[end] == ' ')) return true;
    }
    return false;
}

namespace {

// The parts of the item between its "/"; "/" is never the second byte of a CP932 character, so a
// byte search finds only separators.
std::vector<std::string_view> item_parts(std::string_view item) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0; start < item.size();) {
        std::size_t end = std::min(item.find('/', start), item.size());
        if (end > start) parts.push_back(item.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::string joined_attachment_names(const std::vector<std::string>& names) {
    std::string item;
    std::size_t named = 0;
    for (const auto& name : names) {
        if (item.size() + 1 + name.size() > kMaxAttachmentItemBytes) break;
        if (!item.empty()) item += '/';
        item += name;
        ++named;
    }
    if (named < names.size()) {
        item += (item.empty() ? "" : "/") + std::string(1, kNotNamedMark) + std::to_string(names.size() - named);
    }
    return item;
}

std::vector<std::string> attachment_names_of(std::string_view item) {
    std::vector<std::string> names;
    for (std::string_view part : item_parts(item)) {
        if (part.front() != kNotNamedMark) names.emplace_back(part);
    }
    return names;
}

std::size_t unnamed_attachments(std::string_view item) {
    std::size_t count = 0;
    for (std::string_view part : item_parts(item)) {
        if (part.size() < 2 || part.front() != kNotNamedMark) continue;
        std::string digits(part.substr(1));
        if (digits.size() <= 6 && std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            count += std::stoul(digits);
        }
    }
    return count;
}

bool attachment_names_forgotten(std::string_view item) { return item == std::string_view(&kNotNamedMark, 1); }

std::string break_line_markers(std::string_view text) {
    std::string out(text);
    for (std::size_t at = out.find(kLineMarker); at != std::string::npos; at = out.find(kLineMarker, at)) {
        out.insert(at + kLineMarker.size() - 1, 1, '_');
    }
    return out;
}

}  // namespace tv
