#include "platform/resident_parse.h"

namespace tv::platform {

exchange::ComponentReport parse_on_resident_helper(const std::function<HelperRun(HelperAsk)>& ask) {
    using End = HelperRun::End;
    HelperRun run = ask(HelperAsk::Parse);
    if (run.end == End::HelperEnded) run = ask(HelperAsk::Parse);
    switch (run.end) {
        case End::Answered: return run.report;
        case End::NotTaken: return {};
        case End::HelperEnded:
        case End::StoppedAtLimit: break;
    }
    run = ask(HelperAsk::Unreadable);
    return run.end == End::Answered ? run.report : exchange::ComponentReport{};
}

}  // namespace tv::platform
