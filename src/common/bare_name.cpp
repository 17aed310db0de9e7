#include "common/bare_name.h"

#include <string>

#include "common/sjis.h"

namespace tv::files {

namespace {

// Whether every lead byte of `text` has a trail byte after it: a lead byte before "/" or "\\" would
// hide that byte from a CP932-aware search.
bool lead_bytes_paired(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!is_lead_byte(static_cast<unsigned char>(text[i]))) continue;
        if (++i == text.size()) return false;
        auto trail = static_cast<unsigned char>(text[i]);
        if (trail < 0x40 || trail == 0x7F || trail > 0xFC) return false;
    }
    return true;
}

}  // namespace

bool is_listed_name(std::string_view name) {
    if (name.empty() || name.size() > 255 || name.front() == '.' || has_control_byte(name) || !lead_bytes_paired(name)) {
        return false;
    }
    return find_first_char(name, '\\') == std::string_view::npos && find_first_char(name, '/') == std::string_view::npos;
}

bool is_bare_name(std::string_view line) {
    std::string name = trim(line);
    return is_listed_name(name) && find_first_char(name, ':') == std::string::npos;
}

}  // namespace tv::files
