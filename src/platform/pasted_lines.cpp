#include "platform/pasted_lines.h"

#include "common/sjis.h"

namespace tv::platform {

namespace {

bool is_line_break(char c) { return c == '\r' || c == '\n'; }

// A blank, a tab, a full-width blank or a line break: what stands between the lines of a paste.
std::size_t between_length(std::string_view text, std::size_t i) {
    if (text[i] == ' ' || text[i] == '\t' || is_line_break(text[i])) return 1;
    return text.compare(i, 2, "\x81\x40") == 0 ? 2 : 0;
}

// The first character at or after `from` that is not between lines; the text's size when none.
std::size_t next_word(std::string_view text, std::size_t from) {
    std::size_t i = from;
    while (i < text.size()) {
        std::size_t n = between_length(text, i);
        if (n == 0) break;
        i += n;
    }
    return std::min(i, text.size());
}

}  // namespace

bool separate_pasted_lines(const Control& control, std::string& text, TextSpan typed) {
    const char separator = control.pasted_line_separator;
    typed.end = std::min(typed.end, text.size());
    if (separator == 0 || typed.begin >= typed.end) return false;
    std::string_view change = std::string_view(text).substr(typed.begin, typed.end - typed.begin);
    if (change.find_first_of("\r\n") == std::string_view::npos) return false;
    if (change == "\r\n" || change == "\r" || change == "\n") return false;  // Enter
    bool changed = false;
    std::size_t last = std::string::npos;  // the last character before i that is not between lines
    std::size_t next = 0;                  // the first one at or after the line break before it
    for (std::size_t i = 0; i < typed.end;) {
        std::size_t n = between_length(text, i);
        if (n == 0) {
            last = i;
            i += char_length(text, i);
            continue;
        }
        std::size_t length = text.compare(i, 2, "\r\n") == 0 ? 2 : n;
        if (i >= typed.begin && is_line_break(text[i])) {
            if (next <= i) next = next_word(text, i + length);
            bool between = last != std::string::npos && next < text.size();
            if (between || !control.multiline) {
                bool beside = !between || text[last] == separator || text[next] == separator;
                std::string put = beside ? std::string(length, ' ') : separator + std::string(length - 1, ' ');
                text.replace(i, length, put);
                if (!beside) last = i;  // the next line break of a run stands beside it
                changed = true;
            }
        }
        i += length;
    }
    return changed;
}

}  // namespace tv::platform
