#include "mail/parse/charset_jis_runs.h"

#include <algorithm>
#include <string>

#include "common/iso2022jp.h"
#include "mail/parse/charset.h"

namespace tv::mail {

namespace {

// Where an ISO-2022-JP run that begins at `at` (an ESC) ends: after its return to ASCII, else at
// the line end that returns it there, else at the end of the text.
std::size_t jis_run_end(std::string_view s, std::size_t at) {
    for (std::size_t i = at + 1; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') return i;
        std::string_view escape = s.substr(i, 3);
        if (escape == "\x1b(B" || escape == "\x1b(J") return i + 3;
    }
    return s.size();
}

bool opens_jis_run(std::string_view s, std::size_t at) {
    std::string_view escape = s.substr(at, 3);
    return escape == "\x1b$B" || escape == "\x1b$@" || escape == "\x1b(I" || escape == "\x1b$(";
}

}  // namespace

bool has_jis_escape(std::string_view s) {
    for (std::size_t i = s.find('\x1b'); i != std::string_view::npos; i = s.find('\x1b', i + 1)) {
        if (i + 2 >= s.size()) break;
        if ((s[i + 1] == '$' && (s[i + 2] == '@' || s[i + 2] == 'B' || s[i + 2] == '(')) ||
            (s[i + 1] == '(' && s[i + 2] == 'I')) {
            return true;
        }
    }
    return false;
}

std::string jis_runs_to_utf8(std::string_view s) {
    if (s.find('\x1b') == std::string_view::npos) return std::string(s);
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t esc = s.find('\x1b', i);
        if (esc == std::string_view::npos) break;
        if (!opens_jis_run(s, esc)) {
            out.append(s.substr(i, esc + 1 - i));
            i = esc + 1;
            continue;
        }
        out.append(s.substr(i, esc - i));
        std::size_t end = jis_run_end(s, esc);
        out += cp932_to_utf8(jis_to_cp932(s.substr(esc, end - esc)));
        i = end;
    }
    out.append(s.substr(std::min(i, s.size())));
    return out;
}

}  // namespace tv::mail
