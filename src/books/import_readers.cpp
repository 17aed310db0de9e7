#include "books/import_readers.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "books/book_address.h"
#include "books/export_charset.h"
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

// The entries an address value gives with the contact's name, one for each address set apart by "," or
// ";", and the addresses left out. An address that held a character CP932 cannot hold would send
// mail to an address nobody gave; one the book's box refuses, to none.
ImportedEntries contact_entries(const std::string& name, const std::string& value) {
    ImportedEntries out;
    for (const std::string& part : recipient_parts(value)) {
        AddressEntry e{book_value(name), book_value(part)};
        if (e.address.empty()) continue;
        std::string why = holds_lost(part) ? "メールアドレスに使えない文字があります。"_sj : book_address_reason(e.address);
        if (why.empty()) {
            out.entries.push_back(std::move(e));
        } else {
            out.left_out.push_back({e.name.empty() ? e.address : e.name + " <" + e.address + ">", std::move(why)});
        }
    }
    return out;
}

void keep(ImportedEntries& out, const std::string& name, const std::string& value) {
    ImportedEntries read = contact_entries(name, value);
    for (auto& e : read.entries) out.entries.push_back(std::move(e));
    for (auto& l : read.left_out) out.left_out.push_back(std::move(l));
}

// A contact as the import's outcome names it: "name <address>", or whichever of the two it has.
std::string shown_contact(const std::string& name, const std::string& address) {
    std::string n = book_value(name), a = book_value(address);
    if (n.empty() && a.empty()) return "（表示名・アドレスなし）"_sj;
    if (n.empty() || a.empty()) return n.empty() ? a : n;
    return n + " <" + a + ">";
}

// The fields of a CSV row after its name and address, which the book has no place for: named, so
// that a second address or a note the export put there is not left out without a word.
std::optional<LeftOut> fields_left_out(const std::vector<std::string>& fields) {
    std::string rest;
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
        if (!rest.empty()) rest += ',';
        rest += value;
    }
    if (rest.empty()) return std::nullopt;
    return LeftOut{shown_contact(fields[0], fields[1]), "インポートしなかった項目："_sj + quoted_text(rest),
                   LeftOut::Kind::Fields};
}

struct CardAddress {
    std::string value;
    int preference = 0;  // preference()
    bool other_network = false;  // an X.400 address or another network's: no mail address
};

// The entries of one card: one for each of its addresses, the preferred ones first, an address that
// several EMAIL lines give (one typed PREF, the same one typed HOME) once, and so each refusal.
void keep_card(ImportedEntries& out, const std::string& name, std::vector<CardAddress> addresses) {
    std::stable_sort(addresses.begin(), addresses.end(),
                     [](const CardAddress& a, const CardAddress& b) { return a.preference < b.preference; });
    ImportedEntries card;
    for (const auto& a : addresses) {
        if (!a.other_network) {
            keep(card, name, a.value);
        } else {
            card.left_out.push_back({shown_contact(name, a.value), "インターネットのメールアドレスではありません。"_sj});
        }
    }
    std::set<std::string> entered, told;
    for (auto& e : card.entries) {
        if (entered.insert(lower_ascii(e.address)).second) out.entries.push_back(std::move(e));
    }
    for (auto& l : card.left_out) {
        if (told.insert(l.contact).second) out.left_out.push_back(std::move(l));
    }
}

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

// The lines of a vCard text with folded lines joined: a line that begins with a blank or a tab
// continues the one before it.
std::vector<std::string> unfolded_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !lines.empty()) {
            lines.back().append(line.substr(1));
        } else {
            lines.emplace_back(line);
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

struct Property {
    std::string name;                 // upper case, without its group
    std::vector<std::string> params;  // upper case
    std::string value;
};

std::optional<Property> property_of(const std::string& line) {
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
    for (std::size_t i = 1; i < records->size(); ++i) {
        auto fields = (*records)[i];
        fields.resize(std::max<std::size_t>(fields.size(), 2));
        keep(entries, fields[0], fields[1]);
        if (auto rest = fields_left_out(fields)) entries.left_out.push_back(std::move(*rest));
    }
    return entries;
}

std::optional<ImportedEntries> vcard_entries(std::string_view text) {
    ImportedEntries entries;
    int depth = 0;  // cards begun and not ended: 1 inside a contact's card, more inside its agent's
    std::string name;
    std::vector<CardAddress> addresses;
    for (const auto& line : unfolded_lines(text)) {
        auto p = property_of(line);
        if (!p) continue;
        std::string value = upper_ascii(trim(p->value));
        if (p->name == "BEGIN" && value == "VCARD") {
            if (depth++ == 0) {
                name.clear();
                addresses.clear();
            }
        } else if (p->name == "END" && value == "VCARD" && depth > 0) {
            if (--depth == 0) keep_card(entries, name, std::move(addresses));
        } else if (depth == 1 && p->name == "FN") {
            name = unescaped(p->value);
        } else if (depth == 1 && p->name == "EMAIL") {
            std::string address = unescaped(p->value);
            if (!is_blank(address)) addresses.push_back({std::move(address), preference(*p), other_network(*p)});
        }
    }
    if (depth > 0) return std::nullopt;
    return entries;
}

}  // namespace tv::books
