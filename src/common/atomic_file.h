// Writing a whole file so that nobody finds it half written: the write loops, the temporary file
// beside it (its name form and the sweep of what a killed write left: atomic_temp_names.h), putting
// that file in place, and the one check that a copy does not go onto the file it copies.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/atomic_temp_names.h"
#include "common/file_handle.h"
#include "common/write_place.h"

namespace tv::files {

// The one write loop of the file layer: all of `bytes` to an open file, again after an
// interrupted or short write. False with errno set when a write fails.
bool write_fully(int fd, std::string_view bytes);
// The rest of the open file `in` written to `out`; false with errno set when a read or write fails.
bool copy_fully(int in, int out);
// All of `bytes` to the open file `fd`, the file `disk`, the file-change seam told first. On
// failure the file is closed and a runtime error raised.
void write_whole(int fd, const std::filesystem::path& disk, std::string_view bytes);

// The name a symbolic link at `disk` ends at, link by link (`disk` itself where none is): the
// file a user's own save or the account file replaces, so that the user's link stays.
std::filesystem::path write_target(const std::filesystem::path& disk);

// Renames `from` to `to`, a name that must be free: a file that is there stays, and EEXIST is
// given. 0, or the errno value of the failure; `from` is then where it was.
int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether the file `disk` names, every link followed, is the open file `fd`: a copy onto it would
// only empty what it copies.
bool is_open_file(const std::filesystem::path& disk, int fd);

// Whether a whole-file write reaches the disk before the file takes its name: a file that holds
// the whole of something is; a transient exchange file, of which only its appearing whole matters,
// is not.
enum class Durability { Synced, Transient };

// A temporary file of that name form beside the file `disk`, open for writing. It is created
// exclusively, never through a link or over a file already there: a name taken gives way to the
// next counter. `mode` is its permission.
struct AtomicTemp {
    FileHandle file;
    std::filesystem::path path;
};
AtomicTemp create_atomic_temp(const std::filesystem::path& disk, unsigned mode);
// A temporary file of exactly the name `temp`, created in the same way, open for reading and
// writing, with exactly the permission `mode` (whatever the umask); raises when the name is taken.
AtomicTemp create_temp_file(const std::filesystem::path& temp, unsigned mode);
// The rest of the open file `in` copied into a temporary file, the file-change seam told first. On
// failure the temporary file is closed and removed and a runtime error raised.
void copy_into_temp(int in, AtomicTemp& temp);
// The same for `bytes`.
void write_into_temp(std::string_view bytes, AtomicTemp& temp);

// Puts a written temporary file in the place of `disk`: synced when asked, closed, renamed over
// it. On failure the temporary file is removed and a runtime error raised.
void put_atomic_temp_in_place(AtomicTemp temp, const std::filesystem::path& disk, Durability durability);
// Puts a written temporary file of the program's own in the place of `disk`, whatever stands there
// (write_place.h): a folder is moved aside first, and what the file took the place of noted. On
// failure the temporary file is removed and a runtime error raised.
void put_own_file_in_place(AtomicTemp temp, const std::filesystem::path& disk, Durability durability);
// Gives a written temporary file the name `disk`, which must be free: synced, closed, renamed
// without replacing anything. A file that took the name meanwhile stays as it is: the temporary
// file is removed and error 64 raised.
void put_atomic_temp_under_new_name(AtomicTemp temp, const std::filesystem::path& disk);
// Writes a written temporary file over the file `disk` where it is, so that the file keeps its
// other names, its owner and its mode, and then removes the temporary file. The temporary file is
// synced first, and the room for the file's new size reserved before its first byte changes: a
// full disk refuses there with the file as it was (the temporary file removed, a runtime error
// raised). A kill or a failure half-way through leaves the whole copy in the temporary file (a
// failure keeps it then, and raises a runtime error). `begun`, when given, is called before the file
// starts to change; a runtime error it raises ends the overwrite there, the file as it was.
void overwrite_with_atomic_temp(AtomicTemp temp, const std::filesystem::path& disk,
                                const std::function<void()>& begun = {});

// Rewrites a whole file through a temporary file in the same folder and a rename, so a reader
// never sees it half written. `mode` is the permission of the new file. A plain file replaced keeps
// its owner and group (the program run as the administrator leaves a user's file the user's). What a
// symbolic link (or a pipe, a device, a file of several names, a folder) in its place becomes is
// `links`' rule (write_place.h); a file written where FollowToFile's link leads keeps its mode too.
void write_bytes_atomic(std::string_view path, std::string_view bytes, unsigned mode = 0644,
                        Durability durability = Durability::Synced, LinkInPlace links = LinkInPlace::Replace);

// The program's own copy of a file: written beside `to` under the temporary name form and renamed
// over it, so that `to` is the old file or the whole copy, never a part (a full disk leaves it as
// it was). A plain file replaced keeps its owner, group and mode; anything else in its place is
// `links`' rule (write_place.h); a new copy is private (0600), whatever the source's mode. Raises on
// failure, and when `to` is `from` itself.
void copy_file(std::string_view from, std::string_view to, LinkInPlace links = LinkInPlace::Replace);

}  // namespace tv::files
