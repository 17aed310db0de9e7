#include "platform/process_script_host.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "common/component_report.h"
#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/paths.h"
#include "common/write_place.h"
#include "platform/platform.h"
#include "platform/readable_wait.h"

extern char** environ;

namespace tv::platform {

namespace {

constexpr int kParseLimit = 120;
constexpr int kTransferLimit = 2 * 60 * 60;

constexpr std::array<ScriptMapping, 5> kScripts{{
    {"sam000.wsf", exchange::command::kCheck, kParseLimit},
    {"sam045.wsf", exchange::command::kReceive, kTransferLimit},
    {"sam046.wsf", exchange::command::kParse, kParseLimit},
    {"sam047.wsf", exchange::command::kParse, kParseLimit},
    {"sam042.wsf", exchange::command::kSend, kTransferLimit},
}};

using exchange::command::kResidentFlag;
constexpr std::string_view kRequestLine = exchange::command::kResidentRequest;
constexpr std::string_view kStoppedLine = exchange::command::kResidentStoppedRequest;

bool iequal(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return i == a.size() && b[i] == '\0';
}

int pidfd_of(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

// Waits at most `limit_ms` for the end of `pid` on the real clock (a fail-safe, not a pause of the
// program), killing it at the limit, and reaps it either way; its wait status. With `dispatch`,
// window messages are dispatched meanwhile.
int end_process(pid_t pid, long long limit_ms, bool dispatch) {
    using namespace std::chrono;
    auto deadline = steady_clock::now() + milliseconds(limit_ms);
    int pidfd = pidfd_of(pid);
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR)) break;
        auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        int step = static_cast<int>(std::min<long long>(left, 1000));
        if (pidfd >= 0) {
            if (dispatch) {
                wait_readable(pidfd, step);
            } else {
                poll_readable(pidfd, step);
            }
        } else {
            // A kernel without pidfds: short pauses, the window messages dispatched between.
            if (auto* windows = services().window_system; windows && dispatch) windows->dispatch_pending_messages();
            poll_readable(-1, 5);
        }
    }
    if (pidfd >= 0) ::close(pidfd);
    return status;
}

}  // namespace

const ScriptMapping* find_script(const std::string& script_name) {
    for (const auto& mapping : kScripts) {
        if (iequal(script_name, mapping.script)) return &mapping;
    }
    return nullptr;
}

ProcessScriptHost::ProcessScriptHost(std::filesystem::path component, std::filesystem::path program_folder)
    : component_(std::move(component)), program_folder_(std::move(program_folder)) {}

ProcessScriptHost::~ProcessScriptHost() { stop_helper(false); }

pid_t ProcessScriptHost::spawn(const char* subcommand, bool resident, int stdin_fd, int stdout_fd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, program_folder_.c_str());
    if (stdin_fd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdin_fd, STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO);
    std::string program = component_.string();
    std::string command = subcommand;
    std::string flag = kResidentFlag;
    char* argv[] = {program.data(), command.data(), resident ? flag.data() : nullptr, nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : 0;
}

exchange::ComponentReport ProcessScriptHost::run_and_wait(const std::string& script_name) {
    const ScriptMapping* mapping = find_script(script_name);
    if (!mapping) raise_error(err::kBadName, "no program for " + script_name);
    if (std::string_view(mapping->subcommand) == exchange::command::kParse) return run_parse(*mapping);
    return run_process(*mapping);
}

namespace {

// The lines a run wrote into the pipe `fd` before it ended (its end closed the pipe's last writer, so
// nothing more comes): at most a few lines, so a bound keeps a wild run from filling memory.
std::vector<std::string> said_lines(int fd) {
    constexpr std::size_t kMostBytes = 4096;
    std::string said;
    char buffer[512];
    while (said.size() < kMostBytes) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < said.size();) {
        std::size_t end = said.find('\n', at);
        if (end == std::string::npos) end = said.size();
        if (end > at) lines.push_back(said.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

}  // namespace

exchange::ComponentReport ProcessScriptHost::run_process(const ScriptMapping& mapping) {
    // The run's report comes through a pipe: it needs no disk. The pipe holds far more than a run
    // says, so the run never waits on it; a run that outlives the program writes into a pipe
    // without reader, which it is made to bear.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) raise_error(err::kBadName, "no pipe for " + std::string(mapping.subcommand));
    pid_t pid = spawn(mapping.subcommand, false, -1, ends[1]);
    ::close(ends[1]);
    if (pid == 0) {
        ::close(ends[0]);
        raise_error(err::kBadName, "cannot start " + component_.string() + " " + mapping.subcommand);
    }
    end_process(pid, limit(mapping) * 1000LL, true);
    std::vector<std::string> lines = said_lines(ends[0]);
    ::close(ends[0]);
    exchange::ComponentReport report = exchange::read_report(lines);
    // What the run's own files did at their places is told as the program's own are.
    for (const files::PlaceNote& note : report.places) files::note_place(note);
    return report;
}

bool ProcessScriptHost::start_helper() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return false;
    helper_pid_ = spawn(exchange::command::kParse, true, ends[1], -1);
    ::close(ends[1]);
    if (helper_pid_ == 0) {
        ::close(ends[0]);
        return false;
    }
    helper_socket_ = ends[0];
    return true;
}

void ProcessScriptHost::stop_helper(bool kill_it) {
    if (helper_pid_ == 0) return;
    // Closing its socket ends a waiting helper; one that is busy or hung is killed.
    ::close(helper_socket_);
    helper_socket_ = -1;
    end_process(helper_pid_, kill_it ? 0 : 2000, false);
    helper_pid_ = 0;
}

bool ProcessScriptHost::send_request(const ScriptMapping& mapping, std::string_view line) {
    if (helper_pid_ == 0 && !start_helper()) {
        raise_error(err::kBadName, "cannot start " + component_.string() + " " + mapping.subcommand);
    }
    ssize_t sent = ::send(helper_socket_, line.data(), line.size(), MSG_NOSIGNAL);
    if (sent == static_cast<ssize_t>(line.size())) return true;
    stop_helper(true);
    return false;
}

exchange::ComponentReport ProcessScriptHost::run_parse(const ScriptMapping& mapping) {
    return parse_on_resident_helper([&](HelperAsk ask) { return ask_helper(mapping, ask); });
}

HelperRun ProcessScriptHost::ask_helper(const ScriptMapping& mapping, HelperAsk ask) {
    std::string_view line = ask == HelperAsk::Parse ? kRequestLine : kStoppedLine;
    // A helper that died since the last parse is replaced for this one; a new one that cannot take
    // the request ends the run as a script that wrote nothing.
    if (!send_request(mapping, line) && !send_request(mapping, line)) return {};
    // The unreadable result reads no mail, and a busy machine may be slow to start its helper: it
    // keeps the full limit.
    return await_answer(ask == HelperAsk::Parse ? limit(mapping) : mapping.limit_seconds);
}

HelperRun ProcessScriptHost::await_answer(int limit_seconds) {
    using namespace std::chrono;
    auto deadline = steady_clock::now() + seconds(limit_seconds);
    std::string answer;
    for (;;) {
        auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0) {
            stop_helper(true);
            return {HelperRun::End::StoppedAtLimit};
        }
        if (!wait_readable(helper_socket_, static_cast<int>(std::min<long long>(left, 1000)))) continue;
        char buffer[64];
        ssize_t n = ::recv(helper_socket_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) {
            stop_helper(true);  // it ended in the middle of the request
            return {HelperRun::End::HelperEnded};
        }
        answer.append(buffer, static_cast<std::size_t>(n));
        std::size_t end = answer.find('\n');
        if (end == std::string::npos) continue;
        return {HelperRun::End::Answered, exchange::read_report({answer.substr(0, end)})};
    }
}

std::filesystem::path executable_folder() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path() : self.parent_path();
}

}  // namespace tv::platform
