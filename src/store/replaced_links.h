// Telling the user where the program's own file took the place of a symbolic link (or a pipe, a
// device) below the program folder (common/write_place.h): the program wrote nothing where the link
// led, and the user who put it there learns that it is gone.
#pragma once

#include <string>

namespace tv::store {

// One box, owned by `owner`, naming each place replaced since the last telling; nothing where none
// was. A mail component's places count too.
void tell_replaced_links(const std::string& owner);

}  // namespace tv::store
