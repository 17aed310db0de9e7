// Which top-level domains exist, as the public suffix list (libpsl, kept current by the system's
// publicsuffix package) knows them: every delegated one, those in a script's own letters included.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Whether `label` (CP932, one label as typed, without dots) is a top-level domain that exists once
// folded as a domain name folds it: full-width letters and digits read as ASCII, upper case as lower
// ("ｊｐ", "Jｐ", "ＣＯＭ" are "jp" and "com"; "みんな", "コム", "ｺﾑ" are theirs). A reserved test name
// ("テスト") is none. The list is read once.
bool is_top_level_domain(std::string_view label);

// Whether `label` (as above) is a top-level name an address ends in: a top-level domain that exists, or
// one of the names the root held for tests in each script ("テスト", "測試", "испытание"), in which
// examples of addresses in a script's own letters end ("info@例え.テスト"). No mail goes to the latter.
bool is_top_level_name(std::string_view label);

// Whether `labels` (CP932, each one label as typed, without dots), joined by dots, is a suffix under
// which the list says names are registered: "jp", "ne.jp", "co.jp", "lg.jp", "みんな"; not
// "softbank.jp" or "yahoo.co" (names registered under one). Each label is folded as above.
bool is_registered_suffix(const std::vector<std::string>& labels);

}  // namespace tv
