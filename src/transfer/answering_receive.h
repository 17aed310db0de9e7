// The mails an answering check's receive stores, known until each has its answering-log record.
// The receive writes a mail's record as it takes the mail; the disk may fill first, or a kill come,
// and the program may end before it can write the record. So the check writes a note before its
// receive takes any mail off the server, and the receive writes into it, once it has listed them,
// the names of the mails its mail component stored: those are the check's, and a later check writes
// their records, in this run or the next. A mail that comes into the box in any other way (one the
// user moves back under its old name, one the receive button takes) is in no note, so it never
// passes for one of the check's.
//
// A kill between the component's storing and the receive's listing leaves the note without names.
// The next start names them before anything else can come into the box: the mails after the box's
// last mail at the note, written since the note was (a mail moved back by hand meanwhile was written
// before it).
#pragma once

#include <string>
#include <vector>

namespace tv::transfer {

// Before an answering check's receive; raises when it cannot be written down (no mail may be taken
// off the server then), also where something other than a plain file stands in its place.
void note_answering_receive();

// Right after the receive listed the box: `names` are mails its component stored (added to those of
// an earlier try). Raises when they cannot be written down.
void name_answering_receive_mails(const std::vector<std::string>& names);

// Before the receive tries again (its try failed part-way): the mails of the earlier tries stay
// named, and the next try's are known as a first try's are, after the box's last mail now, until
// it names them. Raises when it cannot be written down.
void retry_answering_receive();

// A note left without its names by a kill (or by a receive that failed before it listed its mail)
// gets them, where the note reads whole; run by the start once a component of the killed run has
// ended, and before any other receive. Raises when the names cannot be written down.
void name_mails_of_stopped_answering_receive();

// What the note says.
struct AnsweringReceiveNote {
    enum class State {
        None,      // no note: every mail of the check has its record
        Named,     // the check's mails are known
        Unnamed,   // the receive has not listed its mails yet
        // A note that does not read as the program writes it (a hand edit, a damaged disk). Something
        // that is no note of the program's in its place (a link, a named pipe, a folder) is None.
        Damaged,
    };
    State state = State::None;
    std::vector<std::string> mails;  // Named: the check's mails still in the receive box, in its order
};
AnsweringReceiveNote read_answering_receive();

// Once each of its mails has its record (or a damaged note has been told of). What stands in the
// note's place that is no note goes too: a link, a pipe or a device is taken away, a folder moved
// aside (write_place.h).
void forget_answering_receive();

// The mails a receive stored after the note `note_path` was written: those of the receive box that
// sort after `after` (every one, when it is empty) whose files are no older than the note, nor than
// a mail that sorts after them. The component names its mails to sort after every mail of the box,
// and writes them after the note in the order of their names; a mail moved back by hand keeps the
// time it was written, before the note, and one copied back keeps the name it had, before the
// component's mails.
std::vector<std::string> mails_stored_since(const std::string& after, const std::string& note_path);

}  // namespace tv::transfer
