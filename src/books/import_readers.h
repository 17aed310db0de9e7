// Reading the address books other mail programs export: a CSV file of display names and addresses,
// or vCard files, as CP932 text (export_charset.h). Both give entries with the values as the export
// holds them, or nothing when the file ends in the middle of a record: a reader that went on would
// drop every entry after the fault without a word.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/address_book.h"

namespace tv::books {

// What the import left out, to name it to the user: an address it refused, its contact as
// "name <address>" (or the address alone) with "?" for what CP932 cannot hold and why, in one line;
// or the fields of a CSV row after its name and address, under the row's contact. A refused address
// is told apart by whether its contact came in with another address.
struct LeftOut {
    enum class Kind {
        Contact,  // an address of a contact none of whose addresses came in
        Address,  // an address of a contact that came in with another
        Fields,   // a CSV row's further fields
    };
    std::string contact;
    std::string reason;
    Kind kind = Kind::Contact;
};

struct ImportedEntries {
    std::vector<AddressEntry> entries;
    std::vector<LeftOut> left_out;
};

// Both readers take the text as exported_text gives it with kLostMark for a character CP932 cannot
// hold. A name keeps a "?" for it; an address that held one would be an address nobody gave, so it
// is not imported, and neither is one the address book's own box refuses (book_address.h: a word
// typed after its domain, "taro@example.jp様", two addresses set apart by "、"): each is named with
// its reason. An address value that holds several addresses set apart by "," or ";", as a To text
// sets them apart ("hanako@example.jp, taro@example.co.jp"), gives an entry for each, all with the
// contact's name. A contact gives each of its addresses once, whatever its letter case.

// CSV: every non-empty line's fields 1 and 2 (quoted fields may hold commas, line breaks and doubled
// quotes), the first line skipped as the columns' heading unless a field of it holds an "@" or a
// "＠" (an export without a heading begins with a contact). Lines without an address give nothing;
// a line with more than blanks in a field after its second is named with those fields. nullopt when
// a quoted field never closes, or closes with more of the field after it (a stray quote that would
// swallow the lines up to the next one).
std::optional<ImportedEntries> csv_entries(std::string_view text);

// vCard: per BEGIN:VCARD ... END:VCARD, an entry with its FN for each address of its EMAIL lines (a
// contact's home, work and other addresses), the preferred ones first, each address once. Folded
// lines are joined; property names are case-blind, group prefixes ignored; "\,", "\;" and "\\" are
// unescaped; a value in quoted-printable (vCard 2.1) is decoded and read as the charset its CHARSET
// names (quoted_printable_value.h); a card inside a card (an agent's) belongs to the outer one and
// gives no entry of its own. nullopt when a card never ends.
std::optional<ImportedEntries> vcard_entries(std::string_view text);

}  // namespace tv::books
