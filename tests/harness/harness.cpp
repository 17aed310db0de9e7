/*
 * Gives each test a fresh temporary program folder, reads and writes files there by the program's
 * own system paths, and drives the program through its start-up sequence and event-loop passes.
 * Program code runs through run() or run_trapped(). A platform::ProgramEnd sets ended_, and from
 * then on settle() and run_until() do nothing. User actions go through platform input and are each
 * followed by settle(). restart() clears the queue, handlers, forms, EXT_TABLE and globals, then
 * calls start() again on the same folder.
 */
#include "harness/harness.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/exchange_files.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "platform/platform.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/list_registration.h"
#include "program/install_program.h"
#include "shell/error_trap.h"
#include "shell/event_loop.h"
#include "shell/startup.h"

namespace tv::test {

namespace stdfs = std::filesystem;

Harness::Harness() {
    // mkdtemp fills in the six X's inside the string's own buffer, so the returned pointer names
    // the folder it made.
    std::string pattern = (stdfs::temp_directory_path() / "talvenor-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("cannot create a temporary program folder");
    folder = made;
    files::set_program_folder(folder);
    reset_globals();
}

Harness::~Harness() {
    std::error_code ec;
    // The error_code overload is used so that a failed removal does not throw from the destructor.
    stdfs::remove_all(folder, ec);
}

void Harness::write(std::string_view path, std::string_view bytes) {
    stdfs::path disk = files::resolve(path);
    stdfs::create_directories(disk.parent_path());
    // Binary mode and truncation keep the file's bytes exactly as given: CR LF stays as written
    // and no old tail is left behind.
    std::ofstream out(disk, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Harness::write_lines(std::string_view path, const std::vector<std::string>& lines) { write(path, crlf(lines)); }

std::string Harness::read(std::string_view path) const {
    std::ifstream in(files::resolve(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Harness::exists(std::string_view path) const { return stdfs::exists(files::resolve(path)); }

void Harness::make_folder(std::string_view path) { stdfs::create_directories(files::resolve(path)); }

std::map<std::string, std::string> Harness::snapshot() const {
    std::map<std::string, std::string> found;
    for (auto& e : stdfs::recursive_directory_iterator(folder)) {
        auto relative = stdfs::relative(e.path(), folder).string();
        // Keys are paths relative to the folder. A folder maps to "<folder>", so an empty folder
        // still shows up in the comparison.
        found[relative] = e.is_regular_file() ? read(relative) : "<folder>";
    }
    return found;
}

// ended_ is reset only by restart(). Once any earlier run has ended the program, this returns true
// even when this code did not.
bool Harness::run(const std::function<void()>& code) {
    try {
        code();
    } catch (const platform::ProgramEnd&) {
        ended_ = true;
    }
    return ended_;
}

void Harness::install_fake_parser() {
    // The request file's first line names the mail file. Its lines, or none where it cannot be
    // read, followed by the end line, become the parse result.
    auto parse = [this] {
        std::string request = files::read_first_line("SYSTEM_F\\CHECK.txt");
        auto mail = files::read_lines(request);
        std::vector<std::string> lines = mail ? *mail : std::vector<std::string>{};
        lines.emplace_back(exchange::kEndLine);
        write_lines("SYSTEM_F\\YOMITORI.txt", lines);
    };
    scripts().on("sam046.wsf", parse);
    scripts().on("sam047.wsf", parse);
    scripts().on_unreadable([this] { write_unreadable_result(); });
}

void Harness::write_unreadable_result() {
    platform::DateTime now = clock().now();
    const std::string unreadable = exchange::kUnreadableMail;
    // The same seven lines a readable mail's result has, with the unreadable marker as both sender
    // and subject, and TO and Body left empty.
    write_lines("SYSTEM_F\\YOMITORI.txt", {"DATE: " + platform::format_date_slash(now) + " " + platform::format_time(now),
                                            "FROM: " + unreadable, "TO: ", "SUBJECT: " + unreadable, "Body: ", "FILE:",
                                            std::string(exchange::kEndLine)});
}

void Harness::add_mail(std::string_view folder, std::string_view name, std::string_view date, std::string_view from,
                       std::string_view subject, const std::vector<std::string>& attachments) {
    std::vector<std::string> lines{"DATE: " + std::string(date), "FROM: " + std::string(from), "TO: me@example.jp",
                                   "SUBJECT: " + std::string(subject), "Body: hello"};
    // Each attachment becomes a "File: TENPFIL\name" line. The bare "FILE:" line is written only
    // when there are none.
    for (const auto& a : attachments) lines.push_back("File: TENPFIL\\" + a);
    if (attachments.empty()) lines.push_back("FILE:");
    write_lines(files::join(folder, name), lines);
}

void Harness::install_program() {
    tv::install_program();
    platform::services().component_path = (folder / "talvenor-mail").string();
}

// The inner catch sends std::exception errors to the global error trap. The outer run() records a
// ProgramEnd.
bool Harness::run_trapped(const std::function<void()>& code) {
    return run([&] {
        try {
            code();
        } catch (const std::exception& e) {
            shell::GLOBAL_ERROR_TRAP(shell::error_number_of(e), shell::system_error_of(e));
        }
    });
}

bool Harness::start(bool script_host_answers) {
    install_program();
    // The default answer is added only where the test has not registered its own sam000.wsf
    // handler.
    if (script_host_answers && !scripts().has("sam000.wsf")) {
        scripts().on("sam000.wsf", [this] { write("SYSTEM_F\\VBS_CHECK.txt", "OK\r\n"); });
    }
    run_trapped(shell::START_UP_SEQUENCE);
    // Returns true while the program is still running after start-up.
    if (!ended_) settle();
    return !ended_;
}

bool Harness::restart() {
    platform::event_queue().clear();
    platform::handlers().clear();
    platform::forms().reset();
    platform::EXT_TABLE() = platform::ExtTable{};
    reset_globals();
    ended_ = false;
    return start();
}

void Harness::settle(int max_passes) {
    for (int i = 0; i < max_passes && !ended_; ++i) {
        run_trapped(shell::event_loop_pass);
        // A pass that leaves an empty queue and nothing waiting in the window system stops the
        // loop early. Otherwise max_passes (2000 by default) bounds a program that keeps queuing
        // events.
        if (platform::event_queue().empty() && platform.window_system.waiting() == 0) break;
    }
}

void Harness::run_until(const platform::DateTime& until) {
    while (!ended_ && clock().now() < until) run_trapped(shell::event_loop_pass);
}

void Harness::click(const std::string& form, const std::string& control) {
    platform::input::click(platform::form(form).control(control));
    settle();
}

void Harness::click_row(const std::string& form, const std::string& list, int row) {
    platform::input::click_row(platform::form(form).control(list), row);
    settle();
}

void Harness::press_list_key(const std::string& form, const std::string& list, platform::input::ListKey key) {
    platform::input::press_list_key(platform::form(form).control(list), key);
    settle();
}

void Harness::press_delete() {
    // MAINFORM is made active first, so the delete key goes to it.
    platform::forms().set_active("MAINFORM");
    platform::input::press_delete(platform::form("MAINFORM"));
    settle();
}

std::vector<std::string> Harness::rows(const std::string& form, const std::string& list) {
    return platform::form(form).control(list).items();
}

std::vector<std::string> Harness::status_texts() {
    std::vector<std::string> texts;
    for (const auto& op : platform::form("MAINFORM").drawing()) {
        // Texts are collected in drawing order, so last_status_text takes the latest from back().
        if (op.kind == platform::DrawOp::Kind::Text && op.y1 == 683) texts.push_back(op.text);
    }
    return texts;
}

std::string Harness::last_status_text() {
    auto texts = status_texts();
    return texts.empty() ? std::string() : texts.back();
}

std::string crlf(const std::vector<std::string>& lines) { return files::join_lines(lines); }

}  // namespace tv::test
