// The answering log as the record of a check: the mails it received, and for each the steps
// already done. The steps are written down as each ends, so that a check a kill stopped is
// finished by the next one: every mail forwarded (one whose forward went out just before the kill
// may go twice), no sender answered twice.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "answering/check_inputs.h"
#include "common/errors.h"

namespace tv::answering {

struct AnsweringLog {
    bool exists = false;            // the log exists
    std::vector<LoggedMail> mails;  // its first 199 records that are not blank
};

// Reads the answering log, record by record; a record that lacks items reads them as empty. The
// waiting log of an older version is taken into it first. A record of an older version (it names no
// mail file) names no attachments: an exit may have emptied TENPFIL since.
AnsweringLog load_answering_log();

// One record as the steps read it.
LoggedMail logged_mail(const AnsweringLogItems& items);

// The file in the receive box of the mail a record names; empty where its name is none the box's
// listing gives (the log is a file anyone can change: "..\\SYSTEM_F\\MAIL_DATA.txt" names no mail).
std::string logged_mail_file(const std::string& name);

// The steps of a mail, each written down as it ends: its forward handed over, and the mail done
// (its reply handed over or not due; its record leaves the log). A step whose line cannot be written
// (the disk is full, say) raises, and the run keeps it as done: no later check of the run does it
// again. A kill or an exit before it is written down forgets it.
void write_down_forwarded(const LoggedMail& mail);
void write_down_done(const LoggedMail& mail);
// The steps the run keeps are written down; raises where one still cannot be (they stay kept).
void write_down_remembered_steps();
// The steps kept written down where they can be, before the run ends or the user takes over (the
// mode stopped): what is not written down then stays kept until the next check, or is forgotten at
// the end of the run. The failure that kept them, if one did.
std::optional<RuntimeError> write_down_remembered_steps_where_room();
// The mails among them whose forward went and is not written down: a program end before it is
// forwards each again at the next check of the next run.
std::size_t forwards_not_written_down();
// A new run keeps none.
void forget_remembered_steps();

// The mails of the log the checks have not finished, with the steps the run keeps: those whose
// forward waits, and those forwarded whose reply step waits. Raises where the log cannot be read.
struct WaitingMails {
    std::size_t forwards = 0;
    std::size_t replies = 0;
};
WaitingMails waiting_mails();
// The mail could not be read and is not forwarded: its record stays to say so.
void write_down_unreadable(const LoggedMail& mail);

// The mails of the receive box whose reading gave nothing yet (the disk refused it, say), which a
// later check reads again before it forwards them. 0 where the log cannot be read.
std::size_t mails_awaiting_reading();

// The mails of the receive box the mode could not read whose notice the user has not seen: their
// records say so across a kill, until the user stops the mode. 0 where the log cannot be read.
std::size_t unseen_unreadable_mails();
// The same of the mails older versions' killed checks received (answering_log.h, kStepUnnoted).
std::size_t unnoted_mails();
// The user stopped the mode and saw the notice: the records say so, or go, where the log can be
// written.
void write_down_told_seen();

}  // namespace tv::answering
