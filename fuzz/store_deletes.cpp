/*
 * Lays out a throwaway program folder, writes an input as the note of sent copies, runs the
 * start's delete and the per-line discard of kept attachments, and reports which files and folders
 * outside the store vanished or changed. The constructor makes the program folder once and sets it
 * as the program's. Each call to removed_outside lays everything out again first, so one input's
 * deletes cannot carry over into the next.
 */
#include "store_deletes.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "common/globals.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "transfer/unsent_store.h"

namespace tv::fuzz {

namespace {

namespace fs = std::filesystem;

// The files outside the store, by their paths below the folder, and what each holds.
const std::vector<std::pair<std::string, std::string>>& outside_files() {
    // Built once; each pair is a path below folder_ and its exact bytes, which removed_outside
    // compares byte for byte, so a file rewritten with other content counts as removed just as a
    // deleted one does.
    static const std::vector<std::pair<std::string, std::string>> files{
        {"outside.txt", "a file beside the program folder\r\n"},
        {"prog/SYSTEM_F/MAIL_DATA.txt", "127.0.0.1\r\nme\r\nme@example.jp\r\n"},
        {"prog/SYSTEM_F/TOKUTEI_ADDRESS.txt", "taro@example.jp\r\n"},
        {"prog/SYSTEM_F/SETTEI/SETTEI_F.txt", "60\r\n"},
        {"prog/JUSINBOX/20261208_101530.eml", "From: a@example.jp\r\n\r\nreceived\r\n"},
        {"prog/SOUSINBOX/20261201100000_SOUSIN.txt", "DATE:2026/12/01 10:00:00\r\nTO:a@example.jp\r\nFILE:\r\n"},
    };
    return files;
}

// The folders that must stay: the store and every folder above it.
const std::vector<std::string> kFolders{"prog", "prog/SYSTEM_F", "prog/SYSTEM_F/BADSOU"};

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_all(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

StoreDeletes::StoreDeletes(const fs::path& folder) : folder_(folder), program_(folder / "prog") {
    fs::create_directories(program_);
    files::set_program_folder(program_);
}

void StoreDeletes::lay_out() {
    std::error_code ec;
    // The store goes first, error ignored when absent, so whatever an earlier input left or wrote
    // there does not carry into this run.
    fs::remove_all(program_ / "SYSTEM_F" / "BADSOU", ec);
    for (const auto& [path, bytes] : outside_files()) write_all(folder_ / path, bytes);
    // A kept copy of the store with its attachments folder.
    const fs::path store = program_ / "SYSTEM_F" / "BADSOU";
    write_all(store / "20261202100000_DEL_SOUSIN.txt", "TO:hanako@example.jp\r\nSUBJECT:kept\r\nbody\r\nFILE:\r\nMAIL_END\r\n");
    write_all(store / "20261202100000_DEL_SOUSIN" / "a.txt", "attachment\r\n");
    // Done after the files are written, so each run starts from the settings reset_globals gives,
    // whatever the previous input did.
    reset_globals();
}

std::vector<std::string> StoreDeletes::removed_outside(std::string_view note) {
    lay_out();
    for (const char* name : {transfer::kSentCopiesNote, transfer::kSentCopiesTwin}) {
        // Both names get the same bytes, placed where the program's own name mapping puts them.
        write_all(files::resolve(name), note);
    }
    transfer::delete_sent_copies();
    // Every line of the note is handed over, empty or malformed ones included, as the unsent list
    // would.
    for (const std::string& line : files::split_lines(note)) transfer::discard_kept_attachments(line);
    std::vector<std::string> removed;
    for (const auto& [path, bytes] : outside_files()) {
        std::error_code ec;
        // symlink_status makes a file replaced by a link count as removed even when the link's
        // target holds the same bytes.
        if (!fs::is_regular_file(fs::symlink_status(folder_ / path, ec)) || read_all(folder_ / path) != bytes) {
            removed.push_back(path);
        }
    }
    for (const std::string& path : kFolders) {
        std::error_code ec;
        // The trailing "/" tells a lost folder from a lost file in the report.
        if (!fs::is_directory(fs::symlink_status(folder_ / path, ec))) removed.push_back(path + "/");
    }
    return removed;
}

}  // namespace tv::fuzz
