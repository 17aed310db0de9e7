#include "mail/parse/attachment_names.h"

#include <algorithm>
#include <array>
#include <optional>
#include <tuple>

#include "common/answering_log.h"
#include "common/name_characters.h"
#include "common/sjis.h"
#include "common/utf8.h"
#include "mail/parse/charset.h"

namespace tv::mail {

namespace {

struct TypeExtension {
    std::string_view type;
    std::string_view extension;
};

// Extensions for attachments that come without a name, so that they open with the right program.
constexpr std::array<TypeExtension, 16> kExtensions{{
    {"text/plain", ".txt"},
    {"text/html", ".html"},
    {"text/csv", ".csv"},
    {"text/calendar", ".ics"},
    {"text/rfc822-headers", ".txt"},
    {"message/rfc822", ".eml"},
    {"message/delivery-status", ".txt"},
    {"image/jpeg", ".jpg"},
    {"image/png", ".png"},
    {"image/gif", ".gif"},
    {"application/pdf", ".pdf"},
    {"application/zip", ".zip"},
    {"application/pgp-signature", ".asc"},
    {"application/pkcs7-signature", ".p7s"},
    {"application/ms-tnef", ".dat"},
    {"audio/mpeg", ".mp3"},
}};

constexpr std::string_view kMadeUpStem = "attachment";
constexpr std::string_view kReplacement = "_";
// Disk names are UTF-8 and at most 255 bytes; a CP932 character takes up to 3 bytes there, and
// the counter "(n)" needs room.
constexpr std::size_t kMaxStemDiskBytes = 180;
constexpr std::size_t kMaxExtensionBytes = 16;

std::string_view extension_for(std::string_view mime_type) {
    std::string type = lower_ascii(mime_type);
    for (const auto& entry : kExtensions) {
        if (entry.type == type) return entry.extension;
    }
    return {};
}

// The name with no character that would become a byte of another in CP932. A character past ASCII
// that CP932 writes as an ASCII byte is no such byte (glibc's CP932 writes "¥" as 5C, the byte of
// "\", and "‾" as 7E): it takes its full-width form ("Invoice ¥500.pdf" is "Invoice ￥500.pdf", not
// a folder and "500.pdf"). A "\" right after a character CP932 cannot hold (U+FFFD for bytes a
// reading could not read, or a letter of a misreading: CP932 "ﾗｲﾋソ" labelled UTF-8 reads as
// "ײ˃\") may be the second byte of a CP932 character read wrong: it is no folder separator and goes
// as that character goes.
std::string name_characters(std::string_view utf8) {
    std::string out;
    bool after_foreign = false;  // the character before is one CP932 cannot hold
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = std::max<std::size_t>(1, utf8_char_length(utf8.substr(i)));
        std::string_view c = utf8.substr(i, length);
        std::optional<std::string> cp932 = length > 1 ? from_utf8(c) : std::nullopt;
        if (c == "\\" && after_foreign) {
            out += kReplacement;
        } else if (written_as_other_ascii(c)) {
            out += full_width_form(c).value_or(std::string(kReplacement));
        } else {
            out.append(c);
        }
        after_foreign = length > 1 && !cp932;
        i += length;
    }
    return out;
}

// Whether a name has a stem: something but dots and blanks before its extension.
bool has_stem(std::string_view name) {
    std::size_t dot = find_last_char(name, '.');
    std::string_view stem = name.substr(0, dot == std::string_view::npos ? name.size() : dot);
    return stem.find_first_not_of(". ") != std::string_view::npos;
}

// The part after the last "\" or "/", where it is a name of its own; a name never loses its stem
// to a separator ("report\.txt" stays whole, its "\" then replaced).
std::string without_folder(std::string_view name) {
    std::size_t back = find_last_char(name, '\\');
    std::size_t slash = find_last_char(name, '/');
    std::size_t cut = back == std::string_view::npos ? slash
                      : slash == std::string_view::npos ? back
                                                        : std::max(back, slash);
    if (cut == std::string_view::npos || !has_stem(name.substr(cut + 1))) return std::string(name);
    return std::string(name.substr(cut + 1));
}

// Control bytes and the bytes the readers treat as separators become "_"; runs of dots become
// one dot; "CrLf" is broken up.
std::string replace_unsafe(std::string_view name) {
    std::string out;
    for (std::size_t i = 0; i < name.size();) {
        std::size_t length = char_length(name, i);
        if (length == 2) {
            out.append(name.substr(i, 2));
        } else {
            auto c = static_cast<unsigned char>(name[i]);
            if (c < 0x20 || c == 0x7F || c == '"' || c == ',' || c == '\\' || c == '/') {
                out += kReplacement;
            } else if (c == '.' && !out.empty() && out.back() == '.') {
                // a second dot in a row is dropped
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
        i += length;
    }
    return break_line_markers(out);
}

// The name without the dots and blanks (of either width) it begins with, in any mix: a name that
// begins with a dot is none a folder listing gives, and ". .report.pdf" is "report.pdf". Blanks at
// its end go too.
std::string without_leading_dots(std::string_view name) {
    std::string out = trim(name);
    for (;;) {
        std::size_t i = 0;
        while (i < out.size() && out[i] == '.') ++i;
        if (i == 0) return out;
        out = trim(std::string_view(out).substr(i));
    }
}

// Whole characters from the start while their UTF-8 size stays within `budget` bytes.
std::string cut_for_disk(std::string_view s, std::size_t budget) {
    std::size_t used = 0, i = 0;
    while (i < s.size()) {
        std::size_t length = char_length(s, i);
        std::size_t disk = static_cast<unsigned char>(s[i]) < 0x80 ? 1 : 3;
        if (used + disk > budget) break;
        used += disk;
        i += length;
    }
    return std::string(s.substr(0, i));
}

// {stem, extension}: the extension from the last dot, when it is short enough to be one.
std::pair<std::string, std::string> split_extension(std::string_view name) {
    std::size_t dot = find_last_char(name, '.');
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot > kMaxExtensionBytes) {
        return {std::string(name), std::string()};
    }
    return {std::string(name.substr(0, dot)), std::string(name.substr(dot))};
}

// Whether `part` (between two dots) reads as an extension before the last one ("tar" of
// ".tar.gz", "sql" of ".sql.bz2"): ASCII letters and digits, a letter among them, short. A number
// ("v1.2", a date's "2026") is the name's own.
bool is_inner_extension(std::string_view part) {
    if (part.empty() || part.size() > kMaxExtensionBytes) return false;
    bool letter = false;
    for (char c : part) {
        bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alpha && !(c >= '0' && c <= '9')) return false;
        letter = letter || alpha;
    }
    return letter;
}

// {stem, extensions} of a name whose stem is to be shortened: every extension of it kept whole
// ("x.tar.gz" keeps ".tar.gz"), up to what a disk name has room for beside the stem.
std::pair<std::string, std::string> split_extensions(std::string_view name) {
    auto [stem, extensions] = split_extension(name);
    for (;;) {
        std::size_t dot = find_last_char(stem, '.');
        if (dot == std::string::npos || dot == 0) break;
        std::string_view part = std::string_view(stem).substr(dot + 1);
        if (!is_inner_extension(part) || extensions.size() + 1 + part.size() > 2 * kMaxExtensionBytes) break;
        extensions = stem.substr(dot) + extensions;
        stem.resize(dot);
    }
    return {std::move(stem), std::move(extensions)};
}

}  // namespace

std::string clean_attachment_name(std::string_view utf8_name, std::string_view mime_type) {
    std::string name = utf8_to_cp932(name_characters(utf8_name), kReplacement);
    name = without_leading_dots(replace_unsafe(without_folder(name)));
    auto [stem, extension] = split_extension(name);
    if (cut_for_disk(stem, kMaxStemDiskBytes).size() < stem.size()) {
        // Shortened: the stem gives way, never an extension of the name.
        std::tie(stem, extension) = split_extensions(name);
        stem = trim(cut_for_disk(stem, kMaxStemDiskBytes));
    }
    if (stem.empty() || is_blank(stem)) {
        stem = kMadeUpStem;
        if (extension.empty()) extension = extension_for(mime_type);
    }
    return stem + extension;
}

std::string numbered_name(std::string_view name, unsigned counter) {
    if (counter <= 1) return std::string(name);
    auto [stem, extension] = split_extension(name);
    return stem + "(" + std::to_string(counter) + ")" + extension;
}

}  // namespace tv::mail
