// How often the mail component reads text in the charset it was written in, over the words of two
// dictionaries: text without a charset label, and text with a label that does not fit it whole
// (a cut character, or another charset's bytes). bench/README.md, "Unlabelled text".
//
//     reading-guess [--show N] [--ipa FOLDER] [--skk FILE] [--locales FOLDER]
//         (defaults: /usr/share/mecab/dic/ipadic, /usr/share/skk/SKK-JISYO.L, /usr/share/i18n/locales;
//          --show prints the first N words of each set that are read wrong now, with what they are
//          read as; a list that is not there is left out)
#include <gmime/gmime.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#ifdef HAVE_UCHARDET
#include <uchardet/uchardet.h>
#endif

#include "common/charset_converter.h"
#include "common/sjis.h"
#include "common/utf8.h"
#include "common/width_conversion.h"
#include "mail/parse/charset.h"

namespace {

using tv::charset_converter;

struct Sample {
    std::string bytes;
    std::string utf8;  // what it says
};

struct Set {
    std::string name;
    std::string label;  // the charset label it comes with; empty for none
    std::vector<Sample> samples;
};

// The words of a dictionary (EUC-JP), and the readings of its surnames where it tells them.
struct WordList {
    std::string name;
    std::set<std::string> words;
    std::set<std::string> readings_of_surnames;
};

const std::string kUnread = "\xEF\xBF\xBD";

// The rule the component had before it weighed the readings, for text without a label or with
// one it does not fit: UTF-8 where well formed by glib's check, or where nearly all 8-bit bytes form
// UTF-8 sequences (lossy), else EUC-JP where that reading holds no C1 control, else CP932, else
// CP932 lossy. A text that fits its UTF-8 or EUC-JP label was read by it.
std::string rule_before(std::string_view bytes, std::string_view label) {
    if (g_utf8_validate_len(bytes.data(), bytes.size(), nullptr)) return std::string(bytes);
    std::size_t high = 0, in_sequences = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        gunichar ch = g_utf8_get_char_validated(bytes.data() + i, static_cast<gssize>(bytes.size() - i));
        if (ch == static_cast<gunichar>(-1) || ch == static_cast<gunichar>(-2)) {
            ++high;
            ++i;
            continue;
        }
        auto length = static_cast<std::size_t>(g_utf8_skip[c]);
        high += length;
        in_sequences += length;
        i += length;
    }
    if (high > 0 && in_sequences * 10 >= high * 9) return charset_converter("UTF-8", "UTF-8").substituting(bytes, kUnread);
    auto euc = charset_converter("EUC-JP-MS", "UTF-8").strict(bytes);
    if (euc) {
        bool c1 = false;
        for (std::size_t i = euc->find('\xC2'); i != std::string::npos && !c1; i = euc->find('\xC2', i + 1)) {
            auto next = i + 1 < euc->size() ? static_cast<unsigned char>((*euc)[i + 1]) : 0;
            c1 = next >= 0x80 && next <= 0x9F;
        }
        if (!c1) return *euc;
    }
    if (auto cp932 = charset_converter("CP932", "UTF-8").strict(bytes)) return *cp932;
    const char* fallback = label == "UTF-8" ? "UTF-8" : label == "EUC-JP" ? "EUC-JP-MS" : "CP932";
    return charset_converter(fallback, "UTF-8").substituting(bytes, kUnread);
}

std::string rule_now(std::string_view bytes, std::string_view label) { return tv::mail::decode_to_utf8(bytes, label); }

#ifdef HAVE_UCHARDET
// uchardet's answer where it names one of the three charsets; our own rule where it names another
// or none (most short words).
std::string uchardet_then_ours(std::string_view bytes, std::string_view label) {
    static uchardet_t detector = uchardet_new();
    uchardet_reset(detector);
    uchardet_handle_data(detector, bytes.data(), bytes.size());
    uchardet_data_end(detector);
    std::string name = uchardet_get_charset(detector);
    const char* from = name == "UTF-8" ? "UTF-8" : name == "EUC-JP" ? "EUC-JP-MS" : name == "SHIFT_JIS" ? "CP932" : nullptr;
    if (from) {
        if (auto text = charset_converter(from, "UTF-8").strict(bytes)) return *text;
    }
    return rule_now(bytes, label);
}
#endif

// The fields of a line of a dictionary's CSV file.
std::vector<std::string> csv_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t comma; (comma = line.find(',', start)) != std::string::npos; start = comma + 1) {
        fields.push_back(line.substr(start, comma - start));
    }
    fields.push_back(line.substr(start));
    return fields;
}

// The IPA dictionary (mecab-ipadic): the first field of every line of its CSV files; the readings
// of the entries tagged 名詞,固有名詞,人名,姓 (a surname).
std::optional<WordList> ipa_words(const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder)) return std::nullopt;
    WordList list{"IPA dictionary (mecab-ipadic)", {}, {}};
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".csv") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            std::vector<std::string> fields = csv_fields(line);
            list.words.insert(fields[0]);
            if (fields.size() > 11 && fields[6] == "\xBF\xCD\xCC\xBE" && fields[7] == "\xC0\xAB") {
                list.readings_of_surnames.insert(fields[11]);
            }
        }
    }
    return list;
}

// The SKK dictionary (skkdic's SKK-JISYO.L, EUC-JP): every candidate of every entry
// ("よみ /候補;注釈/候補/"), without its note; candidates that are Lisp forms are left out.
std::optional<WordList> skk_words(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    WordList list{"SKK dictionary (skkdic, SKK-JISYO.L)", {}, {}};
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';') continue;
        std::size_t slash = line.find(" /");
        if (slash == std::string::npos) continue;
        for (std::size_t start = slash + 2, end; (end = line.find('/', start)) != std::string::npos; start = end + 1) {
            std::string candidate = line.substr(start, end - start);
            candidate = candidate.substr(0, candidate.find(';'));
            if (!candidate.empty() && candidate[0] != '(') list.words.insert(candidate);
        }
    }
    return list;
}

// Katakana typed half-width in CP932, where every character has a half-width form.
std::optional<Sample> half_width(const std::string& euc) {
    auto cp932 = charset_converter("EUC-JP-MS", "CP932").strict(euc);
    if (!cp932) return std::nullopt;
    std::string half = tv::TO_HALF_WIDTH(*cp932);
    if (std::any_of(half.begin(), half.end(), [](char c) { return static_cast<unsigned char>(c) < 0xA1; })) {
        return std::nullopt;
    }
    return Sample{half, tv::to_utf8(half)};
}

// Where the last character of UTF-8 text begins.
std::size_t last_character(const std::string& utf8) {
    std::size_t at = utf8.size();
    while (at > 0 && (static_cast<unsigned char>(utf8[--at]) & 0xC0) == 0x80) {
    }
    return at;
}

// A word with its last byte gone, which cuts its last character (of `last_length` bytes): what it
// says is the word without that character, and U+FFFD for each byte of it that is left. nullopt
// for a word of one character.
std::optional<Sample> cut(const std::string& bytes, const std::string& utf8, std::size_t last_length) {
    std::size_t last = last_character(utf8);
    if (last == 0) return std::nullopt;
    std::string says = utf8.substr(0, last);
    for (std::size_t k = 1; k < last_length; ++k) says += kUnread;
    return Sample{bytes.substr(0, bytes.size() - 1), says};
}

// The length of the last character of EUC-JP text.
std::size_t last_euc_length(const std::string& euc) {
    std::size_t last = 0;
    for (std::size_t i = 0; i < euc.size(); i += last) {
        auto c = static_cast<unsigned char>(euc[i]);
        last = c < 0x80 ? 1 : c == 0x8F ? 3 : 2;
    }
    return last;
}

// The sets measured on one list of words.
std::vector<Set> word_sets(const WordList& list) {
    // Katakana words: 30A1-30F4 (ァ-ヴ), 30FC (ー), 30FB (・); kanji and kana words: kanji, 々, 〆,
    // hiragana, katakana and ー.
    const std::regex katakana("^(\xE3(\x82[\xA1-\xBF]|\x83[\x80-\xB4\xBB\xBC]))+$");
    const std::regex kanji_and_kana(
        "^([\xE4-\xE9][\x80-\xBF][\x80-\xBF]|\xE3\x80[\x85\x86]|\xE3\x81[\x81-\xBF]|\xE3\x82[\x80-\x93\xA1-\xBF]|"
        "\xE3\x83[\x80-\xB6\xBC])+$");
    Set half_kana{"half-width katakana words in CP932", "", {}},
        surname_kana{"surnames in half-width katakana, CP932", "", {}},
        euc{"kanji and kana words in EUC-JP", "", {}}, cp932{"kanji and kana words in CP932", "", {}},
        utf8{"kanji and kana words in UTF-8", "", {}}, bracketed{"the same in UTF-8 as \"[word]\"", "", {}},
        utf8_cut{"UTF-8 words, last character cut, labelled UTF-8", "UTF-8", {}},
        euc_cut{"EUC-JP words, last character cut, labelled EUC-JP", "EUC-JP", {}},
        cp932_as_utf8{"kanji and kana words in CP932 labelled UTF-8", "UTF-8", {}},
        half_kana_as_utf8{"half-width katakana words in CP932 labelled UTF-8", "UTF-8", {}};
    for (const auto& w : list.words) {
        auto text = charset_converter("EUC-JP-MS", "UTF-8").strict(w);
        if (!text) continue;
        if (std::regex_match(*text, katakana)) {
            if (auto s = half_width(w)) {
                half_kana.samples.push_back(*s);
                half_kana_as_utf8.samples.push_back(*s);
            }
        }
        if (!std::regex_match(*text, kanji_and_kana)) continue;
        euc.samples.push_back({w, *text});
        if (auto c = charset_converter("UTF-8", "CP932").strict(*text)) {
            cp932.samples.push_back({*c, *text});
            cp932_as_utf8.samples.push_back({*c, *text});
        }
        utf8.samples.push_back({*text, *text});
        bracketed.samples.push_back({"[" + *text + "]", "[" + *text + "]"});
        if (auto s = cut(*text, *text, text->size() - last_character(*text))) utf8_cut.samples.push_back(*s);
        if (auto s = cut(w, *text, last_euc_length(w))) euc_cut.samples.push_back(*s);
    }
    for (const auto& r : list.readings_of_surnames) {
        if (auto s = half_width(r)) surname_kana.samples.push_back(*s);
    }
    return {half_kana, surname_kana, euc, cp932, utf8, bracketed, utf8_cut, euc_cut, cp932_as_utf8, half_kana_as_utf8};
}

// Day and month names of the system's locales in other scripts than Japanese ("<U0E2D><U0E32>").
Set locale_words(const std::filesystem::path& folder) {
    Set set{"day and month names of other scripts in UTF-8", "", {}};
    if (!std::filesystem::is_directory(folder)) return set;
    std::set<std::string> words;
    const std::regex quoted("\"((<U[0-9A-Fa-f]{4,5}>)+)\"");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        std::string line;
        bool in_time = false;
        while (std::getline(in, line)) {
            if (line.rfind("LC_TIME", 0) == 0) in_time = true;
            if (line.rfind("END LC_TIME", 0) == 0) in_time = false;
            if (!in_time) continue;
            for (auto m = std::sregex_iterator(line.begin(), line.end(), quoted); m != std::sregex_iterator(); ++m) {
                std::string text;
                std::string s = (*m)[1];
                bool japanese = false, high = false;
                for (std::size_t at = s.find("<U"); at != std::string::npos; at = s.find("<U", at + 1)) {
                    char32_t c = std::stoul(s.substr(at + 2, s.find('>', at) - at - 2), nullptr, 16);
                    japanese |= (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || c >= 0xF900;
                    high |= c >= 0x80;
                    std::string u32;
                    for (int shift = 0; shift < 32; shift += 8) u32.push_back(static_cast<char>((c >> shift) & 0xFF));
                    text += *charset_converter("UTF-32LE", "UTF-8").strict(u32);
                }
                if (high && !japanese) words.insert(text);
            }
        }
    }
    for (const auto& w : words) set.samples.push_back({w, w});
    return set;
}

struct Rule {
    const char* name;
    std::function<std::string(std::string_view, std::string_view)> read;
    bool unlabelled_only;
};

void measure(const std::vector<Set>& sets, const std::vector<Rule>& rules, std::size_t show) {
    std::printf("%-52s %8s", "read wrong", "words");
    for (const auto& rule : rules) std::printf(" %20s", rule.name);
    std::printf("\n");
    for (const Set& set : sets) {
        if (set.samples.empty()) continue;
        std::printf("%-52s %8zu", set.name.c_str(), set.samples.size());
        for (const auto& rule : rules) {
            if (rule.unlabelled_only && !set.label.empty()) {
                std::printf(" %20s", "-");
                continue;
            }
            std::size_t wrong = 0;
            for (const auto& s : set.samples) wrong += rule.read(s.bytes, set.label) != s.utf8;
            std::printf(" %11zu (%5.2f%%)", wrong, 100.0 * wrong / set.samples.size());
        }
        std::printf("\n");
        std::size_t shown = 0;
        for (const auto& s : set.samples) {
            if (shown == show) break;
            std::string read = rule_now(s.bytes, set.label);
            if (read != s.utf8) std::printf("    %s read as %s\n", s.utf8.c_str(), read.c_str()), ++shown;
        }
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    g_mime_init();
    std::size_t show = 0;
    std::filesystem::path ipa = "/usr/share/mecab/dic/ipadic", skk = "/usr/share/skk/SKK-JISYO.L",
                          locales = "/usr/share/i18n/locales";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--show") {
            show = std::stoul(argv[i + 1]);
        } else if (option == "--ipa") {
            ipa = argv[i + 1];
        } else if (option == "--skk") {
            skk = argv[i + 1];
        } else if (option == "--locales") {
            locales = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: reading-guess [--show N] [--ipa FOLDER] [--skk FILE] [--locales FOLDER]\n");
            return 2;
        }
    }
    std::vector<Rule> rules = {
        {"before", rule_before, false},
        {"now", rule_now, false},
#ifdef HAVE_UCHARDET
        {"uchardet, else now", uchardet_then_ours, true},
#endif
    };
    for (const auto& list : {ipa_words(ipa), skk_words(skk)}) {
        if (!list) continue;
        std::printf("%s: %zu distinct words\n", list->name.c_str(), list->words.size());
        measure(word_sets(*list), rules, show);
    }
    measure({locale_words(locales)}, rules, show);
    return 0;
}
