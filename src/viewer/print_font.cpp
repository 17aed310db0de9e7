/*
 * Reads and writes the print font size, kept as the first record of kPrintFontFile.
 */
#include "viewer/print_font.h"

#include "common/flag_files.h"
#include "common/paths.h"
#include "common/text_file.h"

namespace tv::viewer {

std::string read_print_font_size() {
    files::create_if_missing(kPrintFontFile);
    auto record = files::read_record(kPrintFontFile, kFlagRecordLength, 1);
    // A new or empty file yields the size "8".
    if (!record || record->empty()) return "8";
    return record->substr(0, kFlagFieldWidth);
}

void write_print_font_size(const std::string& size) { write_flag_record(kPrintFontFile, size); }

}  // namespace tv::viewer
