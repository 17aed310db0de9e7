#include "platform/resident_parse.h"

namespace tv::platform {

namespace {

// A helper may end for a cause other than what it was asked: a fresh one is asked again, once.
HelperRun ask_again_after_an_end(const std::function<HelperRun(HelperAsk)>& ask, HelperAsk what) {
    HelperRun run = ask(what);
    return run.end == HelperRun::End::HelperEnded ? ask(what) : run;
}

}  // namespace

exchange::ComponentReport parse_on_resident_helper(const std::function<HelperRun(HelperAsk)>& ask) {
    using End = HelperRun::End;
    HelperRun run = ask_again_after_an_end(ask, HelperAsk::Parse);
    switch (run.end) {
        case End::Answered: return run.report;
        case End::NotTaken: return {};
        case End::HelperEnded:
        case End::StoppedAtLimit: break;
    }
    run = ask_again_after_an_end(ask, HelperAsk::Unreadable);
    return run.end == End::Answered ? run.report : exchange::ComponentReport{};
}

}  // namespace tv::platform
