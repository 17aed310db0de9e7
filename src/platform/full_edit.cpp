/*
 * Decides whether an edit refuses input past its byte limit and which notice its box shows. The
 * input is refused only when a full_notice is set and the limit cut the wanted text.
 */
#include "platform/full_edit.h"

#include "platform/platform.h"

namespace tv::platform {

bool refused_when_full(const Control& control, std::string_view wanted, std::string_view kept) {
    return !control.full_notice.empty() && wanted != kept;
}

void tell_full(const Control& control, std::string_view wanted, bool pasted) {
    // What the input adds to the text as it stands.
    std::size_t added = wanted.size() > control.text.size() ? wanted.size() - control.text.size() : 0;
    const std::string* notice = &control.full_notice;
    // Example: a 10-byte text, a wanted text of 80 bytes and a limit of 60 give 70 added, past the
    // limit, so too_long_notice is shown if set.
    if (added > control.max_length && !control.too_long_notice.empty()) {
        notice = &control.too_long_notice;
    } else if (pasted && !control.paste_full_notice.empty()) {
        notice = &control.paste_full_notice;
    }
    message_box(control.form().name(), "TEXT FULL !", *notice, MsgButtons::Ok, MsgIcon::Exclamation);
}

}  // namespace tv::platform
