#include "compose/recipient_text.h"

#include "common/recipient_line.h"
#include "common/sjis.h"

namespace tv::compose {

namespace {

// Whether the line, read as a list, is the one recipient `wanted`, with its whole name where
// `whole_name` says so: a name that GMime reads in part ("佐藤 (経理)" as "佐藤", the rest a
// comment) would lose the rest, and one with an address in it is refused unquoted.
bool reads_as(const std::string& line, const Recipient& wanted, bool whole_name) {
    RecipientLine read = read_recipient_list(line);
    return read.recipients.size() == 1 && read.recipients[0].address == wanted.address &&
           (!whole_name || read.recipients[0].name == wanted.name);
}

// The name in double quotes, a double quote or backslash inside it escaped (never the second byte
// of a double-byte character).
std::string quoted(std::string_view name) {
    std::string out = "\"";
    for (std::size_t i = 0; i < name.size();) {
        std::size_t length = char_length(name, i);
        if (length == 1 && (name[i] == '"' || name[i] == '\\')) out += '\\';
        out.append(name.substr(i, length));
        i += length;
    }
    return out + "\"";
}

}  // namespace

std::string recipient_text(std::string_view name, std::string_view address) {
    // A tab is a blank of the To text: trimmed at the edges, a blank inside.
    std::string shown;
    for (char c : tabs_as_blanks(name)) {
        if (c == ',') {
            shown += '.';
        } else if (c != '<' && c != '>') {
            shown += c;
        }
    }
    shown = trim(shown);
    if (shown.empty()) return std::string(address);
    std::string bracket = "<" + std::string(address) + ">";
    // The address as the line sends it (a domain in its own letters goes in its xn-- form).
    RecipientLine alone = read_recipient_list(bracket);
    if (alone.recipients.size() != 1) return shown + bracket;
    Recipient wanted{shown, alone.recipients[0].address};
    // A name that holds an "@" goes in quotes even where it would read whole without them, so
    // that nobody takes it for an address typed beside the one it names; a sender the book names
    // by the address alone stays as earlier versions wrote it.
    bool own_address = shown == address || shown == wanted.address;
    bool holds_at = !own_address && find_first_char(shown, '@') != std::string::npos;
    std::string first = holds_at ? quoted(shown) + bracket : shown + bracket;
    std::string second = holds_at ? shown + bracket : quoted(shown) + bracket;
    for (const std::string& line : {first, second}) {
        if (reads_as(line, wanted, true)) return line;
    }
    // A name GMime does not read back whole either way: the line that still goes to the address,
    // else the address alone, so that the line is never refused for its name.
    for (const std::string& line : {quoted(shown) + bracket, shown + bracket}) {
        if (reads_as(line, wanted, false)) return line;
    }
    return std::string(address);
}

}  // namespace tv::compose
