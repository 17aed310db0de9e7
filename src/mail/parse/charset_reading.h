// Which reading of a text in the Japanese charsets is the likeliest: one decision, by the cost of
// each reading as Japanese (common/reading_cost.h), for text with a label and without.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mail/parse/charset.h"
#include "mail/parse/charset_shapes.h"

namespace tv::mail {

// What a text's label says of its bytes past ASCII: nothing (no label to trust), that they are of
// the hinted code (a reading in another needs the label to be wrong), or that there are none (the
// us-ascii label: every reading of them needs the label to be wrong).
enum class LabelSays { Nothing, Code, SevenBit };

// A charset the text says it is in, or is likeliest in: its reading wins where it costs no more
// than the others by `bonus` bits, and by `whole_bonus` more where it reads every character.
struct Hint {
    TextCode code;
    int bonus;
    int whole_bonus;
    int damaged_bonus;  // for each character not read that damage to its code leaves
    LabelSays label;
    bool name = false;  // the text is a file's name
};

// The hint of a Japanese or Latin label, for running text or a name.
Hint label_hint(TextCode code, TextPlace place = TextPlace::Running);

// The hint of bytes past ASCII under the 7-bit ISO-2022-JP label: older mailers sent CP932 so.
Hint iso2022jp_hint();

// The hint of bytes past ASCII under the 7-bit us-ascii label (and its other names): windows-1252
// among the readings and winning a tie, none the label's.
Hint ascii_hint(TextPlace place = TextPlace::Running);

// The text as UTF-8: the cheapest of its readings in UTF-8, EUC-JP and CP932 (and in windows-1252
// where the hint names it), each with U+FFFD for what it cannot read (a character not read costs as
// what no text is written in), UTF-8 a little likelier than the others and the hinted charset by
// its bonuses; a reading that needs the label to be wrong pays for what shows it (characters it
// leaves unread, kanji glued to half-width katakana, a byte alone among ASCII that the label's
// reading reads); on a tie the hinted one, then the one that leaves fewer characters unread, then
// UTF-8, EUC-JP, CP932.
std::string likeliest_reading(std::string_view bytes, std::optional<Hint> hint);

// The weights of the decision between windows-1252 and a Japanese reading, in half bits: the Latin
// label's bonus, us-ascii's, under a Latin label what a place far less likely as Japanese than as
// Latin text (by `place_slack`) costs the Japanese reading, how the Japanese costs of a place are
// scaled against the Western ones (in percent: the two languages' counts come from texts of
// different kinds and sizes), what the Japanese reading pays for each run of one or two of the
// label's bytes alone in its word (lone_latin_runs), for a letter alone glued into a Latin word and
// for a kana glued before one, what it is spared where the one character it cannot read is a
// pair cut at the text's end, and, where the Latin label's reading reads every byte, what it pays for
// each word of ASCII letters set apart by blanks; and what the Latin reading pays where the one byte it
// leaves unread is all that makes it invalid.
struct LatinWeights {
    std::int64_t label_bonus, ascii_bonus, place_slack, not_japanese_here, japanese_percent, lone_run,
        letter_in_word, kana_before_word, cut_at_end, label_word, damaged_spot;
};

// What that decision weighs for a text under a Latin label or us-ascii: which readings hold what
// no text is written in (validity), and what each costs at each place the two differ (likelihood).
struct LatinWeighing {
    std::size_t latin = 0, japanese = 0;  // their indexes among the readings weighed
    std::size_t latin_invalid = 0, japanese_invalid = 0;  // bytes each leaves unread (or reads as a
                                                          // separator CP932 pairs, where that rule holds)
    std::size_t latin_unread = 0;                         // of those, the Latin reading's unread bytes
    bool labelled = false;                // the label is a Latin one (else us-ascii)
    std::size_t words = 0;                // words of ASCII letters set apart by blanks
    std::int64_t japanese_base = 0;       // UTF-8's odds, when the Japanese reading is UTF-8
    std::int64_t lone_runs = 0;           // of the Japanese reading
    bool cut_at_end = false;              // its one character not read is the text's last byte
    struct Place {
        std::int64_t latin, japanese;  // what each reading's characters cost there
        bool letter_in_word = false;   // the Japanese reading is one letter glued into a Latin word
        bool kana_before_word = false; // or a kana glued before one
    };
    std::vector<Place> places;
    std::vector<std::string> texts;      // the readings weighed, the cheapest first
    bool japanese_wins(const LatinWeights& weights) const;
};

// The weighing of a text whose hint names windows-1252 (bench/readings/guess/reading_guess.cpp fits the weights
// on it); none where no Latin reading is weighed against a Japanese one.
std::optional<LatinWeighing> latin_weighing(std::string_view bytes, const Hint& hint);

// The cheapest of the readings that read the whole text; none where no Japanese charset does.
std::optional<std::string> likeliest_whole_reading(std::string_view bytes);

}  // namespace tv::mail
