#include "common/sender_entry.h"

#include <algorithm>
#include <vector>

#include "common/address_book.h"
#include "common/errors.h"
#include "common/text_file.h"
#include "common/recipient_line.h"
#include "common/sjis.h"

namespace tv {

using namespace tv::literals;

namespace {

const std::string& address_word() { return "ｅメール・アドレス"_sj; }

bool domain_holds_sentence_dot(std::string_view address) {
    std::size_t at = find_last_char(address, '@');
    if (at == std::string_view::npos) return false;
    for (std::size_t i = at + 1; i < address.size(); i += char_length(address, i)) {
        if (starts_with_sentence_dot(address.substr(i))) return true;
    }
    return false;
}

// Whether the CP932 character `c` is the full-width form of a letter, a digit or the hyphen of a
// domain ("ｅ", "０", "－"): a sender's domain is written in the ASCII ones, as the internet's names
// read the full-width ones so.
bool full_width_domain_letter(std::string_view c) {
    if (c.size() != 2) return false;
    const unsigned lead = static_cast<unsigned char>(c[0]), trail = static_cast<unsigned char>(c[1]);
    if (lead == 0x81) return trail == 0x7C;
    return lead == 0x82 && ((trail >= 0x4F && trail <= 0x58) || (trail >= 0x60 && trail <= 0x79) ||
                            (trail >= 0x81 && trail <= 0x9A));
}

bool domain_holds_full_width_letter(std::string_view address) {
    std::size_t at = find_last_char(address, '@');
    if (at == std::string_view::npos) return false;
    for (std::size_t i = at + 1; i < address.size(); i += char_length(address, i)) {
        if (full_width_domain_letter(address.substr(i, char_length(address, i)))) return true;
    }
    return false;
}

// Whether the text is an address typed with a full-width "＠" (ASCII before it, a dotted domain
// after it). A name may hold one ("山田＠営業部"), and an entry may be a part of a sender's name.
bool address_with_full_width_at(std::string_view text) {
    const std::string& at = "＠"_sj;
    for (std::size_t i = 0; i < text.size(); i += char_length(text, i)) {
        if (text.substr(i, at.size()) != at) continue;
        std::string_view local = text.substr(0, i), domain = text.substr(i + at.size());
        bool ascii_local = !local.empty() && std::all_of(local.begin(), local.end(), [](char c) {
            return c > ' ' && static_cast<unsigned char>(c) < 0x7F;
        });
        return ascii_local && domain.find('.') != std::string_view::npos;
    }
    return false;
}

// Parts set apart by blanks (ASCII or full-width), each an address alone.
bool addresses_apart_by_blanks(std::string_view address) {
    std::vector<std::string> parts;
    std::string part;
    auto end_part = [&] {
        if (!part.empty()) parts.push_back(part);
        part.clear();
    };
    for (std::size_t i = 0; i < address.size(); i += char_length(address, i)) {
        std::string_view c = address.substr(i, char_length(address, i));
        if (c == " " || c == "\t" || c == "\x81\x40") {
            end_part();
        } else {
            part += c;
        }
    }
    end_part();
    if (parts.size() < 2) return false;
    for (const std::string& p : parts) {
        if (find_first_char(p, '@') == std::string::npos || read_recipient_line(p).recipients.size() != 1) return false;
    }
    return true;
}

std::string told(const std::string& why, std::string_view address) { return why + "   \r\n\r\n" + std::string(address); }

}  // namespace

std::string sender_entry_fault(std::string_view text) {
    std::string address = trim(text);
    if (find_first_char(address, '@') == std::string::npos) {
        if (!address_with_full_width_at(address)) return "";
        return told(address_word() + "の「＠」が全角です。差出人のアドレスの「@」は半角です。"_sj, address);
    }
    if (read_recipient_line(address).recipients.size() > 1 || addresses_apart_by_blanks(address)) {
        return told(address_word() + "が一つではありません。一件に一つずつ入力して下さい。"_sj, address);
    }
    DomainEnd end = domain_end(address);
    if (!end.after.empty() && end.dotted.empty()) {
        static const OneAddressBox box{address_word(), "表示名"_sj, address_word() + "が差出人に一致しません。"_sj};
        if (std::string refusal = one_address_refusal(address, box); !refusal.empty()) return refusal;
    }
    if (!end.after.empty() || domain_holds_sentence_dot(address)) {
        return told(address_word() + "に半角でないドットがあります。差出人のアドレスのドットは半角の「.」です。"_sj, address);
    }
    if (domain_holds_full_width_letter(address)) {
        return told(address_word() + "のドメインに全角の英数字があります。差出人のアドレスのドメインは半角です。"_sj, address);
    }
    return "";
}

const SenderBook kSenderBooks[3] = {
    {kRejectBook, "転送(返信)拒否アドレス帳"},
    {kPriorityRejectBook, "優先的返信拒否アドレス帳"},
    {kSpecificSenderBook, "特定差出人アドレス帳"},
};

std::string unmatchable_entries(const SenderBook& book, const std::string& mend) {
    std::vector<AddressEntry> records;
    try {
        records = read_book_records(book.file);
    } catch (const RuntimeError&) {
        files::close_all_files();
        return "";
    }
    int count = 0;
    std::string first;
    for (std::size_t i = 1; i < records.size(); ++i) {
        if (is_blank_entry(records[i])) continue;
        std::string fault = sender_entry_fault(records[i].address);
        if (fault.empty()) continue;
        if (++count == 1) first = fault;
    }
    if (count == 0) return "";
    return sj(book.title) + "の"_sj + std::to_string(count) + "件は、アドレスが差出人に一致しません。   "_sj + "\r\n" + mend +
           "\r\n\r\n" + first;
}

}  // namespace tv
