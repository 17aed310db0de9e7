// The unsent-mail store SYSTEM_F\BADSOU: one send request per file, named by its stamp. A kept
// mail's attachments lie in a folder of the store named after the file without ".txt"; listings
// skip folders, so it is no unsent mail of its own.
#pragma once

#include <string>
#include <vector>

namespace tv::transfer {

inline constexpr const char* kUnsentFolder = "SYSTEM_F\\BADSOU";

// A free name "<yyyymmddhhmmss>_DEL_SOUSIN.txt": the stamp of now, moved on second by second
// while a file or an attachment folder of that name exists, so two mails kept in one second never
// replace each other.
std::string new_unsent_name();

// The folder of the store that holds the attachments of the unsent mail `name`.
std::string kept_attachments_folder(const std::string& name);

// Copies the send request into the store under a new name (`name` where given: the one the send wrote
// down as going, write_down_send_going) and deletes the request. Attachments that lie in the program's
// tree (TENPFIL is emptied at exit; an unsent mail reopened and kept again loses its old folder) are
// copied into the mail's attachment folder and their "FILE:" lines point there; a user's own file stays
// referenced where it lies, so that the mail goes with the file as it is when it is sent. A missing
// attachment keeps its line. Returns the new name, empty when there was no request. A copy that cannot
// be written (an attachment's included: a full disk) raises its runtime error and leaves neither a
// partial copy nor the request lost; the files copied from stay.
std::string keep_request_as_unsent(const std::string& name = {});

// Keeps the send request as a copy that may have gone (a send that told nothing of its mail): written
// down as going before it is made, so that no kill leaves it unmarked, then marked in the note of sent
// copies (where that is refused, the run holds the mark). Returns its name, empty where there was no
// request; raises as keep_request_as_unsent does, or where the going note is refused.
std::string keep_request_as_may_have_gone();

// Deletes the attachment folder of an unsent mail (after the mail was sent or deleted), where the
// name's stem leads to a folder directly in the store: never the store itself or a folder above it.
void discard_kept_attachments(const std::string& name);

// An unsent mail that was sent but whose copy the disk did not let the program delete is written
// down by name in a note beside the store (the store itself may be what refuses the change), so that
// every later start knows the copy went: it is deleted once the disk lets it go, never counted among
// the mail that waits, and never sent again unasked. A copy kept by a send that told nothing of its
// mail may have gone: the note marks its line so, and it is sent again only when the user, told so,
// answers yes. Older stores, without the note, read as before; the note an earlier build kept as a
// hidden file is read too, and goes at the next write.
// The note is kept twice, so that a read that fails on one is made good by the other.
// The notes are read as anything on disk is: only a line that is a bare name of the store, whose
// attachments folder is one too, names a copy; the others are left out and told. A copy is deleted
// only where its name leads to a file directly in the store as the disk resolves it. Where neither
// reads whole and either may have held a line it does not tell, each copy in the store that they do
// not name and this run did not keep itself may be one they lost: it is not recorded, and asks before
// it goes, as long as the notes stay so. (No note, or a folder in a note's place, holds no line any
// build wrote; nor does a link, pipe or device in the twin's place, which no build wrote through.) A
// copy deleted where only one of the two notes said it went is told. What happened is told once a
// run, where the user is (unsent_note_fault_text). A note that did not read whole is never written
// anew from what was read of it (it is read again next time): what is to be written down goes after
// what it holds, until no copy it may have lost is left in the store.
inline constexpr const char* kSentCopiesNote = "SYSTEM_F\\SENT_UNSENT.txt";
inline constexpr const char* kSentCopiesTwin = "SYSTEM_F\\SENT_UNSENT_2.txt";
inline constexpr const char* kEarlierSentCopiesNote = "SYSTEM_F\\.sent_unsent";

// A send's intent (write_down_send_going): before the mail component starts a send, the name of the copy
// the send may keep and the kept copy it sends again, if any, are written down in a note of their own, so
// that a kill at any moment after leaves every copy of the mail asking before it goes again, as one that
// may have gone. The send's outcome then replaces the mark (take_back_going): the copy written down as
// not sent, or as may have gone in the note of sent copies, or gone. A note that did not read whole is
// written anew naming every copy of the store it may have held.
inline constexpr const char* kGoingCopiesNote = "SYSTEM_F\\SEND_GOING.txt";

// What the store knows of a kept copy.
enum class KeptCopy { Waiting, MayHaveGone, Went, NotRecorded };

// The copies the notes and the run know of, by name.
struct KeptCopies {
    std::vector<std::string> went;
    std::vector<std::string> may_have_gone;
    std::vector<std::string> not_recorded;
    // Copies written down as going whose send has not told yet (kGoingCopiesNote): they may have gone.
    std::vector<std::string> going;
    // Kept forwards of unknown fate (transfer/kept_forward.h) that the notes say nothing of: as those
    // that may have gone, they ask before they go.
    std::vector<std::string> unknown_forwards;
    KeptCopy of(const std::string& name) const;
};
// What every path that sends a kept copy goes by: the notes, the run, and the kept forwards of unknown
// fate.
KeptCopies kept_copies();

// Writes down that the unsent mail `name` went, or may have gone. The run holds it even where the
// notes cannot be written; that failure (a full or read-only disk, a note that cannot be read or
// added to) raises its runtime error.
void write_down_sent_copy(const std::string& name);
void write_down_copy_may_have_gone(const std::string& name);
// Writes down the send's intent: a new name for the copy it may keep, and the kept copy `resent` it sends
// again (where that copy is not marked already). Raises where the note is refused: then nothing may be
// sent.
struct GoingMarks {
    std::string copy;    // the name of the copy the send may keep
    std::string resent;  // the kept copy sent again, where it was marked
};
GoingMarks write_down_send_going(const std::string& resent = {});
// Takes the marks of `names` back (their outcome is written down, or their copy is gone). Never raises:
// a mark that stays leaves its copy asking before it goes.
void take_back_going(const std::vector<std::string>& names);

// The store's mails that wait, by what is known of them: not sent (the answering mode's forwards and
// replies among them, known by their subjects), may have gone, or not recorded.
struct WaitingKinds {
    std::size_t not_sent = 0;
    std::size_t forwards = 0;
    std::size_t replies = 0;
    std::size_t may_have_gone = 0;
    std::size_t not_recorded = 0;
};
WaitingKinds waiting_unsent_kinds();

// The store's mails that wait to be sent: its listing less the copies of mails that went (those that
// may have gone, or are not recorded, wait for the user).
std::vector<std::string> waiting_unsent_mail();
// The store's mails known not to have gone (KeptCopy::Waiting of kept_copies()): what the program may
// send without asking.
std::vector<std::string> unsent_mail_not_gone();
// Deletes each copy of a mail that went, with its attachments, where the disk lets it go now; the
// note keeps the others and forgets the names no longer in the store. Nothing raises: what the disk
// refuses waits for the next try.
void delete_sent_copies();

// What the note's reading could not take (CP932), once a run: empty where there is nothing to tell or
// it was told.
std::string unsent_note_fault_text();

}  // namespace tv::transfer
