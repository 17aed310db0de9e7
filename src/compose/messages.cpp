/*
 * Shows the boxes for composing and replying. Each check returns true only after it has told the
 * user, so its caller simply returns, and load_into_child_slot runs the same slot check first.
 */
#include "compose/messages.h"

#include "common/sjis.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "store/write_failure.h"

namespace tv::compose {

using namespace tv::literals;
namespace pf = tv::platform;

bool compose_window_busy(const std::string& owner) {
    if (!pf::forms().is_loaded("FORM9")) return false;
    pf::inform(owner, "作成中"_sj, "メールの作成中です。     "_sj);
    return true;
}

bool child_slot_taken(const std::string& form, const std::string& owner) {
    const std::string& holder = pf::forms().child_slot();
    // A slot held by the same form counts as free, so reopening that form is not refused.
    if (holder.empty() || holder == form) return false;
    pf::inform(owner, "NOT OPEN !"_sj, "他のウィンドウが開いています。そのウィンドウを閉じてから操作して下さい。   "_sj);
    return true;
}

bool load_into_child_slot(const std::string& form, const std::string& owner) {
    if (child_slot_taken(form, owner)) return false;
    pf::forms().take_child_slot(form);
    pf::forms().load(form);
    return true;
}

void report_file_error(const std::string& owner, const std::string& what, const std::string& path,
                       const RuntimeError& failure) {
    // Only the failure's errno value decides the box, so both overloads show the same text for the
    // same fault.
    report_file_error(owner, what, path, failure.system_error());
}

void report_file_error(const std::string& owner, const std::string& what, const std::string& path, int system_error) {
    // With an errno, the store's not-written title and text take the place of the path; without
    // one, the path goes under `what` after an empty line.
    if (system_error != 0) {
        pf::inform(owner, store::not_written_title(system_error), store::not_written_text(what, system_error));
    } else {
        pf::inform(owner, "FILE ERROR !"_sj, what + "\r\n\r\n" + path);
    }
}

}  // namespace tv::compose
