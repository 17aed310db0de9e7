#include "store/whole_records.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "common/errors.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "store/write_failure.h"

namespace tv::store {

namespace {

constexpr std::string_view kHeader = "whole records 1\n";

// A file's times count in steps of up to two seconds (FAT's), also for a write right after the one
// noted: a record noted is trusted only where it last changed more than that before the note was
// written, so that any later write of it, even one of the same size in place, gives it another time.
constexpr std::int64_t kTimeStepNs = 2'000'000'000;

// In SYSTEM_F, named after the store's list cache ("WHOLE_F_JU.txt"), not among the store's own files,
// and no dot-file: a dot-file is what a write cut by a kill leaves behind, and the start and the checks
// look for those.
std::string note_path(const MailStore& store) {
    std::string_view cache = store.cache;
    return files::join("SYSTEM_F", "WHOLE_" + std::string(cache.substr(cache.rfind('\\') + 1)));
}

// One number and the blank after it, taken from the front of `entry`.
template <typename Number>
bool take_number(std::string_view& entry, Number& number) {
    auto [end, error] = std::from_chars(entry.data(), entry.data() + entry.size(), number);
    if (error != std::errc{} || end == entry.data() + entry.size() || *end != ' ') return false;
    entry.remove_prefix(static_cast<std::size_t>(end - entry.data()) + 1);
    return true;
}

}  // namespace

NotedRecords::NotedRecords(const MailStore& store) {
    std::optional<std::string> data;
    try {
        data = files::read_bytes(note_path(store));
    } catch (const RuntimeError&) {
        // Unread (a folder or a device in its place, say): every record is read again, and the
        // note written anew in its place.
    }
    std::optional<files::FileStamp> note = files::file_stamp(note_path(store));
    if (!data || !note || !std::string_view(*data).starts_with(kHeader)) return;
    note_ = std::move(*data);
    // Each entry "size modified changed inode name" ends in a NUL, which no file name holds.
    std::string_view rest = std::string_view(note_).substr(kHeader.size());
    stamps_.reserve(static_cast<std::size_t>(std::count(rest.begin(), rest.end(), '\0')));
    for (std::size_t end = rest.find('\0'); end != std::string_view::npos; end = rest.find('\0')) {
        std::string_view entry = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        files::FileStamp stamp;
        if (take_number(entry, stamp.size) && take_number(entry, stamp.modified_ns) && take_number(entry, stamp.changed_ns) &&
            take_number(entry, stamp.inode) && !entry.empty() &&
            std::max(stamp.modified_ns, stamp.changed_ns) < note->modified_ns - kTimeStepNs) {
            stamps_.insert_or_assign(entry, stamp);
        }
    }
}

const files::FileStamp* NotedRecords::find(std::string_view name) const {
    auto found = stamps_.find(name);
    return found == stamps_.end() ? nullptr : &found->second;
}

void note_whole_records(const MailStore& store, const std::vector<std::pair<std::string, files::FileStamp>>& records) {
    std::string data(kHeader);
    data.reserve(kHeader.size() + records.size() * 80);
    char number[24];
    auto put = [&](auto value) {
        data.append(number, std::to_chars(number, number + sizeof number, value).ptr);
        data += ' ';
    };
    for (const auto& [name, stamp] : records) {
        put(stamp.size);
        put(stamp.modified_ns);
        put(stamp.changed_ns);
        put(stamp.inode);
        data += name;
        data += '\0';
    }
    written([&] { files::write_bytes_atomic(note_path(store), data, 0600, files::Durability::Transient); });
}

}  // namespace tv::store
