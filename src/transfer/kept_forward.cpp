/*
 * Finds the forwards kept in the unsent store whose fate is unknown. kept_forwards reads each
 * named copy and keeps the ones whose lines look like a forward the answering check wrote, along
 * with their address. forwards_of_unknown_fate then drops the copies the not-sent note names, and
 * keeps those typed with a sentence dot whose recipient line reads without fault.
 */
#include "transfer/kept_forward.h"

#include <algorithm>

#include "common/errors.h"
#include "common/paths.h"
#include "common/recipient_line.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "common/typed_domain.h"
#include "transfer/not_sent_copies.h"
#include "transfer/unsent_store.h"

namespace tv::transfer {

using namespace tv::literals;

// A forward needs at least four lines: "TO:" first, a forwarded subject third and the date label
// alone fourth; the address is the rest of the first line, trimmed.
std::optional<std::string> kept_forward_address(const std::vector<std::string>& lines) {
    if (lines.size() < 4 || !lines[0].starts_with("TO:") || !lines[2].starts_with("SUBJECT:<転>"_sj) ||
        lines[3] != "<日時>"_sj) {
        return std::nullopt;
    }
    return trim(lines[0].substr(3));
}

bool typed_with_sentence_dot(const std::string& address) {
    // Steps by whole characters, so a sentence dot is tested only where a character starts, never
    // inside a two-byte one.
    for (std::size_t i = 0; i < address.size(); i += char_length(address, i)) {
        if (starts_with_sentence_dot(std::string_view(address).substr(i))) return true;
    }
    return false;
}

std::vector<KeptForward> kept_forwards(const std::vector<std::string>& names) {
    std::vector<KeptForward> forwards;
    for (const std::string& name : names) {
        std::optional<std::vector<std::string>> lines;
        try {
            lines = files::read_lines(files::join(kUnsentFolder, name));
        } catch (const RuntimeError&) {
            // A copy that cannot be read is skipped rather than raised; its files are closed and
            // it stays in the store.
            files::close_all_files();
        }
        if (!lines) continue;
        if (std::optional<std::string> to = kept_forward_address(*lines)) forwards.push_back({name, *to});
    }
    return forwards;
}

std::vector<std::string> forwards_of_unknown_fate(const std::vector<std::string>& names) {
    std::vector<std::string> unknown;
    std::vector<KeptForward> forwards = kept_forwards(names);
    // Returns before reading the note when there is nothing to match against it.
    if (forwards.empty()) return unknown;
    std::vector<std::string> not_sent = copies_not_sent();
    for (const KeptForward& forward : forwards) {
        bool written_down = std::any_of(not_sent.begin(), not_sent.end(),
                                        [&](const std::string& n) { return files::same_name(n, forward.name); });
        // Only an address whose recipient line reads with an empty fault counts here.
        if (!written_down && typed_with_sentence_dot(forward.to) && read_recipient_line(forward.to).fault.empty()) {
            unknown.push_back(forward.name);
        }
    }
    return unknown;
}

}  // namespace tv::transfer
