// Telling the user what the program found and did at the places of its own files and folders below
// the program folder (common/write_place.h): where its file took the place of a symbolic link (or a
// pipe, a device, a file of several names), the program wrote nothing where the link led; what stood
// where a file or folder of the program's goes was moved aside under a name of its own; where no file
// stood to be read, the program went on without it. The user who put it there learns what became of
// it, and what to do.
#pragma once

#include <string>

namespace tv::store {

// One box, owned by `owner`, naming each place met since the last telling; nothing where none was.
// A mail component's places count too.
void tell_replaced_links(const std::string& owner);

}  // namespace tv::store
