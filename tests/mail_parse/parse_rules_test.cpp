// The rules of the parse on their own: charset readings, attachment names and result lines.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "common/sjis.h"
#include "harness/harness.h"
#include "mail/parse/attachment_folder.h"
#include "mail/parse/attachment_names.h"
#include "mail/parse/charset.h"
#include "mail/parse/charset_shapes.h"
#include "mail/parse/content_match.h"
#include "mail/parse/gobject_ptr.h"
#include "mail/parse/header_text.h"
#include "mail/parse/mail_reader.h"
#include "mail/parse/parse_result.h"

namespace tv::mail {
namespace {

using namespace tv::literals;

struct Rules : ::testing::Test {
    static void SetUpTestSuite() { parser_options(); }  // initialises GMime
};

std::string times(std::string_view text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += text;
    return out;
}

TEST_F(Rules, TextIsReadByItsLabelAndGuessedWhenTheLabelDoesNotFit) {
    // EUC-JP "漢字" far past the 4 KiB a text's readings are weighed on, then "終わり。" on a line of
    // its own: ISO-8859-8 leaves C1 unassigned, so the text is read whole as EUC-JP.
    const std::string long_euc_jp = times("\xb4\xc1\xbb\xfa", 1100) + "\r\n\xbd\xaa\xa4\xef\xa4\xea\xa1\xa3";
    const std::string long_cp932 = times("漢字"_sj, 1100) + "\r\n" + "終わり。"_sj;
    struct Case {
        const char* what;
        std::string bytes;
        const char* label;
        std::string cp932;
    };
    const Case cases[] = {
        {"Shift_JIS keeps 0x5C trail bytes", "\x95\x5c\x5c", "Shift_JIS", "\x95\x5c\x5c"},
        {"windows-31j", "\x87\x40", "windows-31j", "\x87\x40"},
        {"EUC-JP with NEC row 13", "\xad\xa1\xa4\xa2", "euc-jp", "\x87\x40\x82\xa0"},
        {"UTF-8 wave dash", "\xe3\x80\x9c", "utf-8", "\x81\x60"},
        {"not in CP932", "\xf0\x9f\x98\x80" "caf\xc3\xa9", "UTF-8", "?caf?"},
        {"us-ascii holding Shift_JIS", "\x82\xa0\x82\xa2", "us-ascii", "\x82\xa0\x82\xa2"},
        {"utf-8 label on EUC-JP", "\xa4\xa2\xa4\xa4", "utf-8", "\x82\xa0\x82\xa2"},
        {"no label, ISO-2022-JP", "\x1b$B$\"\x1b(B", "", "\x82\xa0"},
        {"UTF-8 with one broken byte", "\xe3\x81\x82\xe3\x81\x84\xe3\x81\x86\xe3\x81\x88\xe3\x81\x8a\xe3\x81\x8b\xe3\x81\x8d\xe3\x81\x8f\xe3\x81\x91\xe3\x81\x93\xff", "utf-8",
         "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1?"},
        {"ISO-8859-1", "caf\xe9", "iso-8859-1", "caf?"},
        // The Latin labels are read as windows-1252, weighed against the Japanese readings: web
        // forms send Japanese UTF-8 as iso-8859-1, older mailers raw 8-bit text as us-ascii.
        {"iso-8859-1 label on UTF-8", "\xe6\x9c\xac\xe7\xb7\x9a\xe3\x81\xae\xe3\x81\x94\xe6\xa1\x88\xe5\x86\x85",
         "iso-8859-1", "本線のご案内"_sj},
        {"latin1 label on EUC-JP", "\xb2\xf1\xb5\xc4", "latin1", "会議"_sj},
        {"windows-1252 label on CP932", "\x89\xef\x8b\x63", "windows-1252", "会議"_sj},
        {"us-ascii label on UTF-8", "\xe4\xbc\x9a\xe8\xad\xb0", "US-ASCII", "会議"_sj},
        {"us-ascii label on Latin", "R\xe9union, f\xe9vrier", "us-ascii", "R?union, f?vrier"},
        // The label gets no bonus but the tie: a CP932 kanji whose second byte is a letter reads in
        // windows-1252 as a sign glued to it ("唯識" as "—B\x8E¯"), EUC-JP kanji as accented
        // letters ("偏倚" as "ÊÐÐá").
        {"us-ascii label on CP932 kanji with a letter as second byte", "\x97\x42\x8e\xaf", "us-ascii", "唯識"_sj},
        {"latin1 label on EUC-JP kanji that are accented letters there", "\xca\xd0\xd0\xe1", "latin1", "偏倚"_sj},
        // A byte of 80-9F after ASCII or at the start is damage only in text whose reading holds a
        // character past ASCII: else it is as often a CP932 pair ("院" is 89 40).
        {"utf-8 label on a CP932 kanji of a lead byte and a sign", "\x89\x40", "utf-8", "院"_sj},
        {"utf-8 label on a CP932 letter between ASCII letters", "ab\x84\x40" "c", "utf-8", "ab\x84\x40" "c"},
        // Under a label the CP932 pair that a damaged spot's byte begins still counts against the
        // label's bonus: "爛々" is EUC-JP "爍", 81 and "X".
        {"euc-jp label on CP932 whose EUC-JP reading has one damaged spot", "\xe0\xa3\x81\x58", "euc-jp", "爛々"_sj},
        {"windows-1252 label, quotes and a dash", "\x93" "Caf\xe9\x94 \x96 Br\xfc" "ck", "windows-1252",
         "\x81\x67" "Caf?\x81\x68 ? Br?ck"},
        // A byte the Latin label's reading reads, alone among ASCII, is that sign or letter: one byte
        // that also reads as CP932 ("ﾗ", "ｱ", the pair "忙" with the "Z") is no evidence against the
        // label, nor is a pair.
        {"iso-8859-1 label, a sign alone between digits", "Size: 10\xd7" "20 cm", "iso-8859-1", "Size: 10×20 cm"_sj},
        {"latin1 label, a sign alone between blanks", "20 \xb1 2 %", "latin1", "20 ± 2 %"_sj},
        {"windows-1252 label, a dash alone between letters", "A\x96Z index", "windows-1252", "A?Z index"},
        {"iso-8859-1 label, two signs between digits", "Size: 10\xd7\xd7" "20 cm", "iso-8859-1", "Size: 10××20 cm"_sj},
        // Accented letters side by side are the label's letters, not a kanji of EUC-JP's private rows.
        {"iso-8859-1 label, two accented letters", "Size \xf5\xc0 cm", "iso-8859-1", "Size ?? cm"},
        // us-ascii names no 8-bit code: its bytes past ASCII are weighed as text without a label,
        // windows-1252 among the readings, and a reading that leaves characters unread needs damage
        // besides ("A本線a.png" in windows-1252 is "A–{?üa.png"). Latin names keep their letters.
        {"us-ascii label, CP932 kanji glued to letters", "A\x96\x7b\x90\xfc" "a.png", "us-ascii", "A本線a.png"_sj},
        {"us-ascii label, CP932 kanji whose first bytes are windows-1252 signs between letters",
         "A\x97\x42\x8e\xaf" "a.png", "us-ascii", "A唯識a.png"_sj},
        {"us-ascii label, CP932 kanji with signs as second bytes", "Re:\x91\xe5\x93]\x93|x", "us-ascii",
         "Re:大転倒x"_sj},
        {"us-ascii label, CP932 half-width katakana glued to letters", "x\xda\xb5\xdd" "a.png", "us-ascii",
         "xﾚｵﾝa.png"_sj},
        {"us-ascii label, EUC-JP kanji glued to letters", "ID\xc2\xd0\xb6\xcb" "de", "us-ascii", "ID対極de"_sj},
        {"us-ascii label, a Latin name", "S\xe3o Paulo", "us-ascii", "S?o Paulo"},
        // A UTF-8 kanji whose last byte is a CP932 lead byte, glued to a letter, under a UTF-8 label:
        // the letter is the text's own, not the second byte of CP932 "ヂ" ("fig鬢ヂ.png").
        {"utf-8 label, a kanji ending in 83 glued to a letter", "fig\xe9\xa4\x83" "a.png", "utf-8", "fig餃a.png"_sj},
        // Not where the label's reading leaves a byte unread: CP932 "芽理t" is UTF-8 "?藝t".
        {"utf-8 label on CP932 whose UTF-8 reading is damaged and glues a letter to a kanji", "\x89\xe8\x97\x9d" "t",
         "utf-8", "芽理t"_sj},
        // One damaged spot without a label is read as the byte alone: a sign pasted from
        // Windows-1252 into EUC-JP, not the start of a CP932 pair ("ｲ昉ｪ飽K").
        {"no label, a byte of 80-9F after EUC-JP kanji before ASCII", "\xb2\xed\xb5\xaa\x96OK", "", "雅紀?OK"_sj},
        {"unknown label", "\x82\xa0", "x-no-such-charset", "\x82\xa0"},
        {"iso-8859-8 label on a long EUC-JP text", long_euc_jp, "iso-8859-8", long_cp932},
        // EUC-JP reads CP932 lead bytes 0x81-0x9F as C1 controls; its kana lead 0x8E reads as kana.
        {"no label, CP932 that EUC-JP reads with controls", "\x95\x5c\x8e\xa6", "", "\x95\x5c\x8e\xa6"},
        {"no label, EUC-JP half-width kana", "\x8e\xb6\x8e\xc0", "", "\xb6\xc0"},
        {"utf-8 label on CP932 that EUC-JP reads", "\x83\x5c\x83\x74\x83\x67", "utf-8", "\x83\x5c\x83\x74\x83\x67"},
        {"euc-jp label on CP932", "\x83\x5c\x83\x74\x83\x67\x95\x5c\x8e\xa6", "euc-jp",
         "\x83\x5c\x83\x74\x83\x67\x95\x5c\x8e\xa6"},
        // Half-width katakana in CP932 read in pairs as EUC-JP kanji ("ｵｼﾗｾ" as "擬彎"), and some as
        // UTF-8 too ("ﾕｷ" as Armenian "շ"); EUC-JP kanji whose bytes all lie in A1-DF read as CP932
        // half-width katakana ("山田太郎" as "ｻｳﾅﾄﾂﾀﾏｺ"). Each is read as what it likelier says.
        {"no label, CP932 half-width katakana", "\xb5\xbc\xd7\xbe", "", "\xb5\xbc\xd7\xbe"},
        {"no label, CP932 half-width katakana that are UTF-8 too", "\xd5\xb7", "", "\xd5\xb7"},
        {"no label, CP932 half-width katakana with a voiced mark", "\xc3\xde\xb0\xc0.dat", "", "\xc3\xde\xb0\xc0.dat"},
        {"no label, EUC-JP kanji in A1-DF", "\xbb\xb3\xc5\xc4\xc2\xc0\xcf\xba", "", "\x8e\x52\x93\x63\x91\xbe\x98\x59"},
        // Kanji among ASCII letters and digits: an ASCII letter after a kanji is the text's own, not
        // a CP932 second byte ("脊h" is CP932 "ﾀﾔh", "提n" CP932 "ﾄ" and a pair that takes the "n").
        {"no label, EUC-JP kanji and a letter", "\xc0\xd4h", "", "脊h"_sj},
        {"no label, EUC-JP kanji around letters and digits", "\xc4\xf3n7gQLj\xc1\xca", "", "提n7gQLj訴"_sj},
        {"no label, EUC-JP sentence", "\xcc\xc0\xc6\xfc\xa4\xce\xb2\xf1\xb5\xc4\xa4\xc7\xa4\xb9", "",
         "\x96\xbe\x93\xfa\x82\xcc\x89\xef\x8b\x63\x82\xc5\x82\xb7"},
        // Nearly all of its bytes in UTF-8 sequences, but EUC-JP ("つまびらか"): not UTF-8 with a byte broken.
        {"no label, EUC-JP hiragana that nearly form UTF-8", "\xa4\xc4\xa4\xde\xa4\xd3\xa4\xe9\xa4\xab", "",
         "\x82\xc2\x82\xdc\x82\xd1\x82\xe7\x82\xa9"},
        // Lead byte F5 begins no UTF-8 character: each of its bytes is one that does not fit.
        {"utf-8 label, past U+10FFFF", "a\xf5\x80\x80\x80" "b", "utf-8", "a????b"},
        // Bytes that fit their label but for a cut end or a broken character are read by it, one "?"
        // for the cut character, where the other readings cost more (CP932 and EUC-JP would read
        // "吐月" cut as "蜷先怦蟲", EUC-JP "強" cut as "ｶｯｱ"); a character cut before ASCII pairs its
        // own bytes in CP932 ("需" cut before "R1K" is CP932 "髴"), so the "R" is no lost second byte.
        {"utf-8 label, a cut end", "\xe5\x90\x90\xe6\x9c\x88\xe5\xb3", "utf-8", "\x93\x66\x8c\x8e?"},
        {"utf-8 label, a character cut inside", "\xe5\x90\x90\xe6\x9c\x88\xe5\xb3.txt", "utf-8",
         "\x93\x66\x8c\x8e?.txt"},
        {"utf-8 label, a character cut before ASCII", "\xe9\x9c" "R1K", "utf-8", "?R1K"},
        // An over-long form is UTF-8 written wrong, a "?" for each of its bytes (its lead byte begins
        // no character): under its label not EUC-JP "政", nor CP932 "ﾀｯ".
        {"utf-8 label, an over-long form", "abc \xc0\xaf def", "utf-8", "abc ?? def"},
        {"euc-jp label, a cut end", "\xb6\xaf\xb1", "euc-jp", "\x8b\xad?"},
        {"shift_jis label, a cut end", "\x8b\xad\x8b", "shift_jis", "\x8b\xad?"},
        // A lead byte followed by a byte that cannot continue it is a character cut there: one "?",
        // and the byte after it begins anew (EUC-JP "研" cut before its line end; a CP932 lead byte
        // that lost its trail byte before "B", 82 42 being no pair CP932 assigns).
        {"euc-jp label, a character cut before a line end",
         "\xa4\xaa\xc0\xa4\xcf\xc3\xa4\xcb\xa4\xca\xa4\xea\xa4\xde\xa4\xb9\xa1\xa3\xb8\xa6\xb5\r\n"
         "\xa4\xe8\xa4\xed\xa4\xb7\xa4\xaf\xa4\xaa\xb4\xea\xa4\xa4\xa4\xb7\xa4\xde\xa4\xb9",
         "euc-jp",
         "\x82\xa8\x90\xa2\x98\x62\x82\xc9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81\x42\x8c\xa4?\r\n"
         "\x82\xe6\x82\xeb\x82\xb5\x82\xad\x82\xa8\x8a\xe8\x82\xa2\x82\xb5\x82\xdc\x82\xb7"},
        {"shift_jis label, a lead byte that lost its trail byte", "\x8e\x63\x82\xe8\x82" "Box", "shift_jis",
         "\x8e\x63\x82\xe8?Box"},
        // Text that fits its label whole is read by it, also where another reading of its bytes costs
        // a little less: rare words ("襤褸" is EUC-JP "茱よじ"; "兢兢" and "惡戲" are UTF-8 "ѾѾ",
        // archaic Cyrillic, and "ب٦", an Arabic letter glued to a digit; "竊盜" and "閨房" are UTF-8
        // "↟X" and "聖[", a letter glued to a sign CP932 lacks and a bracket that nothing closes), and
        // half-width katakana stopped by "､" and "｡" (in pairs, EUC-JP kanji and "⑮").
        {"utf-8 label, a rare word", "襤褸", "utf-8", "襤褸"_sj},
        {"euc-jp label, kanji that UTF-8 reads as archaic Cyrillic", "\xd1\xbe\xd1\xbe", "euc-jp", "兢兢"_sj},
        {"euc-jp label, kanji that UTF-8 reads as an Arabic letter and digit", "\xd8\xa8\xd9\xa6", "euc-jp", "惡戲"_sj},
        {"shift_jis label, kanji that UTF-8 reads as a sign and a letter", "竊盜"_sj, "shift_jis", "竊盜"_sj},
        {"shift_jis label, kanji that UTF-8 reads as a kanji and a bracket", "閨房"_sj, "shift_jis", "閨房"_sj},
        {"shift_jis label, half-width katakana sentences", "ｺﾒﾂｷﾑｼ､ﾊｼ｡ｾﾚｸﾄ\r\nｸﾘ (No.1966) ﾋﾞｭｯ､ﾊｰﾏﾙ｡\r\n"_sj,
         "shift_jis", "ｺﾒﾂｷﾑｼ､ﾊｼ｡ｾﾚｸﾄ\r\nｸﾘ (No.1966) ﾋﾞｭｯ､ﾊｰﾏﾙ｡\r\n"_sj},
        // Text of another charset under a label it nearly fits is read as what it likelier says:
        // EUC-JP "王居峠" holds EF C6, which CP932 leaves unassigned; UTF-8 "石巻線" ends in a lead
        // byte for CP932; CP932 "ﾒﾅﾑ" is EUC-JP "凖" and a lead byte.
        {"shift_jis label on EUC-JP", "\xb2\xa6\xb5\xef\xc6\xbd", "shift_jis", "\x89\xa4\x8b\x8f\x93\xbb"},
        {"shift_jis label on UTF-8", "\xe7\x9f\xb3\xe5\xb7\xbb\xe7\xb7\x9a", "shift_jis", "\x90\xce\x8a\xaa\x90\xfc"},
        {"euc-jp label on CP932 half-width katakana", "\xd2\xc5\xd1", "euc-jp", "\xd2\xc5\xd1"},
        // A "?" costs the label's reading more than CP932 "ﾀﾞ" or "焙" costs (C0 DE is a UTF-8 lead
        // byte that "ﾞ" cannot continue, E0 84 a broken form).
        {"utf-8 label on CP932 half-width katakana", "\xc0\xde.txt", "utf-8", "\xc0\xde.txt"},
        {"utf-8 label on a CP932 kanji alone, UTF-8 cut short", "\xe0\x84", "utf-8", "\xe0\x84"},
        // A reading that leaves a character unread is not whole: CP932 "ﾀｲﾏｰ" is UTF-8 "ϰ" after an
        // over-long form, and wins by less than a whole reading's 8 bits.
        {"utf-8 label on CP932 half-width katakana that UTF-8 nearly reads", "\xc0\xb2\xcf\xb0", "utf-8",
         "\xc0\xb2\xcf\xb0"},
        // On equal cost the label's reading wins, then the one that reads more characters: EUC-JP
        // "匈" and a character cut costs as CP932 "ﾒｳｶ"; E1 BB, a UTF-8 character cut, as EUC-JP "畛"
        // and CP932 "盻".
        {"euc-jp label, a word cut as dear as CP932 half-width katakana", "\xd2\xb3\xb6", "euc-jp", "匈?"_sj},
        {"no label, a UTF-8 character cut alone as dear as EUC-JP and CP932 kanji", "\xe1\xbb", "", "畛"_sj},
        // ISO-2022-JP is a 7-bit code: bytes past ASCII under it are weighed as text without a label.
        {"iso-2022-jp label on UTF-8", "\xe4\xbc\x9a\xe8\xad\xb0", "iso-2022-jp", "\x89\xef\x8b\x63"},
        {"iso-2022-jp label on EUC-JP", "\xb2\xf1\xb5\xc4\xa4\xce\xa4\xaa\xc3\xce\xa4\xe9\xa4\xbb",
         "iso-2022-jp", "\x89\xef\x8b\x63\x82\xcc\x82\xa8\x92\x6d\x82\xe7\x82\xb9"},
        {"iso-2022-jp label on CP932", "\x83\x5c\x83\x74\x83\x67\x95\x5c\x8e\xa6", "iso-2022-jp",
         "\x83\x5c\x83\x74\x83\x67\x95\x5c\x8e\xa6"},
        {"iso-2022-jp label on EUC-JP with a JIS run", "\x1b$B$\"\x1b(B \xb2\xf1\xb5\xc4", "iso-2022-jp",
         "\x82\xa0 \x89\xef\x8b\x63"},
        // Older mailers sent CP932 half-width katakana so labelled: "ｾﾚｸﾀ" is EUC-JP "証言" too.
        {"iso-2022-jp label on CP932 half-width katakana", "\xbe\xda\xb8\xc0", "iso-2022-jp", "\xbe\xda\xb8\xc0"},
        // A line end returns a JIS run left open to ASCII.
        {"iso-2022-jp label, a JIS run left open at a line end", "\x1b$B$\"\r\nabc \xb2\xf1\xb5\xc4", "iso-2022-jp",
         "\x82\xa0\r\nabc \x89\xef\x8b\x63"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8_to_cp932(decode_to_utf8(c.bytes, c.label)), c.cp932) << c.what;
}

// One damaged spot in a text under its own label (a Windows-1252 dash, ellipsis or quote pasted into
// EUC-JP or UTF-8, Latin text cut after the lead byte of an accented letter, a byte put into a
// character) is read by the label, "?" for what does not fit: never as another charset's kanji
// and half-width katakana, which would need the label to be wrong.
TEST_F(Rules, OneDamagedSpotKeepsItsLabel) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* label;
        std::string utf8;
    };
    const std::string kUnread = "\uFFFD";
    std::vector<Case> cases = {
        {"utf-8 label, Latin cut after a lead byte", "Re: Caf\xc3", "utf-8", "Re: Caf" + kUnread},
        {"utf-8 label, Latin cut before a line end", "Dear M\xc3\r\n", "utf-8", "Dear M" + kUnread + "\r\n"},
        {"utf-8 label, Latin cut after another lead byte", "Dvo\xc5", "utf-8", "Dvo" + kUnread},
        {"utf-8 label, Latin cut after a lead byte of Greek", "Kal\xce", "utf-8", "Kal" + kUnread},
        {"utf-8 label, a Windows-1252 dash among Latin letters", "jan\x96u\xc3\xa1r", "utf-8", "jan" + kUnread + "uár"},
        {"utf-8 label, a Windows-1252 quote after an accented letter", "M\xc3\xa9\x99indeg", "utf-8",
         "Mé" + kUnread + "indeg"},
        // The bytes of the character after the ASCII byte put into it are that one character still.
        {"utf-8 label, an ASCII byte put into a character", "\xe8\xa6\x8b\xe5T\x9b\x9e\xe3\x81\x99", "utf-8",
         "見" + kUnread + "T" + kUnread + kUnread + "す"},
        {"euc-jp label, a byte of 80-9F after kanji CP932 also reads", "\xcd\xbd\xc4\xea\x80OK", "euc-jp",
         "予定" + kUnread + "OK"},
        {"utf-8 label, an ASCII letter put between a kanji's bytes", "\xe4\xb8\x8a\xe6" "A\x89\x8b\xe5\xb2\xa1", "utf-8",
         "上" + kUnread + "A" + kUnread + kUnread + "岡"},
        // Where another charset's reading breaks off too, the text would need its label to be wrong
        // and be damaged besides.
        {"utf-8 label, a lead byte put into an accented letter", "z\xc3\xcc\xa9lnika", "utf-8",
         "z" + kUnread + "\xcc\xa9lnika"},
        {"utf-8 label, a Windows-1252 sign before Latin letters", "S\x82i\xc5\x9f", "utf-8", "S" + kUnread + "iş"},
        {"euc-jp label, a byte of 80-9F put into a kanji before ASCII", "\xc6\xf3\xca\xc2\xc5\x80\xe7IG", "euc-jp",
         "二並" + kUnread + kUnread + kUnread + "IG"},
        {"shift_jis label, an ASCII letter put between kanji", "\x94\xc9" "a\x95ql", "shift_jis", "繁a敏l"},
        // Nor as CP932 kanji glued to half-width katakana, which UTF-8 text read as CP932 shows.
        {"utf-8 label, a Windows-1252 quote after a Latin letter", "l\x91\xc3\xb8", "utf-8", "l" + kUnread + "ø"},
        {"utf-8 label, a lead byte put before an accented letter", "l\xe0\xc3\xb8", "utf-8", "l" + kUnread + "ø"},
        {"utf-8 label, a Windows-1252 quote after kanji before ASCII", "\xe9\x81\xba\xe6\x88\x81\x92GW", "utf-8",
         "遺戁" + kUnread + "GW"},
        // Between ASCII letters too: the byte is a sign, not the start of a CP932 pair ("痴" is 92 73).
        {"utf-8 label, a Windows-1252 apostrophe between letters", "Today\x92s \xe9\x81\x9c\xe3\x82\x8b", "utf-8",
         "Today" + kUnread + "s 遜る"},
        {"euc-jp label, a Windows-1252 apostrophe between letters", "It\x92s \xbe\xbb\xc9\xd2", "euc-jp",
         "It" + kUnread + "s 昌敏"},
        // Text valid under its label is what was written: a kanji glued to letters at both ends
        // ("fig時a.png" is CP932 "fig譎Ｂ.png", "x娃b c" CP932 "x螽ッ c").
        {"utf-8 label, a kanji glued to letters at both ends", "fig時a.png", "utf-8", "fig時a.png"},
        {"utf-8 label, a kanji glued to letters at both ends after a blank", "Re: plan高a", "utf-8", "Re: plan高a"},
        {"utf-8 label, a rare kanji glued to letters at both ends", "x娃b c", "utf-8", "x娃b c"},
        {"utf-8 label, a kanji glued to letters at one end", "PDF版A4", "utf-8", "PDF版A4"},
        // A byte put into a character may leave several pieces unread side by side: one damaged
        // spot still, not CP932 "險幃ﾀ浹".
        {"utf-8 label, a lead byte put into a character", "\xe8\xa8\x9b\xe9\xc0\x9f\xb3", "utf-8",
         "訛" + kUnread + kUnread + kUnread + kUnread},
        // A second spot not read tells that the label is wrong: CP932 "税金分t" leaves two runs of
        // bytes unread as UTF-8, "義邦t" two bytes that CP932 pairs with the letters after them.
        {"utf-8 label on CP932 that UTF-8 reads with two characters unread", "\x90\xc5\x8b\xe0\x95\xaa" "t", "utf-8",
         "税金分t"},
        {"utf-8 label on CP932 whose lead bytes pair with letters", "\x8b\x60\x96\x4dt", "utf-8", "義邦t"},
    };
    for (int b = 0x80; b <= 0x9F; ++b) {
        std::string stray(1, static_cast<char>(b));
        cases.push_back({"euc-jp label, a byte of 80-9F before ASCII", "\xb2\xed\xb5\xaa" + stray + "OK", "euc-jp",
                         "雅紀" + kUnread + "OK"});
        cases.push_back({"utf-8 label, a byte of 80-9F before ASCII", "\xe6\x9c\x88\xe5\xaf\x92" + stray + "OK", "utf-8",
                         "月寒" + kUnread + "OK"});
        cases.push_back({"utf-8 label, a byte of 80-9F after kanji CP932 also reads",
                         "\xe7\xa2\xba\xe8\xaa\x8d" + stray + "OK", "utf-8", "確認" + kUnread + "OK"});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(decode_to_utf8(c.bytes, c.label), c.utf8) << c.what << " " << c.bytes;
        gchar* base64 = g_base64_encode(reinterpret_cast<const guchar*>(c.bytes.data()), c.bytes.size());
        std::string word = std::string("=?") + c.label + "?B?" + base64 + "?=";
        g_free(base64);
        GCharPtr subject(g_mime_utils_header_decode_text(parser_options(), prepare_raw_header(word).c_str()));
        EXPECT_EQ(std::string(subject.get()), c.utf8) << c.what << " as a subject: " << word;
    }
}

// Under a Latin label or us-ascii, one or two bytes past ASCII alone in their word are Latin text,
// whatever CP932 or EUC-JP makes of them (a rare kanji, a private-use character, half-width
// katakana, even a common kanji); a run of characters that reads as Japanese is Japanese.
TEST_F(Rules, ALoneLatinPairIsLatinAndAJapaneseRunIsJapanese) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* label;
        std::string utf8;
    };
    const Case cases[] = {
        {"two accented letters, CP932 a rare kanji", "gem\xe4\xdf", "us-ascii", "gemäß"},
        {"two accented letters, EUC-JP a rare kanji", "dan\xe7\xe1", "us-ascii", "dançá"},
        {"two accented capitals, EUC-JP a common kanji", "\xcd\xf1igo", "us-ascii", "Íñigo"},
        {"a letter and a sign", "Caf\xe9\xb0", "us-ascii", "Café°"},
        {"doubled capitals", "Item\xc0\xc0", "us-ascii", "ItemÀÀ"},
        {"a sign between letters, CP932 half-width katakana", "ab\xb1" "cd", "us-ascii", "ab±cd"},
        {"a sign between letters, CP932 a private-use character", "x\xf7y", "us-ascii", "x÷y"},
        {"a sign alone between blanks", "20 \xb1 2 %", "us-ascii", "20 ± 2 %"},
        {"a sign alone between digits", "3\xd7" "4", "us-ascii", "3×4"},
        {"a doubled sign between blanks", "Size \xb1\xb1 1", "latin1", "Size ±± 1"},
        {"a doubled sign between blanks", "Size \xb1\xb1 1", "us-ascii", "Size ±± 1"},
        // A letter windows-1252 puts at 80-9F ("ƒ", "Ž") is no sign alone: CP932 reads a word there.
        {"CP932 kanji with letters as second bytes", "\x8c\xe4\x96\x56J\x8e\x52", "iso-8859-1", "御坊J山"},
        {"CP932 kanji around a letter", "\x95\x4dt\x90\xf5", "iso-8859-1", "筆t染"},
        {"a CP932 katakana whose second byte is a letter", "\x83\x7a.txt", "iso-8859-1", "ホ.txt"},
        {"EUC-JP kanji glued to letters", "ID\xc2\xd0\xb6\xcb" "de", "us-ascii", "ID対極de"},
        // What only windows-1252 reads (80-9F) is CP932's lead bytes as often under us-ascii.
        {"CP932 kanji whose bytes are windows-1252 letters and signs", "Re:\x8a\x7d\x91\x71\x8e\x52x", "us-ascii",
         "Re:笠倉山x"},
        {"CP932 kanji whose bytes are windows-1252 signs and a letter", "A\x96\xbc\x91\x4f" "a.png", "us-ascii",
         "A名前a.png"},
        {"but not its apostrophe, which words hold", "Don\x92t miss", "us-ascii", "Don’t miss"},
        // A sign of 80-9F alone stays the 8-bit labels' sign.
        {"a dash alone between letters", "A\x96Z index", "windows-1252", "A–Z index"},
        // Two signs glued to letters that EUC-JP reads as a kanji of the dictionary's words are that
        // kanji, as two letters going on a word are Latin ("Íñigo" above).
        {"an EUC-JP kanji glued to a letter, two signs in ISO 8859-1", "M\xb0\xbd", "us-ascii", "M綾"},
        {"an EUC-JP kanji glued to a letter, two signs in ISO 8859-1", "M\xb0\xbd", "iso-8859-1", "M綾"},
        // CP932 lead bytes that windows-1252 reads as letters no word holds where they stand: the
        // florin sign, a letter before a capital.
        {"CP932 katakana and a kanji glued to ASCII", "\x83\x41\x83\x4c\x8e\x71" "a6rQK", "us-ascii",
         "アキ子a6rQK"},
        {"a CP932 kanji alone, a letter of 80-9F and a capital", "\x8a\x43", "us-ascii", "海"},
        {"but a word of such letters", "\x8a" "e" "\x9a" "tadienis", "us-ascii", "Šeštadienis"},
        {"a CP932 kanji alone, the apostrophe and a capital", "\x92\x41", "us-ascii", "但"},
        {"a CP932 kanji alone, a small letter and a capital", "\xe0\x41", "us-ascii", "漓"},
        {"but a small letter ending a word", "voil\xe0", "us-ascii", "voilà"},
        // Typographic quotes, apostrophes and dashes among English words are Western text: CP932
        // would glue a kanji to the letters and eat the letter after it ("Don稚", "轍3 report").
        {"an apostrophe between letters", "I can\x92t come, I\x92m away.", "us-ascii", "I can’t come, I’m away."},
        {"quotes, a dash, an ellipsis", "Don\x92t miss our \x93" "Black Friday\x94 deals \x96 up to 50 % off\x85",
         "ascii", "Don’t miss our “Black Friday” deals – up to 50 % off…"},
        {"a quote before a letter and a digit", "Please bring the \x93Q3 report\x94.", "us-ascii",
         "Please bring the “Q3 report”."},
        {"a dagger between brackets", "[\x87]", "us-ascii", "[‡]"},
        {"quotes round one letter", "extern \x93" "C\x94 block", "us-ascii", "extern “C” block"},
        {"per mille between letters", "ab\x89" "cd", "us-ascii", "ab‰cd"},
        // Short Japanese under a Latin label: a sign, a kanji after digits, a half-width word.
        {"an EUC-JP yen sign before digits", "\xb2\xc1\xb3\xca \xa1\xef" "1,200", "iso-8859-1", "価格 ￥1,200"},
        {"the same alone", "\xa1\xef" "1,200", "us-ascii", "￥1,200"},
        {"CP932 yen after digits", "\x89\xbf\x8a\x69 1,200\x89\x7e", "iso-8859-1", "価格 1,200円"},
        {"a half-width word before digits", "\xbc\xdb" "748", "windows-1252", "ｼﾛ748"},
        {"a half-width word after a number", "No.574 \xbc\xdb", "iso-8859-1", "No.574 ｼﾛ"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_to_utf8(c.bytes, c.label), c.utf8) << c.what << " under " << c.label;
}

// Short texts whose bytes past ASCII read both as Western and as Japanese text, each read as its
// neighbours tell: CP932 kanji after digits whose lead byte is a windows-1252 quote, quotes and
// dashes beside each other or an accented letter, and under a Latin label the Spanish opening signs
// that EUC-JP reads as a full-width sign glued to letters; under a Latin label whose reading reads every
// byte, the words of running text set apart by blanks count for it (beside the same words joined by "_").
TEST_F(Rules, NeighboursTellWesternTextFromJapanese) {
    struct Case {
        std::string bytes;
        const char* label;
        std::string utf8;
    };
    const Case cases[] = {
        {"2026\x94N", "us-ascii", "2026年"},
        {"1\x94N1\x91g", "us-ascii", "1年1組"},
        {"3\x94t", "us-ascii", "3杯"},
        {"2026\x94N12\x8c\x8e" "3\x93\xfa", "us-ascii", "2026年12月3日"},
        {"\x93Yes\x94\x97he said", "us-ascii", "“Yes”—he said"},
        {"She said \x91no\x92\x94", "us-ascii", "She said ‘no’”"},
        {"\x92Tis the season", "us-ascii", "’Tis the season"},
        {"rock \x92n\x92 roll", "us-ascii", "rock ’n’ roll"},
        {"\x93" "Caf\xe9\x94", "us-ascii", "“Café”"},
        {"d\xe9j\xe0\x85", "us-ascii", "déjà…"},
        {"\xa1\xe1nimo!", "iso-8859-1", "¡ánimo!"},
        {"Pues \xa1\xfasalo!", "windows-1252", "Pues ¡úsalo!"},
        // The label's reading keeps its weight: Latin at one place is Latin throughout.
        {"Vamos, \xa1\xe1nimo, equipo!", "latin1", "Vamos, ¡ánimo, equipo!"},
        {"If --subnet is also \x91\\0\x92\x96\\ specified, subnet must be", "windows-1252",
         "If --subnet is also ‘\\0’–\\ specified, subnet must be"},
        {"If_--subnet_is_also_\x91\\0\x92\x96\\_specified,_subnet_must_be", "windows-1252",
         "If_--subnet_is_also_曾0猪\\_specified,_subnet_must_be"},
        // And Japanese that reads as Japanese at every place stays so.
        {"\x89\xbf\x8a\x69 1,200\x89\x7e", "iso-8859-1", "価格 1,200円"},
        // Nor does one place less likely so (a rare kanji glued to letters) make Japanese text Latin.
        {"\xc3\xdd\xba\xe4\xa1\xa2\xb2\xbd\xc1\xa1" "EDJeo\xa1\xa3\xc5\xd0\xbe\xec\xc5\xf6\xbb\xfe \xe0\xceUu4w (No.183) \xc2\xe0\xb2\xf1\xbc\xd4\xa1\xa2\xcb\xe2\xc8\xfe\xa1\xa3", "iso-8859-1",
         "竹坂、化繊EDJeo。登場当時 猯Uu4w (No.183) 退会者、魔美。"},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_to_utf8(c.bytes, c.label), c.utf8) << c.utf8 << " under " << c.label;
}

// What a reading pays at one place for a shape its language does not write there, each row beside
// its twin without the shape: a kanji, a kana or a Cyrillic letter alone glued into a Latin word
// (beside the same bytes set apart), a windows-1252 sign before an ASCII sign that only code writes
// after it; and a stray byte among Japanese words under us-ascii, which costs its place (beside the
// same bytes under a Latin label, whose whole reading they are, where the damaged reading needs the
// label to be wrong besides); a kanji before a half-width katakana where the label names another
// charset; and "ƒ" or "„" glued to a character of A0-FF, where CP932 reads a face's letters.
TEST_F(Rules, AShapeALanguageDoesNotWriteCostsItsPlace) {
    struct Case {
        std::string bytes;
        const char* label;
        std::string utf8;
    };
    const Case cases[] = {
        {"x\x89y", "us-ascii", "x‰y"},
        {" \x89y", "us-ascii", " 謁"},
        {"\x8a\xe9" "f", "windows-1252", "Šéf"},
        {"\x8a\xe9 f", "windows-1252", "企 f"},
        {"\x95Senan", "us-ascii", "•Senan"},
        {"\x95SENAN", "us-ascii", "百ENAN"},
        {"word\x92\x96word", "windows-1252", "word’–word"},
        {"l\x82\xe9t", "windows-1252", "l‚ét"},
        // A kana before an ASCII word is a particle glued to it; a German quote closes.
        {"\x82\xc6" "file", "windows-1252", "とfile"},
        {"\x82\xcc" "fork.xlsx", "iso-8859-1", "のfork.xlsx"},
        {"\x82\xc4pfel\x91", "windows-1252", "‚Äpfel‘"},
        {"\x82\xe9" "f", "windows-1252", "‚éf"},
        {"l \x82\xe9 ", "windows-1252", "l る "},
        {"word\x84\x91word", "windows-1252", "word„‘word"},
        {" \x84\x91 ", "windows-1252", " я "},
        {"2026\x92\\", "us-ascii", "2026箪"},
        {"2026\x92s", "us-ascii", "2026’s"},
        {"2026\x84@", "us-ascii", "2026А"},
        // A CP932 reading that leaves a stray byte unread loses to windows-1252, which reads every byte.
        {"\xeb\x8e\x91\x97\xbf", "us-ascii", "ëŽ‘—¿"},
        {"\x8e\x91\x85\x97\xbf", "us-ascii", "Ž‘…—¿"},
        {"\x8e\x91\xeb", "us-ascii", "Ž‘ë"},
        {"\x8e\x91\xeb", "windows-1252", "Ž‘ë"},
        // A reading that reads nothing at a place but what it cannot read explains none of it.
        {"word\x86word", "us-ascii", "word†word"},
        // Windows-1252 that meets a byte it has no character for is not the text's.
        {"A\x8a\x81" "a.png", "iso-8859-1", "A梶a.png"},
        {"A\x8a\x82" "a.png", "iso-8859-1", "AŠ‚a.png"},
        // A word of a file name's stem that began in ASCII ends at the extension as at a blank; a
        // stem of the place alone keeps its dot.
        {"12\xc9\xc3.pdf", "iso-8859-1", "12秒.pdf"},
        {"CHECK\x8e\xae.xlsx", "windows-1252", "CHECK式.xlsx"},
        {"Caf\xe9.pdf", "iso-8859-1", "Café.pdf"},
        {"D\xe9j\xe0.txt", "windows-1252", "Déjà.txt"},
        {"\xc9t\xe9.doc", "windows-1252", "Été.doc"},
        {"12\xc9\xc3.pdf.bak2024", "iso-8859-1", "12ÉÃ.pdf.bak2024"},
        {"\xe1\xe1.txt", "iso-8859-1", "áá.txt"},
        // Under a Latin label a place that is not Japanese text costs; Japanese sentences beside it
        // keep their reading.
        {"\xdc\xfcs9gC", "iso-8859-1", "Üüs9gC"},
        {"\xdc\xfcs9gC \xbc\xab\xb1\xd2\xc2\xe2\xc9\xd9\xbb\xce\xb3\xd8\xb9\xbb\xa1\xa3", "iso-8859-1",
         "檄s9gC 自衛隊富士学校。"},
        // A kanji right before a half-width katakana, in a reading the label does not name, is how
        // EUC-JP words after a stray byte read in CP932; CP932 that types its katakana half-width
        // writes it too, and keeps its reading under a wrong label.
        {"\x90\x90\xcb\xdc\xc0\xfe", "us-ascii", "\xEF\xBF\xBD\xEF\xBF\xBD本線"},
        {"\xeb\xc2\x8d\x8d\xb2\xbb", "us-ascii", "訛\xEF\xBF\xBD\xEF\xBF\xBD音"},
        {"\x8a\x65\xbb\xb0\xca\xde", "euc-jp", "各ｻｰﾊﾞ"},
        {"\x8d\xc4\xb2\xdd\xbd\xc4\xb0", "euc-jp", "再ｲﾝｽﾄｰ"},
        {"\x8c\xbb\xcc\xdf\xdb\xbe\xbd" "ID", "us-ascii", "現ﾌﾟﾛｾｽID"},
        // An EUC-JP reading that holds the shape is EUC-JP text typed so, and pays nothing for it.
        {"\xb1\xc4\xb6\xc8\x8e\xc1\x8e\xb0\x8e\xd1", "shift_jis", "営業ﾁｰﾑ"},
        // Two signs of 80-9F side by side are punctuation under an 8-bit label, at a word's edge or set
        // apart; glued to a digit or a letter alone, or a closing quote before a word, they are a kanji
        // of CP932; under us-ascii the neighbours tell.
        {"end\x92\x96", "windows-1252", "end’–"},
        {"\x92\x93Start", "iso-8859-1", "’“Start"},
        {"3\x94\x91", "windows-1252", "3泊"},
        {"10\x95\x94", "iso-8859-1", "10部"},
        {"\x94\x91" "A", "windows-1252", "泊A"},
        {"\x95\x94" "Ab", "windows-1252", "部Ab"},
        {"\x92\x96" "Ab", "windows-1252", "’–Ab"},
        {"end\x92\x96", "us-ascii", "end猪"},
        {"getty\x93\x99", "windows-1252", "getty等"},
        // A sign Japanese text sets before a number, beside the same two bytes before letters.
        {"\xa2\xa9" "100-0001", "iso-8859-1", "〒100-0001"},
        {"\xa2\xa9" "abc", "iso-8859-1", "¢©abc"},
        // Three characters past ASCII side by side, none a small letter, are seldom Western: half-width
        // katakana glued to letters read as such; Icelandic and Faroese, whose runs are small letters,
        // as written under windows-1252 and us-ascii.
        {"ID\xd2\xb2\xd9" "de", "windows-1252", "IDﾒｲﾙde"},
        {"bl\xf3\xf0\xe6\xf0r", "windows-1252", "blóðæðr"},
        {"h\xfa\xf0\xe1l", "us-ascii", "húðál"},
        // A name's stem ends before all its extensions, and "_" joins its words.
        {"x\x8e\xb2.pdf.txt", "windows-1252", "x軸.pdf.txt"},
        {"report_\xb0\xc6.pdf", "iso-8859-1", "report_案.pdf"},
        // "ƒ" or "„" glued to a character of A0-FF is no Western text's: the Greek and Cyrillic letters
        // and the box pieces of faces read as written; "„" where German sets it, and one such letter
        // between ASCII signs, stay the label's.
        {"(\xdf\x83\xd6\xdf)", "windows-1252", "(ﾟωﾟ)"},
        {"(\xdf\x83\xd6\xdf)", "us-ascii", "(ﾟωﾟ)"},
        {"(\xa5\x83\xd6\xa5)\x83\x6d", "iso-8859-1", "(･ω･)ノ"},
        {"\x84\xa2(;\x84\x74;)\x84\xa1", "windows-1252", "┐(;д;)┌"},
        {"(;\x84\x74;)", "windows-1252", "(;„t;)"},
        {"Er sagte \x84Gut\x93.", "windows-1252", "Er sagte „Gut“."},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_to_utf8(c.bytes, c.label), c.utf8) << c.utf8 << " under " << c.label;
}

// Validity before likelihood: against windows-1252, a reading that leaves a byte unread (one windows-1252
// leaves undefined, a CP932 lead byte without its trail) loses to one that reads every byte, each row
// beside its twin where the other reading is not whole. A user-defined character is valid: phones write
// their emoji so. In a name, and where no label names windows-1252, a CP932 trail byte 5C read as a
// backslash after a byte of 80-9F is a name cut at a folder; in running text under a Latin label it is
// code. A name is made safe for the disk only after it is read.
TEST_F(Rules, AReadingThatHoldsWhatNoTextHoldsLosesToAWholeOne) {
    struct Case {
        std::string bytes;
        const char* label;
        std::string utf8;
    };
    const Case cases[] = {
        {"(\xdf\x81\xcd\xdf)", "us-ascii", "(ﾟ∀ﾟ)"},
        {"(\xdf\x81\xcd\xdf)", "windows-1252", "(ﾟ∀ﾟ)"},
        {"(\xdf\x82\xcd\xdf)", "windows-1252", "(ß‚Íß)"},
        {"\x83" "12 \x83\xa0" "100", "us-ascii", "ƒ12 ƒ\u00a0100"},
        {"The \x91" "A\x92\x96\x91" "Z\x92 list", "us-ascii", "The ‘A’–‘Z’ list"},
        {"\xb5\xc2\xb6\xda\xf3\xf3", "shift_jis", "ｵﾂｶﾚ\ue2e6"},
        {"\xb5\xc2\xb6\xda\xf3\xf3", "", "ｵﾂｶﾚ\ue2e6"},
        {"data_\x95\x5c.csv", "us-ascii", "data_表.csv"},
        {"data_\xe9\x5c.csv", "us-ascii", "data_é\\.csv"},
        {"2026\x92\x5c", "us-ascii", "2026箪"},
        {"Open \x93" "C:\\Temp\x94\\ now", "windows-1252", "Open “C:\\Temp”\\ now"},
        {"Type \x91\\n\x92\\t between fields.", "windows-1252", "Type ‘\\n’\\t between fields."},
        {"\x91\x5c" "0\x92", "windows-1252", "‘\\0’"},
        {"(`\x91\x5c" "0\x92`)", "windows-1252", "(`‘\\0’`)"},
        // One byte windows-1252 leaves undefined is a damaged spot at a price, not a verdict: Slovak in
        // windows-1250 so labelled keeps its letters (the face of the first row pays it back); two such
        // bytes are no text of the label's.
        {"M\xe1m \x9d" "a r\xe1" "d.", "windows-1252", "Mám \ufffd" "a rád."},
        {"M\xe1m \x9d" "a \x9d" "r\xe1" "d.", "windows-1252", "M疥 拌 搜疆."},
    };
    for (const Case& c : cases) EXPECT_EQ(decode_to_utf8(c.bytes, c.label), c.utf8) << c.utf8 << " under " << c.label;
    EXPECT_EQ(decode_to_utf8("img_\x95\x5c.png", "windows-1252", TextPlace::Name), "img_表.png");
    EXPECT_EQ(decode_to_utf8("img_\x95\x5c.png", "windows-1252"), "img_•\\.png");
    // The name of a saved file keeps its stem: the 5C of "能" is no folder separator.
    EXPECT_EQ(clean_attachment_name(decode_to_utf8("a_\x94\x5c.doc.txt", "us-ascii"), ""), "a_能.doc.txt"_sj);
    std::string prepared = prepare_raw_parameters("attachment; filename*=us-ascii''data_%95%5C.csv");
    GObjectPtr<GMimeContentDisposition> disposition(g_mime_content_disposition_parse(parser_options(), prepared.c_str()));
    GMimeParam* param =
        g_mime_param_list_get_parameter(g_mime_content_disposition_get_parameters(disposition.get()), "filename");
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(clean_attachment_name(parameter_text(param), ""), "data_表.csv"_sj);
}

// What a Latin label's reading counts as no evidence for CP932 or EUC-JP: each row beside its twin,
// the same bytes but for the shape the count is about.
TEST_F(Rules, ALoneLatinRunIsOneOrTwoBytesAloneInItsWord) {
    struct Case {
        const char* what;
        std::string bytes;
        TextCode code;
        LatinBytes latin;
        std::size_t runs;
    };
    constexpr auto kCp932 = TextCode::Cp932;
    constexpr auto kEucJp = TextCode::EucJp;
    constexpr auto kSigns = LatinBytes::Latin1AndSigns;
    const Case cases[] = {
        {"one byte of ISO 8859-1", "10\xd7" "20", kCp932, LatinBytes::Latin1, 1},
        {"two bytes of it", "10\xd7\xd7" "20", kCp932, LatinBytes::Latin1, 1},
        {"three bytes of it: a run", "10\xd7\xd7\xd7" "20", kCp932, LatinBytes::Latin1, 0},
        {"two bytes in a text without an ASCII letter or digit", "\xd7\xd7", kCp932, LatinBytes::Latin1, 0},
        {"one byte so", "\xd7", kCp932, LatinBytes::Latin1, 1},
        {"two bytes set apart by blanks", "Size \xb1\xb1 1", kCp932, LatinBytes::Latin1, 1},
        {"two bytes before a dot: a name of one character", "\xcf\xd9.txt", kCp932, LatinBytes::Latin1, 0},
        {"two bytes read as one EUC-JP kanji", "10\xd7\xd7" "20", TextCode::EucJp, LatinBytes::Latin1, 1},
        {"a sign of 80-9F and the letter CP932 pairs it with", "A\x96Z index", kCp932, kSigns, 1},
        {"the same under the 7-bit label", "A\x96Z index", kCp932, LatinBytes::Latin1, 0},
        {"a letter of 80-9F", "\x83\x7a.txt", kCp932, kSigns, 0},
        {"a pair of 80-9F and ISO 8859-1 bytes: a common CP932 kanji", "x\x89\xef" "a", kCp932, kSigns, 0},
        {"two signs of 80-9F side by side: punctuation", "end\x92\x96", kCp932, kSigns, 1},
        {"the same under the 7-bit label", "end\x92\x96", kCp932, LatinBytes::Latin1, 0},
        {"one byte alone in its word", "x\xb1y z", kCp932, kSigns, 1},
        {"one byte sharing its word with another run", "x\xb1y\xb1z", kCp932, kSigns, 0},
        {"the same parted by a blank", "x\xb1y \xb1z", kCp932, kSigns, 2},
        {"UTF-8 two-byte characters are their own evidence", "Caf\xc3\xa9", TextCode::Utf8, kSigns, 0},
        // Where the code reads the run as a kanji of the dictionary's words, only a doubled byte or
        // letters going on a word in one case count.
        {"two signs read as such a kanji", "M\xb0\xbd", kEucJp, LatinBytes::Latin1, 0},
        {"a sign doubled", "M\xb1\xb1", kEucJp, LatinBytes::Latin1, 1},
        {"a capital and a small letter going on a word", "\xcd\xf1igo", kEucJp, LatinBytes::Latin1, 1},
        {"two capitals side by side", "G\xc0\xc5", kEucJp, LatinBytes::Latin1, 0},
        {"capitals before a small letter", "\xc0\xc4" "As", kEucJp, LatinBytes::Latin1, 0},
        {"a capital after digits glued to a small letter", "\xc1\xf8i4W", kEucJp, LatinBytes::Latin1, 0},
        {"a letter and a sign that ends words", "Caf\xe9\xb0", kEucJp, LatinBytes::Latin1, 1},
        {"a letter and a sign that does not", "Caf\xe9\xa1", kEucJp, LatinBytes::Latin1, 0},
        {"a letter and a sign read as a rare kanji", "x\xd0\xa4y", kEucJp, LatinBytes::Latin1, 1},
        {"a small letter before a capital, a CP932 kanji", "\xe0" "A", kCp932, LatinBytes::Latin1, 0},
        {"the same letter going on a word", "x\xe0" "a", kCp932, LatinBytes::Latin1, 1},
        // Under the 7-bit labels a sign of 80-9F is a CP932 lead byte as often: its neighbours tell.
        {"an apostrophe between letters, 7-bit", "Don\x92t", kCp932, LatinBytes::Latin1, 0},
        // Where the code makes of the run what Japanese text writes there, it is not Latin text.
        {"EUC-JP full-width yen before digits", "\xa1\xef" "1,200", kEucJp, LatinBytes::Latin1, 0},
        {"the same two signs read as no Japanese sign", "\xa1\xa1" "1,200", kEucJp, LatinBytes::Latin1, 1},
        {"a Spanish opening sign before a capital", "\xa1\xc9xito", kEucJp, LatinBytes::Latin1, 1},
        {"a CP932 kanji after digits", "1,200\x89\x7e", kCp932, kSigns, 0},
        {"the same kanji after a letter", "ab\x89\x63" "d", kCp932, kSigns, 1},
        {"a half-width word beside digits", "\xbc\xdb" "748", kCp932, LatinBytes::Latin1, 0},
        {"the same word glued to a letter", "Re:\xbc\xdbx", kCp932, LatinBytes::Latin1, 1},
        // A longer run is left to the neighbours of its characters.
        {"four letters going on a word", "bl\xf3\xf0\xe6\xf0r", kEucJp, LatinBytes::Latin1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(lone_latin_runs(c.bytes, c.code, c.latin), c.runs) << c.what;
}

// Letters of ISO 8859-1 side by side in a word under the 7-bit labels, each beside Japanese bytes of
// the same shape in the same place: the Western word where the Japanese reading is rare kanji, the
// Japanese where it is a word's.
TEST_F(Rules, WesternLettersInARowAndJapaneseOfTheirShapeUnderUsAscii) {
    struct Pair {
        std::string western_bytes;
        const char* western;
        std::string japanese_bytes;  // EUC-JP but where marked
        const char* japanese;
    };
    const Pair pairs[] = {
        {"bl\xf3\xf0\xe6\xf0r", "blóðæðr", "x\xcb\xf6\xea\xe3" "a", "x末裔a"},
        {"Re: bl\xf3\xf0\xe6\xf0r 3", "Re: blóðæðr 3", "Re: x\xe0\xe8\xe0\xe1" "a 3", "Re: x琥珀a 3"},
        {"Al\xfe\xfd\xf0ubla\xf0i\xf0.pdf", "Alþýðublaðið.pdf", "ID\xc2\xd0\xb6\xcb" "de.pdf", "ID対極de.pdf"},
        {"IDd\xe9\xe7\xfbtde", "IDdéçûtde", "ID\xe0\xe8\xe0\xe1" "de", "ID琥珀de"},
        {"H\xf6\xf0r", "Höðr", "x\x89\xef\x8b\x63" "a", "x会議a"},  // CP932
    };
    for (const char* label : {"us-ascii", "ascii", "ANSI_X3.4-1968"}) {
        for (const Pair& p : pairs) {
            EXPECT_EQ(decode_to_utf8(p.western_bytes, label), p.western) << label;
            EXPECT_EQ(decode_to_utf8(p.japanese_bytes, label), p.japanese) << label;
        }
    }
    // An 8-bit Latin label's reading of so short a run stands: the Western word, and the Japanese
    // as the label reads it.
    for (const Pair& p : pairs) EXPECT_EQ(decode_to_utf8(p.western_bytes, "iso-8859-1"), p.western);
}

TEST_F(Rules, WordsAndParameterValuesAreReadAsABodyIs) {
    struct Case {
        const char* what;
        std::string raw;
        std::string utf8;
    };
    const Case words[] = {
        {"Shift_JIS", " =?Shift_JIS?B?gqA=?=\r\n", "あ"},
        {"ISO-2022-JP with NEC row 13", "=?ISO-2022-JP?B?GyRCLSEbKEI=?= x", "① x"},
        {"NUL becomes a blank", "=?utf-8?Q?a=00b?=", "a b"},
        {"raw ISO-2022-JP", "\x1b$B$\"\x1b(B <a@b>", "あ <a@b>"},
        {"unknown charset, EUC-JP split over two words", "=?x-unknown?B?svG1?= =?x-unknown?B?xA==?=", "会議"},
        {"UTF-8 as it is", "=?UTF-8?B?5bGx55Sw?=", "山田"},
        {"UTF-16", "=?UTF-16BE?B?MEIwRA==?=", "あい"},
        {"UTF-8 label on CP932", "=?UTF-8?B?l+mW2CCI6phZ?=", "鈴木 一郎"},
        {"UTF-8 label on CP932 split after a lead byte", "=?UTF-8?B?l1yS6JU=?= =?UTF-8?B?XC5wZGY=?=", "予定表.pdf"},
        // Another charset's bytes under a label they nearly fit (see TextIsReadByItsLabel...).
        {"Shift_JIS label on EUC-JP", "=?shift_jis?B?sqa178a9?=", "王居峠"},
        {"Shift_JIS label on UTF-8", "=?shift_jis?B?55+z5be757ea?=", "石巻線"},
        {"EUC-JP label on CP932 half-width katakana", "=?euc-jp?B?0sXR?=", "ﾒﾅﾑ"},
        {"ISO-2022-JP label on CP932 half-width katakana", "=?ISO-2022-JP?B?vtq4wA==?=", "ｾﾚｸﾀ"},
        // Neighbouring words of two readings are one text: GMime joins the base64 of neighbouring
        // words of one charset before it decodes them, so a word ending in "=" lost what followed.
        {"UTF-8 then ISO-8859-1", "=?UTF-8?B?0JY=?= =?ISO-8859-1?Q?caf=E9?= x", "Жcafé x"},
        {"UTF-8 then EUC-JP", "=?utf-8?B?8J+YgA==?=\r\n =?euc-jp?B?pKKkpA==?=", "😀あい"},
    };
    for (const Case& c : words) {
        std::string prepared = prepare_raw_header(c.raw);
        GCharPtr decoded(g_mime_utils_header_decode_text(parser_options(), prepared.c_str()));
        EXPECT_EQ(std::string(decoded.get()), c.utf8) << c.what;
    }
    const Case parameters[] = {
        {"Shift_JIS", "attachment; filename*=shift_jis''%82%A0.txt", "あ.txt"},
        {"ISO-2022-JP with NEC row 13", "attachment; filename*=ISO-2022-JP'ja'%1B%24B%2D%21%1B%28B.txt", "①.txt"},
        {"UTF-8 label on CP932, continued after a lead byte",
         "attachment;\r\n filename*0*=UTF-8''%97%5C%92%E8%95;\r\n filename*1*=%5C.txt", "予定表.txt"},
        {"quoted", "attachment; filename*=\"utf-8''%E8%A1%A8.txt\"", "表.txt"},
        {"ISO-8859-1", "attachment; filename*=iso-8859-1'en'caf%E9.txt", "café.txt"},
        // CP932 "ﾃ.txt": C3 is a UTF-8 lead byte that "." cannot continue, so the label reads "?.txt".
        {"UTF-8 label on CP932 half-width katakana", "attachment; filename*=UTF-8''%C3.txt", "ﾃ.txt"},
        {"no RFC 2231", "attachment; filename=\"plain*=x'y'z.txt\"", "plain*=x'y'z.txt"},
    };
    for (const Case& c : parameters) {
        std::string prepared = prepare_raw_parameters(c.raw);
        GObjectPtr<GMimeContentDisposition> disposition(g_mime_content_disposition_parse(parser_options(), prepared.c_str()));
        GMimeParam* param = g_mime_param_list_get_parameter(g_mime_content_disposition_get_parameters(disposition.get()), "filename");
        EXPECT_EQ(param ? parameter_text(param) : "(none)", c.utf8) << c.what;
    }
    EXPECT_EQ(one_line("a\r\nb\tc\x7f"), "a  b c");
}

TEST_F(Rules, AttachmentNamesAreCleanedForTheFolderAndTheReaders) {
    struct Case {
        std::string utf8;
        const char* type;
        std::string cleaned;
    };
    const Case cases[] = {
        {"..\\..\\SYSTEM_F\\MAIL_DATA.txt", "text/plain", "MAIL_DATA.txt"},
        {"../../etc/passwd", "", "passwd"},
        {"a\"b,c\r\nd.txt", "", "a_b_c__d.txt"},
        {"\u3000 report .pdf \u3000", "", "report .pdf"},
        {"..", "application/pdf", "attachment.pdf"},
        {"", "image/png", "attachment.png"},
        {"", "application/x-unknown", "attachment"},
        {".profile", "", "profile"},
        // Dots and blanks of either width in any mix before a name: none begins it, as none begins
        // a name a folder listing gives.
        {". .report.pdf", "", "report.pdf"},
        {". ..pdf", "", "pdf"},
        {"\u3000.\u3000.資料.pdf", "", "資料.pdf"_sj},
        {" . . .", "application/pdf", "attachment.pdf"},
        {"a...b..c", "", "a.b.c"},
        {"CrLf.txt", "", "CrL_f.txt"},
        {"\xf0\x9f\x98\x80.png", "", "_.png"},
        {"資料①.xls", "", "資料①.xls"_sj},
        // A reading that could not read 97 5C (予) left the 0x5C trail byte standing; one read CP932
        // "ﾗｲﾋソ" as UTF-8 "ײ˃\": after a character CP932 cannot hold, a "\" is no separator.
        {"\ufffd\\\ufffd.pdf", "", "___.pdf"},
        {"\u05f2\u02c3\\.txt", "", "___.txt"},
        // A separator is no folder's end where no name follows it (CP932 "ﾐ―.txt" read as UTF-8).
        {"\u0401\\.txt", "", "\x84\x46_.txt"},
        {"report\\", "", "report_"},
        {"C:\\Users\\taro\\report.pdf", "", "report.pdf"},
        // glibc's CP932 writes "¥" as 5C, the byte of "\\": the name keeps the sign, full width. "‾"
        // (7E) has no full-width form.
        {"Invoice ¥500 total.pdf", "", "Invoice ￥500 total.pdf"_sj},
        {"a‾b.txt", "", "a_b.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(clean_attachment_name(c.utf8, c.type), c.cleaned) << c.utf8;

    // No character past ASCII becomes a byte of ASCII in the name, so none becomes a separator: every
    // character CP932 holds, between "a" and "b.txt".
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        char utf8[8];
        std::string character(utf8, static_cast<std::size_t>(g_unichar_to_utf8(c, utf8)));
        if (!from_utf8(character)) continue;
        std::string cleaned = clean_attachment_name("a" + character + "b.txt", "");
        ASSERT_GE(cleaned.size(), 7u) << std::hex << static_cast<unsigned>(c);
        std::string middle = cleaned.substr(1, cleaned.size() - 6);
        bool ascii = false;
        for (std::size_t i = 0; i < middle.size(); i += char_length(middle, i)) ascii |= middle[i] >= 0 && middle[i] != '_';
        EXPECT_TRUE(cleaned.front() == 'a' && cleaned.substr(cleaned.size() - 5) == "b.txt" && !ascii)
            << std::hex << static_cast<unsigned>(c) << ": " << to_utf8(cleaned);
    }

    std::string long_name = clean_attachment_name(std::string(300, 'x') + ".txt", "");
    EXPECT_EQ(long_name, std::string(180, 'x') + ".txt");
    std::string long_japanese = clean_attachment_name(std::string(100, 'x') + "あ" + std::string(100, 'y'), "");
    EXPECT_EQ(to_utf8(long_japanese).size(), 180u);  // whole characters only
    // A shortened name keeps every extension it has; a number before them is the name's own.
    const std::string kanji = "報告書"_sj;
    std::string long_stem;
    while (long_stem.size() < 300) long_stem += kanji;
    for (const char* extensions : {".tar.gz", ".sql.bz2", ".pdf.p7m", ".csv.zip"}) {
        std::string cut = clean_attachment_name(to_utf8(long_stem) + extensions, "");
        EXPECT_TRUE(cut.ends_with(kanji + extensions)) << to_utf8(cut);
        EXPECT_LE(to_utf8(cut).size(), 180u + 16u);
    }
    EXPECT_EQ(clean_attachment_name(std::string(300, 'x') + ".v2.tar.gz", ""), std::string(180, 'x') + ".v2.tar.gz");
    EXPECT_EQ(clean_attachment_name(std::string(300, 'x') + ".2026.pdf", ""), std::string(180, 'x') + ".pdf");
    EXPECT_EQ(clean_attachment_name("x.tar.gz", ""), "x.tar.gz");
    EXPECT_EQ(numbered_name("report.pdf", 2), "report(2).pdf");
    EXPECT_EQ(numbered_name("README", 3), "README(3)");
}

TEST_F(Rules, LongLinesAreWrappedAtCharacterBoundariesAndGuardedAfterwards) {
    ParsedMail mail;
    mail.body = std::string(32759, 'a') + "\x82\xa0" + "bc";  // the character would end at byte 32,767
    auto lines = result_lines(mail);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[4], "Body: " + std::string(32759, 'a'));
    EXPECT_EQ(lines[5], "\x82\xa0" "bc");

    mail.body = std::string(32760, 'a') + "File: x";  // a wrapped piece that reads as an attachment line
    lines = result_lines(mail);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[4].size(), 32766u);
    EXPECT_EQ(lines[5], ">File: x");
}

// Parts that share one name cost in step with their number: each content is written a fixed
// number of times per save, however many copies of the name the folder holds. Two mails of many
// same-named parts of one size, and the first parsed again.
TEST_F(Rules, SavingManyPartsOfOneNameReadsEachCopyOnce) {
    test::Harness h;
    constexpr int kParts = 300;
    int writes = 0;
    auto content = [&writes](char mail, int i) {
        return [&writes, mail, i](GMimeStream* out) {
            ++writes;
            char text[16];
            std::snprintf(text, sizeof text, "%c part %04d", mail, i);  // all of one size
            return g_mime_stream_write(out, text, 11) == 11;
        };
    };
    std::map<char, std::vector<std::string>> names;
    for (char mail : {'A', 'B', 'A'}) {
        AttachmentFolder folder("TENPFIL");  // one parse of the mail
        writes = 0;
        std::vector<std::string> saved;
        for (int i = 0; i < kParts; ++i) saved.push_back(folder.save("image.png", content(mail, i)).value_or(""));
        EXPECT_LE(writes, 2 * kParts) << mail;
        if (names.count(mail)) {
            EXPECT_EQ(saved, names[mail]);  // parsed again, the mail finds its own files
        }
        names[mail] = saved;
    }
    EXPECT_EQ(names['A'].front(), "image.png");
    EXPECT_EQ(names['B'].front(), "image(301).png");
    EXPECT_EQ(names['B'].back(), "image(600).png");
}

// The head of a content only picks the files worth reading whole: a file of the same size and the
// same first 4 KiB but other bytes after them is never taken for the content.
TEST_F(Rules, AnEarlierCopyMustMatchBeyondItsHead) {
    test::Harness h;
    auto content = [](char tail) {
        return [tail](GMimeStream* out) {
            std::string bytes = std::string(kHeadBytes, 'h') + std::string(100, tail);
            return g_mime_stream_write(out, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        };
    };
    EXPECT_EQ(AttachmentFolder("TENPFIL").save("a.bin", content('x')), "a.bin");
    EXPECT_EQ(AttachmentFolder("TENPFIL").save("a.bin", content('y')), "a(2).bin");
    EXPECT_EQ(AttachmentFolder("TENPFIL").save("a.bin", content('y')), "a(2).bin");
    EXPECT_EQ(AttachmentFolder("TENPFIL").save("a.bin", content('x')), "a.bin");
    EXPECT_EQ(h.read("TENPFIL\\a.bin"), std::string(kHeadBytes, 'h') + std::string(100, 'x'));
}

TEST_F(Rules, AnUnreadableMailIsKnownByItsSenderAndSubject) {
    auto lines = result_lines(unreadable_mail("2024/01/01 00:00:00"));
    EXPECT_EQ(lines, (std::vector<std::string>{"DATE: 2024/01/01 00:00:00", "FROM: can not read mail !", "TO: ",
                                               "SUBJECT: can not read mail !", "Body: ", "FILE:",
                                               std::string(kEndLine)}));
}

}  // namespace
}  // namespace tv::mail
