// What became of a mail the send took: whether it went is decided once, from what the mail component
// told (common/component_report.h), which needs no disk, and from its result file where it told
// nothing; the send's callers get that value, and every word said of it is here.
#pragma once

#include <optional>
#include <string>

#include "common/component_report.h"
#include "common/errors.h"

namespace tv::transfer {

// Whether the mail went, and why the send says so.
enum class MailWent {
    Sent,     // it went
    NotSent,  // it did not go: refused, or cut before the end of its data was written
    // The component said that it wrote the whole mail and its end, and that no reply to it came (cut,
    // or silent until the time-out): the server may have taken it.
    MayHaveGone,
    Unknown,  // the component told nothing and wrote no result that tells: it may have gone
};

struct SendVerdict {
    MailWent went = MailWent::Unknown;
    // What the component wrote of it (its result after "DONE", "ERROR" or "UNKNOWN", or the broken
    // script environment where it wrote nothing), for the status line and the box; none where nothing
    // it wrote can be shown (its result could not be read, or reads as none of them).
    std::optional<std::string> words;
    // A mail that went whose sent-mail file the component could not write (the errno value, 0 where
    // the failure gave none): the sent box lacks it.
    std::optional<int> copy_not_kept;
};

// The send's result file as the program read it.
struct SendResultFile {
    std::optional<std::string> text;  // its items joined; none where it was not read
    int not_written = 0;              // the component said the disk refused or failed it (errno)
    bool unreadable = false;          // missing, or the program's read of it failed
};

// The one decision: what the component said decides; its result file tells only where it said
// nothing. A result the component never wrote is no word that the mail did not go.
SendVerdict decide_send(const exchange::ComponentReport& report, const SendResultFile& result);

// What became of the mail in the end.
enum class SendOutcome {
    Sent,           // it went
    KeptUnsent,     // it did not go, and waits in the unsent store (with its attachments)
    NoRequest,      // there was no request: nothing went, nothing was kept
    NotKept,        // it did not go, and the unsent store could not take it: only the request holds it
    NotHandedOver,  // a silent send that could not begin (its request files were refused): nothing
                    // went, and the request holds it
    Unknown,        // a silent send whose component told nothing and wrote no result: it may have
                    // gone; the request holds it
};
// A mail that may have gone (MailWent::MayHaveGone, or a manual send's MailWent::Unknown) is kept as
// a copy written down so (KeptUnsent), never as one that did not go; SendResult::may_have_gone says it.

struct SendResult {
    SendOutcome outcome = SendOutcome::NoRequest;
    // The failure that kept the mail from being handed over, or from the unsent store.
    std::optional<RuntimeError> failure;
    // The mail may have gone: a send whose component said so, or a manual one whose component told
    // nothing. Kept (KeptUnsent), its copy is marked so in the unsent store; not kept (NotKept), the
    // caller holds it (a silent send's request is where it was).
    bool may_have_gone = false;
    std::string kept;  // the name of the copy the send kept in the unsent store, if it kept one
};

// Whether the mail neither went nor was kept, though there was one.
inline bool not_kept(SendOutcome outcome) { return outcome == SendOutcome::NotKept; }

// The words of a send's outcome.
// The status line of a mail that went.
const std::string& sent_words();
// The box or status line of a mail that did not go, `kept` or not among the unsent (the failure
// that kept it out, if one did).
std::string unsent_words(bool kept, const std::optional<RuntimeError>& failure);
// The box of a manual send the component refused: its words, the server named where it could not
// be reached.
std::string refused_box_words(const std::string& words);
// The box of a manual send whose mail went and whose copy the sent box could not take (`system_error`
// the errno value, 0 where none is known): the mail went, where it is not, and not to send it again.
std::string copy_not_kept_box_words(int system_error);
// The answering check's line of `mails` it sent whose copies the sent box could not take, the first
// refused with `system_error`: the whole sentence, and the same said short among other notices.
std::string copy_not_kept_line(int system_error, std::size_t mails);
std::string copy_not_kept_part(std::size_t mails);

// A manual send whose mail may have gone: the title and text of its box, the mail `kept` among the
// unsent or not; `said`, what the component said of it where it said that it may have gone (none
// where it told nothing: it died as it went, or wrote a result that reads as none of the words);
// `not_noted`, where the unsent store could not write down that its copy may have gone (the run still
// holds it).
const std::string& unknown_title();
std::string unknown_words(bool kept);
std::string unknown_box_words(const std::optional<std::string>& said, bool kept,
                              const std::optional<RuntimeError>& not_noted);
// The start of an answering line whose mail's send told nothing, `times` times in a row where more
// than once: "送信の結果が分からないため、".
std::string unknown_cause(int times = 1);

}  // namespace tv::transfer
