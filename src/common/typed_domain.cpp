#include "common/typed_domain.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "common/sjis.h"
#include "common/top_level_domain.h"
#include "common/width_conversion.h"

namespace tv {

std::string width_folded(std::string_view c) {
    std::string half = TO_HALF_WIDTH(c);
    return half == "\xA1" ? "." : half;  // "。", which comes out as "｡"
}

bool is_atext_or_dot(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::strchr("!#$%&'*+-/=?^_`{|}~.", c) != nullptr;
}

bool starts_with_sentence_dot(std::string_view text) {
    if (text.empty() || text[0] == '.') return false;
    return width_folded(text.substr(0, char_length(text, 0))) == ".";
}

namespace {

constexpr std::size_t kNone = std::string::npos;

// A label is at most 63 bytes in its xn-- form, so a longer text is no top-level domain: the list is
// never asked about one, however long the domain typed.
constexpr std::size_t kLongestLabel = 63;
// No suffix of the list's ICANN part has more labels ("schools.nsw.edu.au").
constexpr std::size_t kLongestSuffix = 4;

// The top-level label of the suffixes in ASCII that names in a script's own letters are registered
// under as people here type them: jp (and its suffixes, "co.jp", "tokyo.jp"); the others are the top-level
// domains in a script's own letters. Under com and the like such names are few, and typed with sentence
// dots ("taro@例え。山田。com") the text is as likely a dot nobody meant as a domain.
constexpr std::string_view kOwnLettersSuffix = "jp";

// What a character of a domain typed by hand is to where the domain ends.
enum class DomainChar {
    kAsciiDot,
    kSentenceDot,  // "．", "。", "｡": GMime reads each as a dot, a sentence ends with it
    kAsciiLetter,  // a letter or a digit
    kHyphen,
    // A sign GMime takes as a letter of an address ("!#$%&'*+/=?^_`{|}~") that no host name holds.
    kAddressSign,
    // A sign of a mail header ("()<>[]:;@\\,\"") or a control byte: GMime reads no address with it, as
    // the reader tells.
    kSpecial,
    kBlank,
    kOther,  // outside ASCII: a script's own letters, full-width letters, signs
};

DomainChar domain_char(std::string_view c) {
    if (c.size() == 1 && static_cast<unsigned char>(c[0]) < 0x80) {
        char a = c[0];
        if (a == '.') return DomainChar::kAsciiDot;
        if (a == '-') return DomainChar::kHyphen;
        if (a == ' ') return DomainChar::kBlank;
        if (g_ascii_isalnum(a)) return DomainChar::kAsciiLetter;
        return is_atext_or_dot(a) ? DomainChar::kAddressSign : DomainChar::kSpecial;
    }
    std::string f = width_folded(c);
    if (f == ".") return DomainChar::kSentenceDot;
    return f == " " ? DomainChar::kBlank : DomainChar::kOther;
}

// One character of the domain, classified once: where it stands, what it is, and whether a host
// name's letters hold it once folded from full width ("j", "ｊ", "-"; not "み", "ｺ", "様").
struct TypedChar {
    std::size_t at, end;
    DomainChar kind;
    bool host_letter;
    bool dot() const { return kind == DomainChar::kAsciiDot || kind == DomainChar::kSentenceDot; }
};

// A sentence dot of the domain as its rules see it: chars[k], the label before it from chars[before],
// the label after it to chars[after_end], and the dots that stand before it.
struct SentenceDot {
    std::size_t k, before, after_end;
    bool after_a_dot, another_sentence_dot, ascii_dot;
};

// The domain typed, read once: its characters, the labels between its dots, and the sentence dots
// that end it. Every question of a label or of the characters in a stretch is answered from counts
// made once, so that a domain of thousands of labels reads in one pass.
class TypedDomain {
public:
    explicit TypedDomain(std::string_view domain) : domain_(domain) {
        for (std::size_t i = 0; i < domain.size(); i += char_length(domain, i)) {
            std::string_view c = domain.substr(i, char_length(domain, i));
            std::string f = width_folded(c);
            bool host = f.size() == 1 && (g_ascii_isalnum(f[0]) || f[0] == '-');
            chars_.push_back({i, i + c.size(), domain_char(c), host});
        }
        const std::size_t n = chars_.size();
        label_start_.assign(n + 1, kNone);
        label_end_.assign(n + 1, n);
        for (std::size_t k = 1; k <= n; ++k) label_start_[k] = chars_[k - 1].dot() ? k : label_start_[k - 1];
        for (std::size_t k = n; k-- > 0;) label_end_[k] = chars_[k].dot() ? k : label_end_[k + 1];
        auto count = [&](std::vector<std::size_t>& counts, auto is) {
            counts.assign(n + 1, 0);
            for (std::size_t k = 0; k < n; ++k) counts[k + 1] = counts[k] + (is(chars_[k]) ? 1 : 0);
        };
        count(others_, [](const TypedChar& c) { return c.kind == DomainChar::kOther; });
        count(signs_, [](const TypedChar& c) { return c.kind == DomainChar::kAddressSign; });
        count(blanks_, [](const TypedChar& c) { return c.kind == DomainChar::kBlank; });
        count(specials_, [](const TypedChar& c) { return c.kind == DomainChar::kSpecial; });
        count(host_, [](const TypedChar& c) { return c.host_letter; });
        count(sentence_dots_, [](const TypedChar& c) { return c.kind == DomainChar::kSentenceDot; });
        // Whether the labels from each character's label to the end are all in a host name's letters.
        host_to_end_.assign(n + 1, false);
        for (std::size_t k = n; k-- > 0;) {
            std::size_t end = label_end_[k];
            host_to_end_[k] = host_letters(k, end) && (end == n || host_to_end_[end + 1]);
        }
        std::string last;
        for (std::size_t k = label_before(n); k < n; ++k) last += width_folded(text(k, k + 1));
        ends_in_jp_ = lower_ascii(last) == kOwnLettersSuffix;
        ends_in_tld_ = is_tld(label_before(n), n);
        read_last_label_typed_in_japanese_input();
        find_ending_dots();
    }

    // How the domain ends as typed: up to its first sentence dot that ends it. An address literal
    // typed with a sentence dot is told in the form that goes. A last label typed in ASCII after one
    // that is no top-level domain and holds no word (read_last_label_typed_in_japanese_input: a typo
    // of one, "comm") is named as no domain that exists, whatever the dots before it say: deleting it
    // with the dot before it would leave a domain the user did not mean ("mail.example" of
    // "mail.example。comm", "docomo.ne" of "docomo.ne。jpp"), and so is what follows a sentence dot that
    // ends labels of no top-level domain, in ASCII.
    DomainEnd end() const {
        if (std::string literal = address_literal(); !literal.empty()) {
            auto dot = std::ranges::find(chars_, DomainChar::kSentenceDot, &TypedChar::kind);
            return {std::string(domain_.substr(dot->at)), "", std::move(literal)};
        }
        const std::size_t n = chars_.size();
        DomainEnd out = typed_to(typed_end(0));
        bool unread_last = japanese_last_ && glued_at_ == kNone && !words_after_domain_;
        if (unread_last && !out.goes()) return {"", std::string(text(label_before(n), n)), ""};
        // What a sentence dot follows, in ASCII, after labels that end in no top-level domain or where
        // it begins a suffix with the label before the dot, may be the domain's own end as well as a
        // sentence ("edu..." of "mail.example。edu...", "krsama." of "docomo.ne。krsama."): deleting it
        // would leave "mail.example", "docomo.ne".
        if (out.dotted.empty() && starts_with_sentence_dot(out.after)) {
            std::size_t at = domain_.size() - out.after.size();
            auto dot = std::ranges::lower_bound(chars_, at, {}, &TypedChar::at);
            std::size_t k = static_cast<std::size_t>(dot - chars_.begin());
            bool whole = is_tld(label_before(k), k) && !begins_a_suffix(k + 1);
            if (k + 1 < n && !whole && chars_[k + 1].kind == DomainChar::kAsciiLetter) {
                return {"", std::string(domain_.substr(chars_[k + 1].at)), ""};
            }
        }
        return out;
    }

    // What the rules of the sentence dots ask of the domain (kDotRules).
    std::size_t size() const { return chars_.size(); }
    bool host_letters(std::size_t from, std::size_t to) const { return to > from && in(host_, from, to) == to - from; }
    // Whether the label [from, to) holds a script's own letters: a letter outside ASCII that no host
    // name's letters fold to ("例え", "テスト"; not "ｍａｉｌ").
    bool own_letters(std::size_t from, std::size_t to) const {
        return to > from && in(others_, from, to) > 0 && !host_letters(from, to);
    }
    // Whether the labels from chars[k] to the end are in a host name's letters and a suffix the public
    // suffix list registers names under ("com", "co.jp").
    bool ascii_suffix_to_end(std::size_t k) const {
        if (k >= chars_.size() || !host_to_end_[k]) return false;
        std::vector<std::string> labels;
        for (std::size_t from = k; labels.size() <= kLongestSuffix; from = label_end_[from] + 1) {
            labels.emplace_back(text(from, label_end_[from]));
            if (label_end_[from] == chars_.size()) return is_registered_suffix(labels);
        }
        return false;
    }
    bool ends_in_own_letters_suffix() const { return ends_in_jp_; }
    // Whether the label [from, to) is a top-level domain that exists.
    bool is_tld(std::size_t from, std::size_t to) const {
        return to > from && to - from <= kLongestLabel && is_top_level_domain(text(from, to));
    }
    // A country's top-level label: two letters ("jp", "ｃｏ"), as every country's is.
    bool is_country(std::size_t from, std::size_t to) const {
        if (to - from != 2 || !host_letters(from, to)) return false;
        for (std::size_t k = from; k < to; ++k) {
            if (!g_ascii_isalpha(width_folded(text(k, k + 1))[0])) return false;
        }
        return is_tld(from, to);
    }

    // Whether a start of the label from chars[from], typed in one case ("jp", "JP"; not "Th" of
    // "Thanks"), is a top-level domain that makes a registered suffix with the label that ends before
    // the dot at chars[from - 1] ("ne.jp" of "ne" and "jpok", "co.th" of "co" and "thanks").
    bool begins_a_suffix(std::size_t from) const {
        if (from < 2 || from >= chars_.size()) return false;
        std::size_t before = label_before(from - 1);
        if (before >= from - 1) return false;
        std::string label_before_it(text(before, from - 1));
        for (std::size_t k = from + 1; k <= std::min(label_end_[from], from + kLongestLabel); ++k) {
            std::string domain(text(from, k));
            bool one_case = domain == lower_ascii(domain) || domain == upper_ascii(domain);
            if (one_case && is_tld(from, k) && is_registered_suffix({label_before_it, domain})) return true;
        }
        return false;
    }

private:
    // Whether the sentence dot `dot` ends the domain (kDotRules).
    bool ends_at(const SentenceDot& dot) const;

    std::string_view text(std::size_t from, std::size_t to) const {
        return to > from ? domain_.substr(chars_[from].at, chars_[to - 1].end - chars_[from].at) : std::string_view();
    }
    static std::size_t in(const std::vector<std::size_t>& counts, std::size_t from, std::size_t to) {
        return counts[to] - counts[from];
    }
    // Where the label that holds chars[k - 1] starts, from the start where no dot stands before it.
    std::size_t label_before(std::size_t k) const { return label_start_[k] == kNone ? 0 : label_start_[k]; }

    // Whether the label [from, to) can end a domain. Typed wholly in ASCII it goes as typed (a
    // company's own network names its hosts ".local", ".lan"), but for a sign GMime would send as a
    // letter of it that no host name holds, or a hyphen at its end: such a sign is typed after the
    // domain ("jp!", "jp/", "jp-"). Typed with any character outside ASCII it must be a top-level
    // domain that exists, since GMime folds what it can of it to ASCII and writes the rest in xn--
    // form: a word typed after the address would make a domain nobody has. So must the last label of
    // a domain typed with a sentence dot before it, in ASCII too: the Japanese input was on, and a word
    // glued to that label is text ("Thanks" of "docomo。ne.jpThanks", "com" of "例え｡jpcom"); it ends
    // a domain only where such a word begins (read_last_label_typed_in_japanese_input).
    bool label_ends_a_domain(std::size_t from, std::size_t to) const {
        if (to <= from) return false;
        if (in(others_, from, to) > 0) return is_tld(from, to);
        if (japanese_last_ && from == label_before(chars_.size())) return to == glued_at_;
        return in(signs_, from, to) == 0 && chars_[to - 1].kind != DomainChar::kHyphen;
    }

    // The last label typed in ASCII after a sentence dot of the domain, where it is no top-level domain
    // that exists (japanese_last_): where a word glued to it starts (glued_at_), else whether it is
    // text typed after a whole domain (words_after_domain_: ".Thanks" of "example。jp.Thanks",
    // "。Thanks" of "example。com。Thanks"), else neither, and the label is named as no domain that
    // exists. A word is glued only where what is before it is the whole top-level domain the user
    // meant: one that ends the label's letters and digits ("jp" of "jp!", "jp-"), or the longest one
    // the label begins with, followed by three characters or more that are a word by their evidence: a
    // capital after a domain typed in one case ("jpThanks", "JPThanks"; not "MyCompany"), digits or a
    // hyphen ("jp0120", "jp--Taro"), or "jp", which begins no word of English or romaji ("jpsan",
    // "jpcom", "docomo。ne.jpthanks"). A label one letter away from a top-level domain or the start of
    // one is a typo ("comm", "netj", "toky"; is_near_top_level_domain), and after a whole domain one a
    // letter off a suffix's label ("jap" of "co.jap"); a label may begin with a top-level domain's
    // letters as a word does ("Th" of "Thanks", "in" of "intranet", "my" of "mycompany", "th" of
    // "example.co。thanks" though "co.th" is a suffix). Advice to delete a part of either would leave a
    // domain nobody meant ("gmail.co" of "gmail。comm", "server.in", "example.co.th"). Nor is a label
    // text after the domain before it where it may begin a suffix with it ("docomo.ne" of
    // "docomo.ne。jpok").
    void read_last_label_typed_in_japanese_input() {
        const std::size_t n = chars_.size();
        const std::size_t from = label_before(n);
        if (from == 0 || from >= n || sentence_dots_[from] == 0 || in(others_, from, n) > 0 || is_tld(from, n)) return;
        japanese_last_ = true;
        auto ascii = [&](std::size_t k) { return text(k, k + 1)[0]; };
        // The end of its letters and digits, and of its host name's letters (no hyphen at their end).
        std::size_t letters = from, host = from;
        while (letters < n && g_ascii_isalnum(ascii(letters))) ++letters;
        for (std::size_t k = letters; k < n && (g_ascii_isalnum(ascii(k)) || ascii(k) == '-'); ++k) {
            if (ascii(k) != '-') host = k + 1;
        }
        host = std::max(host, letters);
        if (letters > from && letters == host && letters < n && is_tld(from, letters)) {
            glued_at_ = letters;
            return;
        }
        const bool typo = host > from && is_near_top_level_domain(text(from, host));
        // A top-level domain is typed in one case ("jp", "JP"; not "Th" of "Thanks").
        auto one_case = [](const std::string& domain) {
            return domain == lower_ascii(domain) || std::ranges::none_of(domain, [](char c) { return g_ascii_islower(c); });
        };
        // Its starts that are top-level domains, the longest last.
        const std::size_t before = label_before(from - 1);
        std::vector<std::size_t> tops;
        for (std::size_t k = from + 1; k <= std::min(letters, from + kLongestLabel) && k < n; ++k) {
            if (is_tld(from, k)) tops.push_back(k);
        }
        constexpr std::size_t kShortestWord = 3;
        if (!typo && !tops.empty() && n - tops.back() >= kShortestWord) {
            const std::size_t top = tops.back();
            std::string domain(text(from, top));
            char first = ascii(top), second = ascii(top + 1);
            bool capital = one_case(domain) && g_ascii_isupper(first) && (g_ascii_islower(domain.back()) || g_ascii_islower(second));
            bool own_suffix = lower_ascii(domain) == kOwnLettersSuffix;
            if (capital || g_ascii_isdigit(first) || first == '-' || own_suffix) {
                glued_at_ = top;
                return;
            }
        }
        // Text after a whole domain: a word, or signs and digits, after a top-level domain that ends
        // one, where it begins no suffix with it nor is a suffix's label mistyped ("jap" of "co.jap"),
        // nor is, in small letters right after a sentence dot, a top-level domain mistyped: the domain
        // before may end in a brand's top-level domain ("i.softbank。jpp" is i.softbank.jp mistyped;
        // deleting "。jpp" would leave i.softbank). A capital begins a sentence's word ("example.com。Fax").
        bool word = n - from >= kShortestWord ||
                    std::none_of(domain_.begin() + chars_[from].at, domain_.end(), [](char c) { return g_ascii_isalpha(c); });
        bool small_typo = typo && chars_[from - 1].kind == DomainChar::kSentenceDot && !g_ascii_isupper(ascii(from));
        words_after_domain_ = before > 0 && is_tld(before, from - 1) && word && !small_typo && !begins_a_suffix(from) &&
                              !is_mistyped_suffix({std::string(text(before, from - 1)), std::string(text(from, n))});
    }

    // Whether the label before the dot at `k` and the labels after it ("ne" and "jp"), or, where
    // `after_alone`, the labels after it alone where they are two or more ("co.jp"), are a registered
    // suffix. The last label may have a word glued to it ("jp様", "ｊｐｓａｍａ"): its host name's
    // letters count, and so, where it holds a character outside ASCII, does its longest start that is
    // a top-level domain, as the domain's end is read there. A label typed in ASCII alone is read whole
    // ("jp1"), or to a word glued to it (read_last_label_typed_in_japanese_input: "jp" of
    // "docomo.ne。jpThanks"): "Th" of "taro@example.co。Thanks" is no "th" of Thailand's "co.th".
    bool completes_a_suffix(std::size_t k, bool after_alone) const {
        std::size_t before = label_before(k);
        if (before == k) return false;
        std::vector<std::string> with_before{std::string(text(before, k))}, after;
        for (std::size_t from = k + 1; from < chars_.size() && after.size() < 4;) {
            std::size_t end = label_end_[from];
            if (end == from) break;
            std::size_t letters = from;
            while (letters < end && chars_[letters].host_letter) ++letters;
            bool read_to_a_tld = end == chars_.size() && in(others_, from, end) > 0;
            std::size_t top = read_to_a_tld ? std::min(letters, from + kLongestLabel) : from;
            while (top > from && !is_tld(from, top)) --top;
            if (end == chars_.size() && glued_at_ != kNone) top = glued_at_;
            // A suffix ends the domain: not where an ASCII dot and labels in a host name's letters that
            // end in a top-level domain, the domain's own, follow it ("com" and "co" of
            // "example.com。co.jp" are Colombia's "com.co", then comes ".jp"; but "co．jp" of
            // "example．co．jp.よろしく" ends the domain before a word).
            bool labels_after = end < chars_.size() && chars_[end].kind == DomainChar::kAsciiDot &&
                                host_to_end_[end + 1] && ends_in_tld_;
            for (std::size_t last : {end, letters, top}) {
                if (last == from || (last == end && labels_after)) continue;
                std::vector<std::string> labels = after;
                labels.emplace_back(text(from, last));
                std::vector<std::string> joined = with_before;
                joined.insert(joined.end(), labels.begin(), labels.end());
                if (is_registered_suffix(joined)) return true;
                if (after_alone && labels.size() >= 2 && is_registered_suffix(labels)) return true;
            }
            after.emplace_back(text(from, end));
            from = end + 1;
        }
        return false;
    }

    void find_ending_dots() {
        bool ascii_dot = false, any_dot = false;
        std::vector<std::string_view> sentence_dots;  // the kinds seen, at most three
        for (std::size_t k = 0; k < chars_.size(); ++k) {
            if (!chars_[k].dot()) continue;
            if (chars_[k].kind == DomainChar::kAsciiDot) {
                ascii_dot = any_dot = true;
                continue;
            }
            std::string_view dot = text(k, k + 1);
            bool another = std::ranges::any_of(sentence_dots, [&](std::string_view d) { return d != dot; });
            if (std::ranges::find(sentence_dots, dot) == sentence_dots.end()) sentence_dots.push_back(dot);
            SentenceDot place{k, label_before(k), label_end_[k + 1], any_dot, another, ascii_dot};
            if (ends_at(place)) ending_dots_.push_back(k);
            any_dot = true;
        }
    }

    // The first sentence dot at or after `from` that ends the domain; chars.size() where none does.
    std::size_t typed_end(std::size_t from) const {
        auto it = std::ranges::lower_bound(ending_dots_, from);
        return it == ending_dots_.end() ? chars_.size() : *it;
    }

    // The domain read as an IPv4 address literal typed with a sentence dot, bare or in brackets
    // ("192。168.1.1", "[１９２．１６８．１．１]"): the form that goes, "[192.168.1.1]"; empty where it is
    // none. A bare one goes as typed with ASCII dots, as GMime reads it.
    std::string address_literal() const {
        if (sentence_dots_.back() == 0) return "";
        std::string folded;
        for (std::size_t k = 0; k < chars_.size(); ++k) folded += chars_[k].dot() ? "." : width_folded(text(k, k + 1));
        std::string_view ip = folded;
        if (ip.size() > 2 && ip.front() == '[' && ip.back() == ']') ip = ip.substr(1, ip.size() - 2);
        if (ip.find(':') != std::string_view::npos || !g_hostname_is_ip_address(std::string(ip).c_str())) return "";
        return "[" + std::string(ip) + "]";
    }

    // Where what follows the sentence dot at `k` is labels typed in a host name's letters, to the end
    // or to the last sentence dot that ends the domain before a word ("i.softbank｡jp", "example.jp。com",
    // "mail．example。co。jp", "mail.yahoo。co.jp。よろしく"): the domain to there (whole_domain), which
    // the user may have meant as well as a sentence after the domain before the dot; with where a word
    // typed after it starts, where the last label holds one ("mail.example.jp" and "Thanks" of
    // "mail.example。jpThanks", ".Thanks" of "mail.example。jp.Thanks"; read_last_label_…): the domain
    // before the dot is no more the user's than the one after the word is.
    struct Dotted {
        std::string domain;
        std::size_t words = 0;  // where the word starts; the domain's size where none is named
    };
    Dotted dotted_whole(std::size_t k) const {
        const std::size_t n = chars_.size();
        if (k >= n) return {"", n};
        std::size_t end = glued_at_ != kNone ? glued_at_ : words_after_domain_ ? label_before(n) - 1 : n;
        if (end <= k + 1) return {"", n};
        std::size_t to = end;
        for (std::size_t i = k + 1; i < end; ++i) {
            if (chars_[i].host_letter || chars_[i].dot()) continue;
            // A word in a script's own letters glued to a top-level domain typed in a host name's
            // letters ("様" of "i.softbank。jp様"): the domain ends before it.
            std::size_t top = label_before(i);
            if (top > k && chars_[i].kind == DomainChar::kOther && host_letters(top, i) && is_tld(top, i)) {
                std::string domain = whole_domain(i);
                return {domain, domain.empty() ? n : i};
            }
            auto ending = std::ranges::lower_bound(ending_dots_, i);
            if (ending == ending_dots_.begin() || *std::prev(ending) <= k) return {"", n};
            to = *std::prev(ending);
            break;
        }
        std::string domain = whole_domain(to);
        return {domain, domain.empty() || to < end ? n : end};
    }

    // The domain up to chars[to] read with every dot a dot, as the user may have meant it, where that
    // is a domain that can exist: labels of letters (no blank nor sign) ending in a top-level domain
    // that exists. Its dots and host name's letters folded ("i.softbank.jp", "営業.例え.jp"); empty where
    // it is none. Never the domain cut at a dot: what is left may be one nobody has ("i.softbank",
    // "docomo.ne").
    std::string whole_domain(std::size_t to) const {
        if (to == 0 || !is_tld(label_before(to), to)) return "";
        std::string out;
        std::size_t last = 0;
        for (std::size_t k = 0; k < to; ++k) {
            const TypedChar& c = chars_[k];
            bool letter = c.kind == DomainChar::kAsciiLetter || c.kind == DomainChar::kHyphen || c.kind == DomainChar::kOther;
            if (!c.dot() && !letter) return "";
            if (c.dot() && (k == last || k + 1 == to)) return "";  // an empty label
            if (c.dot()) last = k + 1;
            std::string_view typed = text(k, k + 1);
            out += c.dot() ? "." : c.host_letter ? lower_ascii(width_folded(typed)) : std::string(typed);
        }
        return out;
    }

    // The domain typed up to chars[typed] (chars.size(): the whole of it). The real domain is the
    // longest stretch from the domain's start that holds a dot and ends in a label that can end a
    // domain: "example.jp" of "example.jp様", "example.ｊｐ" of "example.ｊｐｓａｍａ"; in a domain without
    // a dot, its longest such start ("example" of "example様"). Where none is ("例え.テスト様",
    // "server.ｌｏｃａｌ"), the last label is named. A sentence dot that leaves no domain that exists
    // before it (one of another kind after labels that are none: "営業．例え。jp"; "例え。山田。com") is
    // read on past: the domain is told with the whole domain where that is one, with what follows the
    // dot where the whole would go but is no domain that exists ("。local"), else with what is wrong
    // further on ("営業．例え。jp様" names "様"). A sentence dot that ends the text ends it.
    DomainEnd typed_to(std::size_t typed) const {
        const std::size_t n = chars_.size();
        const bool one_label = label_start_[n] == kNone;
        std::optional<std::size_t> read_on_from;  // the last sentence dot read past
        std::size_t scanned_to = 0;              // no label ends a domain at or before it
        DomainEnd out;
        for (;;) {
            std::size_t top_from = label_before(typed);
            // A blank ends no label here: such an address is no address, as the reader tells.
            if (in(blanks_, top_from, typed) > 0) break;
            if (typed == n) {
                if (label_ends_a_domain(top_from, typed)) break;
                // An ASCII dot may end a domain (the root's), which the reader tells; a sentence dot
                // ends an address as a sentence ends.
                if (n == 0 || chars_.back().kind == DomainChar::kAsciiDot) break;
            }
            if (std::optional<std::size_t> k = last_domain_end(typed, one_label, scanned_to)) {
                // A sign of a mail header inside the domain ("example.jphttps://example.jp/a",
                // "[127.0.0.1]!") makes it no address, as the reader tells: naming what follows would
                // advise one nobody can send to. Signs at its end ("jp>,") the reader tells too.
                std::size_t inside = *k;
                while (inside > 0 && chars_[inside - 1].kind == DomainChar::kSpecial) --inside;
                if (specials_[inside] > 0) break;
                Dotted dotted = typed < n && *k == typed ? dotted_whole(typed) : Dotted{"", n};
                // Before the dot a whole domain a user may have meant: one of a country ("example.jp"),
                // not one cut inside a suffix ("docomo.ne" of "docomo｡ne｡jp.co.jp"); or one typed with
                // ASCII dots whose label the list registers names under with the label after the dot
                // ("gmail.com" of "gmail.com。Co": "com.co"). Not one of a brand's label (the cut
                // "i.softbank" of "i.softbank｡jp", which nobody typed).
                bool whole_before = false, of_a_country = false;
                if (typed < n && *k == typed) {
                    std::size_t top = label_before(typed);
                    std::vector<std::string> beside{std::string(text(top, typed)),
                                                    std::string(text(typed + 1, label_end_[typed + 1]))};
                    bool suffix_beside = is_registered_suffix(beside);
                    bool ascii_whole = top > 0 && sentence_dots_[typed] == 0 && is_tld(top, typed) && suffix_beside;
                    // A last label a letter off a suffix's is no text after a whole domain ("gp" of
                    // "example.co。gp", typed for "co.jp"): deleting it would leave "example.co".
                    bool mistyped = label_end_[typed + 1] == n && is_mistyped_suffix(beside);
                    of_a_country = is_country(top, typed) && !suffix_beside && !mistyped;
                    whole_before = of_a_country || (!is_country(top, typed) && ascii_whole);
                }
                std::string after(domain_.substr(chars_[*k - 1].end));
                if (dotted.words < n && !of_a_country) {
                    // A word typed after the domain dotted, where the domain before the dot is none
                    // the user meant ("mail.example" of "mail.example。jpThanks"), or the dot may be its
                    // own ("example.com.cn" of "example.com。cn.Thanks").
                    out = {std::string(domain_.substr(chars_[dotted.words].at)), "", std::move(dotted.domain), true};
                } else if (dotted.words < n) {
                    // A sentence after a country's domain: "。jpThanks" of "example.jp。jpThanks".
                    out = {std::move(after), "", "", false};
                } else {
                    bool told_both = whole_before && !dotted.domain.empty();
                    out = {std::move(after), "", std::move(dotted.domain), told_both};
                }
                break;
            }
            scanned_to = typed;
            if (typed + 1 < n && !chars_[typed + 1].dot()) {
                std::size_t from = label_start_[typed];
                bool real_before = from != kNone && is_tld(from, typed);
                if (!real_before) {
                    read_on_from = typed;
                    typed = typed_end(typed + 1);
                    continue;
                }
            }
            std::size_t named = typed;
            while (named > 0 && chars_[named - 1].dot()) --named;
            std::size_t from = label_before(named);
            std::size_t from_at = n == 0 ? 0 : chars_[from].at;
            std::size_t typed_at = typed < n ? chars_[typed].at : domain_.size();
            out = {"", std::string(domain_.substr(from_at, typed_at - from_at)), ""};
            break;
        }
        if (!read_on_from || !out.goes()) return out;
        return {std::string(domain_.substr(chars_[*read_on_from].at)), "", whole_domain(n)};
    }

    // The last place at or before `typed` where the label read so far ends a domain ("jp" of "jp様"):
    // in any label but the first, unless the domain is one label. Places at or before `scanned_to`
    // were looked at already and end none.
    std::optional<std::size_t> last_domain_end(std::size_t typed, bool one_label, std::size_t scanned_to) const {
        for (std::size_t k = typed; k > scanned_to; --k) {
            std::size_t start = label_start_[k];
            if (start == kNone && !one_label) break;
            // Past a last label typed in the Japanese input only where it stands after a whole domain.
            if (japanese_last_ && typed == chars_.size() && k < label_before(typed) && !words_after_domain_) break;
            if (label_ends_a_domain(start == kNone ? 0 : start, k)) return k;
        }
        return std::nullopt;
    }

    std::string_view domain_;
    std::vector<TypedChar> chars_;
    // For each place k (between chars[k - 1] and chars[k]): where the label holding chars[k - 1]
    // starts (kNone where no dot stands before it), and the first dot at or after k.
    std::vector<std::size_t> label_start_, label_end_;
    // How many characters of each kind stand before each place.
    std::vector<std::size_t> others_, signs_, blanks_, specials_, host_, sentence_dots_;
    std::vector<bool> host_to_end_;
    bool ends_in_jp_ = false;   // the last label, folded, is kOwnLettersSuffix
    bool ends_in_tld_ = false;  // the last label is a top-level domain that exists
    // The last label typed in ASCII after a sentence dot, no top-level domain that exists; where a word
    // glued to it starts; whether it is words after the domain before it
    // (read_last_label_typed_in_japanese_input).
    bool japanese_last_ = false;
    std::size_t glued_at_ = kNone;
    bool words_after_domain_ = false;
    std::vector<std::size_t> ending_dots_;
};

// What keeps a sentence dot in the domain though its rule says it ends it: nothing, the labels beside
// it being a registered suffix ("ne" and "jp" of "docomo。ne。jp"), or those or the labels after it
// alone ("co.jp" of "mail.example。co.jp").
enum class Unless { kNothing, kSuffixBeside, kSuffixBesideOrAfter };

// Where a sentence dot ends the domain: what follows it may be the user's sentence, or the dot stands
// where no domain typed with it can be told from an address cut by it. The first row that applies
// decides, with what keeps the dot in the domain all the same.
struct DotRule {
    bool (*applies)(const TypedDomain& d, const SentenceDot& dot);
    Unless unless;
};

constexpr std::array<DotRule, 7> kDotRules{{
    // Two kinds of sentence dot: "mail．example。co。jp", "営業．例え。jp".
    {[](const TypedDomain&, const SentenceDot& dot) { return dot.another_sentence_dot; }, Unless::kNothing},
    // After a whole domain typed with ASCII dots, one whose last label is a top-level domain that
    // exists, whatever follows: "example.jp。com", "example.jp。co.jp", "例え.みんな。co.jp",
    // "mail.yahoo。co.jp", "i.softbank｡jp", "gmail.com。Co"; but a carrier's "docomo.ne。jp",
    // "example.co。jp", where the dot stands inside a suffix after a country's label, as a country's
    // suffixes begin ("ne.jp", "co.uk"), or inside one of jp, which the users here type
    // ("city.shibuya.tokyo｡jp"). After a longer label before another country's ("com", "com.co") the
    // domain before the dot is one too ("gmail.com", not "gmail.com.co"). The list cannot tell a
    // brand's label ("yahoo") from a generic one ("com"): what follows may as well be a sentence as the
    // domain's, and the whole domain is named.
    {[](const TypedDomain& d, const SentenceDot& dot) {
         return dot.ascii_dot && (d.is_country(dot.before, dot.k) || (d.is_tld(dot.before, dot.k) && d.ends_in_own_letters_suffix()));
     },
     Unless::kSuffixBeside},
    {[](const TypedDomain& d, const SentenceDot& dot) { return dot.ascii_dot && d.is_tld(dot.before, dot.k); },
     Unless::kNothing},
    // After other ASCII dots: "mail.example。com", but "mail.example。co.jp".
    {[](const TypedDomain&, const SentenceDot& dot) { return dot.ascii_dot; }, Unless::kSuffixBesideOrAfter},
    // At the end of the text, or before another dot, after another dot: "example。jp。".
    {[](const TypedDomain&, const SentenceDot& dot) { return dot.after_a_dot && dot.after_end == dot.k + 1; },
     Unless::kNothing},
    // After a whole domain typed with sentence dots, where what follows is no more of it: a change of
    // script ("例え。jp。みんな"), anything after a country's label ("営業。例え。jp。com", "…jp。Thanks";
    // not "i。softbank。jp", "www。google。com"), a last label that is none ("example。com。Thanks"); but
    // "example。co。jp", "docomo。ne。jp".
    {[](const TypedDomain& d, const SentenceDot& dot) {
         if (!dot.after_a_dot || !d.is_tld(dot.before, dot.k)) return false;
         bool scripts_differ = d.host_letters(dot.before, dot.k) != d.host_letters(dot.k + 1, dot.after_end);
         bool last_is_no_tld = dot.after_end == d.size() && !d.is_tld(dot.k + 1, dot.after_end);
         return scripts_differ || last_is_no_tld || d.is_country(dot.before, dot.k);
     },
     Unless::kSuffixBeside},
    // A label in a script's own letters registered under a suffix in ASCII other than jp, whatever
    // dots stand before: "例え。山田。com", "例え。com", "営業。例え。net" (but "営業。example。com", a name
    // of its own under a company's domain).
    {[](const TypedDomain& d, const SentenceDot& dot) {
         return d.own_letters(dot.before, dot.k) && d.ascii_suffix_to_end(dot.k + 1) && !d.ends_in_own_letters_suffix();
     },
     Unless::kNothing},
}};

bool TypedDomain::ends_at(const SentenceDot& dot) const {
    for (const DotRule& rule : kDotRules) {
        if (!rule.applies(*this, dot)) continue;
        if (rule.unless == Unless::kNothing) return true;
        return !completes_a_suffix(dot.k, rule.unless == Unless::kSuffixBesideOrAfter);
    }
    return false;
}

}  // namespace

DomainEnd domain_end(std::string_view address) {
    std::size_t at = find_last_char(address, '@');
    if (at == std::string::npos) return {};
    return TypedDomain(address.substr(at + 1)).end();
}

}  // namespace tv
