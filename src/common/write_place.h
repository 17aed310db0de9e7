// What a write of the program finds at the name it writes, no link followed, and what it does there.
// The program never writes through a symbolic link in the place of one of its files, nor into a pipe
// or a device standing there: run with the rights to, such a write would change a file anywhere on the
// system (a link to /dev/zero had the device itself replaced). Its own file takes the place, or the
// write is refused; a link of a folder on the way (a store kept on another disk) is no concern. Nor
// does it write into a file that has other names too (a backup made with hard links, `cp -al`): its
// bytes are the program's own and are read as they are, but every write puts a new file in its place,
// so that the other names keep their bytes. A folder where its file goes may hold anyone's files: it
// is never emptied nor deleted, but moved aside under a name of its own, and the program's file takes
// its place. What the program found and did at each place is kept until the program tells it, with
// the name a thing moved aside has now.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::files {

// What a write does where something other than a plain file of one name stands at its name.
enum class LinkInPlace {
    // A file of the program's own (a record, a list cache, a setting, a book, an exchange file, a
    // note): it takes the place, the link itself replaced; what the link leads to is not touched. A
    // folder there is moved aside first. Told.
    Replace,
    // A mail of the user's: whatever stands there stays, and the write raises a refused one (ELOOP
    // for a link, ENODEV for a pipe or a device, EISDIR for a folder).
    Refuse,
    // The account file, which a user may keep elsewhere behind a link: written where the link leads
    // when that is a plain file (the link and that file's owner and mode stay); refused as above
    // where it leads to nothing or to no plain file. Anything else in its place is as for Replace.
    FollowToFile,
};

// What stands at a disk path, a link not followed. Shared: a plain file that has other names too (a
// backup's hard link): written as a File is under every rule, but never in place.
enum class Standing { Nothing, File, Shared, Folder, Link, Other };
Standing standing_at(const std::filesystem::path& disk);

// What the program found at a place of its own and did there, as the user reads it: the place
// (CP932, "SYSTEM_F\F_JU.txt" below the program folder, else the whole path) and, for a thing moved
// aside, its name now (a bare name in the same folder).
enum class PlaceChange {
    Replaced,    // a link, a pipe or a device gave way to the program's file
    MovedAside,  // a folder where a file goes, or a thing where a folder goes, renamed beside it
    Removed,     // a link, a pipe or a device where the program removed its file
    NotRead,     // no file stands there (a folder, a pipe, a device, a link to one): read as none
    // A note or log of the program's in whose place a symbolic link to a file stands: what it leads
    // to is the user's, so read as none and never touched.
    NotOwn,
    // The same where the second copy of a record of the program's goes (the twin of the note of sent
    // unsent mail), which the record itself makes good: nothing for the user to set again.
    CopyNotRead,
};

// Whether the change is a place read as none (NotRead, NotOwn, CopyNotRead).
bool is_not_read(PlaceChange change);

// Whether anything stands at a system path (a link, even one that leads nowhere, included): a new
// file of the user's mail is never given such a name.
bool place_taken(std::string_view path);

// Where a write of `disk` is to go under `rule`: `disk` itself, or for FollowToFile the plain file
// a link there leads to. Raises the refused write of Refuse (and of FollowToFile where the link
// leads to no plain file).
std::filesystem::path write_place(const std::filesystem::path& disk, LinkInPlace rule);

// Whether the program's file at `disk` (a write_place) is to be put there whole through a rename:
// a link, a pipe, a device, a file of several names or a folder stands in its place, which an open
// would follow, write into (the other names of a file too) or fail at. A plain file of one name or
// nothing is opened where it is.
bool replaces_what_stands(const std::filesystem::path& disk);

// Notes that the program's file took the place of what stood at `disk` before the rename (`was`):
// a link, a pipe or a device. Nothing for a plain file, a file of several names (its other names
// keep their bytes, as after any save by a rename: a backup's hard link, nothing the user must hear
// of at each save) or nothing. The same for a removal of the program's file there (`change` Removed).
void note_taken_place(const std::filesystem::path& disk, Standing was, PlaceChange change = PlaceChange::Replaced);

// Puts `bytes` at `disk` as the program's own file (readable by its owner alone, synced when
// `durable`) through a temporary file and a rename, which replaces the link or device standing
// there, not what it leads to, and moves a folder aside; the place is noted for the telling. Raises
// on failure, what stood there then as it was.
void replace_what_stands(const std::filesystem::path& disk, std::string_view bytes, bool durable);

// Opens the program's own file at `disk` where it is (`flags` with O_CREAT: a lock, which writes
// nothing in it), never through a link nor into a pipe: a link, a pipe, a device or a folder in its
// place is first replaced by an empty file of the program's. A file of several names is opened as it
// is: a lock taken on a new file beside a lock held on the old one would hold nothing. -1 with errno
// set on failure.
int open_own_file(const std::filesystem::path& disk, int flags, unsigned mode);

struct PlaceNote {
    PlaceChange change = PlaceChange::Replaced;
    std::string place;
    std::string aside;
    bool operator==(const PlaceNote&) const = default;
};

// Notes it for the telling. A `told` given once is called at each note too, but for NotRead: a mail
// component tells its program at once what it did.
void note_place(const std::filesystem::path& disk, PlaceChange change, const std::string& aside = {});
void note_place(const PlaceNote& note);
void tell_places_at_once(std::function<void(const PlaceNote& note)> told);
// Notes a place the program looked for its file at as not read (`change`: NotRead or CopyNotRead)
// where something that is no file stands there (a folder, a pipe, a device, a link to one): a file it
// lists by name and did not find.
void note_if_no_file(const std::filesystem::path& disk, PlaceChange change = PlaceChange::NotRead);
// The notes since the last call, each once, in the order met; a place not read (NotRead, NotOwn,
// CopyNotRead) is given once a run, and not beside a change of the same place.
std::vector<PlaceNote> take_place_notes();
// A new run: what earlier runs noted or told is forgotten.
void forget_place_notes();

// Makes the program's folder at `disk`: a folder there (or a link to one, a store the user keeps
// elsewhere) is used as it is; anything else in its place (a file, a link to no folder, a pipe, a
// device) is moved aside first. Raises where the folder cannot be made.
void make_own_folder(const std::filesystem::path& disk);

// Moves what stands at `disk` aside: renamed to the first free name of "NAME.moved-aside",
// "NAME.moved-aside-2", ... in the same folder, noted. Raises where it cannot be renamed.
void move_aside(const std::filesystem::path& disk);

}  // namespace tv::files
