// A write the disk had no room for (a runtime error whose disk_full() holds, error 61): told where
// the user acted, with the program going on and nothing deleted for it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tv::store {

// What the user is told: what did not happen (`what`, CP932, e.g. "メールを開けませんでした。") and
// that room has to be made first.
std::string disk_full_text(const std::string& what);

// The box "DISK FULL !" with that text; `owner` owns it.
void tell_disk_full(const std::string& owner, const std::string& what);

// Runs `write`; false, with the files closed, where the disk had no room for it. Other errors go on
// to the caller's trap. For what can wait: a list cache that the list's next loading builds again.
bool written_where_room(const std::function<void()>& write);

// Whether the program folder's disk has room for the program's small files: a MiB. A disk that
// cannot be asked counts as having room.
bool room_for_files();

// Whether the disk that holds the mail `mail` (a system path) has room for reading it: its parse
// result and saved attachments (twice its size) and a MiB.
bool room_to_parse(std::string_view mail);

}  // namespace tv::store
