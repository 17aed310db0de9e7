#include "common/recipient_line.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "common/quoted_text.h"
#include "common/sjis.h"
#include "common/width_conversion.h"

namespace tv {

using namespace tv::literals;

namespace {

// How a text is read: as a mail header reads it, double quotes and comments (parentheses, which
// nest) each holding what a comma, a bracket or an at sign inside them says; or every character
// as it stands, as earlier versions read a line of one mailbox in brackets.
enum class Reading { kHeader, kAsItStands };

enum class Region { kOutside, kQuoted, kComment };

enum class Folded { kBlank, kAt, kDot, kWordEnd, kLetter };

// What a character is to a domain typed by hand (`folded`: the character with its width folded, as
// width_folded reads it). Any character may be one of its letters (a domain in its own letters, a
// letter pasted as "?") but a blank, a dot, an at sign, and the signs that end a word of a mailbox:
// the specials of a mail header, braces, the Japanese comma, and brackets and quotes of every kind,
// in either width.
Folded fold_kind(const std::string& folded) {
    if (folded == " ") return Folded::kBlank;
    if (folded == "@") return Folded::kAt;
    if (folded == ".") return Folded::kDot;
    static const std::vector<std::string> word_ends = [] {
        std::vector<std::string> ends;
        for (char c : std::string_view("()<>[]{}:;,\\\"")) ends.emplace_back(1, c);
        for (const char* c : {"、", "‘", "“", "〔", "〕", "〈", "〉", "《", "》", "「", "」", "『", "』", "【",
                              "】", "〝", "〟", "｢", "｣"}) {
            ends.push_back(width_folded(sj(c)));
        }
        return ends;
    }();
    bool word_end = std::find(word_ends.begin(), word_ends.end(), folded) != word_ends.end();
    return word_end ? Folded::kWordEnd : Folded::kLetter;
}

// One character of a text, classified once: where it stands, how long it is, in which region, what
// it is to a domain typed by hand, and the one byte its width folds to (0 where it folds to more:
// "＠" is '@', "、" is '\xA4'). A backslash inside quotes or a comment is one character with the
// character it escapes, and is what it escapes; the second byte of a double-byte character is never
// a character of its own.
struct TextChar {
    std::size_t at;
    std::size_t length;
    Region region;
    Folded kind;
    char folded;
};

// Whether the byte is one of `signs` (no NUL byte is).
bool one_of(char c, const char* signs) { return c != '\0' && std::strchr(signs, c) != nullptr; }

struct ScannedText {
    std::vector<TextChar> chars;
    bool unclosed = false;  // a quote or a comment still open at the end
};

ScannedText scan(std::string_view text, Reading reading) {
    ScannedText out;
    bool quoted = false;
    int comments = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = char_length(text, i);
        Region region = quoted ? Region::kQuoted : comments > 0 ? Region::kComment : Region::kOutside;
        if (reading == Reading::kHeader && length == 1) {
            char c = text[i];
            if (region != Region::kOutside && c == '\\' && i + 1 < text.size()) {
                length += char_length(text, i + 1);
            } else if (comments == 0 && c == '"') {
                quoted = !quoted;
                region = Region::kQuoted;
            } else if (!quoted && c == '(') {
                ++comments;
                region = Region::kComment;
            } else if (comments > 0 && c == ')') {
                --comments;
            }
        }
        std::string_view typed = text.substr(i, length);
        if (length > 1 && typed[0] == '\\') typed.remove_prefix(1);
        std::string folded = width_folded(typed);
        out.chars.push_back({i, length, region, fold_kind(folded), folded.size() == 1 ? folded[0] : '\0'});
        i += length;
    }
    out.unclosed = quoted || comments > 0;
    return out;
}

// Whether the character is the one-byte sign `c` outside quotes and comments.
bool is_sign(std::string_view text, const TextChar& ch, char c) {
    return ch.region == Region::kOutside && ch.length == 1 && text[ch.at] == c;
}

bool is_blank_char(std::string_view text, const TextChar& ch) {
    return (ch.length == 1 && text[ch.at] == ' ') || (ch.length == 2 && text.substr(ch.at, 2) == "\x81\x40");
}

// Where the parts of the line stand between its commas and semicolons outside quotes and comments:
// bytes [begin, end) of each, as typed.
std::vector<std::pair<std::size_t, std::size_t>> part_spans(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t start = 0;
    for (const TextChar& ch : scan(text, Reading::kHeader).chars) {
        if (is_sign(text, ch, ',') || is_sign(text, ch, ';')) {
            spans.emplace_back(start, ch.at);
            start = ch.at + 1;
        }
    }
    spans.emplace_back(start, text.size());
    return spans;
}

// The parts of the line, each trimmed, empty ones left out. GMime reads a whole list too, but it
// cannot say which part is wrong, and it stops without a word at a semicolon or a part it cannot
// read.
std::vector<std::string> line_parts(std::string_view text) {
    std::vector<std::string> parts;
    for (auto [begin, end] : part_spans(text)) {
        std::string part = trim(text.substr(begin, end - begin));
        if (!part.empty()) parts.push_back(std::move(part));
    }
    return parts;
}

// A part as typed, the one reading of "name <address>" that every reader here uses: the address
// stands inside the last "<" and the first ">" after it, else it is the whole part.
struct TypedPart {
    // No "<" (a stray ">" stays in the address, which GMime then reads in part), or one "<" and one
    // ">" after it with nothing but blanks (and comments) after that; no quote or comment left
    // open. GMime would skip what is left over.
    bool whole = false;
    bool bracketed = false;
    std::string name;     // all before the "<", trimmed; empty for a bare address
    std::size_t name_end = 0;  // where the "<" stands; 0 for a bare address
    std::string address;  // trimmed, comments left out
    // Where the address stands in the part, from its first character to its last (comments
    // between them included).
    std::size_t address_at = 0, address_end = 0;
    bool at_in_name = false;    // an address typed before the "<"
    bool at_elsewhere = false;  // an address typed in a comment, or outside quotes after the address
};

// Whether the at sign at chars[k] (of either width) stands glued as an address's does, as users
// type one: glued to a local part of ASCII letters or signs before it or to what follows it, and not
// followed by the address's bracket, a comment or a quote ("hanako@", "ｈａｎａｋｏ＠", "hanako
// @example"). An at sign with blanks on both sides ("Taro @ Sales") is a name's sign.
bool glued_as_an_address(std::string_view part, const std::vector<TextChar>& chars, std::size_t k) {
    if (k == 0 || k + 1 >= chars.size()) return false;
    const TextChar& after = chars[k + 1];
    if (after.length == 1 && one_of(part[after.at], "<(\"")) return false;
    bool glued_before = chars[k - 1].folded != '\0' && is_atext_or_dot(chars[k - 1].folded);
    return glued_before || after.kind != Folded::kBlank;
}

// The labels of the domain that follows the at sign at chars[k] past blanks, read as typed: up to
// a blank or a character no domain holds, or the end of the name or comment; and where it ends.
struct DomainLabels {
    int labels = 0;
    std::size_t end = 0;
};

DomainLabels domain_after(const std::vector<TextChar>& chars, std::size_t k) {
    auto kind = [&](std::size_t i) { return chars[i].kind; };
    auto in_stretch = [&](std::size_t i) { return i < chars.size() && chars[i].region == chars[k].region; };
    DomainLabels out;
    std::size_t j = k + 1;
    while (in_stretch(j) && kind(j) == Folded::kBlank) ++j;
    bool in_label = false;
    for (; in_stretch(j) && (kind(j) == Folded::kLetter || kind(j) == Folded::kDot); ++j) {
        if (kind(j) == Folded::kLetter && !in_label) ++out.labels;
        in_label = kind(j) == Folded::kLetter;
    }
    out.end = j;
    return out;
}

// Whether what follows the at sign at chars[k], to the end of its name (the address's "<", a comma
// or semicolon, a comment) or of its comment, is words without a dot: letters and blanks, at least
// one letter ("Sales", "localhost 山田").
bool words_without_a_dot_follow(std::string_view part, const std::vector<TextChar>& chars, std::size_t k) {
    bool letters = false;
    for (std::size_t i = k + 1; i < chars.size() && chars[i].region == chars[k].region; ++i) {
        std::string_view c = part.substr(chars[i].at, chars[i].length);
        bool in_comment = chars[k].region == Region::kComment;
        if (in_comment ? c == "(" || c == ")" : c == "<" || c == "," || c == ";") break;
        Folded f = chars[i].kind;
        if (f != Folded::kLetter && f != Folded::kBlank) return false;
        letters = letters || f == Folded::kLetter;
    }
    return letters;
}

// The at sign at chars[k] of a part as the rules of an address typed read it, with the labels of the
// domain after it.
struct AtSign {
    std::string_view part;
    const std::vector<TextChar>& chars;
    std::size_t k;
    DomainLabels labels;
    // The first character after the labels and the blanks after them; the part's size at its end.
    std::size_t next() const {
        std::size_t j = labels.end;
        while (j < chars.size() && chars[j].kind == Folded::kBlank) ++j;
        return j;
    }
};

// The rules of an at sign and what follows it typed as an address: any one holds.
constexpr std::array<bool (*)(const AtSign&), 4> kAddressTyped{{
    // A domain, labels with a dot between: "hanako＠example．jp", "hanako @ example.jp",
    // "hanako@佐々木.jp".
    [](const AtSign& at) { return at.labels.labels >= 2; },
    // A domain literal: "hanako@[127.0.0.1]".
    [](const AtSign& at) {
        return at.labels.labels == 0 && at.labels.end < at.chars.size() && at.chars[at.labels.end].folded == '[';
    },
    // The at sign and its labels end a part of the line, before a comma of either width or the
    // Japanese one ('\xA4', "、" folded): "hanako@, 山田<…>", "hanako@、山田<…>",
    // "ｈａｎａｋｏ＠ｅｘａｍｐｌｅ, 山田<…>".
    [](const AtSign& at) {
        std::size_t j = at.next();
        return j == at.chars.size() || one_of(at.chars[j].folded, ",;\xA4");
    },
    // Glued to its local part or its domain and followed by more than words without a dot:
    // "hanako@example .jp", "hanako@exa mple.jp", "hanako@exa:mple.jp", "hanako @example .jp".
    [](const AtSign& at) {
        return glued_as_an_address(at.part, at.chars, at.k) && !words_without_a_dot_follow(at.part, at.chars, at.k);
    },
}};

// Whether the at sign at chars[k] (of either width) and what follows it are an address typed
// (kAddressTyped). A name's "@" is followed by words without a dot ("Taro@Sales", "3F@受付", "山田@東京",
// "Taro @ Sales", "hanako@localhost 山田"); an address's by a domain or a domain literal past blanks
// ("hanako@例え.jp山田" as a pasted line break joins it), or it ends a part, an address cut short or
// typed in full width, which the earlier form would take into its name, or it is glued and a domain
// with a blank or a sign typed in it follows.
bool holds_address(std::string_view part, const std::vector<TextChar>& chars, std::size_t k) {
    AtSign at{part, chars, k, domain_after(chars, k)};
    return std::ranges::any_of(kAddressTyped, [&](auto rule) { return rule(at); });
}

// A name or an address as the own-address exception compares them: width folded, without the
// blanks beside "@", ASCII in lower case ("TARO＠EXAMPLE.JP" is "taro@example.jp").
std::string compared_form(std::string_view text) {
    std::string out;
    bool after_at = false;
    for (std::size_t i = 0; i < text.size(); i += char_length(text, i)) {
        std::string f = width_folded(text.substr(i, char_length(text, i)));
        if (f == " " && after_at) continue;
        after_at = f == "@";
        if (after_at) {
            while (!out.empty() && out.back() == ' ') out.pop_back();
        }
        out += f;
    }
    return lower_ascii(out);
}

TypedPart read_typed(std::string_view part, Reading reading) {
    ScannedText scanned = scan(part, reading);
    const std::vector<TextChar>& chars = scanned.chars;
    std::size_t open = chars.size(), close = chars.size();
    int opens = 0, closes = 0;
    for (std::size_t k = 0; k < chars.size(); ++k) {
        if (is_sign(part, chars[k], '<')) {
            ++opens;
            open = k;
            close = chars.size();
        } else if (is_sign(part, chars[k], '>')) {
            ++closes;
            if (open < chars.size() && close == chars.size()) close = k;
        }
    }
    TypedPart typed;
    typed.bracketed = open < chars.size() && close < chars.size();
    std::size_t first = typed.bracketed ? open + 1 : 0, last = typed.bracketed ? close : chars.size();
    bool after_blank = true;
    for (std::size_t k = last + (typed.bracketed ? 1 : 0); k < chars.size(); ++k) {
        after_blank = after_blank && (chars[k].region == Region::kComment || is_blank_char(part, chars[k]));
    }
    typed.whole = !scanned.unclosed && after_blank && (opens == 0 || (opens == 1 && closes == 1 && typed.bracketed));

    // The address: what stands between its blanks, outside comments.
    auto in_address = [&](std::size_t k) { return chars[k].region != Region::kComment && !is_blank_char(part, chars[k]); };
    while (first < last && !in_address(first)) ++first;
    while (last > first && !in_address(last - 1)) --last;
    typed.address_at = first < chars.size() ? chars[first].at : part.size();
    typed.address_end = last > first ? chars[last - 1].at + chars[last - 1].length : typed.address_at;
    for (std::size_t k = first; k < last; ++k) {
        if (chars[k].region != Region::kComment) typed.address.append(part.substr(chars[k].at, chars[k].length));
    }
    if (typed.bracketed) {
        typed.name_end = chars[open].at;
        typed.name = trim(part.substr(0, typed.name_end));
    }

    // Before the address stands the name (or blanks and comments), after it blanks and comments.
    for (std::size_t k = 0; k < chars.size(); ++k) {
        const TextChar& ch = chars[k];
        if (ch.region == Region::kQuoted || ch.kind != Folded::kAt) continue;
        if (!holds_address(part, chars, k)) continue;
        if (ch.region == Region::kComment || k >= last) {
            typed.at_elsewhere = true;
        } else if (k < first) {
            typed.at_in_name = true;
        }
    }
    return typed;
}

std::string unquoted(const std::string& name) {
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return trim(std::string_view(name).substr(1, name.size() - 2));
    return name;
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

// An address whose local part is in double quotes, as RFC 5322 writes one with odd dots
// ("taro..x"@docomo.ne.jp), is the address typed without them, where they hold only what a bare
// local part may.
std::string without_quotes_around_local_part(const std::string& address) {
    std::size_t at = address.rfind('@');
    if (at == std::string::npos || at < 3 || address.front() != '"' || address[at - 1] != '"') return address;
    std::string_view local = std::string_view(address).substr(1, at - 2);
    if (!std::all_of(local.begin(), local.end(), is_atext_or_dot)) return address;
    return std::string(local) + address.substr(at);
}


void init_gmime() {
    static const bool done = [] {
        g_mime_init();
        return true;
    }();
    (void)done;
}

enum class PartFault {
    kNone,
    kUnreadable,
    kAddress,
    kFullWidthAt,
    kAddressInName,
    kAddressInComment,
    kGluedAfterAddress,
    kSentenceAfterAddress,  // a sentence dot and what follows it
    kDotOrSentence,         // a sentence dot that may be the domain's own: the whole domain is named
    // The same after a whole domain ("example.jp。co.jp"): what follows it is named too, as a sentence
    // the user may have typed after the address.
    kDotOrSentenceAfterWhole,
    kNoSuchDomain,
    kApartBySigns
};

// What a fault says before the part it names: what to change, where one thing needs changing, of a
// recipient and of the user's own address, where one address goes and a name goes in the sender's
// name box. "{}" stands for what was typed after the address, the label that ends no domain, or the
// address with its dots half-width, a second "{}" for what follows the whole domain; each and the part
// are quoted as every message quotes what was typed.
struct FaultWords {
    PartFault fault;
    const char* recipient;  // UTF-8 source text
    const char* own;
};

constexpr std::array<FaultWords, 11> kFaultWords{{
    {PartFault::kUnreadable, "宛先が正しくありません", "メールアドレスが正しくありません"},
    {PartFault::kAddress, "宛先のアドレスが正しくありません", "メールアドレスが正しくありません"},
    {PartFault::kFullWidthAt, "宛先の「＠」が全角です。半角の「@」で入力して下さい",
     "メールアドレスの「＠」が全角です。半角の「@」で入力して下さい"},
    {PartFault::kAddressInName,
     "宛先の名前にアドレスがあります。名前なら「\"」で囲み、別の宛先なら「,」で区切って下さい",
     "メールアドレスは一つだけ入力し、名前は送信者名の欄に入力して下さい"},
    {PartFault::kAddressInComment, "宛先の括弧内にアドレスがあります。別の宛先なら「,」で区切って下さい",
     "メールアドレスは一つだけ入力し、名前は送信者名の欄に入力して下さい"},
    {PartFault::kGluedAfterAddress,
     "宛先のアドレスの後に「{}」が付いています。名前を付けるなら「山田様 <taro@example.jp>」のように書いて下さい",
     "メールアドレスの後に「{}」が付いています。名前は送信者名の欄に入力して下さい"},
    {PartFault::kSentenceAfterAddress, "宛先のアドレスの後に「{}」が付いています。アドレスの後に続けた文なら消して下さい",
     "メールアドレスの後に「{}」が付いています。アドレスの後に続けた文なら消して下さい"},
    {PartFault::kDotOrSentence, "宛先のアドレスに半角でないドットがあります。「{}」宛てなら、ドットは半角の「.」で入力して下さい",
     "メールアドレスに半角でないドットがあります。「{}」なら、ドットは半角の「.」で入力して下さい"},
    {PartFault::kDotOrSentenceAfterWhole,
     "宛先のアドレスに半角でないドットがあります。「{}」宛てなら、ドットは半角の「.」で入力して下さい。"
     "「{}」がアドレスの後に続けた文なら消して下さい",
     "メールアドレスに半角でないドットがあります。「{}」なら、ドットは半角の「.」で入力して下さい。"
     "「{}」がアドレスの後に続けた文なら消して下さい"},
    {PartFault::kNoSuchDomain, "宛先のアドレスの末尾の「{}」は実在するドメインではありません。アドレスを確かめて下さい",
     "メールアドレスの末尾の「{}」は実在するドメインではありません。アドレスを確かめて下さい"},
    {PartFault::kApartBySigns, "複数の宛先は半角の「,」で区切って下さい", "メールアドレスは一つだけ入力して下さい"},
}};

// What a refusal tells: its words, then the part of the text it speaks of (none where it speaks of
// the whole, "宛先がありません").
struct Told {
    std::string words, part;
    std::string text() const { return part.empty() ? words : words + "。 "_sj + quoted_text(part); }
};

Told fault_told(PartFault fault, std::string_view part, std::string_view glued,
                FaultSubject subject = FaultSubject::kRecipient, std::string_view after_whole = {}) {
    for (const FaultWords& words : kFaultWords) {
        if (words.fault != fault) continue;
        std::string text = sj(subject == FaultSubject::kOwnAddress ? words.own : words.recipient);
        std::size_t at = 0;
        for (std::string_view value : {glued, after_whole}) {
            at = text.find("{}", at);
            if (at == std::string::npos) break;
            std::string quoted = quoted_text(value);
            text.replace(at, 2, quoted);
            at += quoted.size();
        }
        return {text, std::string(part)};
    }
    return {"", std::string(part)};
}

// Whether the text holds a full-width at sign, which looks like "@" but is none.
bool holds_full_width_at(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i += char_length(text, i)) {
        if (text.substr(i, 2) == "＠"_sj) return true;
    }
    return false;
}

struct PartReading {
    Recipient recipient;
    PartFault fault = PartFault::kNone;
    bool bracketed = false;
    // What was typed after the address, the label that ends no domain, or the address meant (fault_told).
    std::string glued;
    // What follows a whole domain, where the address meant is named too.
    std::string after_whole;
};

// The address that goes: the local part as typed, the domain as GMime's xn-- form of it.
std::string sent_address(const std::string& typed, std::string_view idn) {
    std::size_t at = find_last_char(typed, '@');
    std::size_t idn_at = idn.rfind('@');
    if (at == std::string::npos || idn_at == std::string_view::npos) return typed;
    return typed.substr(0, at + 1) + std::string(idn.substr(idn_at + 1));
}

// The part as GMime is given it: the address as it reads it; each "@" of the name in quotes, as a
// name's (GMime takes a bare one for an address's, and splits the name or reads nothing); each
// full-width blank outside the name, quotes and comments a blank (GMime takes one beside the
// address for a letter of it: "taro@example.jp　(山田)").
std::string header_for_gmime(std::string_view part, const TypedPart& typed, const std::string& address) {
    std::string out;
    for (const TextChar& ch : scan(part, Reading::kHeader).chars) {
        std::string_view text = part.substr(ch.at, ch.length);
        bool in_name = ch.at < typed.name_end;
        if (ch.at == typed.address_at) out += address;
        if (ch.at >= typed.address_at && ch.at < typed.address_end) continue;
        if (in_name && is_sign(part, ch, '@')) {
            out += "\"@\"";
        } else if (!in_name && ch.region == Region::kOutside && text == "\x81\x40") {
            out += ' ';
        } else {
            out += text;
        }
    }
    return out;
}

// What GMime reads of a part: its one mailbox, named as `reading` says, with the address that goes,
// and whether that is the whole address as typed (its domain in its own letters or in its xn--
// form); nullopt where GMime reads no one mailbox.
struct GmimeMailbox {
    Recipient recipient;
    bool whole = false;
};

std::optional<GmimeMailbox> read_by_gmime(std::string_view part, const TypedPart& typed, Reading reading) {
    std::string given = as_gmime_reads(typed.address);
    std::string for_gmime = reading == Reading::kHeader ? header_for_gmime(part, typed, given) : "<" + given + ">";
    std::string utf8 = to_utf8(for_gmime);
    if (utf8.find('\0') != std::string::npos) return std::nullopt;
    init_gmime();
    InternetAddressList* list = internet_address_list_parse(nullptr, utf8.c_str());
    if (!list) return std::nullopt;
    std::optional<GmimeMailbox> read;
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
            read = GmimeMailbox{{reading == Reading::kHeader ? trim(*name_cp932) : unquoted(typed.name),
                                 sent_address(typed.address, idn)},
                                address == expected || idn == expected};
        }
    }
    g_object_unref(list);
    return read;
}

// Whether the part holds two addresses or more with only blanks or the signs Japanese text puts
// between names between them ("、", "，", "；", "・"): recipients the user meant apart, which the
// line cannot take as such, since those signs are letters of a name ("山田・花子") or of an address.
bool addresses_apart_by_other_signs(std::string_view part) {
    int addresses = 0;
    bool before_at = false, at = false, after_at = false;
    auto end_piece = [&] {
        if (before_at && after_at) ++addresses;
        before_at = at = after_at = false;
    };
    ScannedText scanned = scan(part, Reading::kHeader);
    if (scanned.unclosed) return false;
    for (const TextChar& ch : scanned.chars) {
        bool outside = ch.region == Region::kOutside;
        if (outside && one_of(ch.folded, " ,;\xA4\xA5")) {
            end_piece();
        } else if (outside && ch.kind == Folded::kAt && !at) {
            at = true;
        } else {
            (at ? after_at : before_at) = true;
        }
    }
    end_piece();
    return addresses >= 2;
}

// One part, read as `reading` says and checked by GMime: exactly one mailbox whose address is the
// whole address as typed. An address of which GMime read only a piece ("a@example.jp@docomo.ne.jp",
// "a@example.jp>", "a @ example.jp") is refused, never sent somewhere nobody typed; and so is a
// part with an address typed in its name or its comments (holds_address), that the mail would not
// go to, unless the name is the part's own address in any width or case (a book names a sender who
// gave no name by the address). A header reading takes the name GMime reads, comments left out (or
// the comment after a bare address, as older mail named it); the earlier form takes all before the
// "<".
PartReading read_part(std::string_view part, Reading reading) {
    TypedPart typed = read_typed(part, reading);
    if (!typed.whole || typed.address.empty()) return {{}, PartFault::kUnreadable};
    if (typed.at_elsewhere) return {{}, PartFault::kAddressInComment};
    typed.address = without_quotes_around_local_part(typed.address);
    std::optional<GmimeMailbox> read = read_by_gmime(part, typed, reading);
    if (typed.at_in_name) {
        std::string own = compared_form(unquoted(typed.name));
        bool named_by_address =
            own == compared_form(typed.address) || (read && own == compared_form(read->recipient.address));
        if (!named_by_address) return {{}, PartFault::kAddressInName};
    }
    // Two addresses typed apart by a sign a name may hold are told as two, not by the end of the
    // last one's domain, which would name them as one ("hanako@example.jp、taro@i.softbank。jp").
    bool two_at_signs = find_first_char(typed.address, '@') != find_last_char(typed.address, '@');
    if (two_at_signs && addresses_apart_by_other_signs(part)) return {{}, PartFault::kApartBySigns, typed.bracketed};
    if (DomainEnd end = domain_end(typed.address); !end.dotted.empty()) {
        // The whole address with its dots half-width: "taro@i.softbank.jp".
        std::string local = typed.address.substr(0, find_last_char(typed.address, '@') + 1);
        if (end.whole_before) {
            return {{}, PartFault::kDotOrSentenceAfterWhole, typed.bracketed, local + end.dotted, std::move(end.after)};
        }
        return {{}, PartFault::kDotOrSentence, typed.bracketed, local + end.dotted};
    } else if (!end.after.empty()) {
        PartFault fault = starts_with_sentence_dot(end.after) ? PartFault::kSentenceAfterAddress : PartFault::kGluedAfterAddress;
        return {{}, fault, typed.bracketed, std::move(end.after)};
    } else if (!end.unknown_label.empty()) {
        return {{}, PartFault::kNoSuchDomain, typed.bracketed, std::move(end.unknown_label)};
    }
    if (!read) return {{}, PartFault::kUnreadable};
    PartFault fault = PartFault::kNone;
    if (!read->whole || !is_sendable_address(read->recipient.address)) {
        fault = holds_full_width_at(typed.address) ? PartFault::kFullWidthAt : PartFault::kAddress;
    }
    return {std::move(read->recipient), fault, typed.bracketed};
}

// The line without the blanks, commas and semicolons at its end ("Yamada, Taro <t@example.jp>;",
// as mail programs that end every recipient with a semicolon write it). None of the three is ever
// the second byte of a double-byte character.
std::string without_trailing_separators(std::string_view text) {
    std::string line = trim(text);
    while (!line.empty() && (line.back() == ',' || line.back() == ';')) {
        line.pop_back();
        line = trim(line);
    }
    return line;
}

// Earlier versions sent a line with one address in angle brackets as one mailbox named by all
// before the "<", and stored such lines: a typed "Yamada, Taro <t@example.jp>", a book name with a
// colon or a semicolon that the picker wrote unquoted. They still go, to that address, read as
// they read it, quotes and parentheses as they stand.
PartReading read_earlier_form(std::string_view text) {
    return read_part(without_trailing_separators(text), Reading::kAsItStands);
}

bool goes_in_earlier_form(const PartReading& read) { return read.bracketed && read.fault == PartFault::kNone; }

// A line as read: its recipients, or what its fault tells and of which kind.
struct ReadLine {
    RecipientLine line;
    PartFault fault = PartFault::kNone;
    Told told;
};

ReadLine refused_line(PartFault fault, const Told& told) {
    std::string text = told.text();
    return {{{}, std::move(text)}, fault, told};
}

ReadLine read_list(std::string_view text, FaultSubject subject) {
    ReadLine read;
    for (const std::string& part : line_parts(tabs_as_blanks(text))) {
        PartReading one = read_part(part, Reading::kHeader);
        if (one.fault == PartFault::kNone) {
            read.line.recipients.push_back(std::move(one.recipient));
            continue;
        }
        bool unread = one.fault == PartFault::kUnreadable || one.fault == PartFault::kAddress;
        if (unread && addresses_apart_by_other_signs(part)) one.fault = PartFault::kApartBySigns;
        return refused_line(one.fault, fault_told(one.fault, part, one.glued, subject, one.after_whole));
    }
    if (read.line.recipients.empty()) return refused_line(PartFault::kUnreadable, {"宛先がありません"_sj, ""});
    return read;
}

ReadLine read_line(std::string_view text, FaultSubject subject) {
    ReadLine read = read_list(text, subject);
    if (read.line.fault.empty()) return read;
    std::string typed = tabs_as_blanks(text);
    PartReading one = read_earlier_form(typed);
    if (goes_in_earlier_form(one)) return {{{std::move(one.recipient)}, ""}};
    // A line that would go so but for a word after its address says that, not what the list reads.
    bool about_the_end = one.fault == PartFault::kGluedAfterAddress || one.fault == PartFault::kSentenceAfterAddress ||
                         one.fault == PartFault::kDotOrSentence || one.fault == PartFault::kDotOrSentenceAfterWhole ||
                         one.fault == PartFault::kNoSuchDomain;
    if (one.bracketed && about_the_end) {
        return refused_line(one.fault, fault_told(one.fault, without_trailing_separators(typed), one.glued, subject,
                                                  one.after_whole));
    }
    return read;
}

// Why a box of one recipient cannot take `text`, in the words of `subject`: the line's fault, or
// that it holds more than one. Two addresses set apart by a sign a name holds ("a、b") are told so
// too: the line's advice, a "," between them, would only lead there.
Told one_recipient_told(std::string_view text, FaultSubject subject) {
    ReadLine read = read_line(text, subject);
    bool apart = read.fault == PartFault::kApartBySigns && subject == FaultSubject::kRecipient;
    if (read.line.recipients.size() > 1 || apart) return {"アドレスが一つではありません"_sj, std::string(text)};
    return read.told;
}

std::string one_recipient_fault(std::string_view text, FaultSubject subject) {
    return one_recipient_told(text, subject).text();
}

// Why a box of one address cannot take `text`, in the words of `subject` (one_address_fault).
Told one_address_told(std::string_view text, FaultSubject subject) {
    if (Told told = one_recipient_told(text, subject); !told.words.empty()) return told;
    // It goes in brackets after a name: the picker's To text, the sender's line.
    if (!read_list("<" + std::string(text) + ">", subject).line.fault.empty()) {
        return fault_told(PartFault::kAddress, text, "", subject);
    }
    return {};
}

std::string one_address_fault(std::string_view text, FaultSubject subject) { return one_address_told(text, subject).text(); }

// What a box of one address says of a word typed after it: its place is the box's name box; or of a
// sentence after a sentence dot, which goes.
std::string word_after_words(std::string_view word, const OneAddressBox& box) {
    std::string what = starts_with_sentence_dot(word) ? "アドレスの後に続けた文なら消して下さい。"_sj
                                                      : "名前は"_sj + box.name_box + "の欄に入力して下さい。"_sj;
    return box.address_word + "の後に「"_sj + quoted_text(word) + "」が付いています。"_sj + what;
}

std::string word_after_refusal(std::string_view address, std::string_view word, const OneAddressBox& box) {
    return word_after_words(word, box) + "   \r\n\r\n" + quoted_text(address);
}

// What a box of one address says of `address` (one_address_refusal): a word typed after it, else
// what the send would refuse; nothing where it takes it.
struct AddressTold {
    std::string word_after;  // the words of a word typed after it
    Told fault;
};

AddressTold address_told(std::string_view address, const OneAddressBox& box) {
    // What follows the last address names a word after it where that address is the text's first part
    // ("jiro@example.jp,山田様"). Where it stands in a later part, or a separator ends the text, the
    // line tells the text part by part as it tells a To text ("jiro@example.jp山田様,taro@…",
    // "taro@example.jp。," names "。"); and so it tells two addresses set apart by a sign a name holds
    // ("hanako@example.jp、taro@example.jp様"): the box takes one.
    std::string typed = tabs_as_blanks(address);
    bool separator_at_end = without_trailing_separators(typed) != trim(typed);
    std::size_t last_at = find_last_char(typed, '@');
    bool in_first_part = last_at != std::string::npos && last_at < part_spans(typed).front().second;
    // A top-level label after a sentence dot may be the domain's own: the line names the whole domain.
    // A tab after the address, pasted with a table's cell, is a blank the line leaves out, as it is
    // after "taro@example.com".
    DomainEnd end = domain_end(std::string_view(address).substr(0, trim_right(typed).size()));
    if (in_first_part && !separator_at_end && !end.after.empty() && end.dotted.empty() &&
        !addresses_apart_by_other_signs(typed)) {
        return {word_after_words(end.after, box), {}};
    }
    return {"", one_address_told(address, box.subject)};
}

}  // namespace

Recipient read_mailbox(std::string_view text) {
    TypedPart typed = read_typed(text, Reading::kAsItStands);
    if (!typed.bracketed) return {"", trim(text)};
    return {unquoted(typed.name), typed.address};
}

std::vector<std::string> recipient_parts(std::string_view text) { return line_parts(text); }

RecipientLine read_recipient_list(std::string_view text) { return read_list(text, FaultSubject::kRecipient).line; }

RecipientLine read_recipient_line(std::string_view text) { return read_line(text, FaultSubject::kRecipient).line; }

std::string one_address_fault(std::string_view text) { return one_address_fault(text, FaultSubject::kRecipient); }

std::string one_recipient_fault(std::string_view text) { return one_recipient_fault(text, FaultSubject::kRecipient); }

std::string one_address_refusal(std::string_view address, const OneAddressBox& box) {
    AddressTold told = address_told(address, box);
    if (!told.word_after.empty()) return told.word_after + "   \r\n\r\n" + quoted_text(address);
    if (told.fault.words.empty()) return "";
    return box.refused + "   \r\n\r\n" + told.fault.text();
}

std::string one_address_reason(std::string_view address, const OneAddressBox& box) {
    AddressTold told = address_told(address, box);
    if (!told.word_after.empty()) return told.word_after;
    return told.fault.words.empty() ? "" : told.fault.words + "。"_sj;
}

std::optional<Recipient> sending_mailbox(std::string_view from_value, const Recipient& account) {
    // The envelope's form of a mailbox whose domain is the one typed: a sentence dot that the domain
    // reads as its own ("me2@docomo.ne。jp") goes as an ASCII dot, as the recipients' do.
    auto goes_from = [](const Recipient& mailbox) -> std::optional<Recipient> {
        const std::string& address = mailbox.address;
        std::size_t at = find_last_char(address, '@');
        if (at == std::string::npos || !domain_end(address).goes()) return std::nullopt;
        std::string envelope = address.substr(0, at + 1);
        for (std::size_t i = at + 1; i < address.size(); i += char_length(address, i)) {
            std::string_view c = std::string_view(address).substr(i, char_length(address, i));
            envelope += starts_with_sentence_dot(c) ? std::string_view(".") : c;
        }
        if (!is_sendable_address(envelope)) return std::nullopt;
        return Recipient{mailbox.name, envelope};
    };
    if (auto from = goes_from(read_mailbox(from_value))) return from;
    return goes_from(account);
}

std::string sender_refusal(std::string_view from_value, const Recipient& account, const OneAddressBox& box) {
    if (account.address.empty()) return "";
    if (std::string refusal = one_address_refusal(account.address, box); !refusal.empty()) return refusal;
    if (sending_mailbox(from_value, account)) return "";
    // The recipient line takes the address, the send not as it stands: a comment follows it
    // ("me@example.jp (山田)", the line's name), or the line sends it in another form, a domain in its
    // own letters in its xn-- form, a quoted local part bare.
    const std::string& address = account.address;
    std::vector<std::pair<std::size_t, std::size_t>> places = address_places(address);
    std::string after = places.size() == 1 ? trim(std::string_view(address).substr(places[0].second)) : "";
    if (!after.empty()) return word_after_refusal(address, after, box);
    RecipientLine line = read_recipient_line(address);
    std::string why = line.recipients.size() == 1 && is_sendable_address(line.recipients[0].address)
                          ? box.address_word + "は「"_sj + quoted_text(line.recipients[0].address) +
                                "」と入力して下さい。 "_sj + quoted_text(address)
                          : fault_told(PartFault::kAddress, address, "", box.subject).text();
    return box.refused + "   \r\n\r\n" + why;
}

// A tab is a blank of the To text: a cell copied from a spreadsheet brings one beside its address.
// A tab byte is never the second byte of a double-byte character, so a byte-wise swap is safe.
std::string tabs_as_blanks(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\t', ' ');
    return out;
}

bool is_sendable_address(std::string_view address) {
    std::size_t at = address.rfind('@');
    if (at == std::string::npos || at == 0 || at + 1 == address.size()) return false;
    for (char c : address) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || c == '<' || c == '>' || c == ',' || c == '"') return false;
    }
    // A dot at its end, the root's, is left to the reader, which refuses it where it is typed.
    std::string_view domain = address.substr(at + 1);
    return !domain.starts_with('.') && domain.find("..") == std::string_view::npos;
}

std::vector<std::pair<std::size_t, std::size_t>> address_places(std::string_view text) {
    const std::string line = tabs_as_blanks(text);
    if (!read_recipient_list(line).fault.empty() && goes_in_earlier_form(read_earlier_form(line))) {
        TypedPart typed = read_typed(line, Reading::kAsItStands);
        return {{typed.address_at, typed.address_end}};
    }
    std::vector<std::pair<std::size_t, std::size_t>> places;
    for (auto [begin, end] : part_spans(line)) {
        TypedPart typed = read_typed(std::string_view(line).substr(begin, end - begin), Reading::kHeader);
        if (typed.address_end > typed.address_at) {
            places.emplace_back(begin + typed.address_at, begin + typed.address_end);
        }
    }
    return places;
}

}  // namespace tv
