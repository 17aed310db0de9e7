#include "compose/recipient_text.h"

#include "common/recipient_line.h"
#include "common/sjis.h"

namespace tv::compose {

namespace {

// Whether the line, read as a list, is the one recipient `wanted`, with its whole name: a name
// that GMime reads in part ("佐藤 (経理)" as "佐藤", the rest a comment) would lose the rest.
bool reads_as(const std::string& line, const Recipient& wanted) {
    RecipientLine read = read_recipient_list(line);
    return read.recipients.size() == 1 && read.recipients[0].name == wanted.name &&
           read.recipients[0].address == wanted.address;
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
    std::string shown;
    for (char c : trim(name)) {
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
    Recipient wanted{shown, alone.recipients.size() == 1 ? alone.recipients[0].address : std::string(address)};
    if (reads_as(shown + bracket, wanted) || !reads_as(quoted(shown) + bracket, wanted)) return shown + bracket;
    return quoted(shown) + bracket;
}

}  // namespace tv::compose
