// The domain of an address as a user types it by hand: where it ends, and what follows it where mail
// could not go to it. An input method left on types every dot of a domain as a sentence dot ("。",
// "｡", "．"), which GMime reads as a dot, and one more ends the user's sentence; a word or a sign may
// be glued after the top-level label. Each box that takes an address reads it so (recipient_line.h).
#pragma once

#include <string>
#include <string_view>

namespace tv {

// How the domain of an address (CP932, as typed, the address alone) ends, where mail could not go to
// it: a top-level label typed in ASCII goes as typed where a host name could hold it, letters, digits
// and hyphens ending in a letter or digit ("taro@example.jp1", ".local"; not "jp!" or "jp/"), one typed
// with any character outside ASCII only where it is a top-level domain that exists
// (is_top_level_domain: "example.ｊｐ", "例え.みんな"), and so does one in ASCII after a sentence dot of
// the domain, which the Japanese input typed: "Thanks" of "taro@docomo。ne.jpThanks" is a word, and
// "taro@server。local" goes nowhere.
//
// A domain typed with one kind of sentence dot goes as typed ("taro@営業。例え。jp", "taro@例え。テスト。jp",
// "taro@shop。example。みんな"), but where a sentence dot may as well end the address as stand in its
// domain (kDotRules): after a domain with a country's top-level label ("taro@営業。例え。jp。com",
// "…jp。Thanks"), after one whose top-level label is followed by a word or a change of script
// ("taro@例え。jp。みんな"), before a suffix in ASCII other than jp that a name in a script's own
// letters would be registered under ("taro@例え。山田。com"; not "taro@営業。example。com"). A sentence
// dot ends the domain where another kind of dot stands before it ("taro@example.jp。com",
// "taro@mail．example。co。jp"), unless, after ASCII dots, it stands inside a suffix the public suffix
// list registers names under: a carrier's "taro@docomo.ne。jp", "taro@example.co。jp",
// "taro@mail.example。co.jp" go to the domain with ASCII dots; after a whole domain only where the dot
// stands inside a suffix, since what follows one may be a sentence as well ("taro@example.jp。co.jp",
// "taro@例え.みんな。co.jp", "taro@mail.yahoo。co.jp": the whole domain is named). Anything else would
// send the mail to a domain nobody gave: GMime folds a label to ASCII or its xn-- form. Every box that
// takes an address refuses such an address with what follows its real domain, or with the whole domain
// in ASCII dots, and the import leaves it out.
struct DomainEnd {
    // What was typed after the real domain: a word or a sign ("様" of "taro@example.jp様", "!",
    // "。よろしくお願いします", "。みんな", "ｓａｍａ" of "taro@example.ｊｐｓａｍａ"), or a full-width dot
    // that ends the address ("。").
    std::string after;
    // Where no real domain can be found ("info@例え.テスト様", "taro@例え"): the last label, as typed.
    std::string unknown_label;
    // Where `after` is a sentence dot that may be one of the domain's own: before one top-level label
    // in a host name's letters ("taro@i.softbank｡jp", "taro@example.jp。com"), or after labels that are
    // no whole domain ("taro@営業．例え。jp", "taro@例え。山田。com"): the whole domain with every dot a
    // dot, folded ("i.softbank.jp"), where it ends in a top-level domain that exists. A refusal names
    // this one, never the domain before the dot, which may be one nobody meant ("docomo.ne" is Niger's).
    std::string dotted;
    // Where `dotted` is told: whether `after` may be text typed after the address, and a refusal says
    // so beside `dotted`: where the domain before it is a whole one too, which the user may have meant
    // as well, ending in a country's top-level domain ("example.jp" of "example.jp。co.jp") or typed
    // with ASCII dots before a suffix's label ("gmail.com" of "gmail.com。Co", "com.co"); or where
    // `after` is a word typed after `dotted` ("Thanks" of "mail.example。jpThanks", "mail.example.jp").
    bool whole_before = false;
    bool goes() const { return after.empty() && unknown_label.empty(); }
};
DomainEnd domain_end(std::string_view address);

// Whether the text begins with a sentence dot ("。", "｡", "．"), which ends a sentence typed after an
// address and is no dot of a domain a sender's address holds.
bool starts_with_sentence_dot(std::string_view text);

// A character (CP932) as the question what a typed address holds sees it: input methods type "＠",
// full-width letters and "．" or "。" as easily as their ASCII forms, which it is read as.
std::string width_folded(std::string_view c);

// Whether the ASCII character may stand in a bare local part: its letters, digits and signs, or a dot.
bool is_atext_or_dot(char c);

}  // namespace tv
