// ISO-2022-JP runs inside other text: raw headers of old mailers, and 8-bit text labelled
// ISO-2022-JP.
#pragma once

#include <string_view>

namespace tv::mail {

// Whether a text holds ESC $ @, ESC $ B, ESC $ ( or ESC ( I: the escapes only ISO-2022 text holds.
bool has_jis_escape(std::string_view s);

}  // namespace tv::mail
