// The kept copies whose send said that their mail did not go: nothing of it left the machine (the
// server refused the connection, the login or the recipient; the mail component could not write its
// own file; the send was never begun). Written down when the send keeps the copy, by name, in a note
// beside the unsent store. A kept forward goes again by itself only where this note says so
// (transfer/kept_forward.h); a copy it does not name is one nothing is known of.
//
// The note is written after the copy: a kill or a full disk between the two leaves a copy without its
// line, which then asks before it goes, never one that goes twice. Only a note that reads whole, every
// line a bare name, is believed: a note damaged, cut, too large, a link or anything else in its place
// names nothing, and is written anew with the next copy alone. Older versions neither read nor write
// it; their kept copies, and the send requests they read, are as they were.
#pragma once

#include <string>
#include <vector>

namespace tv::transfer {

inline constexpr const char* kNotSentCopiesNote = "SYSTEM_F\\NOT_SENT.txt";

// Writes down that the kept copy `name` holds a mail that did not go. Never raises: a note the disk
// refuses leaves the copy without its line.
void write_down_not_sent(const std::string& name);

// The copies the note names, where it is believed; none where it is not.
std::vector<std::string> copies_not_sent();

}  // namespace tv::transfer
