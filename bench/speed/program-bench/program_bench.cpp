// The program's own work over a prepared program folder, with the real mail component, on the
// virtual clock (the fixed pauses are behaviour, not work, and are left out of the time):
//
//   program-bench rebuild FOLDER   the user-started database rebuild of every store
//   program-bench receive FOLDER   a manual receive (the account is in FOLDER), parsing every new mail
//   program-bench answer FOLDER    the answering mode started as its user starts it (account,
//                                  settings and reply text in FOLDER), its first check run to its end
//
// Prints the wall time, the total of the fixed pauses, the rows of the receive list and peak memory;
// the answering check also the bytes written to its log and by the program in all, its sends and
// the CPU time of the program and of the mail component. Exits 1, saying why on stderr, when the
// work did not run to its end (a rebuild not ended, a receive or the check's receive that did not
// end in the mail component's DONE, no check ended, the program ended): its figures would measure
// something else.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "common/answering_files.h"
#include "common/exchange_files.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/headless/bytes_written.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/process_script_host.h"
#include "program/install_program.h"
#include "shell/error_trap.h"
#include "shell/event_loop.h"
#include "shell/housekeeping.h"
#include "shell/startup.h"
#include "store/database_rebuild.h"
#include "transfer/receive.h"

#include "../../common/headless_run.h"

namespace fs = std::filesystem;
namespace pf = tv::platform;
using namespace tv::literals;

namespace {

// How long on the virtual clock the answering check may take before the bench gives up.
constexpr std::int64_t kCheckLimitMs = 24LL * 60 * 60 * 1000;

// The real script host, counting the starts of each script.
class CountingScriptHost : public pf::ScriptHost {
public:
    explicit CountingScriptHost(pf::ScriptHost& host) : host_(host) {}
    tv::exchange::ComponentReport run_and_wait(const std::string& script_name) override {
        ++starts_[script_name];
        return host_.run_and_wait(script_name);
    }
    int starts(const std::string& script_name) const {
        auto found = starts_.find(script_name);
        return found == starts_.end() ? 0 : found->second;
    }

private:
    pf::ScriptHost& host_;
    std::map<std::string, int> starts_;
};

// A result an earlier run left is no result of this one.
void forget_receive_result() { tv::files::remove_if_exists(tv::exchange::kReceiveResultFile); }

// Whether the last receive ended as it should: the mail component's result begins with DONE. Else
// says so, with the result.
bool receive_done(const char* what) {
    std::string result;
    try {
        if (auto items = tv::files::read_items(tv::exchange::kReceiveResultFile); items && !items->empty()) {
            result = items->back();
        }
    } catch (const std::exception&) {
        // Unreadable: no result.
    }
    if (result.starts_with(tv::exchange::kResultDone)) return true;
    std::fprintf(stderr, "%s did not end: %s\n", what,
                 result.empty() ? "the mail component gave no result" : tv::to_utf8(result).c_str());
    return false;
}

// Whether the rebuild ran to its end: it says so last.
bool rebuild_ended(const pf::headless::HeadlessPlatform& platform) {
    const auto& shown = platform.message_box.shown();
    if (!shown.empty() && shown.back().text == "データベースの再構築は、正常に終了しました。   "_sj) return true;
    std::fprintf(stderr, "the rebuild did not end\n");
    return false;
}

// Runs code as the event loop runs a handler; false when it ended the program.
bool trapped(const std::function<void()>& code) {
    if (bench::ran_as_handler(code)) return true;
    std::fprintf(stderr, "the program ended\n");
    return false;
}

void settle(pf::headless::HeadlessPlatform& platform) {
    for (int pass = 0; pass < 2000; ++pass) {
        if (!trapped(tv::shell::event_loop_pass)) return;
        if (pf::event_queue().empty() && platform.window_system.waiting() == 0) break;
    }
}

// CPU seconds (user and system) used so far by the process itself or by its ended children.
double cpu_seconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Bytes the process has handed to write calls so far (its "wchar" count).
long long bytes_handed_to_writes() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "wchar:") return value;
    }
    return -1;
}

// The start-up as a user starts the program, the mode's start button answered Yes, then loop
// passes until its first check has ended. The measured work is the check's.
bool answering_check(pf::headless::HeadlessPlatform& platform, CountingScriptHost& scripts) {
    forget_receive_result();
    if (!trapped(tv::shell::START_UP_SEQUENCE)) return false;
    settle(platform);
    platform.message_box.answer_next(pf::MsgAnswer::Yes);
    pf::input::click(pf::form("MAINFORM").control("BUTTON30"));
    settle(platform);
    if (!pf::form("MAINFORM").control("TIMER3").timer_enabled) {
        std::fprintf(stderr, "the answering mode did not start\n");
        return false;
    }
    pf::headless::BytesWritten log(tv::files::resolve(tv::kAnsweringLog));
    long long written_before = bytes_handed_to_writes();
    std::int64_t paused_before = platform.clock.paused_ms();
    double program_cpu_before = cpu_seconds(RUSAGE_SELF), component_cpu_before = cpu_seconds(RUSAGE_CHILDREN);
    std::int64_t limit = paused_before + kCheckLimitMs;
    auto start = std::chrono::steady_clock::now();
    bool ended = false;
    while (!ended && platform.clock.paused_ms() < limit) {
        if (!trapped(tv::shell::event_loop_pass)) return false;
        ended = scripts.starts("sam045.wsf") > 0 && tv::globals().ANSWER_CHECK_RUNNING == 0;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ended) {
        std::fprintf(stderr, "no check ended within %lld s on the clock\n", static_cast<long long>(kCheckLimitMs / 1000));
        return false;
    }
    if (!receive_done("the check's receive")) return false;
    std::printf("seconds %.3f\n", seconds);
    std::printf("fixed_pauses %.1f\n", (platform.clock.paused_ms() - paused_before) / 1000.0);
    std::printf("log_bytes %ju\n", log.total());
    std::printf("written_bytes %lld\n", bytes_handed_to_writes() - written_before);
    std::printf("sends %d\n", scripts.starts("sam042.wsf"));
    std::printf("cpu_seconds program %.3f component %.3f\n", cpu_seconds(RUSAGE_SELF) - program_cpu_before,
                cpu_seconds(RUSAGE_CHILDREN) - component_cpu_before);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "rebuild" && mode != "receive" && mode != "answer") {
        std::fprintf(stderr, "usage: program-bench rebuild|receive|answer FOLDER\n");
        return 2;
    }
    const auto [folder, component] = bench::program_folder_from(argv[2]);
    pf::headless::HeadlessPlatform platform;
    int rows = 0;
    bool finished = false;
    {
        pf::ProcessScriptHost process_scripts(component, folder);
        CountingScriptHost scripts(process_scripts);
        pf::services().script_host = &scripts;
        pf::services().component_path = component.string();
        tv::install_program();
        if (mode == "answer") {
            finished = answering_check(platform, scripts);
        } else {
            tv::shell::create_folder_tree();
            pf::forms().load("MAINFORM");
            pf::event_queue().clear();  // the window's load event is not part of the work
            forget_receive_result();
            auto start = std::chrono::steady_clock::now();
            bool ran = trapped([&] {
                if (mode == "rebuild") {
                    tv::store::D_SAIKOUTIKU_ON();
                } else {
                    tv::transfer::BUTTON3_ON();
                }
            });
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            finished = ran && (mode == "rebuild" ? rebuild_ended(platform) : receive_done("the receive"));
            if (finished) {
                std::printf("seconds %.3f\n", seconds);
                std::printf("fixed_pauses %.1f\n", platform.clock.paused_ms() / 1000.0);
            }
        }
        if (finished) rows = pf::form("MAINFORM").control("LIST3").count();
        pf::services().script_host = nullptr;
    }

    for (const auto& box : platform.message_box.shown()) {
        if (box.buttons == pf::MsgButtons::Ok) {
            std::fprintf(stderr, "message: %s %s\n", tv::to_utf8(box.title).c_str(), tv::to_utf8(box.text).c_str());
        }
    }
    if (!finished) return 1;
    rusage self{}, children{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    std::printf("rows %d\n", rows);
    std::printf("peak_kib program %ld component %ld\n", self.ru_maxrss, children.ru_maxrss);
    return 0;
}
