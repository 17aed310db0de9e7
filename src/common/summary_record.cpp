/*
 * Builds and reads the ".dxd" summary record of a received mail. The record file name comes from
 * the mail file name. The sender and subject lines are cleaned of quotes and commas, and then all
 * four items are joined into one quoted line. On reading, record_reads_whole checks that the last
 * line has the written shape, and read_summary_record takes the file four items at a time through
 * ItemReader. The row variant turns a record that was cut short into nullopt.
 */
#include "common/summary_record.h"

#include "common/errors.h"

#include "common/sjis.h"
#include "common/text_file.h"

namespace tv {

std::string SUMMARY_RECORD_NAME(std::string_view mail_file_name) {
    // The cut is at the last '.' found at a character start: "a.b.txt" gives "a.b.dxd".
    std::string name = trim(mail_file_name);
    std::size_t dot = find_last_char(name, '.');
    if (dot != std::string::npos) name.resize(dot);
    return name + ".dxd";
}

std::string CLEAN_SENDER_LINE(std::string_view s) {
    std::string line(s);
    std::size_t lt = line.rfind('<');
    // A split needs a '<' and also some '>', wherever that '>' stands.
    bool split = lt != std::string::npos && line.find('>') != std::string::npos;
    // A last "<" at byte 1 or 2 leaves no name part: the line stays unsplit.
    if (split && lt >= 2) {
        std::size_t p = lt + 1;                    // 1-based position of the last "<"
        std::string_view name(line.data(), p - 2);  // bytes 1 .. p-2
        std::string address = line.substr(p - 2);   // bytes p-1 .. end
        std::string cleaned;
        for (std::size_t i = 1; i <= name.size(); ++i) {
            char c = name[i - 1];
            if (c == '"') {
                if (i == 7 || i == name.size()) continue;
                cleaned += '\xA5';
            } else if (c == ',') {
                cleaned += '.';
            } else {
                cleaned += c;
            }
        }
        if (cleaned.find("\\(") != std::string::npos || cleaned.find("\\)") != std::string::npos) {
            line = "FROM: " + trim(address);
        } else {
            line = cleaned + address;
        }
    }
    // Quotes left in the address, or anywhere in a line that was not split, are removed here.
    std::erase(line, '"');
    return line;
}

std::string without_parenthesis_escapes(std::string_view sender) {
    bool escaped = false;
    // The first pass only looks for an escape at a character start; text without one is returned
    // unchanged.
    for (std::size_t i = 0; i < sender.size() && !escaped; i += char_length(sender, i)) {
        escaped = sender[i] == '\\' && i + 1 < sender.size() && (sender[i + 1] == '(' || sender[i + 1] == ')');
    }
    if (!escaped) return std::string(sender);
    std::string out;
    for (std::size_t i = 0; i < sender.size(); i += char_length(sender, i)) {
        // Every single-byte backslash is removed, not only those before a parenthesis; double-byte
        // characters are copied whole.
        if (sender[i] != '\\') out.append(sender.substr(i, char_length(sender, i)));
    }
    return out;
}

std::string CLEAN_SUBJECT_LINE(std::string_view t) {
    std::string out;
    for (std::size_t i = 1; i <= t.size(); ++i) {
        char c = t[i - 1];
        if (c == '"') {
            // Byte 10 is the quote just after a nine-byte "SUBJECT: ". Commas are dropped here,
            // whereas the sender line turns them into dots.
            if (i == 10 || i == t.size()) continue;
            out += '\xA5';
        } else if (c == ',') {
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

std::string summary_record_line(std::string_view date, std::string_view sender, std::string_view subject,
                                 std::string_view flag) {
    std::string clean_date(date);
    std::erase(clean_date, '"');
    std::string line;
    // The 12 extra bytes cover the eleven quotes and commas plus a one-byte flag such as " ".
    line.reserve(date.size() + sender.size() + subject.size() + 12);
    line += '"';
    line += clean_date;
    line += "\",\"";
    // The sender and subject go in as given, so callers pass the cleaned lines; only the date is
    // stripped of quotes here.
    line += sender;
    line += "\",\"";
    line += subject;
    line += "\",\"";
    line += flag;
    line += '"';
    return line;
}

SummaryItems summary_items_of(const ParseResult& result) {
    SummaryItems items;
    items.date = result.date_line();
    items.sender = CLEAN_SENDER_LINE(result.sender_line());
    items.subject = CLEAN_SUBJECT_LINE(result.subject_line());
    items.flag = result.attachment_flag();
    items.any = true;
    return items;
}

std::optional<SummaryItems> read_summary_record_for_row(std::string_view path) {
    try {
        return read_summary_record(path);
    } catch (const RuntimeError& e) {
        // Reading past the end of a record that was cut short is not a file system fault, so it
        // gives nullopt; a failed disk read is rethrown.
        if (e.file_system_fault()) throw;
        return std::nullopt;
    }
}

bool record_reads_whole(std::string_view data) {
    while (!data.empty() && (data.back() == '\n' || data.back() == '\r')) data.remove_suffix(1);
    if (std::size_t end = data.find_last_of("\r\n"); end != std::string_view::npos) data.remove_prefix(end + 1);
    if (data.size() < 2 || data.front() != '"' || data.back() != '"') return false;
    std::string_view items = data.substr(1, data.size() - 2);
    int separators = 0;
    // Each inner quote must begin a "," separator, and the search resumes after it. `"a","b","c","
    // "` has three separators and passes, while `"a","b"` has only one, and a quote inside an item
    // fails at once.
    for (std::size_t at = items.find('"'); at != std::string_view::npos; at = items.find('"', at + 3)) {
        if (items.substr(at, 3) != "\",\"") return false;
        ++separators;
    }
    return separators == 3 && items.find('\0') == std::string_view::npos;
}

std::optional<SummaryItems> read_summary_record(std::string_view path) {
    auto data = files::read_bytes(path);
    if (!data) return std::nullopt;
    SummaryItems items;
    files::ItemReader reader(std::move(*data));
    // Four items are read per pass, so a file that ends after one to three of them makes next
    // raise past the end. An empty file skips the loop and leaves any false and the flag " ".
    while (!reader.at_end()) {
        items.date = reader.next();
        items.sender = reader.next();
        items.subject = reader.next();
        items.flag = reader.next();
        items.any = true;
    }
    return items;
}

}  // namespace tv
