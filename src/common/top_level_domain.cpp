#include "common/top_level_domain.h"

#include <glib.h>
#include <libpsl.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "common/sjis.h"

namespace tv {

namespace {

// The newer of the list built into libpsl and the system's copy. Without either, no label typed
// outside ASCII passes: such an address is refused, never sent to a domain nobody has.
const psl_ctx_t* suffix_list() {
    static const psl_ctx_t* const list = [] {
        const psl_ctx_t* latest = psl_latest(nullptr);
        return latest ? latest : psl_builtin();
    }();
    return list;
}

// The label as the domain GMime sends to holds it: IDNA folds compatibility forms (full width, half
// width kana) and case, and writes what stays outside ASCII in its xn-- form, the form the list is
// looked up in. Empty where it is no one label.
std::string folded_label(std::string_view label) {
    gchar* ascii = g_hostname_to_ascii(to_utf8(label).c_str());
    std::string folded = ascii ? ascii : "";
    g_free(ascii);
    if (folded.find('.') != std::string::npos) return "";
    for (char& c : folded) c = g_ascii_tolower(c);
    return folded;
}

// Whether the folded domain is a suffix of the list's ICANN part.
bool listed(const std::string& domain) {
    const psl_ctx_t* list = suffix_list();
    // Without PSL_TYPE_NO_STAR_RULE every unknown label would count, by the list's implicit "*" rule;
    // a TLD listed only by a wildcard under it ("*.ck") counts, as libpsl takes its parent as a suffix.
    return !domain.empty() && list && psl_is_public_suffix2(list, domain.c_str(), PSL_TYPE_ICANN | PSL_TYPE_NO_STAR_RULE);
}

// The text of the list (public_suffix_list.dat): the system's copy beside the one libpsl reads
// ("….dafsa"), else the one it was built from.
std::ifstream list_text() {
    std::vector<std::string> paths;
    if (const char* dist = psl_dist_filename(); dist && *dist) {
        std::string path = dist;
        if (path.ends_with(".dafsa")) path.replace(path.size() - 6, 6, ".dat");
        paths.push_back(path);
    }
    if (const char* built = psl_builtin_filename(); built && *built) paths.emplace_back(built);
    for (const std::string& path : paths) {
        std::ifstream in(path);
        if (in) return in;
    }
    return {};
}

// What the text of the list's ICANN part names, each name folded as a domain GMime sends to: its
// rules without a wildcard or an exception ("com", "co.jp", "xn--q9jyb4c"), and the top-level domains
// in ASCII ("com", "xn--q9jyb4c": the last label of every rule that libpsl has as one). Read once;
// empty where no text of the list can be read.
struct ListText {
    std::vector<std::string> rules, top_level_domains;
};

const ListText& list_names() {
    static const ListText names = [] {
        ListText out;
        std::ifstream in = list_text();
        bool icann = false;
        auto folded = [](const std::string& name) {
            gchar* ascii = g_hostname_to_ascii(name.c_str());
            std::string out = ascii ? ascii : "";
            g_free(ascii);
            return lower_ascii(out);
        };
        for (std::string line; std::getline(in, line);) {
            if (line.find("===BEGIN ICANN DOMAINS===") != std::string::npos) icann = true;
            if (line.find("===END ICANN DOMAINS===") != std::string::npos) break;
            if (!icann || line.empty() || line.starts_with("//")) continue;
            std::string rule = line.substr(0, line.find_first_of(" \t\r"));
            std::size_t dot = rule.rfind('.');
            std::string label = folded(dot == std::string::npos ? rule : rule.substr(dot + 1));
            if (!label.empty() && listed(label)) out.top_level_domains.push_back(label);
            if (!rule.starts_with("*") && !rule.starts_with("!")) out.rules.push_back(folded(rule));
        }
        for (std::vector<std::string>* names : {&out.rules, &out.top_level_domains}) {
            std::ranges::sort(*names);
            auto [first, last] = std::ranges::unique(*names);
            names->erase(first, last);
        }
        return out;
    }();
    return names;
}

// Whether `a` becomes `b` by one letter typed more, left out, typed in its place, or swapped with its
// neighbour.
bool one_letter_apart(std::string_view a, std::string_view b) {
    if (a.size() > b.size()) std::swap(a, b);
    if (b.size() - a.size() > 1) return false;
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    if (a.size() < b.size()) return a.substr(i) == b.substr(i + 1);
    if (i == a.size()) return true;
    if (a.substr(i + 1) == b.substr(i + 1)) return true;
    return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
}

}  // namespace

bool is_near_top_level_domain(std::string_view label) {
    const std::vector<std::string>& domains = list_names().top_level_domains;
    if (domains.empty()) return true;
    std::string folded = lower_ascii(label);
    return std::ranges::any_of(domains, [&](const std::string& domain) {
        return domain != folded && (domain.starts_with(folded) || one_letter_apart(folded, domain));
    });
}

bool is_mistyped_suffix(const std::vector<std::string>& labels) {
    const std::vector<std::string>& rules = list_names().rules;
    if (labels.empty()) return false;
    if (rules.empty()) return true;
    std::string before;
    for (std::size_t i = 0; i + 1 < labels.size(); ++i) {
        std::string label = folded_label(labels[i]);
        if (label.empty()) return false;
        before += label + ".";
    }
    std::string last = lower_ascii(labels.back());
    // A wildcard of the list ("*.np") names every label under it: only the rules it spells out count.
    auto first = std::ranges::lower_bound(rules, before);
    for (auto rule = first; rule != rules.end() && rule->starts_with(before); ++rule) {
        std::string_view typed = std::string_view(*rule).substr(before.size());
        if (typed.find('.') == std::string_view::npos && typed != last && one_letter_apart(typed, last)) return true;
    }
    return false;
}

bool is_top_level_domain(std::string_view label) { return is_registered_suffix({std::string(label)}); }

bool is_registered_suffix(const std::vector<std::string>& labels) {
    std::string domain;
    for (const std::string& label : labels) {
        std::string folded = folded_label(label);
        if (folded.empty()) return false;
        domain += (domain.empty() ? "" : ".") + folded;
    }
    return listed(domain);
}

}  // namespace tv
