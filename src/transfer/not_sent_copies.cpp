#include "transfer/not_sent_copies.h"

#include <algorithm>

#include "common/errors.h"
#include "common/bare_name.h"
#include "common/note_file.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "transfer/unsent_store.h"

namespace tv::transfer {

std::vector<std::string> copies_not_sent() {
    files::Note note = files::read_note(kNotSentCopiesNote);
    if (note.state != files::Note::State::Whole) return {};
    std::vector<std::string> names;
    for (const std::string& line : note.lines) {
        // One line it did not write makes every line one it cannot vouch for.
        if (!files::is_bare_name(line)) return {};
        names.push_back(trim(line));
    }
    return names;
}

void write_down_not_sent(const std::string& name) {
    std::string copy = trim(name);
    try {
        // The names of copies still in the store stay; a copy gone since takes its line with it, so that
        // no later copy of that name is taken for it.
        std::vector<std::string> listed = files::list_folder_files(kUnsentFolder);
        std::vector<std::string> lines;
        for (const std::string& noted : copies_not_sent()) {
            bool still_kept = std::any_of(listed.begin(), listed.end(), [&](const std::string& n) { return files::same_name(n, noted); });
            if (still_kept && !files::same_name(noted, copy)) lines.push_back(noted);
        }
        lines.push_back(copy);
        files::write_note(kNotSentCopiesNote, lines);
    } catch (const RuntimeError&) {
        files::close_all_files();  // the copy asks before it goes
    }
}

}  // namespace tv::transfer
