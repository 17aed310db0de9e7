#include "mail/parse/charset_reading.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/reading_cost.h"
#include "common/reading_cost_neighbours.h"
#include "common/sjis.h"
#include "common/utf8.h"

namespace tv::mail {

namespace {

// The Japanese codes, weighed for every text, in the order a tie goes. Windows-1252 is weighed
// only where a Latin label names it.
constexpr TextCode kCodes[] = {TextCode::Utf8, TextCode::EucJp, TextCode::Cp932};

TextOrigin origin_of(TextCode code) {
    switch (code) {
        case TextCode::Utf8: return TextOrigin::Utf8Bytes;
        case TextCode::EucJp: return TextOrigin::Converted;
        case TextCode::Cp932: return TextOrigin::Cp932Bytes;
        case TextCode::Windows1252: return TextOrigin::Converted;
    }
    return TextOrigin::Converted;
}

// How much likelier a reading is in bits before its text is weighed: UTF-8 is what mailers write
// today, and the bytes of other charsets seldom form UTF-8 sequences.
int odds(TextCode code) { return code == TextCode::Utf8 ? 4 : 0; }

// Bytes A1-DF read as CP932 half-width katakana and, in pairs, as EUC-JP kanji. Under ISO-2022-JP
// older mailers sent half-width katakana so, and a short text of such bytes is taken for CP932
// unless EUC-JP costs this much less: enough for nearly every half-width word, at the price of
// short EUC-JP kanji words so labelled (bench/readings/RESULTS.md).
constexpr int kIso2022jpCp932Bonus = 6;

// What a Japanese reading pays under a Latin label or us-ascii for each run of one or two bytes
// past ASCII alone in its word that the label reads as Latin text (lone_latin_runs: "10×20" is not
// CP932 "10ﾗ20", "gemäß" not "gem葹", "Size ±± 1" not EUC-JP "Size 臼 1"): as a character not read by
// a reading that needs the label to be wrong. A label's reading of a byte or a pair is the label's
// evidence, and one character that also reads as something else is none against it. It ranks the
// Japanese readings among themselves too: the same two bytes are an EUC-JP kanji and two CP932
// half-width katakana ("ﾜﾆ" is "榮"), and only a half-width word beside digits or blanks is spared,
// so 545 of 600 such words after a number read as written under each 8-bit label (some 270 where
// the counted neighbours alone rank them: the kanji costs less).
constexpr int kLoneRunCost = 2 * kUnreadCost;

// Which bytes the Latin reading of a hint reads as Latin text alone among ASCII: under the 8-bit
// labels the signs windows-1252 puts at 80-9F too; under us-ascii those of ISO 8859-1 (A0-FF) only,
// the signs of 80-9F being CP932's lead bytes as often, which their neighbours tell apart ("2026年"
// is not "2026”N", "“Yes”" not "添es").
LatinBytes latin_bytes(const Hint& hint) {
    return hint.label == LabelSays::Code ? LatinBytes::Latin1AndSigns : LatinBytes::Latin1;
}

// What a kanji right before a half-width katakana costs in a CP932 reading the label does not name:
// the shape another charset's bytes take in CP932 (EUC-JP "本線" after stray bytes, 90 90 CB DC C0
// FE, is CP932 "瑞ﾋﾜﾀ?"), which CP932 text that types its katakana half-width writes too
// ("子ﾌﾟﾛｾｽ"). Fitted on one half of the sets and reported on the other (bench/readings/RESULTS.md): 12
// reads more stray-byte texts than 8 and no text fewer; from 16 on, such CP932 lines under an
// EUC-JP label read as EUC-JP. An EUC-JP reading that holds the shape is EUC-JP text typed so
// ("営業ﾁｰﾑ", whose half-width katakana are 8E pairs), not another charset's bytes: it pays nothing.
constexpr int kKanjiBeforeHalfWidthCost = 12;

// How much of a text its readings are weighed on: a long text is told by its head, up to the first
// place after 4 KiB of bytes past ASCII where each charset begins a character: after a byte below
// 0x40, which is no charset's second byte, or after two ASCII bytes, the first of which begins no
// pair (a word of letters and pairs has no blank in a megabyte).
std::size_t weighed_length(std::string_view bytes) {
    constexpr std::size_t kWeighedHighBytes = 4 * 1024;
    std::size_t high = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80) {
            ++high;
        } else if (high >= kWeighedHighBytes && (c < 0x40 || !past_ascii(bytes[i - 1]))) {
            return i + 1;
        }
    }
    return bytes.size();
}

struct Weighed {
    TextCode code;
    std::int64_t cost;
    std::int64_t lone_runs;  // its runs of the Latin label's bytes alone in their word
    std::size_t unread;
    std::string text;
};

// The readings of the text's head, the cheapest first (on a tie, the hinted one, then the one that
// leaves fewer characters unread, then in the order of kCodes). Where `lossy`, a reading may leave
// characters unread; else only the readings that read every character are weighed. The readings
// that read every character are made first: a reading that leaves characters unread is given up
// once those alone cost as much as the cheapest reading so far, as it can no longer win. Among the
// Japanese readings a byte left unread is damage, which text has now and then ("雅紀" 85 "OK" under
// EUC-JP, Polish "powa" BF "aniem" with no label): it costs its place. A user-defined character (the
// carrier emoji phones write as CP932 F040-F9FC) or a C1 control is no damage either: its cost says how
// likely it is. Validity decides only against windows-1252 (LatinWeighing::japanese_wins).
std::vector<Weighed> weighed_readings(std::string_view head, const std::optional<Hint>& hint, bool lossy) {
    std::vector<TextCode> order;
    if (hint) order.push_back(hint->code);
    for (TextCode code : kCodes) {
        if (!hint || code != hint->code) order.push_back(code);
    }
    auto advance = [&](TextCode code) {
        return std::int64_t{odds(code)} + (hint && hint->code == code ? hint->bonus : 0);
    };
    std::vector<Weighed> weighed;
    auto weigh = [&](TextCode code, CodeReading& r) {
        // UTF-8 may mark a character it could not read more than once; the character costs once.
        std::int64_t extra_marks = static_cast<std::int64_t>(r.marks - r.unread);
        bool own_reading = hint && hint->label == LabelSays::Code && hint->code == code;
        bool text_has_label = hint && hint->label != LabelSays::Nothing;
        // One character not read, and that one damage the code explains, is that damage. Under a
        // label the label's reading gets the bonus for it below, and the CP932 pair its byte would
        // begin stays the other charset's evidence against the label's bonus; without a label no
        // reading is favoured, and the byte is a sign pasted from Windows-1252, not a CP932 pair
        // taken apart ("雅紀" 96 "OK" is not "ｲ昉ｪ飽K").
        bool one_damaged_character = r.unread == 1 && r.damaged == 1;
        std::int64_t lone_runs = 0;
        std::int64_t glued = one_damaged_character && !text_has_label ? 0 : static_cast<std::int64_t>(r.glued);
        std::int64_t cost = reading_cost(r.text, origin_of(code), own_reading ? Reading::Labelled : Reading::Other) -
                            extra_marks * kUnreadCost + glued * kGluedByteCost - advance(code);
        // A byte that no character of the code begins or continues where it stands costs as any
        // character not read, the label's trust kept: one such byte is often a sign pasted from
        // another charset (a Windows-1252 dash or quote in EUC-JP or UTF-8 text).
        if (own_reading) {
            // One damaged spot keeps the label's trust, also where a byte put into a character
            // leaves a run of pieces unread; a second spot, damaged or not, tells that the label is
            // wrong ("税金分t" in CP932 is UTF-8 with two runs of bytes unread around "ŋ").
            if (r.unread == 0) cost -= hint->whole_bonus;
            if (r.unread == 1 || r.spots == 1) cost -= static_cast<std::int64_t>(r.damaged) * hint->damaged_bonus;
        } else if (text_has_label) {
            if (r.unread > 0) cost += kUnreadCost;
            if (hint->code == TextCode::Windows1252) {
                lone_runs = static_cast<std::int64_t>(lone_latin_runs(head, code, latin_bytes(*hint)));
                cost += lone_runs * kLoneRunCost;
            }
            if (code == TextCode::Cp932) {
                cost += static_cast<std::int64_t>(kanji_before_half_width(r.text)) * kKanjiBeforeHalfWidthCost;
            }
        }
        weighed.push_back({code, cost, lone_runs, r.unread, std::move(r.text)});
    };
    std::vector<TextCode> not_whole;
    for (TextCode code : order) {
        CodeReading r = read_in(head, code, 1);
        if (r.whole) {
            weigh(code, r);
        } else {
            not_whole.push_back(code);
        }
    }
    for (TextCode code : lossy ? not_whole : std::vector<TextCode>{}) {
        std::size_t limit = kNoLimit;
        if (!weighed.empty()) {
            auto cheapest = std::min_element(weighed.begin(), weighed.end(),
                                             [](const Weighed& a, const Weighed& b) { return a.cost < b.cost; });
            // Each character not read costs at least this much: those may tie.
            std::int64_t least = std::max<std::int64_t>(
                1, kUnreadCost - (hint && hint->code == code ? hint->damaged_bonus : 0));
            std::int64_t affordable = (cheapest->cost + advance(code)) / least;
            limit = static_cast<std::size_t>(std::max<std::int64_t>(0, affordable)) + 1;
        }
        CodeReading r = read_in(head, code, limit);
        if (r.whole) weigh(code, r);
    }
    auto rank = [&](TextCode code) { return std::find(order.begin(), order.end(), code) - order.begin(); };
    std::sort(weighed.begin(), weighed.end(), [&](const Weighed& a, const Weighed& b) {
        if (a.cost != b.cost) return a.cost < b.cost;
        bool a_hinted = hint && a.code == hint->code, b_hinted = hint && b.code == hint->code;
        if (a_hinted != b_hinted) return a_hinted;
        return a.unread != b.unread ? a.unread < b.unread : rank(a.code) < rank(b.code);
    });
    return weighed;
}

// A place where the readings of a text differ: a run of bytes past ASCII, with the ASCII byte that
// a CP932 pair takes as its second where one does. Between two places each reading reads the same
// ASCII. A lead byte whose pair CP932 leaves out is read alone, as the CP932 reading reads it: a
// stray byte before a kanji does not take the kanji's first byte (84 "本" is "?本", not "?{" and the
// rest).
struct Place {
    std::size_t begin, end;
};

std::vector<Place> places_of(std::string_view bytes) {
    std::vector<Place> places;
    for (std::size_t i = 0; i < bytes.size();) {
        if (!past_ascii(bytes[i])) {
            ++i;
            continue;
        }
        std::size_t begin = i;
        while (i < bytes.size() && past_ascii(bytes[i])) {
            auto c = static_cast<unsigned char>(bytes[i]);
            bool pair = i + 1 < bytes.size() && cp932_pair(c, static_cast<unsigned char>(bytes[i + 1]));
            i += pair ? 2 : 1;
        }
        places.push_back({begin, i});
    }
    return places;
}

bool small_letter(char c) { return c >= 'a' && c <= 'z'; }

// Whether windows-1252 reads a byte as a letter: ASCII, ISO 8859-1's (but "×" and "÷") and its own
// at 80-9F ("ƒ", "Š", "Œ", "Ž", "š", "œ", "ž", "Ÿ").
bool windows1252_letter(unsigned char c) {
    constexpr std::string_view kLetters80 = "\x83\x8A\x8C\x8E\x9A\x9C\x9E\x9F";
    return ascii_letter(static_cast<char>(c)) || (c >= 0xC0 && c != 0xD7 && c != 0xF7) ||
           kLetters80.find(static_cast<char>(c)) != std::string_view::npos;
}

// What an EUC-JP or CP932 reading makes of a place glued into a word of ASCII letters, where it
// makes one letter of another script than the Latin one there (a kanji, a kana, a full-width, Greek
// or Cyrillic letter).
enum class GluedLetter {
    None,
    // Between two small letters (the letter after may be the ASCII byte a CP932 pair takes as its
    // second, "x‰y" as "x謁"), or before a word of small letters ("Šéf" as "企f", "•Senan" as
    // "百enan"). Japanese text glues a Latin word to kana and kanji ("PDF資料", "A社", "x軸",
    // "新iPhone"), and letters between Japanese are its own ("御坊J山"), but not one letter alone into
    // a Latin word; the counts, which price the letter by its kind, find it as likely as the rare
    // sign or letter the Latin reading makes there ("word’–word" as "word猪word", "l‚ét" as "lるt",
    // "„‘" between words as "я"). What it costs is fitted (LatinWeights::letter_in_word).
    InWord,
    // A kana of two bytes past ASCII before a word of small letters: a particle or an ending glued
    // to it ("とfile", "のupdate"), as Japanese writes, as often as a sign before a word of the
    // Latin reading ("‚éf" as "るf"). What it costs is fitted (LatinWeights::kana_before_word).
    KanaBeforeWord,
};

GluedLetter glued_letter(std::string_view bytes, Place place, std::string_view read) {
    if (!one_letter_outside_latin(read)) return GluedLetter::None;
    // The ASCII letters and digits glued to the place on each side, and whether they are a word of
    // their own (not glued to another place past ASCII).
    std::size_t first = place.begin;
    while (first > 0 && ascii_letter_or_digit(bytes[first - 1])) --first;
    std::size_t last = place.end;
    while (last < bytes.size() && ascii_letter_or_digit(bytes[last])) ++last;
    bool word_before = first < place.begin && (first == 0 || !past_ascii(bytes[first - 1]));
    bool word_after = last > place.end && (last == bytes.size() || !past_ascii(bytes[last]));
    // Inside a word of small letters: a small letter before and one after, or the one a CP932 pair
    // took as its second byte ("x‰y"; "PC用", "K君" and "Windows版Office" are Japanese).
    bool small_before = word_before && small_letter(bytes[place.begin - 1]);
    bool small_after = last > place.end ? word_after && small_letter(bytes[place.end])
                                        : small_letter(bytes[place.end - 1]);
    // Or the first letters of a word of small letters that the Latin reading goes on into: its
    // reading of the place ends in a letter ("Šé" before "f", "Œu" before "vre", "•S" before "enan";
    // "°¢" before "c" is no word's start, and EUC-JP "唖c" is Japanese).
    bool small_word_after = word_after && small_letter(bytes[place.end]) &&
                            !(place.end + 1 < last && bytes[place.end + 1] >= 'A' && bytes[place.end + 1] <= 'Z') &&
                            windows1252_letter(static_cast<unsigned char>(bytes[place.end - 1]));
    if (small_before && small_after) return GluedLetter::InWord;
    if (!small_word_after) return GluedLetter::None;
    return one_kana(read) && past_ascii(bytes[place.end - 1]) ? GluedLetter::KanaBeforeWord : GluedLetter::InWord;
}

// What a Japanese reading is spared, in half bits, where it makes of a place one sign that Japanese
// text sets right before a number ("〒100-0001", "※3", "￥1,200"): the counted text, manual pages and
// dictionaries, holds few postal codes and prices, while the Latin reading of the same bytes is two
// signs glued before the digits, which Western text does not write ("¢©100-0001").
constexpr int kSignBeforeNumber = 16;

// And where it makes of a place one kanji of the dictionary's words right after a digit: a count and its
// counter or unit ("3泊", "10部", "24藍"), which the counted text holds few of, while the Latin reading of
// the same bytes is signs glued to the number ("3”‘", "10•”"). Fitted on one half of the sets of such
// texts (bench/readings/RESULTS.md): 16 reads the fit half better than every older build, 32 the most.
constexpr int kKanjiAfterNumber = 32;

// Whether a place is two bytes past ASCII that a Japanese reading reads as one kanji of the dictionary's
// words, right after a digit and before the text's end, a blank or a sign but a dot ("12ÉÃ.pdf.bak2024" is a
// name's letters, "2026’s" an English plural).
bool counted_after_number(std::string_view bytes, Place place, std::string_view read) {
    if (place.end != place.begin + 2 || place.begin == 0 || !past_ascii(bytes[place.begin + 1])) return false;
    char before = bytes[place.begin - 1];
    char after = place.end < bytes.size() ? bytes[place.end] : ' ';
    return before >= '0' && before <= '9' && !ascii_letter_or_digit(after) && after != '.' && dictionary_kanji(read);
}

// What the windows-1252 reading pays, in half bits, for a place that holds three characters past ASCII
// side by side of which none is a small letter: 84 of the 1.7 million words of the counted Western text
// hold three in a row (Icelandic "þýð", Faroese "húðál", Polish "Żółw" as ISO 8859-2 reads), nearly all
// with a small letter among them, while Japanese bytes read as windows-1252 make such runs of capitals
// and signs all the time (CP932 half-width katakana glued to letters, "IDﾒｲﾙde" as "IDÒ²Ùde"; faces,
// "(･ω･)ノ" as "(¥ƒÖ¥)ƒm"). The counts of pairs see no further than the character before.
constexpr int kLatinRunOfThree = 16;

// Whether a place holds three bytes past ASCII side by side, none of them a small letter of ISO 8859-1.
bool run_of_three(std::string_view bytes, Place place) {
    std::size_t run = 0;
    for (std::size_t i = place.begin; i < place.end; ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        bool small_letter = c >= 0xDF && c != 0xF7;
        run = past_ascii(bytes[i]) && !small_letter ? run + 1 : 0;
        if (run >= 3) return true;
    }
    return false;
}

// What the windows-1252 reading pays, in half bits, for each "ƒ" (83) or "„" (84) it glues to a character
// of A0-FF where CP932 reads that byte and the one after it as a Greek or Cyrillic letter or a piece of a
// box: the letters and arms faces are typed with among half-width katakana and signs ("(ﾟωﾟ)" is
// "(ßƒÖß)", "┐(;д;)┌" "„¢(;„t;)„¡"). Western text never writes either so: the counted Western text
// (445,000 texts) holds no "ƒ" at all, and "„" 2,594 times, each after a blank or an opening sign and
// before a word, never after a character of A0-FF nor before a sign of A0-BF. The counts of pairs, which
// see the two only as a small letter and an opening sign like any other, price them so. Fitted on one
// half of the sets of faces (bench/readings/RESULTS.md): the least cost at which each kind of them reads
// within half a point of the builds before; from 48 on, the byte-pair sweep changes the same texts.
constexpr int kFaceLetterAmongLatin = 80;

std::int64_t face_letters_among_latin(std::string_view bytes, Place place) {
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::int64_t count = 0;
    for (std::size_t i = place.begin; i + 1 < place.end; ++i) {
        unsigned char lead = at(i), trail = at(i + 1), before = i > 0 ? at(i - 1) : 0;
        bool letter_or_box = lead == 0x84 || (lead == 0x83 && trail >= 0x9F);  // 83 before 9F is katakana
        if (letter_or_box && cp932_pair(lead, trail) && (before >= 0xA0 || trail >= 0xA0)) ++count;
    }
    return count;
}

// Whether a place ends a word of a file name's stem that began in ASCII letters or digits (an "_" or
// "-" may join it to them), right before its extensions: one or more of a dot and one to five ASCII
// letters or digits that end the text ("x軸.pdf.txt", "data.tar.gz"). The stem ends there as a word
// ends at a blank: the dot is no punctuation of running text ("12秒.pdf", "CHECK式.xlsx",
// "report_案.pdf", "Café.txt"). A stem of the place alone ("顔.txt", "éè.txt") keeps the dot: nothing
// of the name tells how its word began.
bool ends_stem(std::string_view bytes, Place place) {
    if (place.begin == 0) return false;
    char before = bytes[place.begin - 1];
    if (!ascii_letter_or_digit(before) && before != '_' && before != '-') return false;
    std::string_view rest = bytes.substr(place.end);
    if (rest.empty()) return false;
    while (!rest.empty()) {
        if (rest[0] != '.') return false;
        std::size_t n = 1;
        while (n < rest.size() && ascii_letter_or_digit(rest[n])) ++n;
        if (n == 1 || n > 6) return false;
        rest.remove_prefix(n);
    }
    return true;
}

// What a reading's characters at a place cost as text of its language beside their neighbours, the
// ASCII on either side included (windows-1252 Western, EUC-JP and CP932 Japanese), in half bits,
// with what each pays for a shape its language does not write there and for reading none of it.
std::int64_t place_score(std::string_view bytes, Place place, TextCode code) {
    std::string text = read_in(bytes.substr(place.begin, place.end - place.begin), code).text;
    std::string read = text;  // what it reads there, without the characters it cannot read
    for (std::size_t at = read.find(kUnread); at != std::string::npos; at = read.find(kUnread, at)) {
        read.erase(at, kUnread.size());
    }
    char before = place.begin > 0 ? bytes[place.begin - 1] : '\0';
    char after = place.end < bytes.size() && !ends_stem(bytes, place) ? bytes[place.end] : '\0';
    std::int64_t neighbours = 0;
    switch (code) {
        case TextCode::Windows1252:
            neighbours = place_cost(before, text, after, Language::Western) +
                         (run_of_three(bytes, place) ? kLatinRunOfThree : 0) +
                         face_letters_among_latin(bytes, place) * kFaceLetterAmongLatin;
            break;
        case TextCode::Utf8:
            // Web forms send Western text in UTF-8 as often as Japanese.
            neighbours = std::min(place_cost(before, text, after, Language::Western),
                                  place_cost(before, text, after, Language::Japanese));
            break;
        case TextCode::EucJp:
        case TextCode::Cp932:
            neighbours = place_cost(before, text, after, Language::Japanese);
            if (japanese_sign(read) && place.end < bytes.size() && bytes[place.end] >= '0' && bytes[place.end] <= '9') {
                neighbours -= kSignBeforeNumber;
            }
            if (counted_after_number(bytes, place, read)) {
                neighbours -= kKanjiAfterNumber;
            }
            break;
    }
    // A character not read costs as what no text is written in; a reading that reads nothing at a
    // place but such characters explains none of its bytes, and pays for it once more ("word" 86
    // "word" is "word†word", not "word?word").
    bool reads_nothing = std::none_of(read.begin(), read.end(), past_ascii);
    return 2 * character_cost(text) + neighbours + (reads_nothing ? 2 * kUnreadCost : 0);
}

// How many words of two ASCII letters or more the text holds set apart by blanks (at its edges, or with
// one sign of a sentence's end after them): the running text of the Latin label's language, which text
// of another charset so labelled seldom holds beside its own ("If --subnet is also ‘\0’–\ specified");
// a name's words joined by "_" or "." are not among them.
std::size_t words_apart(std::string_view bytes) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t count = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        if (!ascii_letter(bytes[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < bytes.size() && ascii_letter(bytes[end])) ++end;
        std::size_t after = end;
        if (after < bytes.size() && std::string_view(",.;:!?").find(bytes[after]) != std::string_view::npos) ++after;
        if (end - i >= 2 && (i == 0 || blank(bytes[i - 1])) && (after == bytes.size() || blank(bytes[after]))) ++count;
        i = end;
    }
    return count;
}

// The fitted weights of latin_decision, in half bits (bench/readings/RESULTS.md, "One measure": each fitted on
// one half of the held-out sets and reported on the other; the label's words on sets where text under its
// own label is as common as mislabelled text, and read against its label counts twice; the damaged spot
// the price of the fit half's sweep that reads most of its windows-1250 text while a face typed in CP932
// still pays it back).
constexpr LatinWeights kLatinWeights{4, -19, 32, 48, 130, 64, 36, 20, 32, 4, 112};

// Under a Latin label or us-ascii, windows-1252 against the likeliest Japanese reading (the first
// of `weighed` that is not windows-1252); `whole` where the head is the whole text.
LatinWeighing weigh_latin(std::string_view head, bool whole, const Hint& hint, const std::vector<Weighed>& weighed) {
    LatinWeighing w;
    auto latin = std::find_if(weighed.begin(), weighed.end(),
                              [](const Weighed& r) { return r.code == TextCode::Windows1252; });
    auto japanese = std::find_if(weighed.begin(), weighed.end(),
                                 [](const Weighed& r) { return r.code != TextCode::Windows1252; });
    if (latin == weighed.end() || japanese == weighed.end()) return w;
    w.latin = static_cast<std::size_t>(latin - weighed.begin());
    w.japanese = static_cast<std::size_t>(japanese - weighed.begin());
    // Windows-1252 leaves unread only the five bytes it has no character for. In a name, and where no
    // label names windows-1252, a "\" it reads where CP932 reads the byte as the second of a pair after a
    // byte of 80-9F (but an opening quote) is that pair's trail byte read as a separator ("data_表.csv",
    // 95 5C, is not "data_•\.csv"); in running text under a Latin label it is code, a path or a regular
    // expression ("Open “C:\Temp”\ now").
    bool backslash_rule = hint.name || hint.label != LabelSays::Code;
    w.latin_unread = latin->unread;
    w.latin_invalid = latin->unread + (backslash_rule && japanese->code == TextCode::Cp932 ? trail_backslashes(head) : 0);
    w.japanese_invalid = japanese->unread;
    w.labelled = hint.label == LabelSays::Code;
    w.words = w.labelled ? words_apart(head) : 0;
    // What either reading leaves unread decided above, or costs both their places.
    w.japanese_base = -2 * odds(japanese->code);
    w.lone_runs = japanese->lone_runs;
    // Subjects and names are cut at a count of bytes, not of characters: where the Latin reading is not
    // whole either, a lead byte alone at the very end is a pair cut there ("資" and a cut EB).
    w.cut_at_end = whole && japanese->unread == 1 && past_ascii(head.back()) && japanese->text.ends_with(kUnread);
    for (Place place : places_of(head)) {
        LatinWeighing::Place p{place_score(head, place, TextCode::Windows1252), place_score(head, place, japanese->code)};
        std::string read = read_in(head.substr(place.begin, place.end - place.begin), japanese->code).text;
        GluedLetter glued = glued_letter(head, place, read);
        p.letter_in_word = glued == GluedLetter::InWord;
        p.kana_before_word = glued == GluedLetter::KanaBeforeWord;
        w.places.push_back(p);
    }
    return w;
}

}  // namespace

bool LatinWeighing::japanese_wins(const LatinWeights& k) const {
    // Validity first: a reading that leaves a byte unread, one its charset does not define (a lead byte
    // without its trail, "ƒ12" under us-ascii is no CP932 "?12"), never beats one that reads every byte;
    // but for one damaged spot, one of the five bytes windows-1252 leaves undefined. That is as often
    // windows-1250 text so labelled (Slovak "Mám ťa rád.", whose "ť" is 9D): it weighs as damage at a
    // price, which a whole reading far less likely pays back (CP932 "M疥 拌 r疆.", its kanji glued to
    // letters) and a face typed in CP932 does not ("(ﾟ∀ﾟ)", 81 CD, is no "(ß?Íß)").
    std::int64_t damage = 0;
    if (latin_invalid > 0 && japanese_invalid == 0) {
        if (latin_invalid > 1 || latin_unread != 1) return true;
        damage = k.damaged_spot;
    }
    if (japanese_invalid > 0 && latin_invalid == 0) return false;
    // Then likelihood, place by place. Under a Latin label the label's reading keeps its weight: the
    // Japanese reading pays at each place where it is far less likely than the Latin one, and wins
    // only where it is likelier in all by the label's bonus. Where the label's reading reads every
    // byte, each word of the label's language set apart by blanks is evidence for it too: a reading
    // against the label must be likelier by more the more of that text there is.
    std::int64_t words_cost = labelled && latin_invalid == 0 ? static_cast<std::int64_t>(words) * k.label_word : 0;
    std::int64_t latin_total = 100 * damage,
                 japanese_total =
                     (japanese_base + lone_runs * k.lone_run - (cut_at_end ? k.cut_at_end : 0) + words_cost) * 100;
    for (const Place& p : places) {
        latin_total += 100 * p.latin;
        japanese_total += p.japanese * k.japanese_percent + 100 * (p.letter_in_word ? k.letter_in_word : 0) +
                          100 * (p.kana_before_word ? k.kana_before_word : 0) +
                          (labelled && p.japanese >= p.latin + k.place_slack ? 100 * k.not_japanese_here : 0);
    }
    return japanese_total + 100 * (labelled ? k.label_bonus : k.ascii_bonus) < latin_total;
}

namespace {

// Returns the index of the reading that wins.
std::size_t latin_or_japanese(std::string_view head, bool whole, const Hint& hint,
                              const std::vector<Weighed>& weighed) {
    LatinWeighing w = weigh_latin(head, whole, hint, weighed);
    return w.japanese_wins(kLatinWeights) ? w.japanese : w.latin;
}

}  // namespace

// How far a label is trusted, in bits: as far as the reading table (bench/readings/RESULTS.md) shows that
// text cut or broken under its right label keeps it while text of another charset under it does
// not. A cut EUC-JP word and CP932 half-width katakana under an EUC-JP label are bytes of one shape
// (B1 A6 B5 is "右" cut and "ｱｦｵ"): 18 reads nearly every cut word and as many half-width words as
// the readings read without the label; more would take those words for EUC-JP. CP932 text read as
// UTF-8 is often letters of other scripts with a byte left over ("ﾂｰﾙ" is "°" and a lead byte), so
// the UTF-8 label gets little beyond UTF-8's odds; a whole CP932 reading under its label must win
// over the UTF-8 one ("ﾎｶﾎｶ" is "ζζ"), so the CP932 label gets the most.
//
// Where the label's reading reads every character, the UTF-8 label gets 8 more: the bytes of other
// charsets seldom form UTF-8 sequences throughout, so text that does is likelier what its label
// says, also where a rare word costs a little more than another charset's reading of its bytes
// ("襤褸" against EUC-JP "茱よじ"). With 8 every word of the lists reads right under its UTF-8 label by
// 7 bits or more, while EUC-JP and CP932 words under it read no more than 0.03 points below what
// the code before the weighing read; each bit more reads some hundred fewer EUC-JP words so
// labelled, and 15 or more reads the CP932 name "ﾗｲﾋソ.txt" as UTF-8 "ײ˃\.txt". EUC-JP and CP932 fit
// each other's bytes whole too often for that to tell: 4 more for a whole EUC-JP reading under its
// label reads 53.9 % of the IPA half-width katakana words in CP932 so labelled (57.6 % without;
// 56.3 % before the readings were weighed), 4 more for a whole CP932 reading 2,681 UTF-8 and 11,601
// EUC-JP IPA words fewer under a Shift_JIS label.
//
// A character that damage to UTF-8 leaves (cut short where the text or its run past ASCII ends, or
// of a whole shape no character has, as the over-long C0 AF) costs 8 less under the UTF-8 label:
// a cut subject or name keeps its label against the kanji another charset makes of those bytes
// ("炎g" cut as CP932 "轤使縲"), as an over-long form among ASCII does ("abc ?? def", not EUC-JP
// "政"). Cut before more bytes past ASCII, the bytes are as often an EUC-JP kanji of level 2. A
// Windows-1252 sign pasted between a character and ASCII (80-9F) costs 8 less under the UTF-8 and
// the EUC-JP label: "確認" 96 "OK" is not CP932 "遒ｺ隱獄OK", nor EUC-JP "予定" 80 "OK" CP932
// "ﾍｽﾄ黴OK". More under the EUC-JP label reads more EUC-JP text with a pasted apostrophe ("Today" 92
// "s 火災", not CP932 "Today痴 ｲﾐｺﾒ") and fewer UTF-8 words so labelled (bench/readings/RESULTS.md).
//
// A reading in another charset that leaves characters unread too would need the label to be wrong
// and the text damaged besides: that costs as one character more not read. So a damaged spot
// under its label is not read as kanji of another charset that break off elsewhere ("z" C3 CC A9
// "lnika" is "z?̩lnika", not EUC-JP "z談?lnika"). Nor as CP932 kanji glued to half-width
// katakana, the shape UTF-8 and EUC-JP text takes read as CP932 ("l" 91 "ø" is "l?ø", not "l妥ｸ"):
// in such a reading each costs as mixed scripts. Under us-ascii no reading of the bytes past ASCII
// is the label's, so every reading pays both: among the readings of CP932 kanji glued to letters,
// the windows-1252 one that leaves a byte unread is not the likeliest ("A本線a.png" is not
// "A–{?üa.png"). Under ISO-2022-JP none pays either: a byte past ASCII in JIS text is as often
// damage, read "?" by the reading that leaves it unread, and paying there reads 5 points fewer of
// the texts of the damage sweep so (bench/readings/RESULTS.md).
Hint label_hint(TextCode code, TextPlace place) {
    Hint hint{code, 0, 0, 0, LabelSays::Code};
    switch (code) {
        case TextCode::Utf8: hint = {code, 4, 8, 8, LabelSays::Code}; break;
        case TextCode::EucJp: hint = {code, 18, 0, 8, LabelSays::Code}; break;
        case TextCode::Cp932: hint = {code, 20, 0, 0, LabelSays::Code}; break;
        // Windows-1252 against the Japanese readings is weighed by their neighbours (latin_or_japanese).
        case TextCode::Windows1252: break;
    }
    hint.name = place == TextPlace::Name;
    return hint;
}

Hint iso2022jp_hint() { return {TextCode::Cp932, kIso2022jpCp932Bonus, 0, 0, LabelSays::Nothing}; }

Hint ascii_hint(TextPlace place) {
    return {TextCode::Windows1252, 0, 0, 0, LabelSays::SevenBit, place == TextPlace::Name};
}

std::string likeliest_reading(std::string_view bytes, std::optional<Hint> hint) {
    if (std::none_of(bytes.begin(), bytes.end(), past_ascii)) return std::string(bytes);
    std::string_view head = bytes.substr(0, weighed_length(bytes));
    std::vector<Weighed> weighed = weighed_readings(head, hint, true);
    if (weighed.empty()) {
        // No conversion could be opened: the ASCII as it is, a "?" for each byte past it.
        std::string shown;
        for (char c : bytes) {
            if (past_ascii(c)) {
                shown += kUnread;
            } else {
                shown += c;
            }
        }
        return shown;
    }
    if (hint && hint->code == TextCode::Windows1252) {
        std::iter_swap(weighed.begin(), weighed.begin() + static_cast<std::ptrdiff_t>(latin_or_japanese(head, head.size() == bytes.size(), *hint, weighed)));
    }
    Weighed& best = weighed.front();  // the first reading that may leave characters unread has no limit
    if (head.size() == bytes.size()) return std::move(best.text);
    return read_in(bytes, best.code).text;
}

std::optional<LatinWeighing> latin_weighing(std::string_view bytes, const Hint& hint) {
    if (hint.code != TextCode::Windows1252 || std::none_of(bytes.begin(), bytes.end(), past_ascii)) return std::nullopt;
    std::string_view head = bytes.substr(0, weighed_length(bytes));
    std::vector<Weighed> weighed = weighed_readings(head, hint, true);
    LatinWeighing w = weigh_latin(head, head.size() == bytes.size(), hint, weighed);
    if (w.places.empty()) return std::nullopt;
    for (const Weighed& r : weighed) w.texts.push_back(r.text);
    return w;
}

std::optional<std::string> likeliest_whole_reading(std::string_view bytes) {
    if (std::none_of(bytes.begin(), bytes.end(), past_ascii)) return std::string(bytes);
    std::string_view head = bytes.substr(0, weighed_length(bytes));
    for (Weighed& w : weighed_readings(head, std::nullopt, false)) {
        if (head.size() == bytes.size()) return std::move(w.text);
        CodeReading r = read_in(bytes, w.code, 1);
        if (r.whole) return std::move(r.text);
    }
    return std::nullopt;
}

}  // namespace tv::mail
