#include "common/top_level_domain.h"

#include <glib.h>
#include <libpsl.h>

#include <algorithm>
#include <array>
#include <string>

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

// The root's test names of 2007, one a script, in their xn-- form.
constexpr std::array<std::string_view, 11> kTestNames{
    "xn--zckzah",   "xn--g6w251d",    "xn--0zwm56d",        "xn--80akhbyknj4f", "xn--jxalpdlp",     "xn--9t4b11yi5a",
    "xn--deba0ad", "xn--kgbechtv", "xn--hgbk6aj7f53bba", "xn--hlcj6aya9esc7a", "xn--11b5bs3a9aj6g",
};

}  // namespace

bool is_top_level_domain(std::string_view label) { return is_registered_suffix({std::string(label)}); }

bool is_top_level_name(std::string_view label) {
    if (is_top_level_domain(label)) return true;
    std::string folded = folded_label(label);
    return std::find(kTestNames.begin(), kTestNames.end(), folded) != kTestNames.end();
}

bool is_registered_suffix(const std::vector<std::string>& labels) {
    std::string domain;
    for (const std::string& label : labels) {
        std::string folded = folded_label(label);
        if (folded.empty()) return false;
        domain += (domain.empty() ? "" : ".") + folded;
    }
    const psl_ctx_t* list = suffix_list();
    // Without PSL_TYPE_NO_STAR_RULE every unknown label would count, by the list's implicit "*" rule;
    // a TLD listed only by a wildcard under it ("*.ck") counts, as libpsl takes its parent as a suffix.
    return !domain.empty() && list && psl_is_public_suffix2(list, domain.c_str(), PSL_TYPE_ICANN | PSL_TYPE_NO_STAR_RULE);
}

}  // namespace tv
