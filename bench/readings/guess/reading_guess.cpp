// How often the mail component reads text in the charset it was written in, over the words of three
// dictionaries. Two modes:
//
//     reading-guess [--show N] [--sample K] [--ipa FOLDER] [--skk FILE] [--unidic FILE] [--locales FOLDER]
//         the sets of bench/readings/RESULTS.md, "Unlabelled text": text without a charset label, and text
//         with a label that does not fit it whole, read by the rule before the readings were
//         weighed, by this build and by uchardet;
//     reading-guess --table [--tsv] [--show N] [--sample K] [--lists ipa,skk,unidic,latin]
//                   [--forms words,paragraphs,names,damage] [--damage-words N] [--ipa FOLDER]
//                   [--skk FILE] [--unidic FILE] [--locales FOLDER]
//         the reading table: the share of texts this build reads right, per category, form and
//         list (see "The reading table" below; bench/readings/table/run builds this file against
//         several revisions and puts their tables side by side); the form "damage" is the damage
//         sweep ("The damage sweep" below), run only when asked for, on N words of each kind.
//
// Defaults: /usr/share/mecab/dic/ipadic, /usr/share/skk/SKK-JISYO.L,
// /usr/share/mecab/dic/unidic/lex_3_1.csv, /usr/share/i18n/locales; a
// list that is not there is left out. --show N prints the first N texts of each set or category
// that this build reads wrong, with what it reads; --sample K takes every K-th word of each list
// (in the list's byte order), for quick runs.
#include <gmime/gmime.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#ifdef HAVE_UCHARDET
#include <uchardet/uchardet.h>
#endif

#include "common/charset_converter.h"
#include "common/sjis.h"
#include "common/utf8.h"
#include "common/width_conversion.h"
#include "mail/parse/charset.h"
#include "mail/parse/gobject_ptr.h"
#include "mail/parse/header_text.h"
#include "mail/parse/mail_headers.h"
#include "mail/parse/mail_reader.h"
#include "hex_text.h"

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

// A text with one U+FFFD for a run of them: a character cut or broken shows one "?" for the
// character, or in UTF-8 one for each byte left (as builds before showed it).
std::string one_mark(std::string s) {
    std::string twice = kUnread + kUnread;
    for (std::size_t at = s.find(twice); at != std::string::npos; at = s.find(twice, at)) s.erase(at, kUnread.size());
    return s;
}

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

// The words of a list kept in one file, each of its lines given to `take`; none where the file is not there.
std::optional<WordList> file_words(const std::filesystem::path& file, const char* name,
                                   const std::function<void(const std::string& line, WordList& list)>& take) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    WordList list{name, {}, {}};
    std::string line;
    while (std::getline(in, line)) take(line, list);
    return list;
}

// The SKK dictionary (skkdic's SKK-JISYO.L, EUC-JP): every candidate of every entry
// ("よみ /候補;注釈/候補/"), without its note; candidates that are Lisp forms are left out.
std::optional<WordList> skk_words(const std::filesystem::path& file) {
    return file_words(file, "SKK dictionary (skkdic, SKK-JISYO.L)", [](const std::string& line, WordList& list) {
        if (line.empty() || line[0] == ';') return;
        std::size_t slash = line.find(" /");
        if (slash == std::string::npos) return;
        for (std::size_t start = slash + 2, end; (end = line.find('/', start)) != std::string::npos; start = end + 1) {
            std::string candidate = line.substr(start, end - start);
            candidate = candidate.substr(0, candidate.find(';'));
            if (!candidate.empty() && candidate[0] != '(') list.words.insert(candidate);
        }
    });
}

// UniDic (unidic-mecab's lex_3_1.csv, UTF-8): the first field of every line, where EUC-JP holds it.
std::optional<WordList> unidic_words(const std::filesystem::path& file) {
    return file_words(file, "UniDic (unidic-mecab, lex_3_1.csv)", [](const std::string& line, WordList& list) {
        std::string surface = line.substr(0, line.find(','));
        if (auto euc = charset_converter("UTF-8", "EUC-JP-MS").strict(surface)) list.words.insert(*euc);
    });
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

// Katakana words: 30A1-30F4 (ァ-ヴ), 30FC (ー), 30FB (・).
bool is_katakana(const std::string& utf8) {
    static const std::regex katakana("^(\xE3(\x82[\xA1-\xBF]|\x83[\x80-\xB4\xBB\xBC]))+$");
    return std::regex_match(utf8, katakana);
}

// Kanji and kana words: kanji, 々, 〆, hiragana, katakana and ー.
bool is_kanji_and_kana(const std::string& utf8) {
    static const std::regex kanji_and_kana(
        "^([\xE4-\xE9][\x80-\xBF][\x80-\xBF]|\xE3\x80[\x85\x86]|\xE3\x81[\x81-\xBF]|\xE3\x82[\x80-\x93\xA1-\xBF]|"
        "\xE3\x83[\x80-\xB6\xBC])+$");
    return std::regex_match(utf8, kanji_and_kana);
}

// The sets measured on one list of words.
std::vector<Set> word_sets(const WordList& list) {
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
        if (is_katakana(*text)) {
            if (auto s = half_width(w)) {
                half_kana.samples.push_back(*s);
                half_kana_as_utf8.samples.push_back(*s);
            }
        }
        if (!is_kanji_and_kana(*text)) continue;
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

// Calls `each` with every quoted text of the LC_TIME sections of the locale files in `folder`.
void for_each_lc_time_text(const std::filesystem::path& folder, const std::function<void(const std::string&)>& each) {
    if (!std::filesystem::is_directory(folder)) return;
    const std::regex quoted("\"([^\"]+)\"");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path());
        std::string line;
        bool in_time = false;
        while (std::getline(in, line)) {
            if (line.rfind("LC_TIME", 0) == 0) in_time = true;
            if (line.rfind("END LC_TIME", 0) == 0) in_time = false;
            if (!in_time) continue;
            for (auto m = std::sregex_iterator(line.begin(), line.end(), quoted); m != std::sregex_iterator(); ++m) {
                each((*m)[1]);
            }
        }
    }
}

std::string utf8_of(char32_t c) {
    std::string u32;
    for (int shift = 0; shift < 32; shift += 8) u32.push_back(static_cast<char>((c >> shift) & 0xFF));
    return charset_converter("UTF-32LE", "UTF-8").strict(u32).value_or("");
}

// Day and month names of the system's locales in other scripts than Japanese ("<U0E2D><U0E32>").
Set locale_words(const std::filesystem::path& folder) {
    Set set{"day and month names of other scripts in UTF-8", "", {}};
    std::set<std::string> words;
    const std::regex codes("((<U[0-9A-Fa-f]{4,5}>)+)");
    for_each_lc_time_text(folder, [&](const std::string& quoted) {
        std::smatch whole;
        if (!std::regex_match(quoted, whole, codes)) return;
        std::string text;
        bool japanese = false, high = false;
        for (std::size_t at = quoted.find("<U"); at != std::string::npos; at = quoted.find("<U", at + 1)) {
            char32_t c = std::stoul(quoted.substr(at + 2, quoted.find('>', at) - at - 2), nullptr, 16);
            japanese |= (c >= 0x3000 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || c >= 0xF900;
            high |= c >= 0x80;
            text += utf8_of(c);
        }
        if (high && !japanese) words.insert(text);
    });
    for (const auto& w : words) set.samples.push_back({w, w});
    return set;
}

// The locales' day and month names of Latin letters, one of them or more accented ("février", "März";
// LC_TIME's quoted names, "<U00E9>" read as the character, an abbreviation's "." left out): Latin text
// that a subject cut by its byte count leaves with a 2-byte UTF-8 lead byte at its end.
std::vector<std::string> latin_words(const std::filesystem::path& folder) {
    std::set<std::string> words;
    const std::regex code("<U([0-9A-Fa-f]{4,5})>");
    for_each_lc_time_text(folder, [&](const std::string& s) {
        std::string text;
        std::size_t at = 0;
        for (auto u = std::sregex_iterator(s.begin(), s.end(), code); u != std::sregex_iterator(); ++u) {
            text += s.substr(at, u->position() - at);
            text += utf8_of(std::stoul((*u)[1], nullptr, 16));
            at = u->position() + u->length();
        }
        text += s.substr(at);
        if (!text.empty() && text.back() == '.') text.pop_back();
        std::vector<char32_t> points;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t length = tv::utf8_char_length(std::string_view(text).substr(i));
            if (length == 0) break;
            points.push_back(tv::utf8_code_point(std::string_view(text).substr(i), length));
            i += length;
        }
        bool letters = points.size() >= 2, accented = false;
        for (char32_t c : points) {
            bool past = c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7;
            letters &= ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') || past;
            accented |= past;
        }
        if (letters && accented) words.insert(text);
    });
    return {words.begin(), words.end()};
}

// Western words (the Debian word lists wngerman, wfrench, wportuguese, wspanish, witalian and
// wdanish in /usr/share/dict, UTF-8): those with a letter past ASCII that windows-1252 holds.
std::vector<std::string> western_words(const std::filesystem::path& folder) {
    std::vector<std::string> words;
    for (const char* list : {"ngerman", "french", "portuguese", "spanish", "italian", "danish"}) {
        std::ifstream in(folder / list, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            bool past_ascii = std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
            if (past_ascii && charset_converter("UTF-8", "CP1252").strict(line)) words.push_back(line);
        }
    }
    return words;
}

// Of those, every word with two characters past ASCII side by side ("gemäß", "dançá", "Íñigo"): a pair
// of bytes that CP932 and EUC-JP read as one character.
std::vector<std::string> western_pairs(const std::vector<std::string>& words) {
    std::vector<std::string> pairs;
    for (const std::string& w : words) {
        auto cp1252 = charset_converter("UTF-8", "CP1252").strict(w);
        auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
        if (cp1252 && std::adjacent_find(cp1252->begin(), cp1252->end(), [&](char a, char b) { return high(a) && high(b); }) !=
                          cp1252->end()) {
            pairs.push_back(w);
        }
    }
    return pairs;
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
            for (const auto& s : set.samples) wrong += one_mark(rule.read(s.bytes, set.label)) != one_mark(s.utf8);
            std::printf(" %11zu (%5.2f%%)", wrong, 100.0 * wrong / set.samples.size());
        }
        std::printf("\n");
        std::size_t shown = 0;
        for (const auto& s : set.samples) {
            if (shown == show) break;
            std::string read = rule_now(s.bytes, set.label);
            if (one_mark(read) != one_mark(s.utf8)) std::printf("    %s read as %s\n", s.utf8.c_str(), read.c_str()), ++shown;
        }
    }
    std::printf("\n");
}

// ---- The reading table ----
//
// Every word of a list is written in each charset that holds it, with a label, cut or broken, in
// three forms, and the build's reading of it is compared with the text written.
//
// Kinds of words (rows apart, as they read apart):
// - kanji and kana: the words of kanji, 々, 〆, hiragana, katakana and ー (as the sets above);
// - half-width katakana: the katakana words that have a half-width form (ァ-ヴ, ー, ・; not ヮ, ヰ,
//   ヱ), typed half-width (U+FF61-FF9F): single bytes A1-DF in CP932, 0x8E pairs in EUC-JP, three
//   bytes in UTF-8. ISO-2022-JP holds none (mailers send them full-width), so it writes none; the
//   other charsets' half-width words are read under its label all the same.
// - kanji and ASCII: each word of kanji and kana that holds a kanji, with a run of one to six ASCII
//   letters and digits after it, before it or after its first half (with_ascii_run); its broken
//   character is the last one past ASCII before the run ("需" of "需R1K"), where there is one.
// Charsets written in: UTF-8, EUC-JP (EUC-JP-MS), CP932 and ISO-2022-JP (JIS X 0208 between
// ESC $ B and ESC ( B; a line end and the text's end in ASCII). Labels: UTF-8, EUC-JP, Shift_JIS,
// CP932, ISO-2022-JP (read as the mail carries them), none, and iso-8859-1 and us-ascii, which web
// forms and older mailers put on Japanese text (the other names of windows-1252 read as
// iso-8859-1 does).
// Categories, for each charset X: X under each label, the one that names X (for CP932 both
// Shift_JIS and CP932) or another (every ordered pair, so CP932 and EUC-JP under ISO-2022-JP too),
// and without one; under the labels that name X also
// - "cut": one character loses its last byte, the character the text was cut in: the last
//   character of a word, of a name before its ".txt", of a paragraph's first line before its
//   CR LF (an EUC-JP "お世話になります。研究<cut>\r\nよろしく..." is that shape);
// - "broken": one character in the middle (of a word of three or more, the one at half its
//   length; of a paragraph, the second word's first) loses its last byte, so that the next
//   character's first byte follows what is left of it (for a double-byte code its lone lead
//   byte; in ISO-2022-JP the pairs after it shift). ISO-2022-JP keeps its escape back to ASCII
//   after a cut character.
//   A character of one byte has nothing left when it loses one (half-width katakana in CP932):
//   such texts have no cut or broken sample.
// Forms:
// - words: the word's bytes as decode_to_utf8 gets a body or header text;
// - paragraphs: six words of the kind, taken in the order of a hash of their text (so that
//   neighbours in the list do not share a paragraph), as "w1、w2。w3\r\nw4 (No.n) w5、w6。\r\n"
//   (half-width ､ and ｡ for half-width words), read by decode_to_utf8;
// - names: "Content-Disposition: attachment; filename*=<label>''<word's bytes percent-encoded>.txt"
//   in a MIME part that GMime parses, read by attachment_file_name as the parse reads attachment
//   names (an empty label for "without a label"), compared as the name's UTF-8 text.
// Read right: exactly the text written; for a cut or broken character, the rest as written and
// U+FFFD for what is left of that character: one for the character, or in UTF-8 one for each
// byte left (as builds before this one showed it). U+FFFD and "?" count as one, since both show as "?" (the
// conversion to CP932 makes U+FFFD "?", and the ISO-2022-JP reading writes "?" itself).

enum class Code { Utf8, EucJp, Cp932, Jis };

const char* code_name(Code code) {
    switch (code) {
        case Code::Utf8: return "UTF-8";
        case Code::EucJp: return "EUC-JP";
        case Code::Cp932: return "CP932";
        case Code::Jis: return "ISO-2022-JP";
    }
    return "";
}

struct Label {
    const char* text;  // as the mail carries it; empty for none
    std::optional<Code> names;
};

const Label kLabels[] = {{"UTF-8", Code::Utf8},        {"EUC-JP", Code::EucJp},    {"Shift_JIS", Code::Cp932},
                         {"CP932", Code::Cp932},       {"ISO-2022-JP", Code::Jis}, {"", std::nullopt},
                         {"iso-8859-1", std::nullopt}, {"us-ascii", std::nullopt}};

enum class Damage { None, Cut, Broken };

struct Kind {
    const char* name;
    std::vector<Code> codes;  // that hold its words
    const char* comma;        // the paragraphs' punctuation
    const char* stop;
};

const Kind kKanjiAndKana{"kanji and kana", {Code::Utf8, Code::EucJp, Code::Cp932, Code::Jis}, "、", "。"};
const Kind kHalfWidth{"half-width katakana", {Code::Utf8, Code::EucJp, Code::Cp932}, "､", "｡"};
const Kind kKanjiAndAscii{"kanji and ASCII", {Code::Utf8, Code::EucJp, Code::Cp932, Code::Jis}, "、", "。"};
const Kind kLatin{"Latin letters", {Code::Utf8}, ", ", ". "};  // the damage sweep only

// A text as written (UTF-8), and which of its characters a cut or a break takes (npos: none).
struct Text {
    std::string utf8;
    std::size_t cut = std::string::npos;
    std::size_t broken = std::string::npos;
};

std::size_t utf8_length(char lead) {
    auto c = static_cast<unsigned char>(lead);
    return c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

std::size_t characters(const std::string& utf8) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); i += utf8_length(utf8[i])) ++n;
    return n;
}

// The bytes of each character in each charset, where it holds the character and reads it back as
// the same one.
class CharacterBytes {
public:
    using Bytes = std::array<std::optional<std::string>, 4>;

    const Bytes& of(const std::string& character) {
        auto [at, added] = known_.try_emplace(character);
        if (added) at->second = bytes(character);
        return at->second;
    }

private:
    static std::optional<std::string> both_ways(const std::string& character, const char* charset) {
        auto bytes = charset_converter("UTF-8", charset).strict(character);
        if (!bytes) return std::nullopt;
        auto back = charset_converter(charset, "UTF-8").strict(*bytes);
        if (!back || *back != character) return std::nullopt;
        return bytes;
    }

    static Bytes bytes(const std::string& character) {
        Bytes b;
        b[static_cast<int>(Code::Utf8)] = character;
        b[static_cast<int>(Code::EucJp)] = both_ways(character, "EUC-JP-MS");
        b[static_cast<int>(Code::Cp932)] = both_ways(character, "CP932");
        // ISO-2022-JP: ASCII, and the JIS X 0208 rows of EUC-JP with the high bits off.
        if (const auto& euc = b[static_cast<int>(Code::EucJp)]) {
            auto high = [](char c) { return static_cast<unsigned char>(c) >= 0xA1 && static_cast<unsigned char>(c) <= 0xFE; };
            if (euc->size() == 1) {
                b[static_cast<int>(Code::Jis)] = euc;
            } else if (euc->size() == 2 && high((*euc)[0]) && high((*euc)[1])) {
                b[static_cast<int>(Code::Jis)] = std::string{static_cast<char>((*euc)[0] & 0x7F), static_cast<char>((*euc)[1] & 0x7F)};
            }
        }
        return b;
    }

    std::unordered_map<std::string, Bytes> known_;
};

// A text written in `code`, its character `damaged` (npos: none) without its last byte; nullopt
// where the charset does not hold the text or that character has a byte only.
std::optional<Sample> written(const Text& text, Code code, std::size_t damaged, CharacterBytes& table) {
    Sample s;
    bool two_bytes = false;  // ISO-2022-JP: in JIS X 0208
    std::size_t index = 0;
    for (std::size_t i = 0; i < text.utf8.size(); ++index) {
        std::size_t length = utf8_length(text.utf8[i]);
        std::string character = text.utf8.substr(i, length);
        i += length;
        const auto& bytes = table.of(character)[static_cast<int>(code)];
        if (!bytes) return std::nullopt;
        std::string_view put = *bytes;
        if (index == damaged) {
            if (put.size() < 2) return std::nullopt;
            put.remove_suffix(1);
            for (std::size_t k = code == Code::Utf8 ? put.size() : 1; k > 0; --k) s.utf8 += kUnread;
        } else {
            s.utf8 += character;
        }
        if (code == Code::Jis && (bytes->size() == 2) != two_bytes) {
            two_bytes = !two_bytes;
            s.bytes += two_bytes ? "\x1b$B" : "\x1b(B";
        }
        s.bytes += put;
    }
    if (two_bytes) s.bytes += "\x1b(B";
    return s;
}

// The words of a list of the three kinds, as UTF-8.
struct KindWords {
    std::vector<std::string> kanji_and_kana, half_width, kanji_and_ascii;
};

std::uint32_t fnv1a(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

bool holds_kanji(const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size(); i += utf8_length(utf8[i])) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xE4 && c <= 0xE9) return true;
    }
    return false;
}

// A word of kanji and kana with a run of ASCII letters and digits after it, before it or inside it,
// as raw subjects, bodies and file names hold them ("脊h", "需R1K", "提n7gQLj訴"): the run, its
// length (1 to 6) and its place are taken from a hash of the word.
std::string with_ascii_run(const std::string& utf8) {
    static const char kAlnum[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uint32_t h = fnv1a(utf8);
    std::string run;
    for (std::size_t n = 1 + h % 6; n > 0; --n) {
        h = h * 1103515245u + 12345u;
        run += kAlnum[(h >> 16) % 62];
    }
    std::size_t n = characters(utf8);
    std::size_t place = (h >> 8) % 3;
    if (place == 0) return utf8 + run;
    if (place == 1 || n < 2) return run + utf8;
    std::size_t split = 0;  // after the first half of the characters
    for (std::size_t k = 0; k < (n + 1) / 2; ++k) split += utf8_length(utf8[split]);
    return utf8.substr(0, split) + run + utf8.substr(split);
}

KindWords kind_words(const WordList& list) {
    KindWords k;
    for (const auto& w : list.words) {
        auto text = charset_converter("EUC-JP-MS", "UTF-8").strict(w);
        if (!text) continue;
        if (is_kanji_and_kana(*text)) {
            k.kanji_and_kana.push_back(*text);
            if (holds_kanji(*text)) k.kanji_and_ascii.push_back(with_ascii_run(*text));
        }
        if (is_katakana(*text)) {
            if (auto s = half_width(w)) k.half_width.push_back(s->utf8);
        }
    }
    return k;
}

// Words: the last character cut; of three or more, the middle one broken, or where the word holds
// ASCII, the last character past ASCII before it ("需" in "需R1K").
std::vector<Text> word_texts(const std::vector<std::string>& words) {
    std::vector<Text> texts;
    for (const auto& w : words) {
        std::size_t n = characters(w);
        Text t{w};
        if (n >= 2) t.cut = n - 1;
        if (n >= 3) t.broken = n / 2;
        std::size_t index = 0;
        for (std::size_t i = 0; i < w.size(); i += utf8_length(w[i]), ++index) {
            std::size_t next = i + utf8_length(w[i]);
            if (next < w.size() && utf8_length(w[i]) > 1 && utf8_length(w[next]) == 1) {
                t.broken = index;
                break;
            }
        }
        texts.push_back(std::move(t));
    }
    return texts;
}

std::vector<Text> paragraph_texts(std::vector<std::string> words, const Kind& kind) {
    std::stable_sort(words.begin(), words.end(),
                     [](const std::string& a, const std::string& b) { return fnv1a(a) < fnv1a(b); });
    std::vector<Text> texts;
    for (std::size_t i = 0; i + 6 <= words.size(); i += 6) {
        Text t;
        std::size_t n = 0;
        auto add = [&](const std::string& s) {
            t.utf8 += s;
            n += characters(s);
        };
        add(words[i]);
        add(kind.comma);
        t.broken = n;
        add(words[i + 1]);
        add(kind.stop);
        add(words[i + 2]);
        t.cut = n - 1;
        add("\r\n");
        add(words[i + 3]);
        add(" (No." + std::to_string(i / 6 + 1) + ") ");
        add(words[i + 4]);
        add(kind.comma);
        add(words[i + 5]);
        add(kind.stop);
        add("\r\n");
        texts.push_back(std::move(t));
    }
    return texts;
}

std::string read_text(const std::string& bytes, const char* label) { return tv::mail::decode_to_utf8(bytes, label); }

// The name of a MIME part that names itself `bytes` + ".txt" in an RFC 2231 value labelled
// `label`, as the parse reads it.
std::string read_name(const std::string& bytes, const char* label) {
    using tv::mail::GObjectPtr;
    std::string part = "Content-Type: application/octet-stream\r\nContent-Disposition: attachment;\r\n filename*=";
    part += label;
    part += "''";
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (g_ascii_isalnum(c) || c == '-' || c == '.' || c == '_') {
            part += c;
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", b);
            part += hex;
        }
    }
    part += ".txt\r\nContent-Transfer-Encoding: base64\r\n\r\nAAAA\r\n";
    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(part.data(), part.size()));
    GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GMimeParserOptions* options = tv::mail::parser_options();
    GObjectPtr<GMimeObject> object(g_mime_parser_construct_part(parser.get(), options));
    return object ? tv::mail::attachment_file_name(options, object.get()) : std::string();
}

struct Form {
    const char* name;
    std::string (*read)(const std::string& bytes, const char* label);
    const char* after;  // what the reading shows after the text
};

const Form kForms[] = {{"words", read_text, ""}, {"paragraphs", read_text, ""}, {"names", read_name, ".txt"}};

// A text as it shows: U+FFFD as "?".
std::string as_shown(std::string s) {
    for (std::size_t at = s.find(kUnread); at != std::string::npos; at = s.find(kUnread, at + 1)) s.replace(at, kUnread.size(), "?");
    return s;
}

// A text as --show prints it: control bytes escaped.
std::string shown(const std::string& s) {
    std::string out;
    for (char c : s) {
        auto b = static_cast<unsigned char>(c);
        if (b == '\r') {
            out += "\\r";
        } else if (b == '\n') {
            out += "\\n";
        } else if (b < 0x20 || b == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else if (b == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

std::string category_name(Code code, const Label& label, Damage damage) {
    std::string name = code_name(code);
    name += *label.text ? std::string(" labelled ") + label.text : std::string(" without a label");
    if (damage == Damage::Cut) name += ", cut";
    if (damage == Damage::Broken) name += ", broken";
    return name;
}

struct TableOptions {
    bool tsv = false;
    std::size_t show = 0;
    std::set<std::string> forms{"words", "paragraphs", "names"};
    std::size_t damage_words = 400;
};

// A text read wrong: what was written, what the build reads, and the bytes it read.
struct Wrong {
    std::string expected, read, bytes;
};

std::string hex(const std::string& bytes) {
    std::string out;
    for (char c : bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", static_cast<unsigned char>(c));
        out += two;
    }
    return out;
}

// One row of the table, and the texts of it read wrong that --show asks for.
void print_row(const char* list, const char* form, const char* kind, const std::string& category, std::size_t right,
               std::size_t total, const std::vector<Wrong>& wrong, const TableOptions& options) {
    if (options.tsv) {
        std::printf("row\t%s\t%s\t%s\t%s\t%zu\t%zu\n", list, form, kind, category.c_str(), right, total);
        for (const Wrong& w : wrong) {
            std::printf("wrong\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", list, form, kind, category.c_str(),
                        shown(w.expected).c_str(), shown(w.read).c_str(), hex(w.bytes).c_str());
        }
    } else {
        std::printf("  %-20s %-44s %8zu %8zu %7.2f %%\n", kind, category.c_str(), total, right,
                    100.0 * static_cast<double>(right) / static_cast<double>(total));
        for (const Wrong& w : wrong) std::printf("      %s read as %s\n", shown(w.expected).c_str(), shown(w.read).c_str());
    }
    std::fflush(stdout);
}

// The rows of one form of one list: per kind, charset written in, label and damage.
void measure_table(const char* list, const char* form_name, const Form& form, const Kind& kind,
                   const std::vector<Text>& texts, CharacterBytes& table, const TableOptions& options) {
    for (Code code : kind.codes) {
        for (const Label& label : kLabels) {
            bool right = label.names == code;
            for (Damage damage : {Damage::None, Damage::Cut, Damage::Broken}) {
                if (damage != Damage::None && !right) continue;
                std::size_t total = 0, read_right = 0;
                std::vector<Wrong> wrong;
                for (const Text& t : texts) {
                    std::size_t damaged = damage == Damage::Cut ? t.cut : damage == Damage::Broken ? t.broken : std::string::npos;
                    if (damage != Damage::None && damaged == std::string::npos) continue;
                    auto s = written(t, code, damaged, table);
                    if (!s) continue;
                    ++total;
                    std::string read = as_shown(form.read(s->bytes, label.text));
                    if (read == as_shown(s->utf8 + form.after) || read == as_shown(one_mark(s->utf8) + form.after)) {
                        ++read_right;
                    } else if (wrong.size() < options.show) {
                        wrong.push_back({s->utf8 + form.after, read, s->bytes});
                    }
                }
                if (total == 0) continue;
                print_row(list, form_name, kind.name, category_name(code, label, damage), read_right, total, wrong, options);
            }
        }
    }
}

// ---- The damage sweep ----
//
// Damage that a mail's own label does not explain: words written in a charset under the label that names
// it (CP932 as Shift_JIS, which reads the same), each with one byte of every value (00-FF) inserted at
// every place, or cut after every byte but its last (as a subject cut by its byte count is). Each is read
// as a subject (one encoded word, "=?label?B?...?=", through the parse's header decoding) and as a body
// (the bytes and CR LF, by decode_to_utf8). Read right: as the label's own charset reads the damaged
// bytes (iconv, one byte at a time past what it cannot read; a C1 control is not read either; a NUL is
// first a blank in a subject and nothing in a body, as the parse takes it before any charset), where a
// run of "?" counts as one and controls and blanks are left out on both sides (a subject shows NUL as a
// blank, a body drops it). Rows per kind, charset and damage: a byte inserted of 00-7F, of 80-9F (a
// Windows-1252 dash, ellipsis or quote pasted in), of A0-FF, and the cut text.
//
// Kinds: kanji and kana, half-width katakana and kanji among ASCII, as in the table, and on the list
// "latin" the locales' day and month names of Latin letters with an accent. Every damage of a word is
// some 4,000 texts, too many for whole lists: each kind takes its `--damage-words` words (400 by default)
// whose FNV-1a hash of their UTF-8 text is least, the same words for every build.

const char* label_of(Code code) {
    switch (code) {
        case Code::Utf8: return "UTF-8";
        case Code::EucJp: return "EUC-JP";
        case Code::Cp932: return "Shift_JIS";
        case Code::Jis: return "ISO-2022-JP";
    }
    return "";
}

// The damaged bytes as their label's charset reads them, U+FFFD for what it cannot read.
std::string label_reading(const std::string& bytes, Code code) {
    const char* name = code == Code::Utf8    ? "UTF-8"
                       : code == Code::EucJp ? "EUC-JP-MS"
                       : code == Code::Cp932 ? "CP932"
                                             : "ISO-2022-JP";
    std::string text = charset_converter(name, "UTF-8").substituting(bytes, kUnread);
    for (std::size_t i = text.find('\xC2'); i != std::string::npos; i = text.find('\xC2', i + 1)) {
        auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        if (next >= 0x80 && next <= 0x9F) text.replace(i, 2, kUnread);
    }
    return text;
}

// A reading as the sweep compares it: "?" for U+FFFD, one for a run, without controls and blanks.
std::string compared(const std::string& utf8) {
    std::string out;
    for (char c : as_shown(utf8)) {
        auto b = static_cast<unsigned char>(c);
        if (b <= 0x20 || b == 0x7F || (c == '?' && !out.empty() && out.back() == '?')) continue;
        out += c;
    }
    return out;
}

std::string read_subject(const std::string& bytes, const char* label) {
    tv::mail::GCharPtr base64(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
    std::string raw = std::string("=?") + label + "?B?" + base64.get() + "?=";
    std::string prepared = tv::mail::prepare_raw_header(raw);
    tv::mail::GCharPtr text(g_mime_utils_header_decode_text(tv::mail::parser_options(), prepared.c_str()));
    return text ? text.get() : "";
}

std::string read_body(const std::string& bytes, const char* label) {
    return tv::mail::decode_to_utf8(bytes + "\r\n", label);
}

// The `n` words whose FNV-1a hash is least, in that order.
std::vector<std::string> least_hashed(std::vector<std::string> words, std::size_t n) {
    std::stable_sort(words.begin(), words.end(),
                     [](const std::string& a, const std::string& b) { return fnv1a(a) < fnv1a(b); });
    if (words.size() > n) words.resize(n);
    return words;
}

void damage_sweep(const char* list, const Kind& kind, const std::vector<std::string>& words, CharacterBytes& table,
                  const TableOptions& options) {
    struct Way {
        const char* name;
        std::string (*read)(const std::string& bytes, const char* label);
        const char* nul;  // what the way reads a NUL as, before any charset: a blank, or nothing
    };
    const Way ways[] = {{"subject", read_subject, " "}, {"body", read_body, ""}};
    enum Damage { Ascii, C1, Upper, Cut, kDamages };
    const char* damage_names[] = {"a byte of 00-7F inserted", "a byte of 80-9F inserted", "a byte of A0-FF inserted",
                                  "cut"};
    std::vector<std::string> sample = least_hashed(words, options.damage_words);
    for (Code code : kind.codes) {
        const char* label = label_of(code);
        for (const Way& way : ways) {
            std::size_t total[kDamages] = {}, right[kDamages] = {};
            std::vector<Wrong> wrong[kDamages];
            auto weigh = [&](Damage damage, const std::string& bytes) {
                ++total[damage];
                std::string read = way.read(bytes, label);
                std::string as_read = bytes;
                for (std::size_t at = as_read.find('\0'); at != std::string::npos; at = as_read.find('\0', at)) {
                    as_read.replace(at, 1, way.nul);
                }
                std::string expected = label_reading(as_read, code);
                if (compared(read) == compared(expected)) {
                    ++right[damage];
                } else if (wrong[damage].size() < options.show) {
                    wrong[damage].push_back({expected, as_shown(read), bytes});
                }
            };
            for (const std::string& w : sample) {
                auto s = written(Text{w}, code, std::string::npos, table);
                if (!s) continue;
                const std::string& b = s->bytes;
                for (std::size_t at = 0; at <= b.size(); ++at) {
                    for (int value = 0; value < 256; ++value) {
                        Damage damage = value < 0x80 ? Ascii : value < 0xA0 ? C1 : Upper;
                        weigh(damage, b.substr(0, at) + static_cast<char>(value) + b.substr(at));
                    }
                }
                for (std::size_t length = 1; length < b.size(); ++length) weigh(Cut, b.substr(0, length));
            }
            for (int d = 0; d < kDamages; ++d) {
                if (total[d] == 0) continue;
                std::string category = std::string(code_name(code)) + " labelled " + label + ", " + damage_names[d] +
                                       ", as a " + way.name;
                print_row(list, "damage", kind.name, category, right[d], total[d], wrong[d], options);
            }
        }
    }
}

// ---- The Latin sweeps ----
//
// Text under a Latin label (iso-8859-1, latin1, windows-1252 and the other names of windows-1252,
// us-ascii) is what Western mail carries, and now and then Japanese that a web form or an older
// mailer so labelled. Two sweeps measure what is read under those labels and under the others.
//
// The byte sweep (--bytes): each byte of 80-FF alone and (with --pairs) each ordered pair of them,
// in eight ASCII contexts (between blanks, between digits, between letters, after a word's letters,
// before a word's letters, at the start, at the end, alone), read three ways: as a subject (an
// encoded word "=?label?B?...?=", the raw 8-bit header where there is no label), as a body (the bytes
// and CR LF, by decode_to_utf8) and as an attachment's file name (RFC 2231, the context and ".txt"),
// under every label the reading knows (kByteLabels). Each text is judged as the user finds it: the
// reading in CP932, "?" for what CP932 lacks, blanks and controls left out. One line per text:
//     text, way, label, context, bytes (hex), class, the text as read
// where the class is the label's own reading where the text is that, else the first reading it
// equals: "?" (every byte past ASCII a "?"), "windows-1252" (the five bytes it leaves out as "?"),
// "latin-1" (80-9F as "?"), "CP932", "EUC-JP", "UTF-8" (each "?" for what it cannot read), else
// "other". The totals per way and label follow as lines
//     count, way, label, single|pair, texts, the label's own reading, then class=count ...
// where the label's own reading is windows-1252 for the Latin labels, the label's charset for the
// Japanese ones, and "-" for ISO-2022-JP and none. bench/readings/neighbourhood/run compares two builds.
//
// The glued table (the table's form "glued", run only when asked for): Japanese words glued to
// ASCII as subjects and file names hold them ("A{w}a.png", "Re:{w}x", "x{w}a.png", "ID{w}de") and
// alone, under iso-8859-1, latin1, windows-1252 and us-ascii, read by decode_to_utf8: the 1,000
// kanji and kana words and 500 half-width katakana words of the list whose FNV-1a hash is least, in
// UTF-8, EUC-JP and CP932 (the half-width ones in CP932); on the list "latin" the locales' day and
// month names of Latin letters with an accent in windows-1252, in the same forms, and on the list
// "western" the 3,000 least hashed words with a letter past ASCII of six Western word lists
// (western_words). Read right: the text written.

struct ByteContext {
    const char* name;
    const char* before;
    const char* after;
};

const ByteContext kByteContexts[] = {
    {"between blanks", "Size ", " cm"},  {"between digits", "10", "20"},   {"between letters", "A", "b index"},
    {"after letters", "Meeting", " 3"},  {"before letters", "Re: ", "gen"}, {"at the start", "", " Preis"},
    {"at the end", "Preis ", ""},        {"alone", "", ""},
};

// Every label the reading knows, as mail carries it: none, the Japanese ones, the Latin names (the
// WHATWG Encoding Standard's names of windows-1252, and us-ascii) and the charsets' other names.
const char* const kByteLabels[] = {
    "",           "UTF-8",           "utf8",        "EUC-JP",      "x-euc-jp",       "Shift_JIS",     "CP932",
    "windows-31j", "ISO-2022-JP",    "iso-8859-1",  "latin1",      "windows-1252",   "us-ascii",      "ascii",
    "ansi_x3.4-1968", "cp1252",      "cp819",       "csisolatin1", "ibm819",         "iso-ir-100",    "iso8859-1",
    "iso88591",   "iso_8859-1",      "iso_8859-1:1987", "l1",      "x-cp1252",       "unknown-8bit",
};

// The labels of the pairs: one of each family of names (the others read as it does).
const char* const kPairLabels[] = {"",           "UTF-8",  "EUC-JP",       "Shift_JIS", "ISO-2022-JP",
                                   "iso-8859-1", "latin1", "windows-1252", "us-ascii"};

bool latin_label(std::string_view label) {
    static const std::set<std::string_view> names = {
        "iso-8859-1", "latin1",  "windows-1252", "us-ascii",   "ascii",    "ansi_x3.4-1968",
        "cp1252",     "cp819",   "csisolatin1",  "ibm819",     "iso-ir-100", "iso8859-1",
        "iso88591",   "iso_8859-1", "iso_8859-1:1987", "l1",   "x-cp1252"};
    return names.count(label) > 0;
}

// The text as the user finds it: in CP932 ("?" for what it lacks), without blanks and controls, a
// run of "?" as one; shown as UTF-8.
std::string as_user_sees(const std::string& utf8) {
    return tv::to_utf8(tv::from_utf8_lossy(compared(utf8), "?"));
}

std::string raw_subject(const std::string& bytes) {
    std::string prepared = tv::mail::prepare_raw_header(bytes);
    tv::mail::GCharPtr text(g_mime_utils_header_decode_text(tv::mail::parser_options(), prepared.c_str()));
    return text ? text.get() : "";
}

// The cases of a file written by bench/readings/cases/run: each line a group, a raw subject (an encoded
// word of its label, or raw bytes) and what the parse should write for it in CP932, the last two in
// hex, and "?" where the reading is right also with its "?" taken out ("?_": its "_" too). Prints the
// count read right per group, and writes each case's result to `results` (one line each: 1 or 0 and what
// was read, in hex) for comparing two builds.
int read_cases(const std::string& path, const std::string& results) {
    std::ifstream in(path);
    std::ofstream out;
    if (!results.empty()) out.open(results);
    std::vector<std::string> order;
    std::map<std::string, std::pair<std::size_t, std::size_t>> counts;
    std::string line;
    while (std::getline(in, line)) {
        std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        std::string group = line.substr(0, a);
        std::string subject = from_hex(std::string_view(line).substr(a + 1, b - a - 1));
        std::size_t c = line.find('\t', b + 1);
        std::string expected = from_hex(std::string_view(line).substr(b + 1, c == std::string::npos ? c : c - b - 1));
        std::string marks = c != std::string::npos ? line.substr(c + 1) : "";
        std::string read = tv::mail::one_line(raw_subject(subject));
        std::string without_marks = read;
        std::erase(without_marks, '?');
        if (marks == "?_") std::erase(without_marks, '_');
        bool ok = read == expected || ((marks == "?" || marks == "?_") && without_marks == expected);
        if (!counts.count(group)) order.push_back(group);
        auto& [right, total] = counts[group];
        right += ok;
        ++total;
        if (out) out << (ok ? 1 : 0) << '\t' << to_hex(read) << '\n';
    }
    for (const std::string& g : order) std::printf("%s\t%zu\t%zu\n", g.c_str(), counts[g].first, counts[g].second);
    return 0;
}

// The name read without its ".txt", which read_name adds.
std::string name_without_extension(const std::string& bytes, const char* label) {
    std::string name = read_name(bytes, label);
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".txt") == 0) name.resize(name.size() - 4);
    return name;
}

// The readings a result is told by, in the order a class is given.
std::vector<std::pair<const char*, std::string>> class_readings(const std::string& bytes) {
    auto reading = [&](const char* charset) {
        std::string text = charset_converter(charset, "UTF-8").substituting(bytes, kUnread);
        for (std::size_t i = text.find('\xC2'); i != std::string::npos; i = text.find('\xC2', i + 1)) {
            auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
            if (next >= 0x80 && next <= 0x9F) text.replace(i, 2, kUnread);  // a C1 control: not read
        }
        return as_user_sees(text);
    };
    std::string marks;
    for (char c : bytes) marks += static_cast<unsigned char>(c) >= 0x80 ? kUnread : std::string(1, c);
    return {{"?", as_user_sees(marks)},         {"windows-1252", reading("CP1252")}, {"latin-1", reading("ISO-8859-1")},
            {"CP932", reading("CP932")},         {"EUC-JP", reading("EUC-JP-MS")},    {"UTF-8", reading("UTF-8")}};
}

const char* own_class(std::string_view label) {
    if (latin_label(label)) return "windows-1252";
    std::string l(label);
    for (char& c : l) c = static_cast<char>(g_ascii_tolower(c));
    if (l == "utf-8" || l == "utf8") return "UTF-8";
    if (l == "euc-jp" || l == "x-euc-jp") return "EUC-JP";
    if (l == "shift_jis" || l == "cp932" || l == "windows-31j") return "CP932";
    return nullptr;
}

void byte_sweep(bool pairs) {
    struct Way {
        const char* name;
        std::function<std::string(const std::string&, const char*)> read;
        const char* after;  // what the way reads after the text
    };
    const Way ways[] = {
        {"subject", [](const std::string& b, const char* l) { return *l ? read_subject(b, l) : raw_subject(b); }, ""},
        {"body", [](const std::string& b, const char* l) { return tv::mail::decode_to_utf8(b + "\r\n", l); }, ""},
        {"name", name_without_extension, ""},
    };
    std::vector<std::string> inserts;
    for (int a = 0x80; a <= 0xFF; ++a) {
        if (!pairs) {
            inserts.push_back(std::string(1, static_cast<char>(a)));
            continue;
        }
        for (int b = 0x80; b <= 0xFF; ++b) inserts.push_back({static_cast<char>(a), static_cast<char>(b)});
    }
    std::vector<const char*> labels;
    if (pairs) {
        labels.assign(std::begin(kPairLabels), std::end(kPairLabels));
    } else {
        labels.assign(std::begin(kByteLabels), std::end(kByteLabels));
    }
    const char* size = pairs ? "pair" : "single";
    for (const Way& way : ways) {
        for (const char* label : labels) {
            std::map<std::string, std::size_t> classes;
            std::size_t texts = 0, own = 0;
            const char* own_name = own_class(label);
            for (const ByteContext& context : kByteContexts) {
                for (const std::string& insert : inserts) {
                    std::string bytes = std::string(context.before) + insert + context.after;
                    std::string read = as_user_sees(way.read(bytes, label));
                    const char* name = "other";
                    auto readings = class_readings(bytes + way.after);
                    for (const auto& [class_name, text] : readings) {
                        if (own_name && std::string_view(class_name) == own_name && text == read) name = class_name;
                    }
                    for (const auto& [class_name, text] : readings) {
                        if (std::string_view(name) == "other" && text == read) name = class_name;
                    }
                    ++texts;
                    ++classes[name];
                    if (own_name && std::string_view(name) == own_name) ++own;
                    std::printf("text\t%s\t%s\t%s\t%s\t%s\t%s\n", way.name, *label ? label : "none", context.name,
                                hex(insert).c_str(), name, read.c_str());
                }
            }
            std::printf("count\t%s\t%s\t%s\t%zu\t", way.name, *label ? label : "none", size, texts);
            if (own_name) {
                std::printf("%zu", own);
            } else {
                std::printf("-");
            }
            for (const auto& [name, n] : classes) std::printf("\t%s=%zu", name.c_str(), n);
            std::printf("\n");
        }
    }
}

const char* const kGluedForms[] = {"%s", "A%sa.png", "Re:%sx", "x%sa.png", "ID%sde"};
const char* const kGluedLabels[] = {"iso-8859-1", "latin1", "windows-1252", "us-ascii"};

void glued_table(const char* list, const Kind& kind, const std::vector<std::string>& words,
                 const std::vector<Code>& codes, CharacterBytes& table, const TableOptions& options,
                 std::size_t words_taken = 0) {
    if (words_taken == 0) words_taken = &kind == &kHalfWidth ? 500 : &kind == &kLatin ? 3000 : 1000;
    std::vector<std::string> sample = least_hashed(words, words_taken);
    for (Code code : codes) {
        for (const char* label : kGluedLabels) {
            for (const char* form : kGluedForms) {
                std::size_t total = 0, right = 0;
                std::vector<Wrong> wrong;
                for (const std::string& w : sample) {
                    std::string bytes;
                    if (&kind == &kLatin) {
                        auto latin = charset_converter("UTF-8", "CP1252").strict(w);
                        if (!latin) continue;
                        bytes = *latin;
                    } else {
                        auto s = written(Text{w}, code, std::string::npos, table);
                        if (!s) continue;
                        bytes = s->bytes;
                    }
                    std::string expected = form, text = form;
                    std::size_t at = expected.find("%s");
                    expected.replace(at, 2, w);
                    text.replace(at, 2, bytes);
                    ++total;
                    std::string read = tv::mail::decode_to_utf8(text, label);
                    if (as_user_sees(read) == as_user_sees(expected)) {
                        ++right;
                    } else if (wrong.size() < options.show) {
                        wrong.push_back({expected, as_shown(read), text});
                    }
                }
                if (total == 0) continue;
                std::string form_name = form;
                form_name.replace(form_name.find("%s"), 2, "{w}");
                std::string category = std::string(&kind == &kLatin ? "windows-1252" : code_name(code)) +
                                       " labelled " + label + ", " + form_name;
                print_row(list, "glued", kind.name, category, right, total, wrong, options);
            }
        }
    }
}

void reading_table(const char* list_key, const WordList& list, const TableOptions& options) {
    KindWords words = kind_words(list);
    CharacterBytes table;
    for (const Form& form : kForms) {
        if (!options.forms.count(form.name)) continue;
        if (!options.tsv) {
            std::printf("%s: %zu distinct words, %s\n  %-20s %-44s %8s %8s %9s\n", list.name.c_str(), list.words.size(),
                        form.name, "kind", "category", "texts", "right", "share");
        }
        for (const Kind* kind : {&kKanjiAndKana, &kHalfWidth, &kKanjiAndAscii}) {
            const auto& w = kind == &kKanjiAndKana ? words.kanji_and_kana
                            : kind == &kHalfWidth  ? words.half_width
                                                   : words.kanji_and_ascii;
            std::vector<Text> texts = std::string(form.name) == "paragraphs" ? paragraph_texts(w, *kind) : word_texts(w);
            measure_table(list_key, form.name, form, *kind, texts, table, options);
        }
        if (!options.tsv) std::printf("\n");
    }
    if (options.forms.count("damage")) {
        if (!options.tsv) std::printf("%s: damage sweep\n", list.name.c_str());
        damage_sweep(list_key, kKanjiAndKana, words.kanji_and_kana, table, options);
        damage_sweep(list_key, kHalfWidth, words.half_width, table, options);
        damage_sweep(list_key, kKanjiAndAscii, words.kanji_and_ascii, table, options);
    }
    if (options.forms.count("glued")) {
        if (!options.tsv) std::printf("%s: Japanese glued to ASCII under the Latin labels\n", list.name.c_str());
        glued_table(list_key, kKanjiAndKana, words.kanji_and_kana, {Code::Utf8, Code::EucJp, Code::Cp932}, table, options);
        glued_table(list_key, kHalfWidth, words.half_width, {Code::Cp932}, table, options);
    }
}

// Every k-th word of a list, in its order.
void thin(WordList& list, std::size_t k) {
    if (k <= 1) return;
    for (auto* words : {&list.words, &list.readings_of_surnames}) {
        std::set<std::string> kept;
        std::size_t i = 0;
        for (const auto& w : *words) {
            if (i++ % k == 0) kept.insert(w);
        }
        *words = std::move(kept);
    }
}

std::set<std::string> comma_separated(const std::string& s) {
    std::vector<std::string> fields = csv_fields(s);
    return {fields.begin(), fields.end()};
}

}  // namespace

int main(int argc, char** argv) {
    g_mime_init();
    const char* usage =
        "usage: reading-guess [--show N] [--sample K] [--ipa FOLDER] [--skk FILE] [--unidic FILE] [--locales FOLDER]\n"
        "       reading-guess --table [--tsv] [--show N] [--sample K] [--lists ipa,skk,unidic,latin]\n"
        "                     [--forms words,paragraphs,names,damage] [--damage-words N] [--ipa FOLDER]\n"
        "                     [--skk FILE] [--unidic FILE] [--locales FOLDER]\n"
        "       reading-guess --bytes | --pairs\n"
        "       reading-guess --cases FILE [--results FILE]\n";
    bool table = false;
    std::size_t sample = 1;
    TableOptions options;
    std::set<std::string> lists{"ipa", "skk", "unidic"};
    std::filesystem::path ipa = "/usr/share/mecab/dic/ipadic", skk = "/usr/share/skk/SKK-JISYO.L",
                          unidic = "/usr/share/mecab/dic/unidic/lex_3_1.csv",
                          locales = "/usr/share/i18n/locales";
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--table") {
            table = true;
            continue;
        }
        if (option == "--tsv") {
            options.tsv = true;
            continue;
        }
        if (option == "--cases" && i + 1 < argc) {
            std::string results = i + 3 < argc && std::string(argv[i + 2]) == "--results" ? argv[i + 3] : "";
            return read_cases(argv[i + 1], results);
        }
        if (option == "--bytes" || option == "--pairs") {
            byte_sweep(option == "--pairs");
            return 0;
        }
        if (i + 1 == argc) {
            std::fputs(usage, stderr);
            return 2;
        }
        std::string value = argv[++i];
        if (option == "--show") {
            options.show = std::stoul(value);
        } else if (option == "--sample") {
            sample = std::max<std::size_t>(1, std::stoul(value));
        } else if (option == "--lists") {
            lists = comma_separated(value);
        } else if (option == "--forms") {
            options.forms = comma_separated(value);
        } else if (option == "--damage-words") {
            options.damage_words = std::stoul(value);
        } else if (option == "--ipa") {
            ipa = value;
        } else if (option == "--skk") {
            skk = value;
        } else if (option == "--unidic") {
            unidic = value;
        } else if (option == "--locales") {
            locales = value;
        } else {
            std::fputs(usage, stderr);
            return 2;
        }
    }
    std::optional<WordList> ipa_list = lists.count("ipa") ? ipa_words(ipa) : std::nullopt;
    std::optional<WordList> skk_list = lists.count("skk") ? skk_words(skk) : std::nullopt;
    std::optional<WordList> unidic_list = lists.count("unidic") ? unidic_words(unidic) : std::nullopt;
    for (auto* list : {&ipa_list, &skk_list, &unidic_list}) {
        if (*list) thin(**list, sample);
    }
    if (table) {
        if (ipa_list) reading_table("IPA", *ipa_list, options);
        if (skk_list) reading_table("SKK", *skk_list, options);
        if (unidic_list) reading_table("UniDic", *unidic_list, options);
        if (lists.count("latin") && options.forms.count("damage")) {
            CharacterBytes bytes;
            damage_sweep("Latin", kLatin, latin_words(locales), bytes, options);
        }
        if (lists.count("latin") && options.forms.count("glued")) {
            CharacterBytes bytes;
            glued_table("Latin", kLatin, latin_words(locales), {Code::Utf8}, bytes, options);
        }
        if (lists.count("western") && options.forms.count("glued")) {
            CharacterBytes bytes;
            glued_table("Western", kLatin, western_words("/usr/share/dict"), {Code::Utf8}, bytes, options);
        }
        if (lists.count("westernpairs") && options.forms.count("glued")) {
            CharacterBytes bytes;
            std::vector<std::string> pairs = western_pairs(western_words("/usr/share/dict"));
            glued_table("Western pairs", kLatin, pairs, {Code::Utf8}, bytes, options, pairs.size());
        }
        return 0;
    }
    std::vector<Rule> rules = {
        {"before", rule_before, false},
        {"now", rule_now, false},
#ifdef HAVE_UCHARDET
        {"uchardet, else now", uchardet_then_ours, true},
#endif
    };
    for (const auto* list : {&ipa_list, &skk_list, &unidic_list}) {
        if (!*list) continue;
        std::printf("%s: %zu distinct words\n", (*list)->name.c_str(), (*list)->words.size());
        measure(word_sets(**list), rules, options.show);
    }
    measure({locale_words(locales)}, rules, options.show);
    return 0;
}
