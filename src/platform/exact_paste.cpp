#include "platform/exact_paste.h"

#include <algorithm>
#include <string>

#include "common/named_character.h"
#include "common/sjis.h"
#include "platform/platform.h"

namespace tv::platform {

using namespace tv::literals;

namespace {

// Bytes of the part shown on either side of the refused character.
constexpr std::size_t kShownAround = 40;

bool is_blank_at(std::string_view text, std::size_t at, std::size_t length) {
    std::string_view c = text.substr(at, length);
    return c == " " || c == "\t" || c == "\r" || c == "\n" || c == "\x81\x40";
}

const TextSpan* part_holding(const std::vector<TextSpan>& parts, const StandIn& s) {
    for (const TextSpan& part : parts) {
        if (s.at < part.end && s.at + s.length > part.begin) return &part;
    }
    return nullptr;
}

}  // namespace

// Steps one whole character at a time, so a double-byte character is never split. Text that is
// empty or all blanks leaves begin >= end and yields no part. "  ab " gives {2, 4}.
std::vector<TextSpan> whole_text(std::string_view text) {
    std::size_t begin = text.size(), end = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = char_length(text, i);
        if (!is_blank_at(text, i, n)) {
            begin = std::min(begin, i);
            end = i + n;
        }
        i += n;
    }
    if (begin >= end) return {};
    return {{begin, end}};
}

std::optional<StandIn> refused_stand_in(const Control& control, const TypedText& text, std::size_t from,
                                        std::size_t to) {
    if (!control.exact_parts) return std::nullopt;
    std::optional<std::vector<TextSpan>> parts;  // read once, where a stand-in was pasted at all
    for (const StandIn& s : text.stand_ins) {
        if (s.at < from || s.at >= to) continue;
        if (!parts) parts = control.exact_parts(text.cp932);
        if (part_holding(*parts, s)) return s;
    }
    return std::nullopt;
}

void tell_refused_paste(const Control& control, const TypedText& text, const StandIn& refused) {
    std::string message = "この欄では使えない文字 "_sj + code_name(refused.code) + " があるため、貼り付けませんでした。   "_sj;
    // The parts are read again from the same text, so the shown span matches the one that caused
    // the refusal.
    std::vector<TextSpan> parts = control.exact_parts ? control.exact_parts(text.cp932) : std::vector<TextSpan>{};
    const TextSpan* part = part_holding(parts, refused);
    if (part && !control.password) {
        message += "\r\n\r\n" + bracketed(text.cp932, part->begin, part->end, refused.at, refused.length, kShownAround);
    }
    message_box(control.form().name(), "BAD CHARACTER", message, MsgButtons::Ok, MsgIcon::Exclamation);
}

}  // namespace tv::platform
