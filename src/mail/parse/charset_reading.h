// Which reading of a text in the Japanese charsets is the likeliest: one decision, by the cost of
// each reading as Japanese (common/reading_cost.h), for text with a label and without.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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
};

// The hint of a Japanese label.
Hint label_hint(TextCode code);

// The hint of bytes past ASCII under the 7-bit ISO-2022-JP label: older mailers sent CP932 so.
Hint iso2022jp_hint();

// The hint of bytes past ASCII under the 7-bit us-ascii label (and its other names): windows-1252
// among the readings and winning a tie, none the label's.
Hint ascii_hint();

// The text as UTF-8: the cheapest of its readings in UTF-8, EUC-JP and CP932 (and in windows-1252
// where the hint names it), each with U+FFFD for what it cannot read (a character not read costs as
// what no text is written in), UTF-8 a little likelier than the others and the hinted charset by
// its bonuses; a reading that needs the label to be wrong pays for what shows it (characters it
// leaves unread, kanji glued to half-width katakana, a byte alone among ASCII that the label's
// reading reads); on a tie the hinted one, then the one that leaves fewer characters unread, then
// UTF-8, EUC-JP, CP932.
std::string likeliest_reading(std::string_view bytes, std::optional<Hint> hint);

// The cheapest of the readings that read the whole text; none where no Japanese charset does.
std::optional<std::string> likeliest_whole_reading(std::string_view bytes);

}  // namespace tv::mail
