// Which top-level domains exist, as the public suffix list (libpsl, kept current by the system's
// publicsuffix package) knows them: every delegated one, those in a script's own letters included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Whether `label` (CP932, one label as typed, without dots) is a top-level domain that exists once
// folded as a domain name folds it: full-width letters and digits read as ASCII, upper case as lower
// ("ｊｐ", "Jｐ", "ＣＯＭ" are "jp" and "com"; "みんな", "コム", "ｺﾑ" are theirs). A name the root
// reserved for tests ("テスト") is none. The list is read once.
bool is_top_level_domain(std::string_view label);

// Whether `labels` (CP932, each one label as typed, without dots), joined by dots, is a suffix under
// which the list says names are registered: "jp", "ne.jp", "co.jp", "lg.jp", "みんな"; not
// "softbank.jp" or "yahoo.co" (names registered under one). Each label is folded as above.
bool is_registered_suffix(const std::vector<std::string>& labels);

// Whether `label` (ASCII letters and digits, in any case) is a top-level domain that exists mistyped
// or cut short: one letter away from one (a letter more, one less, another in its place, or two side
// by side swapped: "comm", "cpm", "ocm", "netj") or its start, typed short ("toky", "photogra", "j").
// Such a label may be the domain's end mistyped: no part of it is told as a word typed after it.
// The list is read from its text (libpsl answers only whether a name is on it); where no text of it
// can be read, every label may be one.
bool is_near_top_level_domain(std::string_view label);

// Whether `labels` (CP932, each one label as typed) are a registered suffix with their last label, in
// ASCII, typed one letter off ("co.gp" and "co.jmp" of "co.jp", though "gp" and "jmp" are top-level
// domains too).
bool is_mistyped_suffix(const std::vector<std::string>& labels);

}  // namespace tv
