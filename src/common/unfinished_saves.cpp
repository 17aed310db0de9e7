#include "common/unfinished_saves.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/atomic_file.h"
#include "common/errors.h"
#include "common/file_changes.h"
#include "common/file_handle.h"
#include "common/paths.h"
#include "common/text_file.h"

namespace tv::files {

namespace stdfs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".unfinished-save";
// One entry per save: the stage's letter, the disk path of the copy, a NUL (a path may hold any
// other byte).
constexpr const char* kNote = "SYSTEM_F\\.unfinished_saves";

struct NotedSave {
    SaveStage stage;
    std::string copy;
};

char letter_of(SaveStage stage) { return stage == SaveStage::Copying ? 'c' : 'o'; }

std::optional<SaveStage> stage_of(char letter) {
    for (SaveStage stage : {SaveStage::Copying, SaveStage::Overwriting}) {
        if (letter_of(stage) == letter) return stage;
    }
    return std::nullopt;
}

std::vector<NotedSave> read_note() {
    std::vector<NotedSave> saves;
    // Only the program's own note: another file's entries would have the start remove files.
    std::optional<std::string> bytes = read_own_bytes(kNote);
    if (!bytes) return saves;
    std::string_view rest = *bytes;
    for (std::size_t end; (end = rest.find('\0')) != std::string_view::npos; rest.remove_prefix(end + 1)) {
        std::string_view entry = rest.substr(0, end);
        std::optional<SaveStage> stage = entry.size() < 2 ? std::nullopt : stage_of(entry[0]);
        if (stage) saves.push_back({*stage, std::string(entry.substr(1))});
    }
    return saves;
}

// The note holding `saves`; none when there are none.
void write_note(const std::vector<NotedSave>& saves, Durability durability) {
    if (saves.empty()) {
        remove_if_exists(kNote);
        return;
    }
    std::string bytes;
    for (const NotedSave& save : saves) {
        bytes += letter_of(save.stage);
        bytes += save.copy;
        bytes += '\0';
    }
    write_bytes_atomic(kNote, bytes, 0600, durability);
}

// The file whose copy `beside` is; nullopt for a path that is no such copy (a note changed by
// hand): it is never touched. A save's file is a file: a name of dots (".." in "....unfinished-save")
// or blanks is none, nor is a path with a "." or ".." step, which leads elsewhere than it reads.
std::optional<stdfs::path> target_of(const stdfs::path& beside) {
    std::string name = beside.filename().string();
    if (!beside.is_absolute() || name.size() <= 1 + kSuffix.size() || name[0] != '.' || !name.ends_with(kSuffix)) {
        return std::nullopt;
    }
    for (const stdfs::path& step : beside) {
        if (step == "." || step == "..") return std::nullopt;
    }
    std::string target = name.substr(1, name.size() - 1 - kSuffix.size());
    if (target == "." || target == ".." || target.find_first_not_of(' ') == std::string::npos) return std::nullopt;
    return beside.parent_path() / target;
}

// Whether two files hold the same bytes, read a block at a time (a saved mail may be large).
bool same_bytes(const stdfs::path& a, const stdfs::path& b) {
    FileHandle x(::open(a.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    FileHandle y(::open(b.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat sx {}, sy {};
    if (!x || !y || ::fstat(x.get(), &sx) != 0 || ::fstat(y.get(), &sy) != 0) return false;
    if (!S_ISREG(sx.st_mode) || !S_ISREG(sy.st_mode) || sx.st_size != sy.st_size) return false;
    std::array<char, 1 << 16> bx, by;
    for (;;) {
        ssize_t nx = ::read(x.get(), bx.data(), bx.size());
        if (nx <= 0) return nx == 0 && ::read(y.get(), by.data(), 1) == 0;
        std::size_t got = 0;
        while (got < static_cast<std::size_t>(nx)) {
            ssize_t ny = ::read(y.get(), by.data() + got, static_cast<std::size_t>(nx) - got);
            if (ny <= 0) return false;
            got += static_cast<std::size_t>(ny);
        }
        if (!std::equal(bx.begin(), bx.begin() + nx, by.begin())) return false;
    }
}

// Sweeps one noted save; true when the note is done with it (its copy removed or gone, or left to
// the user), false when a later start is to try again.
bool swept(const NotedSave& save) {
    const stdfs::path beside = save.copy;
    std::optional<stdfs::path> target = target_of(beside);
    if (!target) return true;
    struct stat status {};
    if (::lstat(beside.c_str(), &status) != 0) {
        // Gone; or its folder is not there now.
        struct stat folder {};
        return errno != ENOENT || ::stat(beside.parent_path().c_str(), &folder) == 0;
    }
    // What stands there now is not the copy the save wrote.
    if (!S_ISREG(status.st_mode)) return true;
    // The overwrite was cut short: the copy is all that is whole of the save.
    if (save.stage == SaveStage::Overwriting && !same_bytes(beside, *target)) return true;
    try {
        before_change(FileChange::Remove, beside, "delete");
    } catch (const RuntimeError&) {
        return false;
    }
    return ::unlink(beside.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

stdfs::path unfinished_save_of(const stdfs::path& target) {
    return target.parent_path() / ("." + target.filename().string() + std::string(kSuffix));
}

void note_unfinished_save(const stdfs::path& beside, SaveStage stage) {
    std::vector<NotedSave> saves = read_note();
    auto found = std::find_if(saves.begin(), saves.end(), [&](const NotedSave& s) { return s.copy == beside.string(); });
    if (found == saves.end()) {
        saves.push_back({stage, beside.string()});
    } else {
        found->stage = stage;
    }
    write_note(saves, Durability::Transient);
}

void forget_unfinished_save(const stdfs::path& beside) {
    try {
        std::vector<NotedSave> saves = read_note();
        auto left = std::remove_if(saves.begin(), saves.end(), [&](const NotedSave& s) { return s.copy == beside.string(); });
        if (left == saves.end()) return;
        saves.erase(left, saves.end());
        write_note(saves, Durability::Transient);
    } catch (const RuntimeError&) {
        // The next start drops it.
    }
}

void remove_unfinished_saves() {
    try {
        std::vector<NotedSave> saves = read_note();
        std::vector<NotedSave> kept;
        for (NotedSave& save : saves) {
            if (!swept(save)) kept.push_back(std::move(save));
        }
        if (kept.size() != saves.size()) write_note(kept, Durability::Transient);
    } catch (const RuntimeError&) {
        // The note stays for the next start.
    }
}

}  // namespace tv::files
