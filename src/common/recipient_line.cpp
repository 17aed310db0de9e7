#include "common/recipient_line.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "common/sjis.h"

namespace tv {

using namespace tv::literals;

namespace {

// A part named in a fault is cut so that the message stays one readable line.
constexpr std::size_t kShownPartBytes = 200;

// Calls `at(i)` for every one-byte character of `text` that stands outside double quotes; inside
// them a backslash escapes the next character, and the second byte of a double-byte character is
// never taken for a character of its own. Returns whether a quote is still open at the end.
template <class At>
bool scan_unquoted(std::string_view text, At at) {
    bool quoted = false;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = char_length(text, i);
        if (length == 1) {
            char c = text[i];
            if (c == '"') {
                quoted = !quoted;
            } else if (quoted && c == '\\' && i + 1 < text.size()) {
                length += char_length(text, i + 1);
            } else if (!quoted) {
                at(i);
            }
        }
        i += length;
    }
    return quoted;
}

struct LinePart {
    std::string text;  // trimmed
    bool unclosed_quote = false;
};

// The parts of the line between its commas and semicolons outside quotes, each trimmed, empty ones
// left out. GMime reads a whole list too, but it cannot say which part is wrong, and it stops
// without a word at a semicolon or a part it cannot read.
std::vector<LinePart> line_parts(std::string_view text) {
    std::vector<LinePart> parts;
    std::size_t start = 0;
    auto close_part = [&](std::size_t end, bool unclosed_quote) {
        std::string part = trim(text.substr(start, end - start));
        if (!part.empty()) parts.push_back({std::move(part), unclosed_quote});
        start = end + 1;
    };
    bool unclosed = scan_unquoted(text, [&](std::size_t i) {
        if (text[i] == ',' || text[i] == ';') close_part(i, false);
    });
    close_part(text.size(), unclosed);
    return parts;
}

// A part as typed: the text up to and with its "<" (empty for a bare address) and the address.
struct TypedPart {
    std::string before;
    std::string address;  // trimmed
};

// The address of a part stands inside its angle brackets (one "<" outside quotes and the ">" after
// it, with nothing but blanks after that), else it is the whole part. Nothing when the brackets are
// not closed, doubled or followed by text: GMime would skip what is left over.
std::optional<TypedPart> typed_part(std::string_view part) {
    std::size_t open = std::string::npos, close = std::string::npos;
    int opens = 0, closes = 0;
    scan_unquoted(part, [&](std::size_t i) {
        if (part[i] == '<') {
            open = i;
            ++opens;
        } else if (part[i] == '>') {
            close = i;
            ++closes;
        }
    });
    if (opens == 0) return TypedPart{"", trim(part)};
    if (opens > 1 || closes != 1 || close < open || !is_blank(part.substr(close + 1))) return std::nullopt;
    return TypedPart{std::string(part.substr(0, open + 1)), trim(part.substr(open + 1, close - open - 1))};
}

bool is_atext_or_dot(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("!#$%&'*+-/=?^_`{|}~.", c) != nullptr;
}

// Japanese carriers issued addresses with a dot before the "@" or two dots in a row for years, and
// people still write to them. GMime does not read such a local part bare, but in double quotes,
// as RFC 5322 writes it; the address goes as typed all the same.
std::string as_gmime_reads(const std::string& address) {
    std::size_t at = address.rfind('@');
    if (at == std::string::npos || at == 0) return address;
    std::string_view local = std::string_view(address).substr(0, at);
    bool odd_dots = local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos;
    if (!odd_dots || !std::all_of(local.begin(), local.end(), is_atext_or_dot)) return address;
    return "\"" + std::string(local) + "\"" + address.substr(at);
}

void init_gmime() {
    static const bool done = [] {
        g_mime_init();
        return true;
    }();
    (void)done;
}

enum class PartFault { kNone, kUnreadable, kAddress };

struct PartReading {
    Recipient recipient;
    PartFault fault = PartFault::kNone;
};

// The address that goes: the local part as typed, the domain as GMime's xn-- form of it.
std::string sent_address(const std::string& typed, std::string_view idn) {
    std::size_t at = find_last_char(typed, '@');
    std::size_t idn_at = idn.rfind('@');
    if (at == std::string::npos || idn_at == std::string_view::npos) return typed;
    return typed.substr(0, at + 1) + std::string(idn.substr(idn_at + 1));
}

// One part read by GMime: exactly one mailbox whose address is the whole address as typed (its
// domain in its own letters or in its xn-- form). An address of which GMime read only a piece
// ("a@example.jp@docomo.ne.jp", "a@example.jp>", "a @ example.jp") is refused, never sent
// somewhere nobody typed.
PartReading read_part(const std::string& part) {
    std::optional<TypedPart> typed = typed_part(part);
    if (!typed || typed->address.empty()) return {{}, PartFault::kUnreadable};
    std::string given = as_gmime_reads(typed->address);
    std::string utf8 = to_utf8(typed->before + given + (typed->before.empty() ? "" : ">"));
    if (utf8.find('\0') != std::string::npos) return {{}, PartFault::kUnreadable};
    init_gmime();
    InternetAddressList* list = internet_address_list_parse(nullptr, utf8.c_str());
    if (!list) return {{}, PartFault::kUnreadable};
    PartReading read{{}, PartFault::kUnreadable};
    InternetAddress* first =
        internet_address_list_length(list) == 1 ? internet_address_list_get_address(list, 0) : nullptr;
    if (first && INTERNET_ADDRESS_IS_MAILBOX(first)) {
        auto* mailbox = INTERNET_ADDRESS_MAILBOX(first);
        const char* name = internet_address_get_name(first);
        const char* address = internet_address_mailbox_get_addr(mailbox);
        const char* idn = internet_address_mailbox_get_idn_addr(mailbox);
        std::optional<std::string> name_cp932 = from_utf8(name ? name : "");
        std::string expected = to_utf8(given);
        if (name_cp932 && address && idn) {
            read.recipient = {trim(*name_cp932), sent_address(typed->address, idn)};
            bool whole = address == expected || idn == expected;
            bool sendable = whole && is_sendable_address(read.recipient.address);
            read.fault = sendable ? PartFault::kNone : PartFault::kAddress;
        }
    }
    g_object_unref(list);
    return read;
}

// Whether a name before the "<" holds an address of its own between commas or semicolons, which a
// reading as one mailbox would drop.
bool names_an_address(std::string_view name) {
    std::vector<LinePart> parts = line_parts(name);
    return std::any_of(parts.begin(), parts.end(),
                       [](const LinePart& part) { return is_sendable_address(part.text); });
}

// Earlier versions sent a line with one address in angle brackets as one mailbox named by all
// before the "<", and stored such lines: a typed "Yamada, Taro <t@example.jp>", a book name with a
// colon or a semicolon that the picker wrote unquoted. They still go, to that address.
std::optional<Recipient> read_earlier_form(std::string_view text) {
    std::size_t open = find_first_char(text, '<');
    std::size_t close = find_first_char(text, '>');
    if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
    if (find_last_char(text, '<') != open || find_last_char(text, '>') != close) return std::nullopt;
    if (!is_blank(text.substr(close + 1)) || names_an_address(text.substr(0, open))) return std::nullopt;
    PartReading address = read_part("<" + trim(text.substr(open + 1, close - open - 1)) + ">");
    if (address.fault != PartFault::kNone) return std::nullopt;
    return Recipient{read_mailbox(text).name, address.recipient.address};
}

}  // namespace

Recipient read_mailbox(std::string_view text) {
    std::size_t open = find_last_char(text, '<');
    std::size_t close = open == std::string::npos ? std::string::npos : find_first_char(text, '>', open);
    if (close == std::string::npos) return {"", trim(text)};
    std::string name = trim(text.substr(0, open));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = trim(std::string_view(name).substr(1, name.size() - 2));
    return {name, trim(text.substr(open + 1, close - open - 1))};
}

RecipientLine read_recipient_list(std::string_view text) {
    RecipientLine line;
    for (const LinePart& part : line_parts(text)) {
        PartReading read = part.unclosed_quote ? PartReading{{}, PartFault::kUnreadable} : read_part(part.text);
        if (read.fault == PartFault::kNone) {
            line.recipients.push_back(std::move(read.recipient));
            continue;
        }
        std::string why = read.fault == PartFault::kAddress ? "宛先のアドレスが正しくありません "_sj
                                                            : "宛先が正しくありません "_sj;
        line.fault = why + left_whole_chars(part.text, kShownPartBytes);
        line.recipients.clear();
        return line;
    }
    if (line.recipients.empty()) line.fault = "宛先がありません"_sj;
    return line;
}

RecipientLine read_recipient_line(std::string_view text) {
    RecipientLine line = read_recipient_list(text);
    if (line.fault.empty()) return line;
    if (std::optional<Recipient> one = read_earlier_form(text)) return {{std::move(*one)}, ""};
    return line;
}

bool is_sendable_address(std::string_view address) {
    std::size_t at = address.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == address.size()) return false;
    for (char c : address) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || c == '<' || c == '>' || c == ',' || c == '"') return false;
    }
    return true;
}

}  // namespace tv
