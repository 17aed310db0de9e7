// Mail text in any charset to the system's CP932.
//
// Japanese mail is labelled ISO-2022-JP, Shift_JIS or EUC-JP but written with the Windows
// repertoire (circled numbers, NEC and IBM rows, the wave dash of CP932). The decoders chosen here
// read those labels as CP932 reads them; the Latin labels (iso-8859-1, us-ascii and the other names
// of windows-1252) as windows-1252, as browsers do; every other label goes through iconv. Decoding
// never fails: text under a UTF-8, Shift_JIS, EUC-JP or Latin label is read as the likeliest of its
// readings in the Japanese charsets and the label's, the label's reading favoured
// (charset_reading.h), so that text cut or broken under its label keeps it and text of another
// charset under it does not (web forms send Japanese UTF-8 as iso-8859-1); bytes past ASCII under
// the 7-bit labels are weighed so too, none of their readings the label's: under ISO-2022-JP as
// without a label, CP932 favoured; under us-ascii windows-1252 among them, each reading paying as
// one that needs the label to be wrong. What a reading cannot read becomes U+FFFD, and later "?".
#pragma once

#include <string>
#include <string_view>

namespace tv::mail {

// What a text is: running text (a body, a subject) or a name (a file's, in a parameter). A name is cut at a
// backslash as at a folder, so a 5C that CP932 pairs with the byte before it is read as that pair there.
enum class TextPlace { Running, Name };

// The text of a mail part (bytes as declared by `label`, which may be empty or wrong) as UTF-8.
std::string decode_to_utf8(std::string_view bytes, std::string_view label, TextPlace place = TextPlace::Running);

// Text without a label to trust (raw 8-bit header text and parameter values, a body without a
// label) as UTF-8: the likeliest of its readings as UTF-8, EUC-JP and CP932 (common/reading_cost.h),
// each with U+FFFD for what it cannot read.
std::string guess_japanese(std::string_view bytes);

// The ISO-2022-JP runs of a text (ESC $ B ... ESC ( B, also where a line end closes them) as
// UTF-8; everything else stays as it is.
std::string jis_runs_to_utf8(std::string_view text);

// Whether iconv reads text labelled `label` (a name GMime knows for a charset is taken as GMime
// hands it to iconv).
bool readable_charset(std::string_view label);

// CP932 bytes to UTF-8; invalid bytes become U+FFFD.
std::string cp932_to_utf8(std::string_view bytes);

// UTF-8 to CP932; characters CP932 cannot hold become `replacement`.
std::string utf8_to_cp932(std::string_view utf8, std::string_view replacement = "?");

// How a charset label is read.
enum class CharsetFamily { Jis, Cp932, EucJp, Utf8, Latin, Ascii, Unlabelled, Other };
CharsetFamily charset_family(std::string_view label);

}  // namespace tv::mail
