// One run of a parse script on the resident parse helper, the rule both script hosts (the program's
// and the headless one) follow.
//
// The helper stands in for a script run per mail, and a helper can end in the middle of a parse for
// a cause that is not its mail (killed from outside, the machine short of memory): a fresh helper
// then parses the same mail again, once. Only a mail that ends that helper too is taken for one that
// ends every parse of it: its unreadable result is asked of a helper that does not open it (again
// of a fresh one where that one ends), so that the program sets the mail aside and says so. A parse
// stopped at its limit is not tried again (a second one would hold the program for a second limit):
// it too gives the unreadable result.
#pragma once

#include <functional>

#include "common/component_report.h"

namespace tv::platform {

// What a helper is asked: the requested mail's parse, or its unreadable result (the mail not opened).
enum class HelperAsk { Parse, Unreadable };

// How one ask ended: answered (with what the answer said), its helper ended before it answered,
// stopped at the limit (the helper killed), or no helper could take it.
struct HelperRun {
    enum class End { Answered, HelperEnded, StoppedAtLimit, NotTaken };
    End end = End::NotTaken;
    exchange::ComponentReport report;
};

// The run: `ask` puts each ask to the helper, a fresh one where the last ended or was stopped. The
// report of the answer the run ends on; none, as from a script that wrote nothing, where no helper
// answered at all.
exchange::ComponentReport parse_on_resident_helper(const std::function<HelperRun(HelperAsk)>& ask);

}  // namespace tv::platform
