#include "common/top_level_domain.h"

#include <glib.h>
#include <libpsl.h>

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

}  // namespace

bool is_top_level_domain(std::string_view label) { return is_registered_suffix({std::string(label)}); }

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
