#include "transfer/unsent_store.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/atomic_file.h"
#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/program_tree.h"
#include "common/request_lines.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace tv::transfer {

namespace pf = tv::platform;

namespace {

std::string stem(const std::string& name) {
    std::string lower = lower_ascii(name);
    return lower.size() > 4 && lower.ends_with(".txt") ? name.substr(0, name.size() - 4) : name;
}

// A place in `folder` for a file named `name` that takes nothing else's place: the folder itself,
// else a numbered folder inside it, so the attachment keeps its name.
std::string free_place(const std::string& folder, const std::string& name) {
    std::string place = files::join(folder, name);
    for (int n = 2; files::file_exists(place) || files::folder_exists(place); ++n) {
        std::string numbered = files::join(folder, std::to_string(n));
        files::make_folder(numbered);
        place = files::join(numbered, name);
    }
    return place;
}

// Copies each attachment that lies in the program's tree into `folder` and points its line there:
// the tree's files go when the program empties TENPFIL or deletes the unsent mail they came with. A
// file that cannot be copied raises its runtime error, so that the mail is not kept without it.
// Returns whether any line changed.
bool keep_attachments(std::vector<std::string>& lines, const std::string& folder) {
    auto [first, end] = request_attachment_run(lines);
    std::vector<std::size_t> at;
    std::vector<std::string> paths;
    for (std::size_t i = first; i < end; ++i) {
        std::string path = trim(std::string_view(lines[i]).substr(kAttachmentPrefix.size()));
        // A missing file keeps its line: there is nothing to keep of it.
        if (path.empty() || !files::file_exists(path)) continue;
        at.push_back(i);
        paths.push_back(std::move(path));
    }
    std::vector<bool> programs = files::lie_in_program_tree(paths);
    bool changed = false;
    for (std::size_t k = 0; k < paths.size(); ++k) {
        if (!programs[k]) continue;  // the user's own file goes as it is when the mail is sent
        files::make_folder(folder);
        std::string place = free_place(folder, files::split_folder_name(paths[k]).second);
        files::copy_file(paths[k], place);
        lines[at[k]] = std::string(kAttachmentPrefix) + place;
        changed = true;
    }
    return changed;
}

void discard_partial_copy(const std::string& name) {
    try {
        files::remove_if_exists(files::join(kUnsentFolder, name));
    } catch (const RuntimeError&) {
        // The caller's error is the one to tell.
    }
    discard_kept_attachments(name);
}

std::vector<std::string>& sent_this_run() { return globals().SENT_UNSENT_COPIES; }

bool among(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return files::same_name(n, name); });
}

// The note's names and the run's. A note the disk cannot read counts as empty: the run's names stand.
std::vector<std::string> sent_copies() {
    std::vector<std::string> names = sent_this_run();
    for (const char* note : {kSentCopiesNote, kEarlierSentCopiesNote}) {
        std::optional<std::vector<std::string>> noted;
        try {
            noted = files::read_lines(note);
        } catch (const RuntimeError&) {
            files::close_all_files();
        }
        for (const std::string& line : noted.value_or(std::vector<std::string>{})) {
            std::string name = trim(line);
            if (!name.empty() && !among(names, name)) names.push_back(name);
        }
    }
    return names;
}

void write_sent_copies(const std::vector<std::string>& names) {
    if (names.empty()) {
        files::remove_if_exists(kSentCopiesNote);
    } else {
        files::write_lines_atomic(kSentCopiesNote, names);
    }
    // Its names are in the note now.
    files::remove_if_exists(kEarlierSentCopiesNote);
}

}  // namespace

std::string new_unsent_name() {
    pf::DateTime t = pf::now();
    for (;;) {
        std::string name = pf::format_stamp(t) + "_DEL_SOUSIN.txt";
        // A name the note still holds would read as a mail that went.
        if (!files::file_exists(files::join(kUnsentFolder, name)) &&
            !files::folder_exists(kept_attachments_folder(name)) && !is_sent_copy(name)) {
            return name;
        }
        t = pf::add_seconds(t, 1);
    }
}

std::string kept_attachments_folder(const std::string& name) { return files::join(kUnsentFolder, stem(name)); }

std::string keep_request_as_unsent() {
    if (!files::file_exists(exchange::kSendRequestFile)) return {};
    std::string name = new_unsent_name();
    std::string kept = files::join(kUnsentFolder, name);
    auto lines = files::read_lines(exchange::kSendRequestFile);
    try {
        if (lines && keep_attachments(*lines, kept_attachments_folder(name))) {
            files::write_lines(kept, *lines);
        } else {
            files::copy_file(exchange::kSendRequestFile, kept);
        }
    } catch (const RuntimeError&) {
        // A copy cut short (a full disk) would list as an unsent mail that holds nothing.
        files::close_all_files();
        discard_partial_copy(name);
        throw;
    }
    pf::pause(20);
    files::remove_if_exists(exchange::kSendRequestFile);
    pf::pause(20);
    return name;
}

void discard_kept_attachments(const std::string& name) { files::remove_folder_tree(kept_attachments_folder(name)); }

void write_down_sent_copy(const std::string& name) {
    std::string copy = trim(name);
    if (!among(sent_this_run(), copy)) sent_this_run().push_back(copy);
    std::vector<std::string> names = sent_copies();
    write_sent_copies(names);
}

bool is_sent_copy(const std::string& name) { return among(sent_copies(), trim(name)); }

std::vector<std::string> waiting_unsent_mail() {
    std::vector<std::string> names = files::list_folder_files(kUnsentFolder);
    std::vector<std::string> sent = sent_copies();
    std::erase_if(names, [&](const std::string& name) { return among(sent, trim(name)); });
    return names;
}

void delete_sent_copies() {
    std::vector<std::string> noted = sent_copies();
    if (noted.empty()) return;
    std::vector<std::string> left;
    for (const std::string& name : noted) {
        try {
            files::remove_if_exists(files::join(kUnsentFolder, name));
        } catch (const RuntimeError&) {
            files::close_all_files();
            left.push_back(name);
            continue;
        }
        try {
            discard_kept_attachments(name);
        } catch (const RuntimeError&) {
            files::close_all_files();  // a folder left behind lists as no mail
        }
    }
    sent_this_run() = left;
    if (left.size() == noted.size()) return;
    try {
        write_sent_copies(left);
    } catch (const RuntimeError&) {
        files::close_all_files();  // a name left in the note names no file: nothing reads it as mail
    }
}

}  // namespace tv::transfer
