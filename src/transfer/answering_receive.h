// The mails an answering check's receive stores, known until each has its answering-log record.
// The receive writes a mail's record as it takes the mail; the disk may fill first, or a kill come,
// and the program may end before it can write the record. So the check writes down, before its
// receive takes any mail off the server, the last mail of the receive box: the mails after it are
// the check's, and a later check writes their records, in this run or the next. A receive of
// another kind (the receive button) that begins meanwhile writes down first where they end.
#pragma once

#include <string>
#include <vector>

namespace tv::transfer {

// Before an answering check's receive; raises when it cannot be written down (no mail may be taken
// off the server then).
void note_answering_receive();

// Before any other receive: the answering receive's mails end with the box's last mail, where a
// note stands without its end. Raises when that cannot be written down.
void end_answering_receive_mails();

// Whether a note stands: some mail of an answering receive may still lack its record.
bool answering_receive_noted();

// The mails of the receive box that the note takes in, in the box's order; empty without a note.
std::vector<std::string> answering_receive_mails();

// Once each of them has its record.
void forget_answering_receive();

}  // namespace tv::transfer
