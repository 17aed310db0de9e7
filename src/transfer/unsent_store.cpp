#include "transfer/unsent_store.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/atomic_file.h"
#include "common/bare_name.h"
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
#include "transfer/kept_forward.h"
#include "transfer/not_sent_copies.h"

namespace tv::transfer {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

std::string stem(const std::string& name) {
    std::string lower = lower_ascii(name);
    return lower.size() > 4 && lower.ends_with(".txt") ? name.substr(0, name.size() - 4) : name;
}

// Whether a note's line names a kept copy: the copy and its attachments folder (the name's stem) are
// both bare names of the store, so that neither leads out of it nor to the store itself ("...txt" to
// the folder "..", "..txt" to ".").
bool is_copy_name(const std::string& name) {
    return files::is_bare_name(name) && files::is_bare_name(stem(trim(name)));
}

// The store's place named `name`, where the disk resolves it to a file or folder directly in the store;
// nothing where the name leads anywhere else. Every delete of a name the store was given goes through
// it.
std::optional<std::string> place_in_store(const std::string& name) {
    std::string bare = trim(name);
    if (!files::is_listed_name(bare)) return std::nullopt;
    std::string place = files::join(kUnsentFolder, bare);
    std::filesystem::path disk = files::resolve(place);
    std::filesystem::path normal = disk.lexically_normal();
    bool inside = normal.parent_path() == files::resolve(kUnsentFolder).lexically_normal() &&
                  normal.filename() == disk.filename() && disk.filename() != "." && disk.filename() != "..";
    return inside ? std::optional(place) : std::nullopt;
}

// Deletes the kept copy `name` (not its attachments): false where there was none in the store.
bool remove_kept_copy(const std::string& name) {
    std::optional<std::string> place = place_in_store(name);
    return place && files::remove_if_exists(*place);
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
        remove_kept_copy(name);
    } catch (const RuntimeError&) {
        // The caller's error is the one to tell.
    }
    discard_kept_attachments(name);
}

// The mark before the name of a copy that may have gone: no bare name holds a ":".
constexpr std::string_view kMayHaveGone = "MAYBE:";

// The note and its twin, each read and written alike (a read that fails on one is made good by the
// other), then the earlier build's note, read until the next write.
constexpr std::array<const char*, 3> kNotes{kSentCopiesNote, kSentCopiesTwin, kEarlierSentCopiesNote};
constexpr std::size_t kWrittenNotes = 2;

bool among(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return files::same_name(n, name); });
}

void add_name(std::vector<std::string>& names, const std::string& name) {
    if (!among(names, name)) names.push_back(name);
}

// One note as read: whether every line it holds was taken.
struct ReadNote {
    files::Note note;
    std::size_t left_out = 0;  // lines that name no copy of the store
    // What stands in its place holds nothing any build wrote there: no note, or a folder; in the
    // twin's place, which only builds that never write through a link or into a pipe have written, a
    // link, a pipe or a device too. (Older builds wrote the note where a link in its place led.)
    bool holds_nothing = false;
    std::vector<std::string> went;  // the copies its lines say went
    bool clean() const { return note.state == files::Note::State::Whole && left_out == 0; }
    bool damaged() const { return !note.whole() || left_out > 0; }
    // Whether it may have held a line it does not tell.
    bool lost() const { return damaged() && !holds_nothing; }
};

// Whether what `note` found in the place of kNotes[i] holds nothing any build wrote there.
bool holds_nothing(std::size_t i, const files::Note& note) {
    if (note.state == files::Note::State::Missing) return true;
    if (note.state != files::Note::State::Unreadable) return false;
    bool twin = kNotes[i] == std::string_view(kSentCopiesTwin);
    return note.system_error == EISDIR || (twin && (note.system_error == ELOOP || note.system_error == ENODEV));
}

// What the notes say, the lines of each read whole taken together.
struct NoteReading {
    KeptCopies copies;
    std::array<ReadNote, kNotes.size()> notes;
    // Whether the notes tell every copy they were written with: the note or its twin read clean, or
    // none of them may have lost a line (a store that never had a copy of a mail that went has none
    // to lose: a folder in the note's place with no twin beside it, before a first note was written).
    bool whole() const {
        return notes[0].clean() || notes[1].clean() ||
               std::none_of(notes.begin(), notes.end(), [](const ReadNote& n) { return n.lost(); });
    }
};

NoteReading read_notes() {
    NoteReading r;
    for (std::size_t i = 0; i < kNotes.size(); ++i) {
        ReadNote& read = r.notes[i];
        read.note = files::read_note(kNotes[i]);
        read.holds_nothing = holds_nothing(i, read.note);
        // The note's own fault is told with what it lost; a twin that holds nothing loses nothing, but
        // what stands in its place is still named, as every place the program finds no file at.
        if (kNotes[i] == std::string_view(kSentCopiesTwin) && read.holds_nothing) {
            files::note_if_no_file(files::resolve(kNotes[i]), files::PlaceChange::CopyNotRead);
        }
        for (const std::string& line : read.note.lines) {
            std::string text = trim(line);
            bool unsure = text.starts_with(kMayHaveGone);
            std::string name = unsure ? trim(text.substr(kMayHaveGone.size())) : text;
            if (!is_copy_name(name)) {
                ++read.left_out;
                continue;
            }
            add_name(unsure ? r.copies.may_have_gone : r.copies.went, name);
            if (!unsure) add_name(read.went, name);
        }
    }
    return r;
}

std::string note_line(const std::string& name, KeptCopy copy) {
    return copy == KeptCopy::Went ? name : std::string(kMayHaveGone) + name;
}

// A twin the last write did not reach would speak for the note with less than it holds: it goes,
// where it is one of the program's.
void drop_stale_twin() {
    std::error_code ec;
    auto type = std::filesystem::symlink_status(files::resolve(kSentCopiesTwin), ec).type();
    if (type != std::filesystem::file_type::regular) return;
    try {
        files::remove_if_exists(kSentCopiesTwin);
    } catch (const RuntimeError&) {
        files::close_all_files();
    }
}

// Writes both notes whole; raises where neither could be written.
void write_copies(const KeptCopies& copies) {
    std::vector<std::string> lines;
    for (const std::string& name : copies.went) lines.push_back(note_line(name, KeptCopy::Went));
    for (const std::string& name : copies.may_have_gone) {
        if (!among(copies.went, name)) lines.push_back(note_line(name, KeptCopy::MayHaveGone));
    }
    std::optional<RuntimeError> failed;
    std::size_t written = 0;
    for (std::size_t i = 0; i < kWrittenNotes; ++i) {
        try {
            files::write_note(kNotes[i], lines);
            ++written;
        } catch (const RuntimeError& e) {
            files::close_all_files();
            if (!failed) failed = e;
            if (kNotes[i] == std::string_view(kSentCopiesTwin)) drop_stale_twin();
        }
    }
    if (written == 0 && failed) throw *failed;
    // Its names are in the notes now.
    files::remove_if_exists(kEarlierSentCopiesNote);
}

// Adds a line to each note that did not read whole: what it holds beyond what was read stays. A note
// that did read is left as it is, and none is begun, so that no note ever speaks for copies it never
// knew of. Raises where none took the line.
void append_copy(const NoteReading& r, const std::string& line) {
    std::optional<RuntimeError> failed;
    bool appended = false;
    for (std::size_t i = 0; i < kNotes.size(); ++i) {
        // The earlier build's note, when it is the one, takes the line too: it is read until a write.
        if (!r.notes[i].damaged()) continue;
        try {
            files::append_to_note(kNotes[i], {line});
            appended = true;
        } catch (const RuntimeError& e) {
            files::close_all_files();
            if (!failed) failed = e;
        }
    }
    if (!appended && failed) throw *failed;
}

// The going note as read: the copies it names, and whether it may have held one it does not tell (it
// did not read whole, or held a line that names no copy). A folder, a link or anything else that is no
// file in its place holds no line any build wrote.
struct GoingNote {
    std::vector<std::string> names;
    bool lost = false;
};

GoingNote read_going() {
    GoingNote going;
    files::Note note = files::read_note(kGoingCopiesNote);
    bool no_file = note.state == files::Note::State::Unreadable &&
                   (note.system_error == EISDIR || note.system_error == ELOOP || note.system_error == ENODEV);
    going.lost = !note.whole() && !no_file;
    for (const std::string& line : note.lines) {
        std::string name = trim(line);
        if (is_copy_name(name)) {
            add_name(going.names, name);
        } else {
            going.lost = true;
        }
    }
    return going;
}

// The notes and the run together. Where the notes do not tell every copy they were written with,
// each copy in the store that they do not name and the run did not keep itself may be one they lost:
// not recorded. That is told once, where the user is.
struct Known {
    NoteReading reading;
    KeptCopies copies;
    bool going_lost = false;  // the going note may have held a copy it does not tell
};

Known know() {
    Globals& g = globals();
    Known k{read_notes(), {}};
    KeptCopies& copies = k.copies;
    copies = k.reading.copies;
    for (const std::string& name : g.SENT_UNSENT_COPIES) add_name(copies.went, name);
    for (const std::string& name : g.UNSURE_UNSENT_COPIES) add_name(copies.may_have_gone, name);
    std::erase_if(copies.may_have_gone, [&](const std::string& name) { return among(copies.went, name); });
    GoingNote going = read_going();
    copies.going = going.names;
    k.going_lost = going.lost;
    if (k.reading.whole() && !going.lost) return k;
    for (const std::string& name : files::list_folder_files(kUnsentFolder)) {
        if (copies.of(name) != KeptCopy::Waiting || among(g.UNSENT_KEPT_THIS_RUN, name)) continue;
        copies.not_recorded.push_back(name);
    }
    return k;
}

// What is told of a note of sent copies that did not read whole, where the user is: the note itself,
// and its twin where the two together did not tell every copy.
std::string fault_text(const NoteReading& r, std::size_t not_recorded) {
    std::size_t at = 0;
    while (at + 1 < kNotes.size() && !r.notes[at].damaged() && !r.whole()) ++at;
    const ReadNote& read = r.notes[at];
    const std::string note = "未送信メールの送信済みの記録（"_sj + kNotes[at] + "）"_sj;
    std::string text;
    if (!read.note.whole()) {
        text = note + "を"_sj + "\r\n" + "読み取れませんでした（"_sj + files::note_fault_words(read.note) + "）。   "_sj;
    } else if (read.left_out > 0) {
        text = note + "に、"_sj + "\r\n" + "未送信メールの名前ではない行が"_sj + std::to_string(read.left_out) + "行あります。   "_sj;
    }
    if (not_recorded > 0) {
        text += (text.empty() ? "" : "\r\n\r\n") + "未送信メールのうち"_sj + std::to_string(not_recorded) +
                "通は、送信済みかどうかの記録がないため、"_sj + "\r\n" + "送信する前に確認します。   "_sj;
    }
    return text;
}

KeptCopies known_copies() {
    Known k = know();
    Globals& g = globals();
    if (!g.UNSENT_NOTE_FAULT_TOLD) g.UNSENT_NOTE_FAULT = fault_text(k.reading, k.copies.not_recorded.size());
    return std::move(k.copies);
}

// Writes down what became of the copy `name`: the notes are written anew where they told every copy,
// or where nothing they may have lost is left in the store; else the line goes after what they hold.
void write_down(const std::string& name, KeptCopy copy) {
    Known k = know();
    if (k.reading.whole() || k.copies.not_recorded.empty()) {
        write_copies(k.copies);
    } else {
        append_copy(k.reading, note_line(name, copy));
    }
}

// The copies the going note is to name: those it names, and where it did not read whole, every copy of
// the store it may have held.
std::vector<std::string> going_names(const Known& k) {
    std::vector<std::string> names = k.copies.going;
    if (k.going_lost) {
        for (const std::string& name : k.copies.not_recorded) add_name(names, name);
    }
    return names;
}

// Adds `names` to the going note; raises where the disk refuses it.
void note_going(const std::vector<std::string>& names) {
    std::vector<std::string> going = going_names(know());
    for (const std::string& name : names) add_name(going, name);
    files::write_note(kGoingCopiesNote, going);
}

// Whether the note and its twin, both read to their end, disagree on whether the copy `name` went.
bool notes_disagree(const NoteReading& r, const std::string& name) {
    const ReadNote& note = r.notes[0];
    const ReadNote& twin = r.notes[1];
    auto read_to_end = [](const ReadNote& n) { return n.note.state == files::Note::State::Whole; };
    return read_to_end(note) && read_to_end(twin) && among(note.went, name) != among(twin.went, name);
}

// The lines of the kept copy `name`; none where it cannot be read.
std::vector<std::string> copy_lines(const std::string& name) {
    std::optional<std::vector<std::string>> lines;
    try {
        if (std::optional<std::string> place = place_in_store(name)) lines = files::read_lines(*place);
    } catch (const RuntimeError&) {
        files::close_all_files();
    }
    return lines.value_or(std::vector<std::string>{});
}

// The subject a kept copy's lines give, as its list row shows it; empty where they give none.
std::string subject_of(const std::vector<std::string>& lines) {
    constexpr std::string_view kSubject = "SUBJECT:";
    for (const std::string& line : lines) {
        if (line.starts_with(kSubject)) return trim(std::string_view(line).substr(kSubject.size()));
    }
    return {};
}

// The subject of the kept copy `name`; empty where it cannot be read.
std::string copy_subject(const std::string& name) { return subject_of(copy_lines(name)); }

// What is told of copies deleted where only one of the notes said they went (their subjects).
std::string deleted_on_one_note_text(const std::vector<std::string>& subjects) {
    constexpr std::size_t kShownSubject = 40;
    std::string subject = subjects.front().size() > kShownSubject ? left_whole_chars(subjects.front(), kShownSubject) + "…"_sj
                                                                  : subjects.front();
    std::string which = subject.empty() ? std::string() : "（「"_sj + subject + (subjects.size() > 1 ? "」など）"_sj : "」）"_sj);
    return "未送信メールの送信済みの記録（"_sj + kSentCopiesNote + "）と"_sj + "\r\n" + "その控え（"_sj + kSentCopiesTwin +
           "）が食い違っていました。   "_sj + "\r\n" + "片方だけに送信済みと記録されていた未送信メール"_sj +
           std::to_string(subjects.size()) + "通"_sj + which + "は、"_sj + "\r\n" + "送信済みとして削除しました。   "_sj;
}

}  // namespace

std::string new_unsent_name() {
    pf::DateTime t = pf::now();
    KeptCopies noted = known_copies();
    std::vector<std::string> not_sent = copies_not_sent();
    for (;;) {
        std::string name = pf::format_stamp(t) + "_DEL_SOUSIN.txt";
        // A name a note still holds would read as a mail that went, may have, or did not.
        if (!files::place_taken(files::join(kUnsentFolder, name)) &&
            !files::place_taken(kept_attachments_folder(name)) && noted.of(name) == KeptCopy::Waiting &&
            !among(not_sent, name)) {
            return name;
        }
        t = pf::add_seconds(t, 1);
    }
}

std::string kept_attachments_folder(const std::string& name) { return files::join(kUnsentFolder, stem(name)); }

std::string keep_request_as_unsent(const std::string& going) {
    if (!files::file_exists(exchange::kSendRequestFile)) return {};
    // The name written down as going gives the copy its mark from the start; where something took its
    // place since, the copy takes a new name written down so first.
    std::string name = going;
    if (name.empty() || files::place_taken(files::join(kUnsentFolder, name)) ||
        files::place_taken(kept_attachments_folder(name))) {
        name = new_unsent_name();
        if (!going.empty()) note_going({name});
    }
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

std::string keep_request_as_may_have_gone() {
    if (!files::file_exists(exchange::kSendRequestFile)) return {};
    std::string name = new_unsent_name();
    note_going({name});
    std::string kept;
    try {
        kept = keep_request_as_unsent(name);
    } catch (const RuntimeError&) {
        files::close_all_files();
        take_back_going({name});
        throw;
    }
    try {
        write_down_copy_may_have_gone(kept);
    } catch (const RuntimeError&) {
        files::close_all_files();
        return kept;  // the run holds the mark; the going note keeps it past a kill
    }
    take_back_going({name});
    return kept;
}

void discard_kept_attachments(const std::string& name) {
    std::string copy = trim(name);
    std::string folder = stem(copy);
    // A name without ".txt" has no folder of its own: its stem is the name itself.
    if (folder == copy) return;
    if (std::optional<std::string> place = place_in_store(folder)) files::remove_folder_tree(*place);
}

KeptCopy KeptCopies::of(const std::string& name) const {
    std::string copy = trim(name);
    if (among(went, copy)) return KeptCopy::Went;
    if (among(may_have_gone, copy) || among(going, copy)) return KeptCopy::MayHaveGone;
    if (among(not_recorded, copy)) return KeptCopy::NotRecorded;
    return among(unknown_forwards, copy) ? KeptCopy::MayHaveGone : KeptCopy::Waiting;
}

KeptCopies kept_copies() {
    KeptCopies copies = known_copies();
    std::vector<std::string> names = files::list_folder_files(kUnsentFolder);
    std::erase_if(names, [&](const std::string& name) { return copies.of(name) != KeptCopy::Waiting; });
    copies.unknown_forwards = forwards_of_unknown_fate(names);
    return copies;
}

void write_down_sent_copy(const std::string& name) {
    std::string copy = trim(name);
    add_name(globals().SENT_UNSENT_COPIES, copy);
    write_down(copy, KeptCopy::Went);
}

void write_down_copy_may_have_gone(const std::string& name) {
    std::string copy = trim(name);
    add_name(globals().UNSURE_UNSENT_COPIES, copy);
    write_down(copy, KeptCopy::MayHaveGone);
}

GoingMarks write_down_send_going(const std::string& resent) {
    GoingMarks going{new_unsent_name(), {}};
    std::string copy = trim(resent);
    KeptCopy now = known_copies().of(copy);
    if (!copy.empty() && (now == KeptCopy::Waiting || now == KeptCopy::NotRecorded)) going.resent = copy;
    std::vector<std::string> names{going.copy};
    if (!going.resent.empty()) names.push_back(going.resent);
    note_going(names);
    return going;
}

void take_back_going(const std::vector<std::string>& names) {
    if (names.empty()) return;
    try {
        Known k = know();
        std::vector<std::string> left = going_names(k);
        std::size_t before = left.size();
        std::erase_if(left, [&](const std::string& name) { return among(names, name); });
        if (left.size() != before || k.going_lost) files::write_note(kGoingCopiesNote, left);
    } catch (const RuntimeError&) {
        files::close_all_files();  // a mark left names a copy that asks, or none
    }
}

WaitingKinds waiting_unsent_kinds() {
    WaitingKinds kinds;
    std::vector<std::string> names = files::list_folder_files(kUnsentFolder);
    KeptCopies copies = kept_copies();
    for (const std::string& name : names) {
        switch (copies.of(name)) {
            case KeptCopy::Went: continue;
            case KeptCopy::MayHaveGone: ++kinds.may_have_gone; continue;
            case KeptCopy::NotRecorded: ++kinds.not_recorded; continue;
            case KeptCopy::Waiting: ++kinds.not_sent; break;
        }
        // The mode's forwards and replies by what their requests begin with.
        std::vector<std::string> lines = copy_lines(name);
        if (kept_forward_address(lines)) ++kinds.forwards;
        if (subject_of(lines).starts_with(exchange::kReplySubjectMark)) ++kinds.replies;
    }
    return kinds;
}

std::vector<std::string> waiting_unsent_mail() {
    std::vector<std::string> names = files::list_folder_files(kUnsentFolder);
    KeptCopies copies = known_copies();
    std::erase_if(names, [&](const std::string& name) { return copies.of(name) == KeptCopy::Went; });
    return names;
}

std::vector<std::string> unsent_mail_not_gone() {
    std::vector<std::string> names = files::list_folder_files(kUnsentFolder);
    KeptCopies copies = kept_copies();
    std::erase_if(names, [&](const std::string& name) { return copies.of(name) != KeptCopy::Waiting; });
    return names;
}

void delete_sent_copies() {
    Known k = know();
    const KeptCopies& noted = k.copies;
    // A copy written down as going and no longer in the store (a kill before it was kept, or it was
    // deleted since): its name goes.
    if (!k.going_lost && !noted.going.empty()) {
        std::vector<std::string> listed = files::list_folder_files(kUnsentFolder);
        std::vector<std::string> going = noted.going;
        if (std::erase_if(going, [&](const std::string& name) { return !among(listed, name); }) > 0) {
            try {
                files::write_note(kGoingCopiesNote, going);
            } catch (const RuntimeError&) {
                files::close_all_files();
            }
        }
    }
    if (noted.went.empty() && noted.may_have_gone.empty()) return;
    Globals& g = globals();
    KeptCopies left;
    for (const std::string& name : noted.went) {
        // A copy that only one of the notes says went, which the run did not see go, is told.
        std::optional<std::string> told;
        if (notes_disagree(k.reading, name) && !among(g.SENT_UNSENT_COPIES, name)) told = copy_subject(name);
        try {
            if (remove_kept_copy(name) && told) g.UNSENT_DELETED_ON_ONE_NOTE.push_back(*told);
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
    g.SENT_UNSENT_COPIES = left.went;
    g.UNSURE_UNSENT_COPIES = left.may_have_gone;
    if (left.went.size() == noted.went.size() && left.may_have_gone.size() == noted.may_have_gone.size()) return;
    // Notes that may have lost copies still in the store keep what they hold.
    if (!k.reading.whole() && !noted.not_recorded.empty()) return;
    try {
        write_copies(left);
    } catch (const RuntimeError&) {
        files::close_all_files();  // a name left in the note names no file: nothing reads it as mail
    }
}

std::string unsent_note_fault_text() {
    Globals& g = globals();
    std::string text;
    if (!g.UNSENT_NOTE_FAULT_TOLD) {
        known_copies();
        g.UNSENT_NOTE_FAULT_TOLD = !g.UNSENT_NOTE_FAULT.empty();
        text = std::exchange(g.UNSENT_NOTE_FAULT, {});
    }
    std::vector<std::string> deleted = std::exchange(g.UNSENT_DELETED_ON_ONE_NOTE, {});
    if (deleted.empty()) return text;
    return text + (text.empty() ? "" : "\r\n\r\n") + deleted_on_one_note_text(deleted);
}

}  // namespace tv::transfer
