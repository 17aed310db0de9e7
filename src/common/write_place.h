// What a write of the program finds at the name it writes, no link followed, and what it does there.
// The program never writes through a symbolic link in the place of one of its files, nor into a pipe
// or a device standing there: run with the rights to, such a write would change a file anywhere on
// the system (a link to /dev/zero had the device itself replaced). Its own file takes the place, or
// the write is refused; a link of a folder on the way (a store kept on another disk) is no concern.
// The places where the program's file took a link's place are kept until the program tells them.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::files {

// What a write does where something other than a plain file or a folder stands at its name.
enum class LinkInPlace {
    // A file of the program's own (a record, a list cache, a setting, a book, an exchange file): it
    // takes the place, the link itself replaced; what the link leads to is not touched. Told.
    Replace,
    // A mail of the user's: whatever stands there stays, and the write raises a refused one (ELOOP
    // for a link, ENODEV for a pipe or a device).
    Refuse,
    // The account file, which a user may keep elsewhere behind a link: written where the link leads
    // when that is a plain file (the link and that file's owner and mode stay); refused as above
    // where it leads to nothing or to no plain file.
    FollowToFile,
};

// What stands at a disk path, a link not followed.
enum class Standing { Nothing, File, Folder, Link, Other };
Standing standing_at(const std::filesystem::path& disk);

// Whether anything stands at a system path (a link, even one that leads nowhere, included): a new
// file of the user's mail is never given such a name.
bool place_taken(std::string_view path);

// Where a write of `disk` is to go under `rule`: `disk` itself, or for FollowToFile the plain file
// a link there leads to. Raises the refused write of Refuse (and of FollowToFile where the link
// leads to no plain file).
std::filesystem::path write_place(const std::filesystem::path& disk, LinkInPlace rule);

// Whether the program's file at `disk` (a write_place) is to be put there whole: a link, a pipe or a
// device stands in its place, which an open would follow or write into. A plain file, a folder (an
// open of which fails as it should) or nothing is opened where it is.
bool replaces_what_stands(const std::filesystem::path& disk);

// Puts `bytes` at `disk` as the program's own file (`mode`, synced when `durable`) through a
// temporary file and a rename, which replaces the link or device standing there, not what it leads
// to; the place is noted for the telling. Raises on failure, the link then as it was.
void replace_what_stands(const std::filesystem::path& disk, std::string_view bytes, unsigned mode, bool durable);

// Opens the program's own file at `disk` where it is (`flags` with O_CREAT: a lock, say), never
// through a link nor into a pipe: a link, a pipe or a device in its place is first replaced by an
// empty file of the program's. -1 with errno set on failure.
int open_own_file(const std::filesystem::path& disk, int flags, unsigned mode);

// Notes that the program's file took the place of a link (or a pipe, a device) at `disk`. A
// `told` given once is called at each note too: a mail component tells its program at once.
void note_replaced(const std::filesystem::path& disk);
// The same for a place as the user reads it (what a mail component told of its own writes).
void note_replaced_place(const std::string& place);
void tell_replaced_at_once(std::function<void(const std::string& place)> told);
// The places noted since the last call, as the user reads them (CP932, "SYSTEM_F\F_JU.txt" below the
// program folder, else the whole path), each once, in the order met.
std::vector<std::string> take_replaced();

}  // namespace tv::files
