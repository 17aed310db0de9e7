#include "transfer/unsent_store.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/atomic_file.h"
#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/globals.h"
#include "common/note_file.h"
#include "common/paths.h"
#include "common/program_tree.h"
#include "common/request_lines.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "common/write_place.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace tv::transfer {

using namespace tv::literals;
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
    for (int n = 2; files::place_taken(place); ++n) {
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
        files::copy_file(paths[k], place, files::LinkInPlace::Refuse);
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

// The mark before the name of a copy that may have gone: no bare name holds a ":".
constexpr std::string_view kMayHaveGone = "MAYBE:";

bool among(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return files::same_name(n, name); });
}

void add_name(std::vector<std::string>& names, const std::string& name) {
    if (!among(names, name)) names.push_back(name);
}

// What the notes say, and what of them could not be taken.
struct NoteReading {
    KeptCopies copies;
    std::size_t left_out = 0;               // lines that name no copy of the store
    std::optional<files::Note> not_whole;   // the first note that did not read whole
};

NoteReading read_notes() {
    NoteReading r;
    for (const char* path : {kSentCopiesNote, kEarlierSentCopiesNote}) {
        files::Note note = files::read_note(path);
        if (!note.whole() && !r.not_whole) r.not_whole = note;
        for (const std::string& line : note.lines) {
            std::string text = trim(line);
            bool unsure = text.starts_with(kMayHaveGone);
            std::string name = unsure ? trim(text.substr(kMayHaveGone.size())) : text;
            if (!files::is_bare_name(name)) {
                ++r.left_out;
                continue;
            }
            add_name(unsure ? r.copies.may_have_gone : r.copies.went, name);
        }
    }
    return r;
}

void write_copies(const KeptCopies& copies) {
    std::vector<std::string> lines = copies.went;
    for (const std::string& name : copies.may_have_gone) {
        if (!among(copies.went, name)) lines.push_back(std::string(kMayHaveGone) + name);
    }
    files::write_note(kSentCopiesNote, lines);
    // Its names are in the note now.
    files::remove_if_exists(kEarlierSentCopiesNote);
}

// What is told of a note that did not read whole, with the number of copies that may have gone.
std::string fault_text(const NoteReading& r, std::size_t unsure) {
    const std::string note = "未送信メールの送信済みの記録（"_sj + kSentCopiesNote + "）"_sj;
    std::string text = r.not_whole ? note + "を"_sj + "\r\n" + "読み取れませんでした（"_sj +
                                         files::note_fault_words(*r.not_whole) + "）。   "_sj
                                   : note + "に、"_sj + "\r\n" + "未送信メールの名前ではない行が"_sj +
                                         std::to_string(r.left_out) + "行あったため、その行を除きました。   "_sj;
    if (unsure > 0) {
        text += "\r\n\r\n" + "未送信メールのうち"_sj + std::to_string(unsure) + "通は、送信済みかどうか分からないため、"_sj +
                "\r\n" + "送信する前に確認します。   "_sj;
    }
    return text;
}

// The notes and the run together. Where the notes did not read whole, every copy in the store the run
// did not keep itself may have gone: the note is written anew so (where the disk lets it), and that is
// to be told.
KeptCopies known_copies() {
    Globals& g = globals();
    NoteReading r = read_notes();
    KeptCopies copies = std::move(r.copies);
    for (const std::string& name : g.SENT_UNSENT_COPIES) add_name(copies.went, name);
    for (const std::string& name : g.UNSURE_UNSENT_COPIES) add_name(copies.may_have_gone, name);
    std::erase_if(copies.may_have_gone, [&](const std::string& name) { return among(copies.went, name); });
    if (!r.not_whole && r.left_out == 0) return copies;
    for (const std::string& name : files::list_folder_files(kUnsentFolder)) {
        if (among(copies.went, name) || among(g.UNSENT_KEPT_THIS_RUN, name)) continue;
        add_name(copies.may_have_gone, name);
        add_name(g.UNSURE_UNSENT_COPIES, name);
    }
    if (!g.UNSENT_NOTE_FAULT_TOLD) g.UNSENT_NOTE_FAULT = fault_text(r, copies.may_have_gone.size());
    try {
        write_copies(copies);
    } catch (const RuntimeError&) {
        files::close_all_files();  // the run holds them; the next start finds the note as it is
    }
    return copies;
}

}  // namespace

std::string new_unsent_name() {
    pf::DateTime t = pf::now();
    KeptCopies noted = known_copies();
    for (;;) {
        std::string name = pf::format_stamp(t) + "_DEL_SOUSIN.txt";
        // A name the note still holds would read as a mail that went, or may have.
        if (!files::place_taken(files::join(kUnsentFolder, name)) &&
            !files::place_taken(kept_attachments_folder(name)) && noted.of(name) == KeptCopy::Waiting) {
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
            files::write_lines(kept, *lines, files::LinkInPlace::Refuse);
        } else {
            files::copy_file(exchange::kSendRequestFile, kept, files::LinkInPlace::Refuse);
        }
    } catch (const RuntimeError&) {
        // A copy cut short (a full disk) would list as an unsent mail that holds nothing.
        files::close_all_files();
        discard_partial_copy(name);
        throw;
    }
    add_name(globals().UNSENT_KEPT_THIS_RUN, name);
    pf::pause(20);
    files::remove_if_exists(exchange::kSendRequestFile);
    pf::pause(20);
    return name;
}

void discard_kept_attachments(const std::string& name) { files::remove_folder_tree(kept_attachments_folder(name)); }

KeptCopy KeptCopies::of(const std::string& name) const {
    std::string copy = trim(name);
    if (among(went, copy)) return KeptCopy::Went;
    return among(may_have_gone, copy) ? KeptCopy::MayHaveGone : KeptCopy::Waiting;
}

KeptCopies kept_copies() { return known_copies(); }

void write_down_sent_copy(const std::string& name) {
    std::string copy = trim(name);
    add_name(globals().SENT_UNSENT_COPIES, copy);
    write_copies(known_copies());
}

void write_down_copy_may_have_gone(const std::string& name) {
    std::string copy = trim(name);
    add_name(globals().UNSURE_UNSENT_COPIES, copy);
    write_copies(known_copies());
}

std::vector<std::string> waiting_unsent_mail() {
    std::vector<std::string> names = files::list_folder_files(kUnsentFolder);
    KeptCopies copies = known_copies();
    std::erase_if(names, [&](const std::string& name) { return copies.of(name) == KeptCopy::Went; });
    return names;
}

std::vector<std::string> unsent_mail_not_gone() {
    std::vector<std::string> names = files::list_folder_files(kUnsentFolder);
    KeptCopies copies = known_copies();
    std::erase_if(names, [&](const std::string& name) { return copies.of(name) != KeptCopy::Waiting; });
    return names;
}

void delete_sent_copies() {
    KeptCopies noted = known_copies();
    if (noted.went.empty() && noted.may_have_gone.empty()) return;
    KeptCopies left;
    for (const std::string& name : noted.went) {
        try {
            files::remove_if_exists(files::join(kUnsentFolder, name));
        } catch (const RuntimeError&) {
            files::close_all_files();
            left.went.push_back(name);
            continue;
        }
        try {
            discard_kept_attachments(name);
        } catch (const RuntimeError&) {
            files::close_all_files();  // a folder left behind lists as no mail
        }
    }
    // A copy that may have gone is the user's to send or delete; its name goes with its file.
    std::vector<std::string> listed = files::list_folder_files(kUnsentFolder);
    for (const std::string& name : noted.may_have_gone) {
        if (among(listed, name)) left.may_have_gone.push_back(name);
    }
    Globals& g = globals();
    g.SENT_UNSENT_COPIES = left.went;
    g.UNSURE_UNSENT_COPIES = left.may_have_gone;
    if (left.went.size() == noted.went.size() && left.may_have_gone.size() == noted.may_have_gone.size()) return;
    try {
        write_copies(left);
    } catch (const RuntimeError&) {
        files::close_all_files();  // a name left in the note names no file: nothing reads it as mail
    }
}

std::string unsent_note_fault_text() {
    Globals& g = globals();
    if (g.UNSENT_NOTE_FAULT_TOLD) return {};
    known_copies();
    if (g.UNSENT_NOTE_FAULT.empty()) return {};
    g.UNSENT_NOTE_FAULT_TOLD = true;
    return std::exchange(g.UNSENT_NOTE_FAULT, {});
}

}  // namespace tv::transfer
