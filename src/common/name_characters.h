// How a name on the disk (UTF-8) reads in CP932, the program's text, character by character.
//
// glibc's CP932 writes a few characters as CP932's look-alikes of them, which read back as other
// characters: "〜" (U+301C, what input methods on Linux type) as 81 60, which reads back as "～"
// (U+FF5E); "‖" as "∥", "−" as "－", "¢" "£" "¬" as their full-width forms, "—" as "―". A name is
// read so. And it writes "¥" as 5C, the byte of "\", and "‾" as 7E: a character past ASCII is never
// read as the byte of an ASCII character it is not (a yen sign in a name would be a folder
// separator), it takes its full-width form ("￥") where CP932 holds one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tv {

// Whether the UTF-8 character `c` is past ASCII and CP932 writes it as an ASCII byte ("¥", "‾").
bool written_as_other_ascii(std::string_view c);

// The full-width form (UTF-8) of the character `c` ("￥" for "¥"), where CP932 holds one.
std::optional<std::string> full_width_form(std::string_view c);

// The CP932 bytes that the UTF-8 character `c` reads as in a name: itself or its look-alike, the
// full-width form of one CP932 writes as another ASCII byte; nullopt where CP932 holds none of these
// (an emoji, Hangul, a character CP932 would drop, bytes that are no UTF-8).
std::optional<std::string> name_character(std::string_view c);

// A whole name read so; nullopt where a character of it has no CP932 reading.
std::optional<std::string> cp932_name(std::string_view utf8);

}  // namespace tv
