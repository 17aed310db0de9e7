/*
 * Maps a charset label to a family through a fixed alias table, then decode_to_utf8 picks the
 * decoding path by that family. Japanese and Latin labels go to the weighed readings with a hint
 * built from the label, and text under an ISO-2022-JP label, or holding a JIS escape, goes through
 * jis_to_cp932. Unlisted labels fall back to iconv under GMime's name for them and then to
 * guessing. Every path returns UTF-8, with kUnread for what it could not read.
 */
#include "mail/parse/charset.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "common/charset_converter.h"
#include "common/iso2022jp.h"
#include "common/sjis.h"
#include "mail/parse/charset_jis_runs.h"
#include "mail/parse/charset_reading.h"
#include "mail/parse/charset_shapes.h"

namespace tv::mail {

namespace {

// One label in the form normalise_label gives (lower case, no outer quotes or blanks) and its
// family.
struct Alias {
    std::string_view label;
    CharsetFamily family;
};

// Labels seen in Japanese mail, by the decoder that reads them as Windows writes them; the Latin
// labels as browsers read them (the names of windows-1252 in the WHATWG Encoding Standard), its
// 7-bit names apart.
constexpr std::array<Alias, 47> kAliases{{
    {"iso-2022-jp", CharsetFamily::Jis},      {"csiso2022jp", CharsetFamily::Jis},
    {"iso-2022-jp-1", CharsetFamily::Jis},    {"iso-2022-jp-3", CharsetFamily::Jis},
    {"iso-2022-jp-ms", CharsetFamily::Jis},   {"cp50220", CharsetFamily::Jis},
    {"cp50221", CharsetFamily::Jis},          {"cp50222", CharsetFamily::Jis},
    {"shift_jis", CharsetFamily::Cp932},      {"shift-jis", CharsetFamily::Cp932},
    {"sjis", CharsetFamily::Cp932},           {"x-sjis", CharsetFamily::Cp932},
    {"ms_kanji", CharsetFamily::Cp932},       {"csshiftjis", CharsetFamily::Cp932},
    {"windows-31j", CharsetFamily::Cp932},    {"cswindows31j", CharsetFamily::Cp932},
    {"cp932", CharsetFamily::Cp932},          {"ms932", CharsetFamily::Cp932},
    {"x-ms-cp932", CharsetFamily::Cp932},     {"euc-jp", CharsetFamily::EucJp},
    {"x-euc-jp", CharsetFamily::EucJp},       {"eucjp", CharsetFamily::EucJp},
    {"euc-jp-ms", CharsetFamily::EucJp},      {"cseucpkdfmtjapanese", CharsetFamily::EucJp},
    {"utf-8", CharsetFamily::Utf8},           {"utf8", CharsetFamily::Utf8},
    {"", CharsetFamily::Unlabelled},          {"unknown-8bit", CharsetFamily::Unlabelled},
    {"x-unknown", CharsetFamily::Unlabelled}, {"x-user-defined", CharsetFamily::Unlabelled},
    {"ansi_x3.4-1968", CharsetFamily::Ascii}, {"ascii", CharsetFamily::Ascii},
    {"cp1252", CharsetFamily::Latin},         {"cp819", CharsetFamily::Latin},
    {"csisolatin1", CharsetFamily::Latin},    {"ibm819", CharsetFamily::Latin},
    {"iso-8859-1", CharsetFamily::Latin},     {"iso-ir-100", CharsetFamily::Latin},
    {"iso8859-1", CharsetFamily::Latin},      {"iso88591", CharsetFamily::Latin},
    {"iso_8859-1", CharsetFamily::Latin},     {"iso_8859-1:1987", CharsetFamily::Latin},
    {"l1", CharsetFamily::Latin},             {"latin1", CharsetFamily::Latin},
    {"us-ascii", CharsetFamily::Ascii},       {"windows-1252", CharsetFamily::Latin},
    {"x-cp1252", CharsetFamily::Latin},
}};

// Only the ends are stripped and only ASCII letters lowered: ` "Shift_JIS" ` becomes "shift_jis",
// while "shift jis" keeps its inner blank and matches no alias.
std::string normalise_label(std::string_view label) {
    std::size_t begin = 0, end = label.size();
    auto strip = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
    while (begin < end && strip(label[begin])) ++begin;
    while (end > begin && strip(label[end - 1])) --end;
    std::string out(label.substr(begin, end - begin));
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The reading a Japanese or Latin label names; none for other labels.
std::optional<TextCode> labels_code(CharsetFamily family) {
    // Jis, Ascii, Unlabelled and Other give none; decode_to_utf8 takes each of those on a path of
    // its own.
    switch (family) {
        case CharsetFamily::Utf8: return TextCode::Utf8;
        case CharsetFamily::EucJp: return TextCode::EucJp;
        case CharsetFamily::Cp932: return TextCode::Cp932;
        case CharsetFamily::Latin: return TextCode::Windows1252;
        default: return std::nullopt;
    }
}

// The iconv name GMime gives `name`, where iconv reads it; else null.
const char* iconv_reading(const std::string& name) {
    // A name GMime knows still counts as unreadable when iconv cannot open a converter from it to
    // UTF-8.
    const char* iconv_name = g_mime_charset_iconv_name(name.c_str());
    return iconv_name && charset_converter(iconv_name, "UTF-8").available() ? iconv_name : nullptr;
}

}  // namespace

// No hint: no reading is favoured, so UTF-8's odds and the tie order of the readings decide.
std::string guess_japanese(std::string_view bytes) { return likeliest_reading(bytes, std::nullopt); }

bool readable_charset(std::string_view label) { return iconv_reading(normalise_label(label)) != nullptr; }

// The first exact match in kAliases wins, so the table must hold every label in normalised form;
// the empty label matches its Unlabelled entry.
CharsetFamily charset_family(std::string_view label) {
    std::string name = normalise_label(label);
    for (const Alias& alias : kAliases) {
        if (alias.label == name) return alias.family;
    }
    return CharsetFamily::Other;
}

std::string cp932_to_utf8(std::string_view bytes) { return to_utf8(bytes); }

std::string utf8_to_cp932(std::string_view utf8, std::string_view replacement) {
    return from_utf8_lossy(utf8, replacement);
}

std::string decode_to_utf8(std::string_view raw, std::string_view label, TextPlace place) {
    CharsetFamily family = charset_family(label);
    std::string without_nul;
    std::string_view bytes = raw;
    // NULs are dropped only for listed families; text of an Other label reaches iconv unchanged,
    // where a NUL may belong to a character (as in UTF-16).
    if (family != CharsetFamily::Other && raw.find('\0') != std::string_view::npos) {
        // NUL means nothing in these charsets and would only spoil the guessing.
        without_nul.reserve(raw.size());
        for (char c : raw) {
            if (c != '\0') without_nul.push_back(c);
        }
        bytes = without_nul;
    }
    std::string name = normalise_label(label);
    // Tested on the normalised label, so any ISO-2022 label, listed or not, skips the escape check
    // below.
    bool iso2022 = name.rfind("iso-2022", 0) == 0 || name.rfind("csiso2022", 0) == 0;
    if (family == CharsetFamily::Jis) {
        // A 7-bit code holds no byte past ASCII: text that does is not what its label says. Older
        // mailers sent CP932 so labelled.
        if (std::any_of(bytes.begin(), bytes.end(), past_ascii)) {
            // The readings keep ESC bytes as ASCII, so the JIS runs left in the chosen reading are
            // converted afterwards.
            return jis_runs_to_utf8(likeliest_reading(bytes, iso2022jp_hint()));
        }
        return cp932_to_utf8(jis_to_cp932(bytes));
    }
    // Runs before the family checks below: a label of another family whose bytes hold a JIS escape
    // is read as ISO-2022-JP whatever it says.
    if (!iso2022 && has_jis_escape(bytes)) return cp932_to_utf8(jis_to_cp932(bytes));
    if (family == CharsetFamily::Ascii) return likeliest_reading(bytes, ascii_hint(place));
    if (auto code = labels_code(family)) return likeliest_reading(bytes, label_hint(*code, place));
    if (family == CharsetFamily::Unlabelled) return guess_japanese(bytes);
    // From here the label is of family Other; one iconv cannot read is guessed like unlabelled
    // text.
    const char* iconv_name = iconv_reading(name);
    if (!iconv_name) return guess_japanese(bytes);
    // A strict conversion is taken only where iconv reads every byte.
    if (auto out = charset_converter(iconv_name, "UTF-8").strict(bytes)) return std::move(*out);
    // Otherwise the likeliest Japanese reading that reads every character, with no unread
    // characters allowed.
    if (auto out = likeliest_whole_reading(bytes)) return std::move(*out);
    // Last, iconv's own reading with kUnread for each byte it cannot convert.
    return charset_converter(iconv_name, "UTF-8").substituting(bytes, kUnread);
}

}  // namespace tv::mail
