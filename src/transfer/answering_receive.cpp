#include "transfer/answering_receive.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "common/answering_files.h"
#include "common/answering_log.h"
#include "common/bare_name.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "common/write_place.h"
#include "store/mail_stores.h"

namespace tv::transfer {

namespace {

// A dot-file, in no listing, of whole lines: what it is, the receive box's last mail before the
// receive's try (nothing after the blank when the box was empty), once the try has listed its mail
// the word "named", a line per mail its component stored (and before, those of its earlier tries),
// and last the word that ends it. A note that does not read so is damaged: nothing in it tells
// which mails are the check's.
constexpr const char* kNote = kAnsweringReceiveNote;
constexpr std::string_view kHeading = "answering receive";
constexpr std::string_view kAfter = "after ";
constexpr std::string_view kNamed = "named";
constexpr std::string_view kMail = "mail ";
constexpr std::string_view kEnd = "end";

struct Note {
    std::string after;
    bool named = false;
    std::vector<std::string> mails;
};

std::optional<Note> parse(const std::vector<std::string>& lines) {
    if (lines.size() < 3 || lines.front() != kHeading || lines.back() != kEnd || !lines[1].starts_with(kAfter)) {
        return std::nullopt;
    }
    Note note;
    note.after = lines[1].substr(kAfter.size());
    if (!note.after.empty() && !files::is_listed_name(note.after)) return std::nullopt;
    std::size_t at = 2;
    note.named = lines[at] == kNamed;
    for (at += note.named; at + 1 < lines.size(); ++at) {
        if (!lines[at].starts_with(kMail)) return std::nullopt;
        std::string name = lines[at].substr(kMail.size());
        if (!files::is_listed_name(name)) return std::nullopt;
        note.mails.push_back(std::move(name));
    }
    return note;
}

void write_note(const Note& note) {
    std::vector<std::string> lines{std::string(kHeading), std::string(kAfter) + note.after};
    if (note.named) lines.emplace_back(kNamed);
    for (const auto& name : note.mails) lines.push_back(std::string(kMail) + name);
    lines.emplace_back(kEnd);
    files::write_lines_atomic(kNote, lines, 0600);
}

// The note as read, or why it cannot be: its state (None or Damaged) otherwise.
struct ReadNote {
    AnsweringReceiveNote::State state = AnsweringReceiveNote::State::None;
    Note note;
};

ReadNote read_note() {
    ReadNote read;
    using State = AnsweringReceiveNote::State;
    // A link, a pipe, a folder or a file of several names there was never written by a receive of the
    // program's: no receive was cut short, and the check's own note takes its place (write_place.h).
    auto lines = files::read_own_lines(kNote);
    if (!lines) return read;
    auto note = parse(*lines);
    if (!note) {
        read.state = State::Damaged;
        return read;
    }
    read.note = std::move(*note);
    read.state = read.note.named ? State::Named : State::Unnamed;
    return read;
}

std::vector<std::string> box_mails() { return files::list_folder_files(store::receive_box().mail_folder); }

std::string last_mail() {
    std::vector<std::string> mails = box_mails();
    return mails.empty() ? std::string() : mails.back();
}

std::filesystem::file_time_type written_at(const std::string& path) {
    std::error_code ec;
    auto time = std::filesystem::last_write_time(files::resolve(path), ec);
    return ec ? std::filesystem::file_time_type::min() : time;
}

}  // namespace

void note_answering_receive() { write_note({last_mail(), false, {}}); }

void retry_answering_receive() {
    ReadNote read = read_note();
    if (read.state != AnsweringReceiveNote::State::Named && read.state != AnsweringReceiveNote::State::Unnamed) return;
    write_note({last_mail(), false, read.note.mails});
}

void name_answering_receive_mails(const std::vector<std::string>& names) {
    ReadNote read = read_note();
    Note note = read.state == AnsweringReceiveNote::State::Named || read.state == AnsweringReceiveNote::State::Unnamed
                    ? read.note
                    : Note{};
    note.named = true;
    for (const auto& name : names) {
        if (std::find(note.mails.begin(), note.mails.end(), name) == note.mails.end()) note.mails.push_back(name);
    }
    write_note(note);
}

void name_mails_of_stopped_answering_receive() {
    ReadNote read = read_note();
    if (read.state != AnsweringReceiveNote::State::Unnamed) return;
    Note note = read.note;
    note.named = true;
    for (std::string& name : mails_stored_since(note.after, kNote)) {
        if (std::find(note.mails.begin(), note.mails.end(), name) == note.mails.end()) note.mails.push_back(std::move(name));
    }
    write_note(note);
}

std::vector<std::string> mails_stored_since(const std::string& after, const std::string& note_path) {
    auto noted_at = written_at(note_path);
    std::vector<std::string> stored;
    // From the last mail back: the component writes its mails in the order of their names, so a
    // mail written after one of them that sorts after it came in another way (copied back by hand).
    auto earliest_stored = std::filesystem::file_time_type::max();
    std::vector<std::string> mails = box_mails();
    for (auto name = mails.rbegin(); name != mails.rend(); ++name) {
        if (!after.empty() && !files::name_less(after, *name)) break;
        auto at = written_at(files::join(store::receive_box().mail_folder, *name));
        if (at < noted_at || at > earliest_stored) continue;
        stored.insert(stored.begin(), *name);
        earliest_stored = at;
    }
    return stored;
}

AnsweringReceiveNote read_answering_receive() {
    ReadNote read = read_note();
    AnsweringReceiveNote out;
    out.state = read.state;
    if (read.state != AnsweringReceiveNote::State::Named) return out;
    std::set<std::string> named(read.note.mails.begin(), read.note.mails.end());
    for (std::string& name : box_mails()) {
        if (named.contains(name)) out.mails.push_back(std::move(name));
    }
    return out;
}

void forget_answering_receive() {
    std::filesystem::path disk = files::resolve(kNote);
    if (files::standing_at(disk) == files::Standing::Folder) {
        files::move_aside(disk);
    } else {
        files::remove_if_exists(kNote);
    }
}

}  // namespace tv::transfer
