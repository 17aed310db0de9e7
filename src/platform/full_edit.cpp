#include "platform/full_edit.h"

#include "platform/platform.h"

namespace tv::platform {

bool refused_when_full(const Control& control, std::string_view wanted, std::string_view kept) {
    return !control.full_notice.empty() && wanted != kept;
}

void tell_full(const Control& control) {
    message_box(control.form().name(), "TEXT FULL !", control.full_notice, MsgButtons::Ok, MsgIcon::Exclamation);
}

}  // namespace tv::platform
