/*
 * Reads and writes a dialog's one-line folder record; any RuntimeError is swallowed, so a failed
 * read gives an empty folder and a failed write raises nothing.
 */
#include "common/remembered_folder.h"

#include "common/errors.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"

namespace tv::files {

std::string remembered_folder(std::string_view record) {
    // Anything but OwnFile::File gives an empty folder without being read.
    if (own_file_state(record) != OwnFile::File) return {};
    try {
        auto lines = read_lines(record);
        // Only the last line counts, and a blank one gives empty.
        if (lines && !lines->empty() && !is_blank(lines->back())) return lines->back();
    } catch (const RuntimeError&) {
    }
    return {};
}

void remember_folder(std::string_view record, std::string_view folder) {
    try {
        write_line(record, folder);
    } catch (const RuntimeError&) {
    }
}

}  // namespace tv::files
