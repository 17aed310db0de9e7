#include "transfer/new_mail.h"

#include <utility>

#include "common/answering_files.h"
#include "common/answering_log.h"
#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/receive_list_row.h"
#include "common/request_lines.h"
#include "common/sjis.h"
#include "common/summary_record.h"
#include "common/text_file.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "store/write_failure.h"
#include "store/mail_stores.h"
#include "store/parse_exchange.h"
#include "store/receive_list.h"
#include "store/summary_writer.h"
#include "transfer/transfer_windows.h"

namespace tv::transfer {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {


bool is_end(const std::string& trimmed) { return ParseResult::is_end_line(trimmed); }

bool has_double_byte_other_than_blank(const std::string& line) {
    for (std::size_t i = 0; i < line.size();) {
        std::size_t len = char_length(line, i);
        if (len == 2 && line.compare(i, 2, "\x81\x40") != 0) return true;
        i += len;
    }
    return false;
}

std::string double_byte_only(const std::string& line) {
    std::string out;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t len = char_length(line, i);
        if (len == 2) out.append(line, i, 2);
        i += len;
    }
    return trim(out);
}

std::string join_crlf(const std::vector<std::string>& s, std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i <= to && i <= s.size(); ++i) {
        if (!out.empty() || i > from) out += kLineMarker;
        out += break_line_markers(s[i - 1]);
    }
    return out;
}

// The HTML form of the body summary: the lines that read as text, double-byte characters only.
std::string html_summary(const std::vector<std::string>& s) {
    static const char* kDropped[] = {"こちらから", "はこちら", "こちらのヘルプ", "こちらをクリック", "本文", "は、こちら",
                                     "ヘッダ情報", "ヘッダ右上", "ヘッダ広告", "ヘッダー広告", "フッタ情報", "トップへ",
                                     "上へ戻る"};
    std::string out = "Body: ";
    for (std::size_t i = 6; i <= s.size(); ++i) {
        const std::string& line = s[i - 1];
        std::string upper = upper_ascii(line);
        bool dropped = false;
        for (const char* phrase : kDropped) dropped |= contains_whole_chars(line, sj(phrase));
        if (dropped || line.rfind("<!", 0) == 0) continue;
        bool html = upper.find("HTML") != std::string::npos;
        if (html && !line.empty() && line[0] == '<') continue;
        if (contains_whole_chars(line, "？"_sj)) continue;
        if (html) {
            out += break_line_markers(line) + std::string(kLineMarker);
            continue;
        }
        if (!is_blank(line) && !has_double_byte_other_than_blank(line)) continue;
        out += double_byte_only(line) + std::string(kLineMarker);
    }
    return out + std::string(kAttachmentPrefix) + std::string(kLineMarker) + std::string(exchange::kEndLine);
}

// The names of the mail's own attachments, as its parse saved them: the only files a forward of it
// may carry, whatever its text names. Its body summary, cut to about 400 bytes, shows only some of
// them where they are many or their names long; the forward carries them all.
std::string own_attachment_names(const ParseResult& result) {
    std::vector<std::string> names;
    for (const auto& line : result.attachment_lines()) {
        std::string name = trim(from_byte(trim(line), 15));
        if (!name.empty()) names.push_back(name);
    }
    return joined_attachment_names(names);
}

bool is_attachment_segment(const std::string& summary, std::size_t start) {
    return is_attachment_line(std::string_view(summary).substr(start));
}

// Where the segment (a line of the result) that holds the byte at `at` begins.
std::size_t segment_start(const std::string& summary, std::size_t at) {
    for (std::size_t start = 0;;) {
        std::size_t marker = summary.find(kLineMarker, start);
        if (marker == std::string::npos || marker + kLineMarker.size() > at) return start;
        start = marker + kLineMarker.size();
    }
}

// Whether the summary's part [from, to), from a line's start to a line marker, holds whole
// attachment lines alone.
bool attachment_lines_alone(const std::string& summary, std::size_t from, std::size_t to) {
    if (to >= summary.size() || summary.compare(to, kLineMarker.size(), kLineMarker) != 0) return false;
    for (std::size_t start = from; start < to;) {
        if (!is_attachment_segment(summary, start)) return false;
        std::size_t marker = summary.find(kLineMarker, start);
        if (marker == std::string::npos || marker > to) return false;
        start = marker + kLineMarker.size();
    }
    return from < to;
}

// The summary shortened around " （中略）" as shorten_400, but never through an attachment line: a
// name cut there would name no file and join another line's text. Such a line goes whole, its
// marker kept, so that what follows the cut begins a line. Where the cut leaves out attachment lines
// alone, no text is missing: the mail's files are all named in its record, and its forward lists
// those its summary does not show, so the lines go without the mark.
std::string shortened_summary(const std::string& summary) {
    if (summary.size() <= 400) return summary;
    std::size_t head = left_whole_chars(summary, 200).size();
    std::size_t tail = summary.size() - right_whole_chars(summary, 200).size();
    std::size_t head_line = segment_start(summary, head);
    if (head_line < head && is_attachment_segment(summary, head_line)) head = head_line;
    std::size_t tail_line = segment_start(summary, tail);
    if (tail_line < tail && is_attachment_segment(summary, tail_line)) {
        std::size_t next = summary.find(kLineMarker, tail);
        tail = next == std::string::npos ? summary.size() : next;
    }
    // A cut that falls right after a line marker ends with that marker.
    std::size_t end = tail;
    if (segment_start(summary, end) == end && end >= kLineMarker.size()) end -= kLineMarker.size();
    if (segment_start(summary, head) == head && attachment_lines_alone(summary, head, end)) {
        return summary.substr(0, head) + summary.substr(end + kLineMarker.size());
    }
    return summary.substr(0, head) + " （中略）"_sj + summary.substr(tail);
}

// The parse's marks of the mail, one item of blank-separated words.
std::string joined_marks(const ParseResult& result) {
    std::string marks;
    for (const auto& mark : result.marks()) {
        if (!marks.empty()) marks += ' ';
        marks += mark;
    }
    return marks;
}

}  // namespace

UnsavedAttachment unsaved_attachment(const ParseResult& result) {
    if (result.has_mark(exchange::kMarkDiskFull)) return UnsavedAttachment::DiskFull;
    if (result.has_mark(exchange::kMarkAttachmentNotSaved)) return UnsavedAttachment::NotSaved;
    return UnsavedAttachment::None;
}

std::string shorten_400(const std::string& text) {
    if (text.size() <= 400) return text;
    return left_whole_chars(text, 200) + " （中略）"_sj + right_whole_chars(text, 200);
}

std::vector<std::string> stored_lines(const ParseResult& result) {
    std::vector<std::string> stored;
    std::size_t read = 0;
    for (const std::string& line : result.lines()) {
        std::string t = trim(line);
        if (++read <= 20 || is_attachment_line(t) || is_end(t)) stored.push_back(shorten_400(t));
        if (is_end(t)) break;
    }
    return stored;
}

std::string body_summary(const std::vector<std::string>& s) {
    std::size_t doctype = 0, closing = 0;
    for (std::size_t i = 5; i <= s.size(); ++i) {
        std::string upper = upper_ascii(s[i - 1]);
        if (upper.find("DOCTYPE HTML PUBLIC") != std::string::npos) doctype = i;
        if (upper.find("</HTML>") != std::string::npos) closing = i;
    }
    std::string summary;
    if (doctype) {
        summary = closing == s.size() ? std::string() : trim(join_crlf(s, closing ? closing + 1 : 1, s.size()));
    } else if (s.size() >= 5 && upper_ascii(s[4]).find("<HTML>") != std::string::npos) {
        summary = html_summary(s);
    } else {
        summary = trim(join_crlf(s, 5, s.size()));
    }
    return shortened_summary(summary);
}

std::string clean_body(const std::string& body) {
    std::string out;
    for (std::size_t i = 1; i <= body.size(); ++i) {
        char c = body[i - 1];
        if (c == '"') {
            if (i == 7 || i == body.size()) continue;
            out += '\xA5';
        } else if (c != ',') {
            out += c;
        }
    }
    return trim(out);
}

LoggedBody logged_body(const ParseResult& result) {
    if (result.without_content()) return {};
    std::string body = clean_body(body_summary(stored_lines(result)));
    std::string attachments = own_attachment_names(result);
    return {std::move(body), std::move(attachments)};
}

namespace {

int& refused_reading() {
    static int refused = 0;
    return refused;
}

// The parse of a new mail of the receive box, and the errno value of the disk's refusal of it, else
// 0. For the answering mode, a reading the disk refused the mail component (its result file, say)
// is a parse that gave nothing, by no fault of the mail: it waits for a later check to read it,
// while the check's other mails go.
struct NewMailParse {
    ParseResult result;
    int refused = 0;
};
NewMailParse parse_new_mail(const std::string& name, bool for_answering) {
    try {
        // The marks of an earlier mail must never pass for this one's.
        return {store::PARSE_MAIL(store::request_path(store::receive_box().mail_folder, name), store::ParseCaller::Receive,
                                  [] { files::remove_if_exists(exchange::kParseMarksFile); })};
    } catch (const ComponentNotWritten& e) {
        if (!for_answering) throw;
        files::close_all_files();
        if (refused_reading() == 0) refused_reading() = e.system_error();
        return {ParseResult(ParseResult::Status::CutShort, {}), e.system_error()};
    }
}

// What the receive takes of a parse result for the mail's row and records.
struct TakenLines {
    std::string date, sender, subject;
    LoggedBody logged;
};

TakenLines taken_lines(const ParseResult& result) {
    // An empty or cut-short result still gives the mail its row and its record, from what came.
    bool empty_result = result.without_content();
    auto kept = [&](const std::string& line) { return empty_result ? std::string() : shorten_400(trim(line)); };
    return {trim(kept(result.date_line())), trim(CLEAN_SENDER_LINE(trim(kept(result.sender_line())))),
            trim(CLEAN_SUBJECT_LINE(trim(kept(result.subject_line())))), logged_body(result)};
}

AnsweringLogItems record_of(const std::string& name, const NewMailParse& parse, const TakenLines& taken) {
    // A parse that gave nothing though it had room is the first of the tries the check gives it; one
    // the disk refused is none.
    const ParseResult& result = parse.result;
    bool tried = result.without_content() && parse.refused == 0 && parse_had_room(name);
    std::string steps = tried ? std::string(kStepUnparsed) : std::string();
    return {taken.date, taken.sender, taken.subject, taken.logged.body, joined_marks(result), taken.logged.attachments,
            name, steps};
}

}  // namespace

NewMail take_new_mail(const std::string& name, const NewMailTaking& taking) {
    const bool manual = taking.manual;
    const std::string& mark = taking.mark;
    NewMailParse parse = parse_new_mail(name, taking.for_answering);
    const ParseResult& result = parse.result;
    if (manual && pf::forms().is_loaded("FORM5")) {
        draw_receive_sender(result.without_content() ? std::string() : shorten_400(trim(result.sender_line())));
    }
    pf::pause(20);

    std::vector<std::string> stored = stored_lines(result);
    // An attachment the parse could not save still marks the mail: a later view saves it.
    std::string flag = result.attachment_flag(stored);
    TakenLines taken = taken_lines(result);

    if (manual) pf::EVENT_PUMP();
    std::string row = build_receive_row(from_byte(taken.sender, 7), flag, mark + trim(from_byte(taken.subject, 10)),
                                        from_byte(taken.date, 7));
    if (is_blank(row.substr(0, 50)) && is_blank(row.substr(119))) {
        row = build_receive_row(name, flag, mark, receipt_time_from_name(name));
    }

    if (taking.for_answering) {
        pf::pause(20);
        append_answering_record(record_of(name, parse, taken));
        pf::pause(20);
    }
    store::write_record_items(store::receive_box().record_folder, name, taken.date, taken.sender, taken.subject, flag);
    pf::pause(20);
    return {row, unsaved_attachment(result)};
}

StoredMailRecord stored_mail_record(const std::string& name) {
    NewMailParse parse = parse_new_mail(name, true);
    return {record_of(name, parse, taken_lines(parse.result)), parse.refused,
            parse.result.attachment_flag(stored_lines(parse.result))};
}

void write_stored_mail_record(const std::string& name, const StoredMailRecord& read) {
    const AnsweringLogItems& items = read.items;
    store::write_record_items(store::receive_box().record_folder, name, items[kLogDate], items[kLogSender],
                              items[kLogSubject], read.flag);
    store::renew_row_of_mail(name);
}

void log_stored_mail(const std::string& name) { append_answering_record(stored_mail_record(name).items); }

bool parse_had_room(const std::string& name) {
    return store::room_to_parse(files::join(store::receive_box().mail_folder, name));
}

int take_refused_reading() { return std::exchange(refused_reading(), 0); }

}  // namespace tv::transfer
