/*
 * Provides the fake platform services used by tests: a clock that moves only when slept on or
 * advanced, a message box and popup menu that record each request and answer from queued scripts,
 * a script host that runs per-script test actions, a window system whose messages are queued
 * callbacks, and system answers set by fields. HeadlessPlatform's constructor points the global
 * services() at its own members and clears the event queue, handlers, forms and extension table.
 * Its destructor clears them again and resets services(), so code using services() must not
 * outlive the instance.
 */
#include "platform/headless/headless.h"

#include <chrono>
#include <ctime>

#include "common/errors.h"
#include "common/exchange_files.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/list_registration.h"
#include "platform/readable_wait.h"
#include "platform/platform.h"
#include "platform/process_script_host.h"
#include "platform/resident_parse.h"

namespace tv::platform::headless {


// Only whole seconds reach the date: 1999 ms elapsed adds 1 second, while ticks_ms() reports all
// 1999.
DateTime VirtualClock::now() { return add_seconds(start_, elapsed_ms_ / 1000); }

// Restarts elapsed time, so now() returns `t` exactly and ticks_ms() starts again from zero;
// recorded pauses are kept.
void VirtualClock::set_now(DateTime t) {
    start_ = t;
    elapsed_ms_ = 0;
}

void VirtualClock::sleep_ms(int ms) {
    // A negative sleep counts as zero, so time never runs backwards; it is still recorded as a
    // pause of 0.
    if (ms < 0) ms = 0;
    elapsed_ms_ += ms;
    paused_ms_ += ms;
    pauses_.push_back(ms);
    // Runs after time has moved, so the callback already sees the new now().
    if (on_sleep) on_sleep(ms);
}

MsgAnswer RecordingMessageBox::show(const MessageBoxRequest& request) {
    shown_.push_back(request);
    // The callback runs before an answer is picked, so it can queue one with answer_next for this
    // same box.
    while_modal([&] {
        if (while_shown) while_shown(request);
    });
    if (!answers_.empty()) {
        MsgAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }
    // Unanswered, the box takes Enter: its default button.
    bool second = request.default_button == MsgDefault::Second;
    // YesNoCancel with the second button as default gives No; a button set not listed, such as a
    // lone OK, gives Ok.
    switch (request.buttons) {
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel: return second ? MsgAnswer::No : MsgAnswer::Yes;
        case MsgButtons::RetryCancel: return second ? MsgAnswer::Cancel : MsgAnswer::Retry;
        case MsgButtons::OkCancel: return second ? MsgAnswer::Cancel : MsgAnswer::Ok;
        default: return MsgAnswer::Ok;
    }
}

exchange::ComponentReport FakeScriptHost::run_and_wait(const std::string& script_name) {
    // The start is counted before the failure check, so a start that raises an error still shows
    // in starts() and total_starts().
    ++total_;
    ++starts_[script_name];
    if (failing_.count(script_name)) raise_error(err::kBadName, "cannot start " + script_name);
    auto it = actions_.find(script_name);
    const Action* action = it != actions_.end() ? &it->second : nullptr;
    const ScriptMapping* mapping = find_script(script_name);
    // Only scripts mapped to the parse subcommand go through the resident helper; unmapped scripts
    // and other subcommands run their action once.
    if (!mapping || std::string_view(mapping->subcommand) != exchange::command::kParse) return perform(script_name, action);
    // The helper may call this more than once. A Parse ask runs the script's action and any other
    // ask runs the on_unreadable action. When the action calls end_helper(), the run counts as an
    // ended helper and its report is dropped.
    return parse_on_resident_helper([&](HelperAsk ask) {
        helper_ended_ = false;
        exchange::ComponentReport told = perform(script_name, ask == HelperAsk::Parse ? action : &unreadable_);
        if (!helper_ended_) return HelperRun{HelperRun::End::Answered, told};
        ++helper_ends_;
        return HelperRun{HelperRun::End::HelperEnded};
    });
}

exchange::ComponentReport FakeScriptHost::perform(const std::string& script_name, const Action* action) {
    // A missing action and an empty function are both skipped.
    if (action && *action) (*action)();
    // Window messages that arrive while the script runs are dispatched during the wait.
    if (while_waiting) while_waiting(script_name);
    if (auto* windows = services().window_system) windows->dispatch_pending_messages();
    auto told = reports_.find(script_name);
    // The stored lines are looked up after the action and parsed on each run, so a report the
    // action changes is the one returned; with no report set, the result is an empty report.
    return told == reports_.end() ? exchange::ComponentReport{} : exchange::read_report(told->second);
}

int FakeScriptHost::starts(const std::string& script_name) const {
    auto it = starts_.find(script_name);
    return it == starts_.end() ? 0 : it->second;
}

bool ScriptedWindowSystem::dispatch_one_message() {
    if (messages_.empty()) return false;
    // The message is taken off the queue before it runs, so a message that posts another adds to
    // the end safely.
    auto message = std::move(messages_.front());
    messages_.pop_front();
    message();
    return true;
}

void ScriptedWindowSystem::dispatch_pending_messages() {
    // Runs until the queue is empty, including messages posted by messages dispatched here.
    while (dispatch_one_message()) {
    }
}

bool ScriptedWindowSystem::wait_readable(int fd, int timeout_ms) {
    dispatch_pending_messages();
    return poll_readable(fd, timeout_ms);
}

std::optional<std::string> ScriptedPopupMenu::show(const PopupRequest& request) {
    shown_.push_back(request);
    // With no scripted choice the menu is dismissed; a scripted nullopt uses up its turn and also
    // dismisses.
    if (choices_.empty()) return std::nullopt;
    std::optional<std::string> choice = std::move(choices_.front());
    choices_.pop_front();
    if (!choice) return std::nullopt;
    for (const auto& item : request.items) {
        // The first item whose name matches decides; a greyed item yields nothing, and a name not
        // among the items falls through to nothing.
        if (item.name == *choice) return item.greyed ? std::nullopt : choice;
    }
    return std::nullopt;
}

InstanceLock FakeSystem::acquire_instance_lock(const std::filesystem::path& folder) {
    // Every attempt is recorded, failing ones too; a failure wins over another_instance_runs.
    locks_taken.push_back(folder);
    if (instance_lock_fails) return InstanceLock::Failed;
    return another_instance_runs ? InstanceLock::HeldByAnother : InstanceLock::Taken;
}

bool FakeSystem::executable_exists(const std::string&) { return !component_missing; }

HeadlessPlatform::HeadlessPlatform() {
    auto& s = services();
    // Resetting first leaves every service not assigned below at its default.
    s = Services{};
    s.clock = &clock;
    s.message_box = &message_box;
    s.script_host = &script_host;
    s.window_system = &window_system;
    s.system = &system;
    s.sound = &sound;
    s.popup_menu = &popup_menu;
    s.dialogs = &dialogs;
    s.printer = &printer;
    s.shell = &shell;
    s.clipboard = &clipboard;
    event_queue().clear();
    handlers().clear();
    forms().reset();
    EXT_TABLE() = ExtTable{};
}

HeadlessPlatform::~HeadlessPlatform() {
    event_queue().clear();
    handlers().clear();
    forms().reset();
    services() = Services{};
}

}  // namespace tv::platform::headless
