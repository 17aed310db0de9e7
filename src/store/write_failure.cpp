#include "store/write_failure.h"

#include <sys/statvfs.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/platform.h"
#include "store/progress_window.h"

namespace tv::store {

using namespace tv::literals;

namespace {

// The system's reason in our words where it is a common one, else in the system's own.
std::string reason_words(int system_error) {
    switch (system_error) {
        case EROFS: return "読み取り専用です"_sj;
        case EACCES: case EPERM: return "書き込みが許可されていません"_sj;
        case EBUSY: case ETXTBSY: return "他のプログラムが使用中です"_sj;
        case EIO: return "ディスクの入出力エラー"_sj;
        case EEXIST: return "同じ名前のファイルがあります"_sj;
        case EISDIR: return "同じ名前のフォルダがあります"_sj;
        case ELOOP: return "同じ名前のリンクがあります"_sj;
        case ENODEV: return "ファイルではありません"_sj;
        case ENOENT: case ENOTDIR: return "フォルダが見つかりません"_sj;
        default: return std::generic_category().message(system_error);
    }
}

// What a disk has left: its free bytes, and whether it can take one more file (a disk that counts no
// inodes always can). Nothing where it cannot be asked.
struct DiskRoom {
    std::uintmax_t bytes = 0;
    bool file_left = true;
};

std::optional<DiskRoom> disk_room(const std::filesystem::path& folder) {
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0) return std::nullopt;
    return DiskRoom{static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize, disk.f_files == 0 || disk.f_favail > 0};
}

}  // namespace

bool out_of_files(int system_error) {
    if (system_error != ENOSPC) return false;
    std::optional<DiskRoom> room = disk_room(files::program_folder());
    return room && !room->file_left && room->bytes > 0;
}

namespace {

// What a full disk is told, by what it lacks: free bytes, or room for one more file (UTF-8 source
// text).
struct FullDiskWords {
    const char* reason;
    const char* cause;
    const char* remedy;
};
constexpr FullDiskWords kNoBytes{"ディスクの空き容量が足りません。", "ディスクの空き容量が足りないため、",
                                 "空き容量を増やしてから"};
constexpr FullDiskWords kNoFiles{"ディスクにこれ以上ファイルを作成できません。",
                                 "ディスクにこれ以上ファイルを作成できないため、", "不要なファイルを削除してから"};

const FullDiskWords& full_disk_words(int system_error) { return out_of_files(system_error) ? kNoFiles : kNoBytes; }

}  // namespace

std::string full_disk_cause(int system_error) { return sj(full_disk_words(system_error).cause); }

std::string full_disk_remedy(int system_error) { return sj(full_disk_words(system_error).remedy); }

std::string failure_reason(int system_error) {
    switch (write_fault(system_error)) {
        case WriteFault::DiskFull: return sj(full_disk_words(system_error).reason);
        case WriteFault::DiskFailed: return "ディスクの読み書きに失敗しました（"_sj + reason_words(system_error) + "）。"_sj;
        case WriteFault::None: return "ファイルに書き込めませんでした。"_sj;
        case WriteFault::NotWritable: case WriteFault::InTheWay: break;
    }
    return "ファイルに書き込めませんでした（"_sj + reason_words(system_error) + "）。"_sj;
}

std::string delete_failure_reason(int system_error) {
    switch (write_fault(system_error)) {
        case WriteFault::DiskFailed: case WriteFault::DiskFull: return failure_reason(system_error);
        case WriteFault::None: return "ファイルを削除できませんでした。"_sj;
        case WriteFault::NotWritable: case WriteFault::InTheWay: break;
    }
    bool refused = system_error == EACCES || system_error == EPERM;
    return "ファイルを削除できませんでした（"_sj + (refused ? "削除が許可されていません"_sj : reason_words(system_error)) +
           "）。"_sj;
}

std::string failure_cause(const std::string& file, int system_error) {
    switch (write_fault(system_error)) {
        case WriteFault::DiskFull: return full_disk_cause(system_error);
        case WriteFault::DiskFailed: return "ディスクの読み書きに失敗したため、"_sj;
        case WriteFault::None: case WriteFault::NotWritable: case WriteFault::InTheWay: break;
    }
    return file + (system_error == EROFS ? "が読み取り専用のため、"_sj : "に書き込めないため、"_sj);
}

namespace {

// What the user can do, by the kind of failure (UTF-8 source text); a full disk's by its remedy.
const char* advice(WriteFault fault) {
    switch (fault) {
        case WriteFault::DiskFull: return "、もう一度お試し下さい。   ";
        case WriteFault::NotWritable: return "プログラムのフォルダに書き込めるようにしてから、もう一度お試し下さい。   ";
        case WriteFault::DiskFailed: return "ディスクに異常がないか確かめてから、もう一度お試し下さい。   ";
        case WriteFault::None: case WriteFault::InTheWay: break;
    }
    return "プログラムのフォルダを確かめてから、もう一度お試し下さい。   ";
}

}  // namespace

std::string failure_advice(int system_error) {
    WriteFault fault = write_fault(system_error);
    return (fault == WriteFault::DiskFull ? full_disk_remedy(system_error) : std::string()) + sj(advice(fault));
}

std::string not_written_text(const std::string& what, int system_error) {
    // A full disk keeps the text error 61 always had: the reason first.
    std::string told = write_fault(system_error) == WriteFault::DiskFull ? full_disk_cause(system_error) + what
                                                                         : what + "\r\n" + failure_reason(system_error);
    return told + "\r\n" + failure_advice(system_error);
}

std::string not_written_title(int system_error) {
    return write_fault(system_error) == WriteFault::DiskFull ? "DISK FULL !" : "FILE ERROR !";
}

void tell_not_written(const std::string& owner, const std::string& what, const RuntimeError& failure) {
    close_progress_window();  // the box must not stand behind it
    platform::inform(owner, not_written_title(failure.system_error()), not_written_text(what, failure.system_error()));
}

std::optional<RuntimeError> refused_write(const std::function<void()>& write) {
    try {
        write();
        return std::nullopt;
    } catch (const RuntimeError& e) {
        if (!e.file_system_fault()) throw;
        files::close_all_files();
        return e;
    }
}

bool written(const std::function<void()>& write) { return !refused_write(write); }

bool written_or_told(const std::string& owner, const std::string& what, const std::function<void()>& write) {
    std::optional<RuntimeError> failure = refused_write(write);
    if (failure) tell_not_written(owner, what, *failure);
    return !failure;
}

namespace {

constexpr std::uintmax_t kSmallFilesRoom = std::uintmax_t{1} << 20;

bool room_beside(const std::filesystem::path& folder, std::uintmax_t bytes) {
    std::optional<DiskRoom> room = disk_room(folder);
    return !room || (room->file_left && room->bytes >= bytes);
}

}  // namespace

bool room_for_files() { return room_beside(files::program_folder(), kSmallFilesRoom); }

bool room_to_parse(std::string_view mail) {
    std::error_code ec;
    std::filesystem::path disk = files::resolve(mail);
    std::uintmax_t size = std::filesystem::file_size(disk, ec);
    if (ec) size = 0;
    return room_beside(disk.parent_path(), 2 * size + kSmallFilesRoom);
}

}  // namespace tv::store
