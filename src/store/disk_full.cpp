/*
 * Builds and shows the disk-full message, turns a write the disk had no room for into a false
 * return after closing every file, and checks free space before a write or a parse. Any other
 * runtime error from the write is thrown on, and a failed space query counts as room.
 */
#include "store/disk_full.h"

#include <cstdint>
#include <filesystem>

#include "common/errors.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/platform.h"
#include "store/progress_window.h"

namespace tv::store {

using namespace tv::literals;

std::string disk_full_text(const std::string& what) {
    return "ディスクの空き容量が足りないため、"_sj + what + "\r\n" + "空き容量を増やしてから、もう一度お試し下さい。   "_sj;
}

void tell_disk_full(const std::string& owner, const std::string& what) {
    close_progress_window();  // the box must not stand behind it
    platform::inform(owner, "DISK FULL !", disk_full_text(what));
}

bool written_where_room(const std::function<void()>& write) {
    try {
        write();
        return true;
    } catch (const RuntimeError& e) {
        if (!e.disk_full()) throw;
        files::close_all_files();
        return false;
    }
}

namespace {

constexpr std::uintmax_t kSmallFilesRoom = std::uintmax_t{1} << 20;

bool room_beside(const std::filesystem::path& folder, std::uintmax_t bytes) {
    std::error_code ec;
    std::filesystem::space_info space = std::filesystem::space(folder, ec);
    return ec || space.available >= bytes;
}

}  // namespace

bool room_for_files() { return room_beside(files::program_folder(), kSmallFilesRoom); }

bool room_to_parse(std::string_view mail) {
    std::error_code ec;
    std::filesystem::path disk = files::resolve(mail);
    std::uintmax_t size = std::filesystem::file_size(disk, ec);
    // An unreadable size counts as 0, so only the MiB is asked for; a 3 MiB mail asks for 2*3+1 =
    // 7 MiB.
    if (ec) size = 0;
    return room_beside(disk.parent_path(), 2 * size + kSmallFilesRoom);
}

}  // namespace tv::store
