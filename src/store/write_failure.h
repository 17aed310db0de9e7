// The one rule for a write the file system refused or failed (a runtime error that carries the
// system's error number): a full disk or quota (error 61), a disk or folder that cannot be written
// (read-only, not permitted), a disk that fails. Every write of the program goes through it: the
// user is told where the user acted, what did not happen and why, the program goes on, and no
// record is deleted for it. A read the disk failed counts alike.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace tv::store {

// What the user can do about it: the one classification (common/errors.h).
using WriteFault = FileFault;
constexpr WriteFault write_fault(int system_error) { return file_fault(system_error); }

// Whether a write refused as a full disk (`system_error`) met a disk that can hold no more files:
// ENOSPC where the program folder's disk has no free inode left but free bytes. Making room there is
// deleting files, not freeing bytes; the words below tell it so.
bool out_of_files(int system_error);
// How a full disk begins a sentence (CP932): "ディスクの空き容量が足りないため、", or for a disk out of
// files "ディスクにこれ以上ファイルを作成できないため、".
std::string full_disk_cause(int system_error);

// Why, in one line (CP932): "ディスクの空き容量が足りません。" (out of files: "ディスクにこれ以上ファイルを
// 作成できません。"), "ファイルに書き込めませんでした（読み取り専用です）。",
// "ディスクの読み書きに失敗しました（ディスクの入出力エラー）。" and the like, with the system's own words where no
// rendering of ours is kept.
std::string failure_reason(int system_error);
// Why a file could not be deleted, in one line (CP932): "ファイルを削除できませんでした（読み取り専用です）。" and
// the like; a disk that fails is told as above.
std::string delete_failure_reason(int system_error);
// The same as the cause that begins a sentence on a status line, naming `file` (CP932) where the
// disk as a whole is not to blame: "ディスクの空き容量が足りないため、", "ディスクの読み書きに失敗したため、",
// "`file`が読み取り専用のため、", else "`file`に書き込めないため、".
std::string failure_cause(const std::string& file, int system_error);

// What the user is told: what did not happen (`what`, CP932, e.g. "メールを開けませんでした。"), why,
// and what to do. A full disk keeps the text of error 61: full_disk_cause() `what`.
std::string not_written_text(const std::string& what, int system_error);
// What the user can do, in one line (CP932): "空き容量を増やしてから、もう一度お試し下さい。   " and the like.
std::string failure_advice(int system_error);
// What makes room on a full disk, to begin a sentence (CP932): "空き容量を増やしてから", or for a disk out
// of files "不要なファイルを削除してから".
std::string full_disk_remedy(int system_error);
// The title of its box: "DISK FULL !" or "FILE ERROR !".
std::string not_written_title(int system_error);

// The box with that text; `owner` owns it. The progress window goes first.
void tell_not_written(const std::string& owner, const std::string& what, const RuntimeError& failure);

// Runs `write`; where the file system refused or failed it, closes the files and gives that failure
// (its errno in system_error()), for the caller to undo what it began and tell it. Other errors (a
// malformed record) go on to the caller's trap.
std::optional<RuntimeError> refused_write(const std::function<void()>& write);
// The same, false where refused. For what can wait: a list cache that the list's next loading builds
// again.
bool written(const std::function<void()>& write);
// The same where the user acted: a failure is told (tell_not_written) and the program goes on.
bool written_or_told(const std::string& owner, const std::string& what, const std::function<void()>& write);

// Whether the program folder's disk has room for the program's small files: a MiB, and a free inode
// where the disk counts them. A disk that cannot be asked counts as having room.
bool room_for_files();

// Whether the disk that holds the mail `mail` (a system path) has room for reading it: its parse
// result and saved attachments (twice its size) and a MiB.
bool room_to_parse(std::string_view mail);

}  // namespace tv::store
