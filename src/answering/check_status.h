// What an answering check says on the status line of what it could not do: each says what
// happened to the mail and, where the user can help, what to do.
#pragma once

#include <cstddef>
#include <string>

namespace tv::answering {

// The files a check writes down its mail in, as the status line names them.
enum class CheckFile { Log, ReceiveNote, Folder, AnyFile };

// The check could not write `file`: the disk was full or the file could not be written. `waiting`
// mails received wait for their records; with none, nothing was received and the mail stays on the
// server.
void tell_not_written(CheckFile file, bool disk_full, std::size_t waiting);

// The check's mails have their records, but a file could not be written after: `count` of them go
// at the next check.
void tell_forwards_wait(CheckFile file, bool disk_full, std::size_t count);

// The note of an earlier receive does not read as the program writes it: the mails it received
// that had no record yet were not forwarded.
void tell_note_unreadable();

// `count` mails could not be read, and were not forwarded.
void tell_unreadable(std::size_t count);

}  // namespace tv::answering
