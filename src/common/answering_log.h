// AnsweringLogRecord: one line of the answering log per mail received during an answering check,
// double-quoted items separated by commas: the date line, the cleaned sender, subject and
// body-summary lines as the receive takes them, what the parse told of the mail (its marks,
// separated by blanks), the names of the mail's own attachments that the summary shows, the mail's
// file name in the receive box, and the steps of the check already done for it. The log outlives a
// kill: it is what a later check finishes. Records of older versions lack the last two items.
//
// A check writes its steps down as it goes by appending a step line: empty date, sender and
// subject (so that every reader of records passes it over as a blank record), then "step " and
// the print of the record it is for, then the record's steps from now on, or "done" when the
// record leaves the log. Readers fold the step lines into the records before them; a check
// rewrites the log whole only where it begins and ends. A last line a kill cut short is left out;
// a last line without its end whose items are all there is kept (answering_log.cpp says what makes
// it whole). A log edited by hand is read too: its lines may end with LF alone, and an editor that
// saved it as UTF-8 put a byte-order mark before it; the rewrite at a check's start writes it back
// in the program's own form (CP932, CR LF, no mark), and so does an append to a log that has the
// mark (a start that lists the mail of a killed receive appends before any check). Only a plain
// file of its folder is read and written as the log: anything else in its place (a named pipe,
// whose open would wait for a writer; a symbolic link, which leads to a file of the user's) raises.
//
// A mail whose parse gave nothing when the receive took it (its result could not be written: the
// disk was full, say) has a record of its file name alone. Such a record waits in the log for the
// mail to be parsed again; it is neither forwarded nor answered as it is. A mail that cannot be read
// at all keeps its record with the step "unreadable" until it leaves the receive box.
#pragma once

#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

enum LogItem { kLogDate, kLogSender, kLogSubject, kLogBody, kLogMarks, kLogAttachments, kLogMailName, kLogSteps };
using AnsweringLogItems = std::array<std::string, 8>;

// The record line (without CR LF); double quotes, which would end an item, are left out.
std::string answering_log_line(const AnsweringLogItems& items);
// The items of a record line, double quotes left out as the line leaves them out; items the line
// lacks are empty.
AnsweringLogItems answering_log_items(std::string line);

// The records of the answering log with their steps folded in, blank ones left out but those that
// await their mail's parse; empty when there is no log.
std::vector<AnsweringLogItems> read_answering_log();
// The names of the mails the log holds a record of, as the receive wrote them: blank records (a
// mail whose parse gave nothing) and records whose steps are done count too.
std::set<std::string> logged_mail_names();
// Appends one record (the receive, as it takes each mail of a check).
void append_answering_record(const AnsweringLogItems& items);
// Writes down a step of the record `items` (as read, whatever its steps item): `steps` are its
// steps from now on, or kStepDone takes it out of the log. One line, on the disk when the call
// returns; a kill leaves the step written down or not, never in part.
void write_answering_step(const AnsweringLogItems& items, std::string_view steps);
// Rewrites the log whole, as `edit` changes its records; no record left removes it. A kill leaves
// the log as it was or as edited, never in part.
void edit_answering_log(const std::function<void(std::vector<AnsweringLogItems>&)>& edit);
// Makes the log ready for a check's mail: rewritten in the program's own form where it is not (as
// compact_answering_log), or replaced by its copy where it cannot be opened for writing. False when
// it can take no line all the same (an immutable file) or cannot be rewritten (its folder takes no
// new file); raises when it cannot be read or replaced.
bool prepare_answering_log();
// The records; the log rewritten first in the program's own form where it is not (its steps folded
// in, a line cut short left out), and removed when no record is left.
std::vector<AnsweringLogItems> compact_answering_log();
// The exit empties TENPFIL, where a later run saves other mails' files under the same names: the
// records that wait for a check forget the attachments they name first.
void forget_logged_attachments();

// The words of the steps item: the mail's forward handed over; its reply logged and handed over
// (written by older versions only: the reply step now ends with the mail done).
inline constexpr std::string_view kStepForwarded = "forwarded";
inline constexpr std::string_view kStepReplyHanded = "replied";
// The step that takes a mail's record out of the log: its steps are all done.
inline constexpr std::string_view kStepDone = "done";

// Written down for a record that names its mail alone at each check whose parse of the mail gave
// nothing though the disk had room (the receive's own the first); the check that would write it the
// third time gives up.
inline constexpr std::string_view kStepUnparsed = "unparsed";
inline constexpr int kParseTries = 3;
// The mail could not be read (its parse gave nothing, or read it as unreadable): its record stays in
// the log to say that it was not forwarded, and goes when its mail leaves the receive box.
inline constexpr std::string_view kStepUnreadable = "unreadable";
// Written after "unreadable" once the user has seen the status line say so (the mode stopped).
inline constexpr std::string_view kStepSeen = "seen";
// The mail was received by a check of an older version that a kill stopped, whose note of the
// receive named no mail: it is not forwarded, and its record stays in the log to say so until the
// user has seen it said (the mode stopped) or the mail leaves the receive box.
inline constexpr std::string_view kStepUnnoted = "unnoted";

// Whether a record names its mail and holds nothing else of it: the mail's parse gave nothing, and
// the mail is to be parsed again (unless the check gave up on it).
bool awaits_parse(const AnsweringLogItems& items);
// Whether a record is of a mail the check could not read and gave up on.
bool is_unreadable_record(const AnsweringLogItems& items);
// Whether a record is of a mail an older version's killed check received (kStepUnnoted).
bool is_unnoted_record(const AnsweringLogItems& items);
// Whether a record stays in the log only to tell of a mail that was not forwarded: one of the two.
bool is_told_record(const AnsweringLogItems& items);
// How many checks found a record's mail still unparsed.
int unparsed_checks(const AnsweringLogItems& items);

// Whether a marks item holds `mark` as one of its words.
bool has_mark(std::string_view marks, std::string_view mark);

// The attachments item: the names joined by "/", which no saved attachment name holds; and back.
// The item holds names up to kMaxAttachmentItemBytes, so that the record stays a line its readers
// take whole; the names past it are counted in a last part "." and the count. The exit, which
// empties TENPFIL, leaves the part "." alone where there were names. No saved name begins with a
// dot, so neither part is a name.
inline constexpr std::size_t kMaxAttachmentItemBytes = 20000;
std::string joined_attachment_names(const std::vector<std::string>& names);
std::vector<std::string> attachment_names_of(std::string_view item);
// How many of the mail's attachments the item could not name.
std::size_t unnamed_attachments(std::string_view item);
// Whether the item held names that the exit forgot.
bool attachment_names_forgotten(std::string_view item);

// The marker that joins the lines of a body summary ("CrLf", four letters).
inline constexpr std::string_view kLineMarker = "CrLf";
// `text` with every marker in it broken ("CrL_f"), so that no text can pass for a line end.
std::string break_line_markers(std::string_view text);

}  // namespace tv
