#include "common/sender_entry.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "common/address_book.h"
#include "common/errors.h"
#include "common/quoted_text.h"
#include "common/recipient_line.h"
#include "common/text_file.h"
#include "common/sjis.h"
#include "common/width_conversion.h"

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

// A character of an address typed in full width that a sender's address holds in ASCII: a letter, a
// digit or a sign of a local part ("ｙ", "１", "－", "＿"), or a dot of any width.
bool full_width_address_char(std::string_view c) {
    if (c.size() != 2) return false;
    std::string half = TO_HALF_WIDTH(c);
    return half.size() == 1 && (g_ascii_isalnum(half[0]) || std::strchr(".-_+", half[0]) || half == "\xA1");
}

// Where the text is an address typed with a full-width "＠" (what a sender's address writes as "@"):
// nothing, or ASCII or full-width letters of a local part before it, a domain with a dot after it
// ("taro＠example.jp", "＠docomo.ne.jp", "ｙａｍａｄａ＠ｅｘａｍｐｌｅ．ｊｐ"); whether more than the at
// sign is typed in full width. A name may hold one ("山田＠営業部"), and an entry may be a part of a
// sender's name.
std::optional<bool> address_with_full_width_at(std::string_view text) {
    const std::string& at = "＠"_sj;
    for (std::size_t i = 0; i < text.size(); i += char_length(text, i)) {
        if (text.substr(i, at.size()) != at) continue;
        std::string_view local = text.substr(0, i), domain = text.substr(i + at.size());
        bool full_width = false;
        for (std::size_t k = 0; k < local.size(); k += char_length(local, k)) {
            std::string_view c = local.substr(k, char_length(local, k));
            bool ascii = c.size() == 1 && c[0] > ' ' && static_cast<unsigned char>(c[0]) < 0x7F;
            if (!ascii && !full_width_address_char(c)) return std::nullopt;
            full_width = full_width || !ascii;
        }
        bool dotted = false;
        for (std::size_t k = 0; k < domain.size(); k += char_length(domain, k)) {
            std::string_view c = domain.substr(k, char_length(domain, k));
            dotted = dotted || c == "." || starts_with_sentence_dot(c);
            full_width = full_width || full_width_address_char(c);
        }
        if (!dotted) return std::nullopt;
        return full_width;
    }
    return std::nullopt;
}

// The signs that set apart two entries typed as one: blanks of either width, the separators of a
// To text and the signs Japanese text puts between names.
bool sets_apart(std::string_view c) {
    return c == " " || c == "\t" || c == "," || c == ";" ||
           std::ranges::any_of(std::array{"　", "、", "，", "；", "・"}, [&](const char* sign) { return c == sj(sign); });
}

// Parts set apart by such signs, two or more of them an address or a part of one: an at sign of
// either width and a dot of any width after it ("taro@example.jp、hanako@example.jp",
// "@docomo.ne.jp　@ezweb.ne.jp"), or glued one after the other ("taro@example.jphanako@example.jp",
// as two pasted without a break). A sender's text holds one address; a name beside it may hold an at
// sign before words ("山田@営業部 <yamada@example.jp>").
bool addresses_apart(std::string_view address) {
    int addresses = 0;
    bool at = false, domain = false;
    auto end_part = [&] {
        addresses += domain ? 1 : 0;
        at = domain = false;
    };
    for (std::size_t i = 0; i < address.size(); i += char_length(address, i)) {
        std::string_view c = address.substr(i, char_length(address, i));
        if (sets_apart(c)) {
            end_part();
        } else if (c == "@" || c == "＠"_sj) {
            if (domain) end_part();  // glued to the domain before it: "taro@example.jphanako@example.jp"
            at = true;
        } else if (at && (c == "." || starts_with_sentence_dot(c))) {
            domain = true;
        }
    }
    end_part();
    return addresses >= 2;
}

// Where the domain after the entry's last at sign ends: at a blank, a bracket, a quote or a
// separator; npos where it holds no dot (a name's at sign, "Taro @ Sales", or a part of an address,
// "taro@").
std::size_t dotted_domain_end(std::string_view address) {
    std::size_t at = find_last_char(address, '@');
    if (at == std::string_view::npos) return std::string_view::npos;
    std::size_t end = at + 1;
    bool dotted = false;
    while (end < address.size()) {
        std::string_view c = address.substr(end, char_length(address, end));
        if (sets_apart(c) || (c.size() == 1 && std::strchr("()<>\"", c[0]))) break;
        dotted = dotted || c == "." || starts_with_sentence_dot(c);
        end += c.size();
    }
    return dotted ? end : std::string_view::npos;
}

// What follows the entry's last address past a blank, a bracket or a separator, where a sender's
// text can hold nothing: a comment or words ("taro@example.jp (山田)", "taro@example.jp 山田",
// "山田 <taro@example.jp> 様"), a separator ("taro@example.jp;", "taro@example.jp、"). A sender's text
// ends with its address, or with the ">" after it. A word glued to the domain is the domain's end's
// to tell (domain_end).
std::string after_the_address(std::string_view address) {
    std::size_t end = dotted_domain_end(address);
    if (end == std::string_view::npos) return "";
    std::string after = trim(address.substr(end));
    if (after.starts_with(">")) after = trim(std::string_view(after).substr(1));
    return after;
}

// What stands before the entry's last address where a sender's text can hold nothing: a word or a
// sign glued to its local part or set apart by a blank ("mailto:taro@example.jp", "From:
// taro@example.jp", "山田 taro@example.jp"), or the local part itself where it is not ASCII
// ("ｔａｒｏ@example.jp"). A sender's text holds its address alone or after "<", and a local part is
// ASCII letters, digits and signs, or in double quotes.
std::string before_the_address(std::string_view address) {
    if (dotted_domain_end(address) == std::string_view::npos) return "";
    std::size_t at = find_last_char(address, '@'), start = 0;
    for (std::size_t i = 0; i < at; i += char_length(address, i)) {
        bool local = char_length(address, i) == 1 && (is_atext_or_dot(address[i]) || address[i] == '"');
        if (!local) start = i + char_length(address, i);
    }
    std::string before = trim_right(address.substr(0, start));
    if (before.empty() || before.ends_with("<")) return "";
    return before;
}

bool separators_only(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i += char_length(text, i)) {
        std::string_view c = text.substr(i, char_length(text, i));
        if (!sets_apart(c)) return false;
    }
    return true;
}

// Whether the text is a local part typed in full width, wholly or in part ("ｔａｒｏ", "taｒｏ").
bool typed_in_full_width(std::string_view text) {
    bool full_width = false;
    for (std::size_t i = 0; i < text.size(); i += char_length(text, i)) {
        std::string_view c = text.substr(i, char_length(text, i));
        bool ascii = c.size() == 1 && is_atext_or_dot(c[0]);
        if (!ascii && !full_width_address_char(c)) return false;
        full_width = full_width || !ascii;
    }
    return full_width;
}

const std::string& full_width_words() {
    static const std::string words = address_word() + "が全角で入力されています。差出人のアドレスは半角です。"_sj +
                                     "日本語入力をオフにして、半角で入力して下さい。"_sj;
    return words;
}

std::string told(const std::string& why, std::string_view address) { return why + "   \r\n\r\n" + quoted_text(address); }

// The text with its addresses in the one form they are compared in: ASCII letters in lower case, and
// each domain label in its xn-- form ("xn--r8jz45g") in its own letters ("例え") where CP932 writes
// them, as a domain typed in them reads. A label that does not decode stays as it is.
std::string compared_form(std::string_view text) {
    std::string lower = lower_ascii(text), out;
    out.reserve(lower.size());
    auto label_letter = [&](std::size_t i) { return g_ascii_isalnum(lower[i]) || lower[i] == '-'; };
    bool in_label = false;  // the character before is an ASCII letter, digit or hyphen
    for (std::size_t i = 0; i < lower.size();) {
        std::size_t length = char_length(lower, i);
        if (length == 1 && !in_label && lower.compare(i, 4, "xn--") == 0) {
            std::size_t end = i;
            while (end < lower.size() && label_letter(end)) ++end;
            std::string label = lower.substr(i, end - i);
            gchar* unicode = g_hostname_to_unicode(label.c_str());
            std::optional<std::string> own = unicode ? from_utf8(unicode) : std::nullopt;
            g_free(unicode);
            out += own && !own->empty() && own->find('.') == std::string::npos ? *own : label;
            i = end;
            in_label = true;
            continue;
        }
        in_label = length == 1 && label_letter(i);
        out.append(lower, i, length);
        i += length;
    }
    return out;
}

}  // namespace

bool sender_holds_address(std::string_view sender, std::string_view address) {
    return !address.empty() && contains_whole_chars(compared_form(sender), compared_form(address));
}

std::string sender_entry_fault(std::string_view text) {
    std::string address = trim(text);
    if (read_recipient_line(address).recipients.size() > 1 || addresses_apart(address)) {
        return told(address_word() + "が一つではありません。一件に一つずつ入力して下さい。"_sj, address);
    }
    if (find_first_char(address, '@') == std::string::npos) {
        std::optional<bool> full_width = address_with_full_width_at(address);
        if (!full_width) return "";
        // The rest of the program reads no address typed so either: the To box refuses it too.
        if (*full_width) return told(full_width_words(), address);
        return told(address_word() + "の「＠」が全角です。差出人のアドレスの「@」は半角です。"_sj, address);
    }
    if (std::string before = before_the_address(address); !before.empty()) {
        if (typed_in_full_width(before)) return told(full_width_words(), address);
        bool sign = before.ends_with(":") || before.ends_with("："_sj);
        std::string why = sign ? "差出人のアドレスの前には付かないので、消して下さい。"_sj : "名前は表示名の欄に入力して下さい。"_sj;
        return told(address_word() + "の前に「"_sj + quoted_text(before) + "」が付いています。"_sj + why, address);
    }
    if (std::string after = after_the_address(address); !after.empty()) {
        std::string why = separators_only(after)              ? "差出人のアドレスの後には付かないので、消して下さい。"_sj
                          : starts_with_sentence_dot(after) ? "アドレスの後に続けた文なら消して下さい。"_sj
                                                            : "名前は表示名の欄に入力して下さい。"_sj;
        return told(address_word() + "の後に「"_sj + quoted_text(after) + "」が付いています。"_sj + why, address);
    }
    DomainEnd end = domain_end(address);
    if (!end.after.empty() && end.dotted.empty()) {
        static const OneAddressBox box{address_word(), "表示名"_sj, address_word() + "が差出人に一致しません。"_sj};
        if (std::string refusal = one_address_refusal(address, box); !refusal.empty()) return refusal;
    }
    if (!end.after.empty() || domain_holds_sentence_dot(address)) {
        // After a whole domain what follows the dot may be a sentence: both readings are told, as the To
        // box tells them.
        std::string readings;
        if (end.whole_before) {
            std::string dotted = address.substr(0, find_last_char(address, '@') + 1) + end.dotted;
            readings = "「"_sj + quoted_text(dotted) + "」なら、ドットは半角の「.」で入力して下さい。「"_sj + quoted_text(end.after) +
                       "」がアドレスの後に続けた文なら消して下さい。"_sj;
        }
        return told(address_word() + "に半角でないドットがあります。差出人のアドレスのドットは半角の「.」です。"_sj + readings,
                    address);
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
