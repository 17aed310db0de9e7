#include "transfer/answering_receive.h"

#include <optional>

#include "common/paths.h"
#include "common/text_file.h"
#include "store/mail_stores.h"

namespace tv::transfer {

namespace {

// A dot-file, in no listing: the last mail of the receive box before the receive (empty when the
// box was empty), and on a second line the last of the receive's mails once a later receive began.
constexpr const char* kNote = "SYSTEM_F\\.answering_receive";

struct Note {
    std::string after;
    std::optional<std::string> through;
};

std::optional<Note> read_note() {
    auto lines = files::read_lines(kNote);
    if (!lines) return std::nullopt;
    Note note;
    if (!lines->empty()) note.after = (*lines)[0];
    if (lines->size() > 1) note.through = (*lines)[1];
    return note;
}

void write_note(const Note& note) {
    std::vector<std::string> lines{note.after};
    if (note.through) lines.push_back(*note.through);
    files::write_lines_atomic(kNote, lines, 0600);
}

std::vector<std::string> box_mails() { return files::list_folder_files(store::receive_box().mail_folder); }

std::string last_mail() {
    std::vector<std::string> mails = box_mails();
    return mails.empty() ? std::string() : mails.back();
}

}  // namespace

void note_answering_receive() { write_note({last_mail(), std::nullopt}); }

void end_answering_receive_mails() {
    std::optional<Note> note = read_note();
    if (!note || note->through) return;
    note->through = last_mail();
    write_note(*note);
}

bool answering_receive_noted() { return files::file_exists(kNote); }

std::vector<std::string> answering_receive_mails() {
    std::optional<Note> note = read_note();
    std::vector<std::string> mails;
    if (!note) return mails;
    for (std::string& name : box_mails()) {
        bool after = note->after.empty() || files::name_less(note->after, name);
        bool through = !note->through || !files::name_less(*note->through, name);
        if (after && through) mails.push_back(std::move(name));
    }
    return mails;
}

void forget_answering_receive() { files::remove_if_exists(kNote); }

}  // namespace tv::transfer
