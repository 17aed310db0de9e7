// What an answering check says on the status line of what it could not do: each says what
// happened to the mail and, where the user can help, what to do. Each is drawn as it happens, and
// the check ends with the status line telling every mail not forwarded that stands
// (transfer/answering_notices.h): its own notice of mail that waits, the mails the mode could not
// read, and a receive's note that did not read as written.
#pragma once

#include <cstddef>
#include <string>

#include "common/errors.h"
#include "transfer/answering_notices.h"
#include "transfer/send.h"

namespace tv::answering {

// The files a check writes down its mail in, as the status line names them; a forward's send that
// told nothing of its mail (SendNotKnown) is named as such.
enum class CheckFile { Log, ReceiveNote, Folder, AnyFile, SendNotKnown };

// The start of a check: it has said nothing yet.
void begin_check_notices();

// What tell_not_written and tell_forwards_wait say, whole and as a part of a longer line.
// `system_error` is the errno value of the failure (0 where it gave none), which names the reason.
transfer::CheckNotice not_written_notice(CheckFile file, int system_error, std::size_t waiting);
transfer::CheckNotice forwards_wait_notice(CheckFile file, int system_error, std::size_t forwards,
                                           std::size_t replies = 0);
// What a check says that met a disk without room, or one that refused or failed it (`system_error`),
// and has nothing else to say of its mail.
transfer::CheckNotice disk_fault_notice(int system_error);
// What a check says whose received mail waits, where how many is not known (its note or its log
// could not be read).
transfer::CheckNotice received_wait_notice(CheckFile file, int system_error);

// The check could not write `file` (the disk was full, say). `waiting` mails received wait for their
// records; with none, nothing was received this time, and what waits from before is told.
void tell_not_written(CheckFile file, int system_error, std::size_t waiting);

// The check's mails have their records, but a file could not be written after: `forwards` of them
// are forwarded at the next check, and the reply step of `replies` forwarded ones is taken then.
void tell_forwards_wait(CheckFile file, int system_error, std::size_t forwards, std::size_t replies = 0);

// The check met a disk without room, or one that refused or failed it: where it says nothing else
// of its mail, its end says so.
void note_disk_fault(const RuntimeError& failure);

// The disk refused or failed the mail component a reading of the check's mail (`system_error`): the
// mails that wait for their reading are told with the disk's reason.
void note_reading_refused(int system_error);

// The check's sends whose mails went and whose copies the sent box could not take: where it says
// nothing else of its mail, its end says so.
void note_copies_not_kept(const transfer::CopiesNotKept& copies);

// The check's received mail waits for the next check, however many there are.
void tell_received_wait(CheckFile file, int system_error);

// The check stops before its steps, `file` refused: its `unlogged` mails that have no record yet wait
// for the next check with those of the log.
void tell_check_stops(CheckFile file, int system_error, std::size_t unlogged);

// The note of an earlier receive does not read as the program writes it: the mails it received
// that had no record yet were not forwarded.
void tell_note_unreadable();

// The program's start: the mails of older versions' killed checks that the answering log tells of,
// the replies an earlier run told as not known to have gone, and its sends that did not go, stand on
// the status line.
void keep_told_mails_at_start();

// The end of every check: the status line tells what stands, with the mails of the log the mode
// could not read that the user has not seen told yet; a check that met a full or failing disk, or
// ends on a full one, names the disk.
void end_check_notices();

}  // namespace tv::answering
