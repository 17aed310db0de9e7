// The file layer's one mapping from the system's paths to the disk.
//
// Paths are written as the system writes them ("SYSTEM_F\CHECK.txt"): CP932 bytes, "\" or "/" as
// separators, relative to the program folder unless they begin with "/". On disk names are UTF-8.
// Inside the program folder names match without regard to ASCII case: the exact name first, else a
// case-blind match, so a file created as "JOB_F_JU.TXT" is the same file as "JOB_F_JU.txt". A
// path elsewhere (one the user chose, a folder beside the program folder whose name differs from it
// only in case) names exactly the file it spells.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv::files {

void set_program_folder(const std::filesystem::path& folder);
const std::filesystem::path& program_folder();

// The disk path of a system path (existing case variants in the program folder are reused, for
// reading and creating). Where a name is not on the disk as CP932 spells it, the one name there
// that reads as it in CP932 (name_characters.h: "〜" for the "～" of 81 60) is it, anywhere: the
// exact name first, and of several that read alike, none.
std::filesystem::path resolve(std::string_view path);

// A disk path the user chose (UTF-8, absolute) as the program holds it: CP932 with "/" between
// the parts, each name as it reads in CP932. Nothing where a character has no CP932 reading, or
// where that text would name another file (one whose name reads alike: the exact one wins).
std::optional<std::string> chosen_path(std::string_view utf8);

// Whether a disk path lies in the program folder or below it as it is spelt, no link followed: ".."
// steps as written, the program folder's own name byte for byte ("Mail" beside "mail" is another
// folder). The one test of a spelling; whether a path reaches the program's files by any way, links
// and the other spellings of a file system blind to case included, is the rule of the program's
// tree (program_tree.h), which asks this first.
bool spelt_inside_program_folder(const std::filesystem::path& disk);

// Whether a system path stays in the program folder as it is written, no link followed: relative,
// without a ".." step, and mapped below the program folder. A store folder the user has linked
// elsewhere still counts as the program's own. For paths the program wrote down itself and reads
// back (a record may have been changed by anyone).
bool written_inside_program_folder(std::string_view path);

// Opens a file or folder of the program folder along a way that passes no symbolic link, the last
// step included (openat with O_NOFOLLOW at each step; `flags` for the last). -1 when a link is in
// the way, the path leaves the program folder, or the open fails.
int open_without_links(std::string_view path, int flags);

// Whether a folder of the program folder is reached along a way that passes no symbolic link (as
// open_without_links opens it).
bool reached_without_links(std::string_view folder);

// Whether a folder of the program folder is the program's own to empty: reached without links, and on
// the program folder's own mount (neither a mount point itself nor below one inside the program
// folder). A folder the user put a link or mounted a folder of theirs in place of, or did so for a
// folder above (so that attachments land in a folder of theirs), holds the user's own files as well.
bool is_programs_own_folder(std::string_view folder);

// A file of the program's own in its folder (the answering log, the note of its receive, the records
// of remembered folders) is a plain file there, whatever its count of names (a backup's hard link
// shares the program's bytes): anything else in its place (a symbolic link to a file of the user's,
// a named pipe, a folder) is none of the program's, and is not read; the program's next write of the
// file takes its place (write_place.h).
enum class OwnFile { Missing, File, Other };
OwnFile own_file_state(std::string_view path);

// Whether what stands at a path (a link not followed) is mounted there: a file or folder of another
// mount than the folder it is named in. What the user mounted is theirs, whichever folder it stands in.
bool is_mount_point(std::string_view path);

// Joins a folder and a name with "\".
std::string join(std::string_view folder, std::string_view name);

// Splits at the last "\" or "/" (CP932-aware): {folder without separator, name}.
std::pair<std::string, std::string> split_folder_name(std::string_view path);

bool file_exists(std::string_view path);    // a plain file
bool folder_exists(std::string_view path);
std::uintmax_t file_size(std::string_view path);  // 0 when missing

// Deletes a plain file (or a link, a pipe or a device in its place); false when there was none. A
// folder there stays, noted (write_place.h), and gives false. Other failures raise a runtime error.
bool remove_if_exists(std::string_view path);
// Deletes a plain file; raises error 63 when it does not exist.
void remove_file(std::string_view path);
// Renames; raises on failure.
void rename_file(std::string_view from, std::string_view to);
// Creates a folder when missing, as make_own_folder (write_place.h) does; reports nothing.
void make_folder(std::string_view path);
// Deletes a folder with everything in it; false when it could not be deleted (or was none).
bool remove_folder_tree(std::string_view path);

// The one order of every listing and sorted list: ASCII case-blind, byte-wise, double-byte
// characters compared as they are, then the raw bytes to break ties.
bool name_less(std::string_view a, std::string_view b);
// Sorts into that order, each name's key computed once; a list already in order is only checked.
void sort_names(std::vector<std::string>& names);
// Whether two names are one name to the file system here (ASCII case-blind).
bool same_name(std::string_view a, std::string_view b);

// Bare CP932 names of the plain files directly in a folder (no sub-folders, no dot-files), in the
// one listing order. A missing folder gives an empty list; names CP932 cannot hold are left out.
std::vector<std::string> list_folder_files(std::string_view folder);
// Whether list_folder_files would list anything there, without listing the whole folder.
bool folder_lists_files(std::string_view folder);

// A plain file by its name on the disk, whatever that name is, and the CP932 name it shows as (a
// character CP932 cannot hold as "?"; a name that is no UTF-8 as CP932 where it reads so, else each
// byte that is not UTF-8 as "?").
struct DiskFile {
    std::string name;
    std::filesystem::path disk;
};
// Every plain file directly in a folder (no sub-folders, no dot-files), for a reader that must miss
// none of them, in the one listing order of the names shown. A missing folder gives an empty list;
// nullopt when the folder could not be read to its end.
std::optional<std::vector<DiskFile>> list_folder_disk_files(std::string_view folder);

// The runtime error number of an errno value.
int runtime_error_number(int error_number);
// Maps an errno value to the system's runtime error and raises it.
[[noreturn]] void raise_errno(int error_number, std::string_view what);

}  // namespace tv::files
