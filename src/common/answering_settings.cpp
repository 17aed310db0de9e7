/*
 * Keeps the answering settings as one fixed-width record in a settings file, and the spam words as
 * a line file. On read, a record is cut into fields by kSettingsFieldWidths; on write, it is built
 * back field by field. load_answering_settings starts from the defaults and lays a stored record
 * over them when one reads. It then copies the fields into the shared globals, checking the check
 * interval against a fixed set.
 */
#include "common/answering_settings.h"

#include "common/globals.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"

namespace tv {

namespace {

// Sum of all field widths: the record builder fills from here to kSettingsRecordLength with NUL
// bytes.
constexpr std::size_t kFieldsLength = 790;
constexpr std::size_t kMaxCheckLines = 999;

// Only a value that reads as exactly 1 is on: "0", "2" or an empty field is off.
bool flag_on(std::string_view field) { return numeric_value(field) == 1; }

}  // namespace

std::optional<SettingsFields> read_answering_settings(std::string_view path) {
    auto record = files::read_record(path, kSettingsRecordLength, 1);
    if (!record) return std::nullopt;
    // A short record is padded with spaces, so each substr below gets its full width.
    record->resize(kSettingsRecordLength, ' ');
    SettingsFields fields;
    std::size_t at = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = record->substr(at, kSettingsFieldWidths[i]);
        at += kSettingsFieldWidths[i];
    }
    return fields;
}

std::string answering_settings_record(const SettingsFields& values) {
    std::string record;
    record.reserve(kSettingsRecordLength);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A longer value is cut and a shorter one padded: "60" in a width of 5 becomes "60   ".
        std::string field = values[i].substr(0, kSettingsFieldWidths[i]);
        field.append(kSettingsFieldWidths[i] - field.size(), ' ');
        record += field;
    }
    record.append(kSettingsRecordLength - kFieldsLength, '\0');
    return record;
}

SettingsFields default_answering_settings() {
    return SettingsFields{"300", "", "0", "1", "1", "-1", "", "0", "0", "0", "0"};
}

void write_answering_settings(const SettingsFields& values) {
    files::write_record_field(kSettingsFile, kSettingsRecordLength, 1, 0, answering_settings_record(values));
}

SettingsReadout load_answering_settings(SettingsReader reader) {
    Globals& g = globals();
    if (reader == SettingsReader::StartUp) g.CHECK_INTERVAL = 300;
    if (reader == SettingsReader::SettingsWindow) files::create_if_missing(kSettingsFile);
    SettingsReadout out;
    SettingsFields fields = default_answering_settings();
    if (auto stored = read_answering_settings()) {
        fields = *stored;
        out.had_record = true;
    } else {
        g.CHECK_INTERVAL = 300;
    }
    out.interval_text = trim(fields[kInterval]);
    out.reply_text_index = fields[kReplyTextIndex];
    g.REPLY_TEXT_FILE = fields[kReplyTextFile];
    // "30" becomes "300". "120" passes here but matches no allowed value, so CHECK_INTERVAL keeps
    // its earlier value.
    if (numeric_value(out.interval_text) < 60) out.interval_text = "300";
    for (int allowed : {60, 180, 300, 600}) {
        if (out.interval_text == std::to_string(allowed)) g.CHECK_INTERVAL = allowed;
    }
    g.FORWARD_ADDRESS = trim(fields[kForwardAddress]);
    g.FORWARD_SPAM_FILTER = flag_on(fields[kForwardSpamFilter]) ? "1" : "0";
    g.FORWARD_STOPPED = fields[kForwardStopped];
    g.REPLY_STOPPED = fields[kReplyStopped];
    g.REPLY_ONLY_SPECIFIC = fields[kReplyOnlySpecific];
    g.FORWARD_ONLY_SPECIFIC = fields[kForwardOnlySpecific];
    g.FORWARD_ATTACHMENTS = fields[kForwardAttachments];
    g.REPLY_SPAM_FILTER = fields[kReplySpamFilter];
    // A stopped flag of 1 gives 2 clicks; anything else gives 3.
    g.FORWARD_SWITCH_CLICKS = flag_on(g.FORWARD_STOPPED) ? 2 : 3;
    g.REPLY_SWITCH_CLICKS = flag_on(g.REPLY_STOPPED) ? 2 : 3;
    return out;
}

std::vector<std::string> read_spam_words_for_window() {
    std::vector<std::string> words;
    for (auto& line : files::read_lines(kSpamWordFile).value_or(std::vector<std::string>{})) {
        // Blank lines are dropped; the lines kept are not trimmed.
        if (!is_blank(line)) words.push_back(std::move(line));
    }
    return words;
}

std::vector<std::string> read_spam_words_for_check() {
    auto lines = files::read_lines(kSpamWordFile).value_or(std::vector<std::string>{});
    // Keeps at most the first 999 lines; blank lines stay, as empty strings after trimming.
    if (lines.size() > kMaxCheckLines) lines.resize(kMaxCheckLines);
    for (auto& line : lines) line = trim(line);
    return lines;
}

// Whole or not at all: a write the disk fails half-way must not leave the list empty.
void write_spam_words(const std::vector<std::string>& words) { files::write_lines_atomic(kSpamWordFile, words); }

}  // namespace tv
