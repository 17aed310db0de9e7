#include "mail/parse/charset_reading.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/reading_cost.h"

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
// short EUC-JP kanji words so labelled (bench/README.md).
constexpr int kIso2022jpCp932Bonus = 6;

// How far a Latin label (iso-8859-1, windows-1252 and their other names) is trusted: no more than
// its reading's cost, which wins a tie, but for a byte or a pair alone among ASCII (kLoneRunCost).
// Japanese text comes so labelled from web forms and reads likelier in its own charset; accented
// Latin letters read as Japanese make rare kanji and half-width katakana glued to the letters around
// them ("Réunion" is CP932 "R鰻nion"). With 4, CP932 words under the label read as windows-1252
// signs glued to letters 15 times more in 1,200 ("益友" as "‰v—F"), and no Latin word more right. A
// run of three accented capitals or more alone reads as likely as the half-width katakana its bytes
// are ("ÄÖÜ" as "ﾄﾖﾜ"): 10 bits more for a whole windows-1252 reading would keep it, and read 35 of
// 1,000 CP932 words and 162 of 1,000 EUC-JP words glued to letters under the label wrong more.
constexpr int kLatinLabelBonus = 0;

// What a reading the label does not name costs for each run of one or two bytes past ASCII alone
// in its word that the label reads as Latin text (lone_latin_runs: "10×20" is not CP932 "10ﾗ20",
// "A–Z" not "A忙", "gemäß" not "gem葹", "Size ±± 1" not EUC-JP "Size 臼 1"; and a longer run of letters
// going on a word that the code reads as rare kanji, "blóðæðr" not "bl齔胛r"): as a character not read
// by a reading that needs the label to be wrong. A label's reading of a byte or a pair is the
// label's evidence, and one character that also reads as something else is none against it; only
// a run of characters may override it. So much that whatever windows-1252 makes of such a run (a
// sign CP932 lacks with a letter glued to it costs 34) stays what it is. The same holds under
// us-ascii, whose bytes past ASCII are Western text's 8 bits as often as Japanese.
constexpr int kLoneRunCost = 2 * kUnreadCost;

// What each byte windows-1252 reads as no Western word holds it there (windows1252_out_of_words)
// costs that reading under us-ascii, whose 8-bit Western text is ISO 8859-1 as often as
// windows-1252: as the control ISO 8859-1 reads at 80-9F. Those bytes are CP932's lead bytes as
// often, and its kanji and katakana glued among letters read so ("名前" glued to letters is
// "A–¼‘Oa.png", "アキ子" "ƒAƒLŽq", "海" "ŠC", "但" "’A", "漓" "àA"). Its letters there ("Š", "œ")
// are words' letters that the scorer weighs as such ("Šeštadienis"), and so is its apostrophe
// between letters ("It’s"). With it 97.9 % of the CP932 words glued to ASCII under us-ascii read
// right (93.4 % without; 16 bits on every letter of 80-9F read Lithuanian and Slovak day names as
// kanji), no Western word less; a sign of 80-9F alone before a word reads as CP932 there, as
// without a label ("Re: ‘gen" as "Re: 組en").
constexpr int kWindows1252SignCost = kUnreadCost;

// What a kanji right before a half-width katakana costs in a reading the label does not name: as
// a letter glued to a letter of another script.
constexpr int kKanjiBeforeHalfWidthCost = 8;

// How much of a text its readings are weighed on: a long text is told by its head, up to the first
// place after 4 KiB of bytes past ASCII where each charset begins a character (after a byte below
// 0x40, which is no charset's second byte).
std::size_t weighed_length(std::string_view bytes) {
    constexpr std::size_t kWeighedHighBytes = 4 * 1024;
    std::size_t high = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80) {
            ++high;
        } else if (c < 0x40 && high >= kWeighedHighBytes) {
            return i + 1;
        }
    }
    return bytes.size();
}

struct Weighed {
    TextCode code;
    std::int64_t cost;
    std::size_t unread;
    std::string text;
};

// The readings of the text's head, the cheapest first (on a tie, the hinted one, then the one that
// leaves fewer characters unread, then in the order of kCodes). Where `lossy`, a reading may leave
// characters unread; else only the readings that read every character are weighed. The readings
// that read every character are made first: a reading that leaves characters unread is given up
// once those alone cost as much as the cheapest reading so far, as it can no longer win.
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
                // The 7-bit label's 8-bit Western text is ISO 8859-1 as often as windows-1252.
                LatinBytes latin =
                    hint->label == LabelSays::Code ? LatinBytes::Latin1AndSigns : LatinBytes::Latin1AndWesternSigns;
                cost += static_cast<std::int64_t>(lone_latin_runs(head, code, latin)) * kLoneRunCost;
            }
            cost += static_cast<std::int64_t>(kanji_before_half_width(r.text)) * kKanjiBeforeHalfWidthCost;
            if (hint->label == LabelSays::SevenBit && code == TextCode::Windows1252) {
                cost += static_cast<std::int64_t>(windows1252_out_of_words(head)) * kWindows1252SignCost;
            }
        }
        weighed.push_back({code, cost, r.unread, std::move(r.text)});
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
            std::int64_t least = kUnreadCost - (hint && hint->code == code ? hint->damaged_bonus : 0);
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

}  // namespace

// How far a label is trusted, in bits: as far as the reading table (bench/README.md) shows that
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
// "ﾍｽﾄ黴OK".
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
// the texts of the damage sweep so (bench/README.md).
Hint label_hint(TextCode code) {
    switch (code) {
        case TextCode::Utf8: return {code, 4, 8, 8, LabelSays::Code};
        case TextCode::EucJp: return {code, 18, 0, 8, LabelSays::Code};
        case TextCode::Cp932: return {code, 20, 0, 0, LabelSays::Code};
        case TextCode::Windows1252: return {code, kLatinLabelBonus, 0, 0, LabelSays::Code};
    }
    return {code, 0, 0, 0, LabelSays::Nothing};
}

Hint iso2022jp_hint() { return {TextCode::Cp932, kIso2022jpCp932Bonus, 0, 0, LabelSays::Nothing}; }

Hint ascii_hint() { return {TextCode::Windows1252, 0, 0, 0, LabelSays::SevenBit}; }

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
    Weighed& best = weighed.front();  // the first reading that may leave characters unread has no limit
    if (head.size() == bytes.size()) return std::move(best.text);
    return read_in(bytes, best.code).text;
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
