// The folder a file dialog remembers between runs: a record of one line in the program folder, the
// folder of the file last saved or added, ending in its separator (SYSTEM_F\BASYO_HO for saves,
// SYSTEM_F\BASYO for the compose window's attachments, SYSTEM_F\BASYO_TUI for reply attachments).
// The record only spares the user a walk through the dialog: a save or an add never depends on it.
#pragma once

#include <string>
#include <string_view>

namespace tv::files {

// The last line of the record when it is not blank; empty when there is none to start from (the
// record missing, blank, or unreadable: a file the user may not read, or something other than a plain
// file of the folder, such as a link to a file of the user's, which is never read or written through).
std::string remembered_folder(std::string_view record);

// Replaces the record with `folder` as its only line; what stands in its place that is no plain file
// of the folder gives way to it (write_place.h). A record the program folder cannot take (read only,
// full, gone) leaves the folder unremembered and raises nothing.
void remember_folder(std::string_view record, std::string_view folder);

}  // namespace tv::files
