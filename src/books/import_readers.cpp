#include "books/import_readers.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "books/book_address.h"
#include "books/export_charset.h"
#include "books/quoted_printable_value.h"
#include "common/quoted_text.h"
#include "common/recipient_line.h"
#include "common/sjis.h"

namespace tv::books {

using namespace tv::literals;

namespace {

bool holds_lost(std::string_view value) { return value.find(kLostMark) != std::string_view::npos; }

// A value as the book stores it: a "?" for what CP932 cannot hold, trimmed.
std::string book_value(std::string_view value) {
    std::string shown;
    for (char c : value) shown += c == kLostMark[0] ? '?' : c;
    return trim(clean_book_value(shown));
}

// A contact as the import's outcome names it: "name <address>", or whichever of the two it has.
std::string shown_contact(const std::string& name, const std::string& address) {
    std::string n = book_value(name), a = book_value(address);
    if (n.empty() && a.empty()) return "（表示名・アドレスなし）"_sj;
    if (n.empty() || a.empty()) return n.empty() ? a : n;
    return n + " <" + a + ">";
}

// An address of a contact as its export gives it: a value that may hold several set apart by "," or
// ";", or an address of another network (vCard 2.1's X400 and the like), which is no mail address.
struct ContactAddress {
    std::string value;
    bool other_network = false;
};

// The entries of one contact, one for each of its addresses in the order given, and what it left out,
// each address once: an address given twice ("a@example.jp, a@example.jp", or typed PREF and again
// HOME in any letter case) would be an entry twice. An address that held a character CP932 cannot
// hold would send mail to an address nobody gave; one the book's box refuses, to none. Each is named
// as left out of a contact that came in when another of its addresses did.
void keep_contact(ImportedEntries& out, const std::string& name, const std::vector<ContactAddress>& addresses) {
    ImportedEntries contact;
    std::set<std::string> entered, told;
    for (const auto& a : addresses) {
        if (a.other_network) {
            contact.left_out.push_back({shown_contact(name, a.value), "インターネットのメールアドレスではありません。"_sj});
            continue;
        }
        for (const std::string& part : recipient_parts(a.value)) {
            AddressEntry e{book_value(name), book_value(part)};
            if (e.address.empty()) continue;
            std::string why =
                holds_lost(part) ? "メールアドレスに使えない文字があります。"_sj : book_address_reason(e.address);
            if (why.empty()) {
                if (entered.insert(lower_ascii(e.address)).second) contact.entries.push_back(std::move(e));
            } else {
                contact.left_out.push_back({shown_contact(name, part), std::move(why)});
            }
        }
    }
    LeftOut::Kind kind = contact.entries.empty() ? LeftOut::Kind::Contact : LeftOut::Kind::Address;
    for (auto& e : contact.entries) out.entries.push_back(std::move(e));
    for (auto& l : contact.left_out) {
        l.kind = kind;
        if (told.insert(l.contact).second) out.left_out.push_back(std::move(l));
    }
}

// Whether a CSV field holds an address: an "@" or a full-width "＠".
bool holds_at(const std::string& field) {
    return find_first_char(field, '@') != std::string::npos || contains_whole_chars(field, "＠"_sj);
}

// The fields of a CSV row after its name and address, which the book has no place for: named, so
// that a second address or a note the export put there is not left out without a word. Those that
// hold an address come first, so that a long row's quote, which is cut, still names them (Google's
// and Outlook's exports put a contact's addresses after dozens of other fields).
std::optional<LeftOut> fields_left_out(const std::vector<std::string>& fields) {
    std::string addresses, others;
    for (std::size_t k = 2; k < fields.size(); ++k) {
        // A quoted field's line breaks show as blanks.
        std::string field;
        for (char c : fields[k]) {
            bool line_end = c == '\r' || c == '\n';
            if (!line_end) field += c;
            else if (field.empty() || field.back() != ' ') field += ' ';
        }
        std::string value = book_value(field);
        if (value.empty()) continue;
        std::string& rest = holds_at(value) ? addresses : others;
        if (!rest.empty()) rest += ',';
        rest += value;
    }
    std::string rest = addresses + (addresses.empty() || others.empty() ? "" : ",") + others;
    if (rest.empty()) return std::nullopt;
    return LeftOut{shown_contact(fields[0], fields[1]), "インポートしなかった項目："_sj + quoted_text(rest),
                   LeftOut::Kind::Fields};
}

// Whether a CSV record holds an address in one of its fields. The heading of an export's columns
// names them ("電子メール アドレス") and holds none.
bool holds_address(const std::vector<std::string>& fields) { return std::any_of(fields.begin(), fields.end(), holds_at); }

// The records of a CSV text: fields split at commas and records at line ends, outside double
// quotes. A field quoted from its start (blanks before the quote aside) runs to its closing quote
// and may hold commas and line breaks; "" inside it is one quote. A quote further into a field is
// taken as it stands. nullopt when a quoted field never closes or has more than blanks after its
// closing quote: a stray quote, which would join every line up to the next quote into one field.
std::optional<std::vector<std::vector<std::string>>> csv_records(std::string_view text) {
    enum class At { Start, Plain, Quoted, Closed };
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields;
    std::string field;
    At at = At::Start;
    bool any = false;  // the record has a byte or a separator
    auto end_field = [&] {
        fields.push_back(std::move(field));
        field.clear();
        at = At::Start;
    };
    auto end_record = [&] {
        if (any) {
            end_field();
            records.push_back(std::move(fields));
        }
        fields.clear();
        field.clear();
        at = At::Start;
        any = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (at == At::Quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field.push_back('"');
                ++i;
            } else if (c == '"') {
                at = At::Closed;
            } else {
                field.push_back(c);
            }
            continue;
        }
        if (c == ',') {
            end_field();
            any = true;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            end_record();
        } else if (at == At::Closed) {
            if (c != ' ' && c != '\t') return std::nullopt;
        } else if (at == At::Start && c == '"') {
            field.clear();  // the blanks before the quote
            at = At::Quoted;
            any = true;
        } else {
            if (c != ' ' && c != '\t') at = At::Plain;
            field.push_back(c);
            any = true;
        }
    }
    if (at == At::Quoted) return std::nullopt;
    end_record();
    return records;
}

struct Property {
    std::string name;                 // upper case, without its group
    std::vector<std::string> params;  // upper case
    std::string value;
};

std::optional<Property> property_of(std::string_view line) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) return std::nullopt;
    Property p;
    std::string head = upper_ascii(line.substr(0, colon));
    std::size_t semi = head.find(';');
    p.name = head.substr(0, semi);
    if (std::size_t dot = p.name.rfind('.'); dot != std::string::npos) p.name.erase(0, dot + 1);
    while (semi != std::string::npos) {
        std::size_t next = head.find(';', semi + 1);
        p.params.push_back(head.substr(semi + 1, next == std::string::npos ? std::string::npos : next - semi - 1));
        semi = next;
    }
    p.value = line.substr(colon + 1);
    return p;
}

// Whether a property's value is written in quoted-printable: ENCODING=QUOTED-PRINTABLE, or vCard
// 2.1's bare QUOTED-PRINTABLE.
bool quoted_printable(const Property& p) {
    return std::any_of(p.params.begin(), p.params.end(), [](const std::string& param) {
        return param == "ENCODING=QUOTED-PRINTABLE" || param == "QUOTED-PRINTABLE";
    });
}

// Whether a line begins a property the import reads: after a quoted-printable value that ends in a
// stray "=", a card's end, a name or an address is no more of that value.
bool begins_read_property(std::string_view line) {
    auto p = property_of(line);
    return p && (p->name == "BEGIN" || p->name == "END" || p->name == "FN" || p->name == "N" || p->name == "EMAIL");
}

// The lines of a vCard text with folded lines joined: a line that begins with a blank or a tab
// continues the one before it. A quoted-printable value that ends in "=" (a soft line break)
// continues on the next line, which begins with no blank: the two are kept with their line break
// between, for the decoder.
std::vector<std::string> unfolded_lines(std::string_view text) {
    std::vector<std::string> lines;
    bool head_read = false;  // the last line's property name and parameters are all there
    bool encoded = false;    // and its value is in quoted-printable
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (encoded && lines.back().ends_with('=') && !begins_read_property(line)) {
            lines.back().append("\r\n").append(line);
        } else if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
            lines.back().append(line.substr(1));
        } else {
            lines.emplace_back(line);
            head_read = encoded = false;
        }
        // The head is read once, not again for each line a long value adds.
        if (!head_read && lines.back().find(':') != std::string::npos) {
            head_read = true;
            auto p = property_of(lines.back());
            encoded = p && quoted_printable(*p);
        }
        if (end == std::string_view::npos) break;
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::string unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size() &&
            (value[i + 1] == ',' || value[i + 1] == ';' || value[i + 1] == '\\')) {
            ++i;
        } else if (i + 1 < value.size() && is_lead_byte(static_cast<unsigned char>(value[i]))) {
            out.push_back(value[i++]);  // the second byte of a character is never an escape
        }
        out.push_back(value[i]);
    }
    return out;
}

// A property's value as text: decoded where it is in quoted-printable, read as the charset its
// CHARSET names, then unescaped.
std::string value_text(const Property& p) {
    if (!quoted_printable(p)) return unescaped(p.value);
    std::string charset;
    for (const auto& param : p.params) {
        if (param.rfind("CHARSET=", 0) == 0) charset = param.substr(8);
    }
    return unescaped(quoted_printable_text(p.value, charset, kLostMark));
}

// The name a card gives in N (family;given;additional;prefix;suffix), for a card without FN: vCard
// 2.1 lets FN out, and older phones wrote N alone ("N:山田;太郎;;;"). A name holding letters past ASCII
// comes family name first, as a Japanese name is written; one in ASCII given name first ("John Smith").
std::string name_of_parts(const Property& p) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= p.value.size(); ++i) {
        if (i < p.value.size() && (p.value[i] == '\\' || is_lead_byte(static_cast<unsigned char>(p.value[i])))) {
            ++i;  // an escaped sign, or a character's second byte, ends no part
            continue;
        }
        if (i < p.value.size() && p.value[i] != ';') continue;
        Property part = p;
        part.value = p.value.substr(start, i - start);
        parts.push_back(trim(value_text(part)));
        start = i + 1;
    }
    parts.resize(std::max<std::size_t>(parts.size(), 2));
    const std::string& family = parts[0];
    const std::string& given = parts[1];
    bool ascii = std::all_of(family.begin(), family.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }) &&
                 std::all_of(given.begin(), given.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string& first = ascii ? given : family;
    const std::string& second = ascii ? family : given;
    if (first.empty() || second.empty()) return first + second;
    return first + " " + second;
}

// How much the card prefers an address: PREF=n gives n (vCard 4: 1 is the most preferred), PREF,
// TYPE=PREF or a TYPE list holding PREF (vCard 2.1 and 3.0) give 1, and an address without any comes
// after every preferred one.
constexpr int kNotPreferred = 101;

// Whether an EMAIL line is typed as an address of another network than the internet (vCard 2.1's
// X400, AOL, CIS and the like): its value is no mail address, and would split at its ";".
bool other_network(const Property& p) {
    static const std::set<std::string> kNetworks{"X400",   "AOL",        "APPLELINK", "ATTMAIL", "CIS", "EWORLD",
                                                 "IBMMAIL", "MCIMAIL", "POWERSHARE", "PRODIGY", "TLX"};
    for (std::string param : p.params) {
        if (param.rfind("TYPE=", 0) == 0) param.erase(0, 5);
        std::string type;
        for (std::size_t at = 0; at <= param.size(); ++at) {
            if (at == param.size() || param[at] == ',') {
                if (kNetworks.count(type)) return true;
                type.clear();
            } else {
                type += param[at];
            }
        }
    }
    return false;
}
int preference(const Property& p) {
    int rank = kNotPreferred;
    for (const auto& param : p.params) {
        if (param == "PREF") rank = std::min(rank, 1);
        if (param.rfind("PREF=", 0) == 0) {
            std::string digits = param.substr(5);
            bool number = !digits.empty() && digits.size() <= 3 &&
                          std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
            rank = std::min(rank, number ? std::max(1, std::stoi(digits)) : 1);
        }
        if (param.rfind("TYPE=", 0) == 0) {
            std::string types = "," + param.substr(5) + ",";
            if (types.find(",PREF,") != std::string::npos) rank = std::min(rank, 1);
        }
    }
    return rank;
}

}  // namespace

std::optional<ImportedEntries> csv_entries(std::string_view text) {
    auto records = csv_records(text);
    if (!records) return std::nullopt;
    ImportedEntries entries;
    for (std::size_t i = 0; i < records->size(); ++i) {
        auto fields = (*records)[i];
        if (i == 0 && !holds_address(fields)) continue;  // the columns' heading
        fields.resize(std::max<std::size_t>(fields.size(), 2));
        keep_contact(entries, fields[0], {{fields[1]}});
        if (auto rest = fields_left_out(fields)) entries.left_out.push_back(std::move(*rest));
    }
    return entries;
}

std::optional<ImportedEntries> vcard_entries(std::string_view text) {
    struct CardAddress {
        ContactAddress address;
        int preference = 0;  // preference()
    };
    ImportedEntries entries;
    int depth = 0;  // cards begun and not ended: 1 inside a contact's card, more inside its agent's
    std::string name, name_of_n;
    std::vector<CardAddress> card;
    for (const auto& line : unfolded_lines(text)) {
        auto p = property_of(line);
        if (!p) continue;
        std::string value = upper_ascii(trim(p->value));
        if (p->name == "BEGIN" && value == "VCARD") {
            if (depth++ == 0) {
                name.clear();
                name_of_n.clear();
                card.clear();
            }
        } else if (p->name == "END" && value == "VCARD" && depth > 0) {
            if (--depth > 0) continue;
            // The preferred addresses first.
            std::stable_sort(card.begin(), card.end(),
                             [](const CardAddress& a, const CardAddress& b) { return a.preference < b.preference; });
            std::vector<ContactAddress> addresses;
            for (auto& a : card) addresses.push_back(std::move(a.address));
            keep_contact(entries, name.empty() ? name_of_n : name, addresses);
        } else if (depth == 1 && p->name == "FN") {
            name = value_text(*p);
        } else if (depth == 1 && p->name == "N") {
            name_of_n = name_of_parts(*p);
        } else if (depth == 1 && p->name == "EMAIL") {
            std::string address = value_text(*p);
            if (!is_blank(address)) card.push_back({{std::move(address), other_network(*p)}, preference(*p)});
        }
    }
    if (depth > 0) return std::nullopt;
    return entries;
}

}  // namespace tv::books
