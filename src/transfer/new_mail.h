// What the receive takes of one new mail: its parse result as the receive stores it, the body
// summary, and the row, answering-log record and summary record it writes.
#pragma once

#include <string>
#include <vector>

#include "common/answering_log.h"
#include "common/parse_result.h"

namespace tv::transfer {

// The lines the receive keeps of a result: its first 20 lines, then only attachment lines and
// the end line, each trimmed and shortened beyond 400 bytes.
std::vector<std::string> stored_lines(const ParseResult& result);

// The body summary of the stored lines ("CrLf" between lines, at most 409 bytes).
std::string body_summary(const std::vector<std::string>& stored);

// A text longer than 400 bytes: its first and its last 200 bytes at most, cut at whole characters,
// around " （中略）".
std::string shorten_400(const std::string& text);

// Cleaning of the body summary for the answering log.
std::string clean_body(const std::string& body);

// What the answering log holds of a mail's parse result: its cleaned body summary, and the names
// of its own files in TENPFIL that the summary shows (the only files a forward of it may carry).
struct LoggedBody {
    std::string body;
    std::string attachments;
};
LoggedBody logged_body(const ParseResult& result);

// How a new mail is taken: by a manual receive (its progress window shows the sender), and whether
// an answering check received it (its record then goes into the answering log, which the check
// forwards and answers from).
struct NewMailTaking {
    bool manual = false;
    bool for_answering = false;
    std::string mark;  // what the row's subject column begins with
};

// Whether the parse left an attachment of a new mail without its file in TENPFIL, and why; the
// later of two values is the graver.
enum class UnsavedAttachment { None, NotSaved, DiskFull };
UnsavedAttachment unsaved_attachment(const ParseResult& result);

struct NewMail {
    std::string row;
    UnsavedAttachment unsaved = UnsavedAttachment::None;
};

// Takes one new mail of the receive box (parse, log record, summary record) and gives its row.
NewMail take_new_mail(const std::string& file_name, const NewMailTaking& taking);

// The answering-log record of a mail of the receive box, parsed again as the receive takes it: for
// a mail an answering check received but could not write down then, or whose parse gave nothing.
// `refused`: the errno value of the disk's refusal or failure of the mail component's reading of it
// (its result file), 0 where the disk let it. Nothing is wrong with such a mail: it waits for a check
// whose disk lets it be read, and the refusal counts as no try of it.
struct StoredMailRecord {
    AnsweringLogItems items;
    int refused = 0;
    std::string flag;  // the attachment flag of the mail's record in the box
};
StoredMailRecord stored_mail_record(const std::string& file_name);

// The mail's record in the receive box and its row in the receive list (marks kept, the list's cache
// written) made again from `read`: a reading the disk refused gave the mail a blank record and a row
// of its file name, which a later reading that gave the mail's lines replaces. Raises the disk's
// failure of a write.
void write_stored_mail_record(const std::string& file_name, const StoredMailRecord& read);

// Writes that record (appended to the log).
void log_stored_mail(const std::string& file_name);

// Whether the disk had room for the parse's result of a mail of the receive box (twice its size, and
// a MiB): a parse that gave nothing then failed for another reason (a crash, a hang, a result that
// cannot be written), which another try will most likely meet again. Such a record is written down
// as a check's try ("unparsed" in its steps).
bool parse_had_room(const std::string& file_name);

// The errno value of the first reading of a mail for the answering mode that the disk refused or
// failed the mail component since the last call, 0 for none: the check names the disk on its line.
int take_refused_reading();

}  // namespace tv::transfer
