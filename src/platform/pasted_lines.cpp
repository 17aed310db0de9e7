#include "platform/pasted_lines.h"

#include <algorithm>
#include <vector>

#include "common/sjis.h"

namespace tv::platform {

namespace {

bool is_line_break(char c) { return c == '\r' || c == '\n'; }

// The bytes of the line break at `i`, a CR LF taken whole where it lies before `end`. CR and LF are
// never the second byte of a double-byte character.
std::size_t line_break_length(std::string_view text, std::size_t i, std::size_t end) {
    return i + 1 < end && text.compare(i, 2, "\r\n") == 0 ? 2 : 1;
}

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

// Whether the item [begin, end) of a list of addresses holds an address of its own: an "@" outside
// quotes, or a ">" that ends it. A name does not.
bool holds_address(std::string_view text, std::size_t begin, std::size_t end) {
    bool quoted = false;
    char last = 0;
    for (std::size_t i = begin; i < end; i += char_length(text, i)) {
        if (text[i] == '"') quoted = !quoted;
        if (text[i] == '@' && !quoted) return true;
        if (between_length(text, i) == 0) last = text[i];
    }
    return last == '>';
}

// In a box that takes Enter: the line break that is Enter, the last one of the change when nothing
// but blanks follows it in the text; npos for none.
std::size_t enter_at(std::string_view text, TextSpan typed) {
    std::size_t at = text.find_last_of("\r\n", typed.end - 1);
    if (at == std::string_view::npos || at < typed.begin) return std::string_view::npos;
    if (text[at] == '\n' && at > typed.begin && text[at - 1] == '\r') --at;
    if (next_word(text, at + line_break_length(text, at, typed.end)) < text.size()) return std::string_view::npos;
    return at;
}

}  // namespace

bool separate_pasted_lines(const Control& control, TypedText& text, TextSpan& typed) {
    const std::string& s = text.cp932;
    typed.end = std::min(typed.end, s.size());
    if (!control.one_line() || typed.begin >= typed.end) return false;
    std::string_view change = std::string_view(s).substr(typed.begin, typed.end - typed.begin);
    if (change.find_first_of("\r\n") == std::string_view::npos) return false;
    const bool takes_enter = control.multiline;
    const bool lone = change == "\r\n" || change == "\r" || change == "\n";
    if (takes_enter && change == "\r\n") return false;  // Enter
    const std::size_t enter = takes_enter ? (lone ? typed.begin : enter_at(s, typed)) : std::string::npos;
    const char separator = control.pasted_line_separator;
    const std::string separated{separator, ' '};
    const std::string_view separator_only = std::string_view(separated).substr(0, 1);

    struct Put {
        std::size_t at, was, now;  // a line break of `was` bytes at `at` became `now` bytes
    };
    std::vector<Put> puts;
    std::string out;
    out.reserve(s.size());
    bool quoted = false;
    std::size_t item = 0;                  // where the list's item that `out` ends in begins
    std::size_t last = std::string::npos;  // the last character of `out` that is not between lines
    std::size_t next = 0;                  // the first one of `s` at or after the line break at hand
    for (std::size_t i = 0; i < typed.end;) {
        std::size_t n = between_length(s, i);
        if (n == 0) {
            n = char_length(s, i);
            if (s[i] == '"') quoted = !quoted;
            last = out.size();
            out.append(s, i, n);
            if (separator != 0 && s[i] == separator && !quoted) item = out.size();
            i += n;
            continue;
        }
        if (i < typed.begin || !is_line_break(s[i])) {
            out.append(s, i, n);
            i += n;
            continue;
        }
        const std::size_t length = line_break_length(s, i, typed.end);
        if (next <= i) next = next_word(s, i + length);
        const bool between = last != std::string::npos && next < s.size();
        const bool name_before_address = s[next] == '<' && !holds_address(out, item, out.size());
        const bool separates = i != enter && between && separator != 0 && !quoted && !name_before_address &&
                               out[last] != separator && s[next] != separator;
        // Enter puts what it types there, whichever line break came.
        const std::string_view put = i == enter ? "\r\n" : !separates ? " " : length == 2 ? separated : separator_only;
        if (separates) {
            last = out.size();  // the next line break of a run stands beside it
            item = out.size() + 1;
        }
        puts.push_back({i, length, put.size()});
        out += put;
        i += length;
    }
    out.append(s, typed.end);
    if (out == s) return false;
    auto moved = [&](std::size_t at) {
        std::size_t to = at;
        for (const Put& p : puts) {
            if (p.at + p.was <= at) to = to + p.now - p.was;
        }
        return to;
    };
    for (StandIn& stand_in : text.stand_ins) stand_in.at = moved(stand_in.at);
    typed.end = moved(typed.end);
    text.cp932 = std::move(out);
    return true;
}

}  // namespace tv::platform
