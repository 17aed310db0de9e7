// A manual send as a user makes it, headless, with the real mail component, on the virtual clock:
//
//   send-bench compose FOLDER TO      the compose window: To, a subject, a body; 送信
//   send-bench unsent FOLDER          未送信メール: the first row reopened; 送信
//
// Every box is answered with its first button (Yes, OK). Prints each box shown ("box: TITLE | TEXT"),
// each status line drawn ("status: TEXT"), with every line break shown as " / ".
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "common/paths.h"
#include "common/sjis.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/headless/headless.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/process_script_host.h"
#include "program/install_program.h"
#include "shell/error_trap.h"
#include "shell/event_loop.h"
#include "shell/startup.h"

#include "../../common/headless_run.h"

namespace fs = std::filesystem;
namespace pf = tv::platform;

namespace {

// Holds each status text already printed, so a status line that stays drawn over many loop passes
// is printed only once.
std::set<std::string> g_status_seen;

// Converts the CP932 text to UTF-8, drops every CR and turns each LF into " / ". For example
// "A\r\nB" becomes "A / B", so each box or status prints on one output line.
std::string shown(const std::string& cp932) {
    std::string out = tv::to_utf8(cp932);
    std::string flat;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\r') continue;
        flat += out[i] == '\n' ? std::string(" / ") : std::string(1, out[i]);
    }
    return flat;
}

// Scans the main form's current drawing for texts that hold both " *** " and ") ***", and counts
// only those as status lines. It returns at once while MAINFORM is not loaded.
void note_status() {
    if (!pf::forms().is_loaded("MAINFORM")) return;
    for (const auto& op : pf::form("MAINFORM").drawing()) {
        if (op.text.find(" *** ") == std::string::npos || op.text.find(") ***") == std::string::npos) continue;
        if (g_status_seen.insert(op.text).second) std::printf("status: %s\n", shown(op.text).c_str());
    }
}

// Runs `code` through bench::ran_as_handler. A false result means the program ended, so it prints
// "ended" and returns false to stop the caller. After each pass that returns, it samples the
// status, so statuses drawn between passes are caught.
bool trapped(const std::function<void()>& code) {
    if (!bench::ran_as_handler(code)) {
        std::printf("ended: the program ended\n");
        return false;
    }
    note_status();
    return true;
}

// Runs up to 4000 event-loop passes and stops early once the event queue is empty and the window
// system has nothing waiting. The cap bounds a program that keeps posting events.
void settle(pf::headless::HeadlessPlatform& platform) {
    for (int pass = 0; pass < 4000; ++pass) {
        if (!trapped(tv::shell::event_loop_pass)) return;
        if (pf::event_queue().empty() && platform.window_system.waiting() == 0) break;
    }
}

}  // namespace

// The mode is read only when there are at least three arguments. compose needs exactly four (with
// TO) and unsent exactly three; anything else exits with 2.
int main(int argc, char** argv) {
    std::string mode = argc >= 3 ? argv[1] : "";
    if ((mode != "compose" || argc != 4) && (mode != "unsent" || argc != 3)) {
        std::fprintf(stderr, "usage: send-bench compose FOLDER TO | unsent FOLDER\n");
        return 2;
    }
    const auto [folder, component] = bench::program_folder_from(argv[2]);
    pf::headless::HeadlessPlatform platform;
    {
        pf::ProcessScriptHost scripts(component, folder);
        pf::services().script_host = &scripts;
        pf::services().component_path = component.string();
        tv::install_program();
        // The user's steps run only if startup did not end the program, but the boxes below are
        // printed either way.
        if (trapped(tv::shell::START_UP_SEQUENCE)) {
            settle(platform);
            if (mode == "compose") {
                // BUTTON1 opens the compose form. EDIT12 takes TO, EDIT14 the subject and EDIT11
                // the body, and BUTTON27 is the send.
                pf::input::click(pf::form("MAINFORM").control("BUTTON1"));
                settle(platform);
                pf::Form& compose = pf::form("FORM9");
                pf::input::change_text(compose.control("EDIT12"), argv[3]);
                pf::input::change_text(compose.control("EDIT14"), "neighbourhood");
                pf::input::change_text(compose.control("EDIT11"), "body of the mail");
                settle(platform);
                pf::input::click(compose.control("BUTTON27"));
                settle(platform);
            } else {
                // BUTTON72 opens the unsent list FORM10. Double-clicking row 0 reopens that mail
                // in FORM9, which is then sent.
                pf::input::click(pf::form("MAINFORM").control("BUTTON72"));
                settle(platform);
                pf::input::double_click_row(pf::form("FORM10").control("LIST30"), 0);
                settle(platform);
                pf::input::click(pf::form("FORM9").control("BUTTON27"));
                settle(platform);
            }
        }
        pf::services().script_host = nullptr;
    }
    // Boxes are printed only at the end, in the order the platform recorded them, while statuses
    // print as they appear. So every status line comes before every box line.
    for (const auto& box : platform.message_box.shown()) {
        std::printf("box: %s | %s\n", shown(box.title).c_str(), shown(box.text).c_str());
    }
    return 0;
}
