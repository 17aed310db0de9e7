// Which mails of the receive box an answering check forwards, around the ways a mail enters the box:
// the check's own receive, the receive button, a return from the trash or a folder while the
// program runs, a file moved or copied back by hand while it does not, each before or after a kill
// at every file change of a check; a receive that fails part-way and tries again; a mail the parse
// cannot read; the states of the note of the answering receive and of the log that a kill, a full
// disk, a read-only folder or a hand edit leave; and the folders an older build's killed check
// leaves to this one. Each case runs in a process of its own (a hang shows as HANG) on the headless
// platform with the fake transfer scripts of the answering tests, and prints one line: the case,
// the mails forwarded, the senders answered, the first status text and the last one after three
// checks of the mode and the right-click hint's time, and any message box.
//
//   check-mails-neighbourhood [FILTER [K/N]]   every case whose name holds FILTER (the K-th of N
//                                              shares of them, to run N at once)
//   check-mails-neighbourhood leave DIR [K/N]  (built against an older tree) the upgrade ways up to
//                                              the kill, each folder left in DIR
//   check-mails-neighbourhood upgrade DIR [K/N]  each folder of DIR started by this build, the rest
//                                              of its case run
//
// The file is written against the harness and the program's handlers alone, so that it builds on
// older trees too (bench/answering/check-mails/README.md says how).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <optional>
#include <vector>

#include "answering/answering_program.h"
#include "common/answering_log.h"
#include "common/exchange_files.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "folders/mail_lists.h"
#include "harness/file_faults.h"
#include "harness/unwritable_files.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "store/mail_stores.h"

namespace tv::test {
namespace {

namespace pf = tv::platform;
namespace stdfs = std::filesystem;

// Where the user's own mail 901 is kept before the check, and where it comes back from.
enum class Place { None, Trash, Job, Private, Hobby, Another };
// When 901 comes back into the receive box (a copy keeps its name, and is written when it is made).
enum class Back { Never, BeforeCheck, AfterRestart, ByHandWhileStopped, CopiedByHandWhileStopped, CopiedWhileReceived };
// What the parse makes of the check's mail m2.
enum class Parse { AsWritten, GivesNothing, ReadsUnreadable };
// What becomes of the note of the answering receive before the restart.
enum class NoteState { AsLeft, Removed, EmptyLine, Blank, Cut, OtherBytes, LinkToUserFile, Pipe, Folder };
// What stops the check: a kill before its n-th file change, or the disk full at the log.
enum class Stop { Kill, DiskFullThenKill, DiskFullThenExit, ReadOnlyAtNoteRemoval, ReadOnlyAtFirstForward };
// What the log is at the restart.
enum class LogState { AsLeft, LinkToUserFile, Pipe, Folder, BomWithAppendedKana };

struct Case {
    std::string name;
    bool own_900_stays = false;  // the box keeps own mail 900 at the check
    Place place = Place::None;
    Back back = Back::Never;
    int buttons_after_restart = 0;  // receives by the button after the restart, each of one own mail
    Stop stop = Stop::Kill;
    int kill_step = 0;  // 0: no kill
    NoteState note = NoteState::AsLeft;
    LogState log = LogState::AsLeft;
    bool own_901_first = false;  // 901 received before 900: it sorts before the box's last mail
    Parse parse = Parse::AsWritten;
    bool retry = false;  // the check's receive stores m1 and m2, fails ("受信に失敗"), and tries again
};

// The fake server: each receive takes what waits on it.
struct Server {
    std::deque<std::vector<std::string>> waiting;
};

const char* const kFolderMenu[] = {"", "JOB_F", "PRIVATE_F", "HOBBY_F", "ANOTHER_F"};

int folder_no(Place place) {
    switch (place) {
        case Place::Job: return 1;
        case Place::Private: return 2;
        case Place::Hobby: return 3;
        case Place::Another: return 4;
        default: return 0;
    }
}

std::string subject_of_request(const std::string& request) {
    auto lines = files::split_lines(request);
    return lines.size() > 2 ? lines[2] : std::string();
}

// The index (0-based) of a mail among the files of a folder, or -1.
int index_in(const std::string& folder, const std::string& name) {
    auto names = files::list_folder_files(folder);
    auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

void run_handler(AnsweringProgram& p, const std::string& handler) {
    p.h.boxes().clear();
    for (int i = 0; i < 3; ++i) p.h.boxes().answer_next(pf::MsgAnswer::Yes);
    pf::event_queue().post(handler);
    p.h.settle();
}

// The main window's move of a received mail into the trash or a folder.
void move_out(AnsweringProgram& p, const std::string& name, Place place) {
    int row = index_in("JUSINBOX", name);
    if (row < 0) return;
    p.h.click_row("MAINFORM", "LIST3", row);
    int no = folder_no(place);
    run_handler(p, no == 0 ? "BUTTON11_ON" : "BUTTON" + std::to_string(62 + 2 * (no - 1)) + "_ON");
}

const store::MailStore& store_of(Place place) {
    return place == Place::Trash ? store::trash_store() : store::store_by_folder_no(folder_no(place));
}

// The trash window's restore, or a folder window's return, of a received mail.
void move_back(AnsweringProgram& p, const std::string& name, Place place) {
    int no = folder_no(place);
    p.h.click("MAINFORM", no == 0 ? "GOMINAKO" : kFolderMenu[no]);
    folders::MailList list = folders::window_list(no, true);
    int row = index_in(list.mail_folder, name);
    if (row < 0) return;
    p.h.click_row(list.form, list.list, row);
    run_handler(p, no == 0 ? "BUTTON16_ON" : "BUTTON54_ON");
    pf::input::request_close(pf::form(list.form));
    p.h.settle();
}

void button_receive(AnsweringProgram& p) {
    p.restore_window();
    p.h.boxes().clear();
    p.h.click("MAINFORM", "BUTTON3");
    p.h.boxes().clear();
}

const char* const kNote = "SYSTEM_F\\.answering_receive";
const char* const kLog = "SYSTEM_F\\TALVENOR.txt";

// A file of the user's outside the program folder, which a link in the program's place leads to.
std::string user_file() {
    return (stdfs::temp_directory_path() / ("check-mails-user-file-" + std::to_string(::getpid()) + ".txt")).string();
}

void replace_with(const std::string& path, NoteState state) {
    stdfs::path disk = files::resolve(path);
    std::error_code ec;
    bool existed = stdfs::exists(stdfs::symlink_status(disk));
    std::string bytes;
    if (existed && stdfs::is_regular_file(disk)) {
        std::ifstream in(disk, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    auto write = [&](const std::string& b) {
        std::ofstream out(disk, std::ios::binary | std::ios::trunc);
        out << b;
    };
    switch (state) {
        case NoteState::AsLeft: return;
        case NoteState::Removed: stdfs::remove(disk, ec); return;
        case NoteState::EmptyLine: write("\r\n"); return;
        case NoteState::Blank: write("   \r\n"); return;
        case NoteState::Cut: write(bytes.substr(0, bytes.size() / 2)); return;
        case NoteState::OtherBytes: write(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)); return;
        case NoteState::LinkToUserFile: {
            std::ofstream(user_file(), std::ios::binary | std::ios::trunc) << "my own notes\r\n";
            stdfs::remove(disk, ec);
            stdfs::create_symlink(user_file(), disk, ec);
            return;
        }
        case NoteState::Pipe: stdfs::remove(disk, ec); ::mkfifo(disk.c_str(), 0600); return;
        case NoteState::Folder: stdfs::remove(disk, ec); stdfs::create_directories(disk, ec); return;
    }
}

void set_log(LogState state) {
    stdfs::path disk = files::resolve(kLog);
    std::error_code ec;
    switch (state) {
        case LogState::AsLeft: return;
        case LogState::LinkToUserFile: replace_with(kLog, NoteState::LinkToUserFile); return;
        case LogState::Pipe: replace_with(kLog, NoteState::Pipe); return;
        case LogState::Folder: replace_with(kLog, NoteState::Folder); return;
        case LogState::BomWithAppendedKana: {
            // An editor's save (the mark), then two records an older version appended in CP932 whose
            // bytes also read as UTF-8 ("ﾂｰ", "窶ｦ"), both forwarded and answered already, the second
            // not yet done.
            stdfs::remove(disk, ec);
            std::vector<AnsweringLogItems> records;
            for (const char* subject : {"ﾂｰ", "窶ｦ"}) {
                AnsweringLogItems items{"DATE: 2026/12/10 08:00:00",
                                        "FROM: old@example.jp",
                                        "SUBJECT: "_sj + sj(subject),
                                        "Body: hiCrLfFILE:CrLfENDDAYOPPI_AKASATA_HONYOHOYNYO",
                                        "",
                                        "",
                                        std::string("old") + (records.empty() ? "1" : "2") + ".eml",
                                        ""};
                append_answering_record(items);
                records.push_back(items);
            }
            write_answering_step(records[0], "forwarded replied");
            write_answering_step(records[1], "forwarded replied");
            write_answering_step(records[0], "done");
            std::string bytes;
            {
                std::ifstream in(disk, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            std::ofstream out(disk, std::ios::binary | std::ios::trunc);
            out << "\xEF\xBB\xBF" << bytes;
            return;
        }
    }
}

// The last text of the status panel, without the time it ends with.
std::string last_status_text() {
    auto texts = Harness::status_texts();
    std::string t = texts.empty() ? std::string() : trim(texts.back());
    if (auto at = t.find(" *** "); at != std::string::npos) t = t.substr(0, at);
    return t.empty() ? "-" : to_utf8(t);
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : " ") + i;
    return out.empty() ? "-" : out;
}

// A case's program and its fake server, from the user's own mails to the end of its checks.
struct World {
    Server server;
    AnsweringProgram p;
    int stored = 0;
    std::string own901;
    std::function<void()> before_storing;  // as the component begins to store
    bool fail_next_receive = false;        // the next run of the component fails part-way

    explicit World(const Case& c) {
        p.h.scripts().on("sam045.wsf", [this] {
            if (before_storing) before_storing();
            // The retrying receive's first run stores two mails of the check's three and fails.
            bool failing = fail_next_receive;
            fail_next_receive = false;
            std::size_t take = failing ? 2 : server.waiting.size();
            for (std::size_t i = 0; i < take && !server.waiting.empty(); ++i) {
                char name[48];
                std::snprintf(name, sizeof name, "20261210_0900%02d.eml", ++stored);
                p.h.write_lines(std::string("JUSINBOX\\") + name, server.waiting.front());
                server.waiting.pop_front();
            }
            p.h.write("SYSTEM_F\\T_IN_DONE.txt",
                      failing ? "ERROR 受信に失敗しました。\r\n"_sj : std::string("DONE received\r\n"));
        });
        if (c.parse != Parse::AsWritten) {
            p.h.scripts().on("sam046.wsf", [this, parse = c.parse] {
                std::string request = files::read_first_line("SYSTEM_F\\CHECK.txt");
                auto lines = files::read_lines(request).value_or(std::vector<std::string>{});
                bool m2 = !lines.empty() && lines.size() > 3 && lines[3] == "SUBJECT: m2";
                if (m2 && parse == Parse::GivesNothing) return;
                if (m2) lines = AnsweringProgram::mail(exchange::kUnreadableMail, exchange::kUnreadableMail);
                lines.emplace_back(exchange::kEndLine);
                p.h.write_lines("SYSTEM_F\\YOMITORI.txt", lines);
            });
        }
    }
};

// The first part of a case: the user's own mails received and kept, the check stopped as the case
// says. False when a kill falls past the check's last change.
bool first_part(const Case& c, World& w, bool& killed, std::string& first_status) {
    AnsweringProgram& p = w.p;
    // Own mails 900 and 901 by the button; 901 is kept elsewhere.
    auto own = [&](const char* subject) {
        w.server.waiting.push_back(AnsweringProgram::mail(std::string(subject) + "@example.jp", subject));
    };
    if (c.own_901_first) own("own901");
    if (c.own_900_stays) own("own900");
    if (!c.own_901_first) own("own901");
    button_receive(p);
    w.own901 = c.own_900_stays && !c.own_901_first ? "20261210_090002.eml" : "20261210_090001.eml";
    if (c.place != Place::None) move_out(p, w.own901, c.place);
    if (c.back == Back::BeforeCheck) move_back(p, w.own901, c.place);

    for (int i = 1; i <= 3; ++i) {
        std::string n = std::to_string(i);
        w.server.waiting.push_back(AnsweringProgram::mail("s" + n + "@example.jp", "m" + n));
    }
    if (c.back == Back::CopiedWhileReceived) {
        std::string kept = files::join(store_of(c.place).mail_folder, w.own901);
        w.before_storing = [kept, own901 = w.own901] {
            std::error_code ec;
            stdfs::copy_file(files::resolve(kept), files::resolve(files::join("JUSINBOX", own901)), ec);
        };
    }
    killed = false;
    bool read_only = c.stop == Stop::ReadOnlyAtNoteRemoval || c.stop == Stop::ReadOnlyAtFirstForward;
    if (read_only) {
#ifdef NO_READ_ONLY_TURN
        return false;  // a tree whose harness cannot turn a folder read-only at a change
#else
        // The folder turns read-only for an ordinary user right before the change named; the next
        // check finds it writable again.
        OrdinaryUser user(p.h.folder);
        std::string folder = files::resolve("SYSTEM_F").string();
        auto at = [&](files::FileChange kind, const std::string& name) {
            return c.stop == Stop::ReadOnlyAtNoteRemoval
                       ? kind == files::FileChange::Remove && name == ".answering_receive"
                       : name == "DEL_SOUSIN.txt" || name.starts_with(".DEL_SOUSIN.txt");
        };
        bool turned = run_turning_read_only(folder, at, [&] {
            p.start_mode();
            p.run_seconds(5);
        });
        first_status = last_status_text();
        if (!turned) first_status += " (never turned read-only)";
#endif
    } else {
        FileFaults faults;
        if (c.stop == Stop::DiskFullThenKill || c.stop == Stop::DiskFullThenExit) {
            faults.refuse(files::FileChange::Write, "TALVENOR.txt", ENOSPC);
        }
        w.fail_next_receive = c.retry;
        p.start_mode();
        if (c.stop == Stop::Kill && c.kill_step > 0) faults.kill_before(c.kill_step);
        try {
            p.run_seconds(5);
        } catch (const Killed&) {
            killed = true;
        }
        if (c.stop == Stop::Kill && c.kill_step > 0 && !killed) return false;
        if (!killed) first_status = last_status_text();
        if (c.stop == Stop::DiskFullThenExit) {
            p.restore_window();
            p.h.run([] { pf::input::request_close(pf::form("MAINFORM")); });
        }
        faults.clear();
    }
    w.before_storing = nullptr;
    return true;
}

// The rest of a case: what the user does while the program does not run, the restart, the mail
// coming back, receives with the button, and three checks of the mode; the line it prints.
std::string second_part(const Case& c, World& w, const std::string& first_status) {
    AnsweringProgram& p = w.p;
    bool read_only = c.stop == Stop::ReadOnlyAtNoteRemoval || c.stop == Stop::ReadOnlyAtFirstForward;
    stdfs::path kept = files::resolve(files::join(store_of(c.place).mail_folder, w.own901));
    stdfs::path in_box = files::resolve(files::join("JUSINBOX", w.own901));
    std::error_code ec;
    // The check's mail still on the server (the kill came before its component ran).
    std::size_t left = w.server.waiting.size();
    if (c.back == Back::ByHandWhileStopped) stdfs::rename(kept, in_box, ec);
    if (c.back == Back::CopiedByHandWhileStopped) {
        // Later than the check's mails, also where the file times step coarsely.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stdfs::copy_file(kept, in_box, ec);
    }
    replace_with(kNote, c.note);
    set_log(c.log);
    p.h.boxes().clear();
    if (read_only) {
        p.restore_window();
    } else if (!p.h.restart()) {
        return "the program ended at its start";
    }
    std::string start_status = last_status_text();
    if (c.back == Back::AfterRestart) move_back(p, w.own901, c.place);
    for (int i = 0; i < c.buttons_after_restart; ++i) {
        std::string subject = "own90" + std::to_string(2 + i);
        w.server.waiting.push_back(AnsweringProgram::mail(subject + "@example.jp", subject));
        button_receive(p);
    }
    p.h.boxes().clear();
    p.start_mode();
    // Three checks, the last 45 s before the end: the right-click hint's time has come since.
    p.run_seconds(160);

    std::map<std::string, int> forwards;
    std::vector<std::string> replies;
    for (const auto& r : p.requests) {
        std::string subject = subject_of_request(r);
        if (subject.starts_with("SUBJECT:<転>"_sj)) ++forwards[subject.substr(std::string("SUBJECT:<転>"_sj).size())];
        if (subject.starts_with("SUBJECT:<返>"_sj)) replies.push_back(files::split_lines(r)[0].substr(3));
    }
    std::vector<std::string> forwarded;
    for (const auto& [subject, n] : forwards) {
        forwarded.push_back(to_utf8(subject) + (n > 1 ? "x" + std::to_string(n) : std::string()));
    }
    std::sort(replies.begin(), replies.end());
    std::vector<std::string> boxes;
    for (const auto& box : p.h.boxes().shown()) {
        // The mode's question at its start and its word at its stop are the same in every case.
        if (box.buttons != pf::MsgButtons::Ok || box.title == "タルベノール停止"_sj) continue;
        std::string text = to_utf8(trim(box.text));
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::erase(text, '\r');
        boxes.push_back(text);
    }
    std::string user = "";
    bool linked = c.note == NoteState::LinkToUserFile || c.log == LogState::LinkToUserFile;
    if (linked && stdfs::exists(user_file())) {
        std::ifstream in(user_file(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes != "my own notes\r\n") user = " | USER FILE CHANGED";
        stdfs::remove(user_file());
    }
    return "forwarded " + joined(forwarded) + " | answered " + std::to_string(replies.size()) +
           (left > 0 ? " | left on the server " + std::to_string(left) : std::string()) +
           (first_status.empty() ? "" : " | first status " + first_status) + " | start status " + start_status +
           " | status " + last_status_text() + (boxes.empty() ? "" : " | boxes " + joined(boxes)) + user;
}

// Runs one case; the line it prints ("" past the check's last change).
std::string run_case(const Case& c) {
    World w(c);
    bool killed = false;
    std::string first_status;
    if (!first_part(c, w, killed, first_status)) return "";
    return second_part(c, w, first_status);
}

// Copies a program folder as an upgrade finds it: the times its files were written stay theirs.
void copy_keeping_times(const stdfs::path& from, const stdfs::path& to) {
    stdfs::copy(from, to, stdfs::copy_options::recursive | stdfs::copy_options::copy_symlinks);
    std::error_code ec;
    for (const auto& entry : stdfs::recursive_directory_iterator(from)) {
        if (!entry.is_symlink()) stdfs::last_write_time(to / stdfs::relative(entry.path(), from), entry.last_write_time(), ec);
    }
}

// What an older build's case leaves for the upgrade: its program folder, and beside it what the
// fake server still holds, the mails stored so far and where 901 is ("upgrade" reads them back).
void leave(const Case& c, const stdfs::path& into, World& w) {
    stdfs::create_directories(into);
    copy_keeping_times(w.p.h.folder, into / "program");
    std::ofstream meta(into / "meta", std::ios::binary);
    meta << c.name << "\n" << w.stored << "\n" << w.own901 << "\n";
    for (const auto& mail : w.server.waiting) meta << mail[1].substr(6) << "\t" << mail[3].substr(9) << "\n";
    // The sends of the older build, which count with the later ones.
    stdfs::create_directories(into / "sent");
    for (std::size_t i = 0; i < w.p.requests.size(); ++i) {
        std::ofstream(into / "sent" / std::to_string(i), std::ios::binary) << w.p.requests[i];
    }
}

// The case an upgrade folder was left by, back from its name.
Case case_named(const std::string& name);

std::string run_upgrade(const stdfs::path& from) {
    std::ifstream meta(from / "meta", std::ios::binary);
    std::string name, stored, own901, line;
    std::getline(meta, name);
    std::getline(meta, stored);
    std::getline(meta, own901);
    Case c = case_named(name);
    World w(c);
    w.stored = std::stoi(stored);
    w.own901 = own901;
    while (std::getline(meta, line)) {
        auto tab = line.find('\t');
        w.server.waiting.push_back(AnsweringProgram::mail(line.substr(0, tab), line.substr(tab + 1)));
    }
    for (std::size_t i = 0; stdfs::exists(from / "sent" / std::to_string(i)); ++i) {
        std::ifstream in(from / "sent" / std::to_string(i), std::ios::binary);
        w.p.requests.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The older build's folder in place of this one's, as its next start finds it.
    for (const auto& entry : stdfs::directory_iterator(w.p.h.folder)) stdfs::remove_all(entry.path());
    copy_keeping_times(from / "program", w.p.h.folder);
    return second_part(c, w, "");
}

// Runs a case in a child process; HANG when it has not ended within the limit.
std::string run_isolated(const std::function<std::string()>& run, int limit_seconds = 60) {
    int out[2];
    if (::pipe(out) != 0) return "pipe failed";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        std::string line;
        try {
            line = run();
        } catch (const std::exception& e) {
            line = std::string("exception: ") + e.what();
        } catch (const Killed&) {
            line = "killed outside the check";
        }
        if (::write(out[1], line.data(), line.size()) < 0) _exit(2);
        _exit(0);
    }
    ::close(out[1]);
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limit_seconds);
    bool hung = false;
    for (;;) {
        pollfd fd{out[0], POLLIN, 0};
        int wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        deadline - std::chrono::steady_clock::now())
                                        .count());
        if (wait <= 0) {
            hung = true;
            break;
        }
        if (::poll(&fd, 1, wait) <= 0) continue;
        char buffer[4096];
        ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (hung) ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (hung) return "HANG";
    if (!WIFEXITED(status)) return "crashed (signal " + std::to_string(WTERMSIG(status)) + ")";
    return line;
}

const char* name_of(Place p) {
    static const char* const names[] = {"none", "trash", "JOB", "PRIVATE", "HOBBY", "ANOTHER"};
    return names[static_cast<int>(p)];
}
const char* name_of(Back b) {
    static const char* const names[] = {"never",           "before the check",           "after the restart",
                                        "by hand while stopped", "copied by hand while stopped",
                                        "copied while the check received"};
    return names[static_cast<int>(b)];
}
const char* name_of(NoteState n) {
    static const char* const names[] = {"as left", "removed", "empty line", "blank", "cut", "other bytes",
                                        "link to a user file", "pipe", "folder"};
    return names[static_cast<int>(n)];
}
const char* name_of(Stop s) {
    static const char* const names[] = {"kill", "disk full then kill", "disk full then exit",
                                        "read-only at the note's removal", "read-only at the first forward"};
    return names[static_cast<int>(s)];
}
const char* name_of(LogState l) {
    static const char* const names[] = {"as left", "link to a user file", "pipe", "folder", "BOM"};
    return names[static_cast<int>(l)];
}
const char* name_of(Parse p) {
    static const char* const names[] = {"", ", m2's parse gives nothing", ", m2 read as unreadable"};
    return names[static_cast<int>(p)];
}

void name(Case& c) {
    c.name = std::string(c.own_900_stays ? "box 900" : "box empty") + (c.own_901_first ? ", 901 received first" : "") +
             ", 901 " + name_of(c.place) + ", back " + name_of(c.back) + ", buttons " +
             std::to_string(c.buttons_after_restart) + name_of(c.parse) + (c.retry ? ", the receive tried again" : "") +
             ", " + name_of(c.stop) + (c.stop == Stop::Kill ? " " + std::to_string(c.kill_step) : std::string()) +
             ", note " + name_of(c.note) + ", log " + name_of(c.log);
}

// The ways an older build's killed check is upgraded from, at each kill.
std::vector<Case> upgrade_cases() {
    std::vector<Case> all;
    for (bool own_900 : {false, true}) {
        for (auto [place, back] : {std::pair{Place::None, Back::Never}, std::pair{Place::Trash, Back::AfterRestart}}) {
            for (int step = 0; step <= 200; ++step) {
                Case c{"", own_900, place, back, 0, Stop::Kill, step};
                name(c);
                all.push_back(c);
            }
        }
    }
    return all;
}

std::vector<Case> cases() {
    std::vector<Case> all;
    auto add = [&](Case c) {
        name(c);
        all.push_back(c);
    };
    // Each way into the box, at each kill.
    const std::vector<std::pair<Place, Back>> ways{
        {Place::None, Back::Never},
        {Place::Trash, Back::AfterRestart},
        {Place::Job, Back::AfterRestart},
        {Place::Private, Back::AfterRestart},
        {Place::Hobby, Back::AfterRestart},
        {Place::Another, Back::AfterRestart},
        {Place::Trash, Back::BeforeCheck},
        {Place::Job, Back::BeforeCheck},
        {Place::Trash, Back::ByHandWhileStopped},
        {Place::Job, Back::ByHandWhileStopped},
        {Place::Trash, Back::CopiedByHandWhileStopped},
        {Place::Trash, Back::CopiedWhileReceived},
    };
    for (bool own_900 : {false, true}) {
        for (const auto& [place, back] : ways) {
            for (int buttons : {0, 1, 2}) {
                if (buttons > 0 && !(place == Place::None || (place == Place::Trash && back == Back::AfterRestart))) {
                    continue;
                }
                for (int step = 0; step <= 200; ++step) add({"", own_900, place, back, buttons, Stop::Kill, step});
            }
        }
    }
    // A copy back of a mail that sorts before the box's last one.
    for (Back back : {Back::CopiedByHandWhileStopped, Back::CopiedWhileReceived}) {
        for (int step = 0; step <= 200; ++step) {
            Case c{"", true, Place::Trash, back, 0, Stop::Kill, step};
            c.own_901_first = true;
            add(c);
        }
    }
    // A mail the parse cannot read, and a receive that fails part-way and tries again, at each kill.
    for (Parse parse : {Parse::GivesNothing, Parse::ReadsUnreadable}) {
        for (int step = 0; step <= 200; ++step) {
            Case c{"", false, Place::None, Back::Never, 0, Stop::Kill, step};
            c.parse = parse;
            add(c);
        }
    }
    for (auto [place, back] : {std::pair{Place::None, Back::Never}, std::pair{Place::Trash, Back::AfterRestart}}) {
        for (int step = 0; step <= 250; ++step) {
            Case c{"", true, place, back, 0, Stop::Kill, step};
            c.retry = true;
            add(c);
        }
    }
    // A full disk at the log, then a kill or an exit: the note stands through the restart.
    for (bool own_900 : {false, true}) {
        for (const auto& [place, back] : ways) {
            for (Stop stop : {Stop::DiskFullThenKill, Stop::DiskFullThenExit}) {
                for (int buttons : {0, 1, 2}) add({"", own_900, place, back, buttons, stop, 0});
            }
        }
    }
    // Each state of the note, after a kill at the first record (the note stands) or with the disk
    // full at the log.
    for (NoteState note : {NoteState::Removed, NoteState::EmptyLine, NoteState::Blank, NoteState::Cut,
                           NoteState::OtherBytes, NoteState::LinkToUserFile, NoteState::Pipe, NoteState::Folder}) {
        for (bool own_900 : {false, true}) {
            for (int buttons : {0, 1}) {
                add({"", own_900, Place::Trash, Back::AfterRestart, buttons, Stop::DiskFullThenKill, 0, note});
                add({"", own_900, Place::None, Back::Never, buttons, Stop::DiskFullThenKill, 0, note});
            }
        }
    }
    // The folder read-only for a moment of the check.
    for (Stop stop : {Stop::ReadOnlyAtNoteRemoval, Stop::ReadOnlyAtFirstForward}) {
        for (bool own_900 : {false, true}) add({"", own_900, Place::Trash, Back::AfterRestart, 0, stop, 0});
    }
    // Each state of the log at the restart.
    for (LogState log : {LogState::LinkToUserFile, LogState::Pipe, LogState::Folder, LogState::BomWithAppendedKana}) {
        for (Stop stop : {Stop::DiskFullThenKill, Stop::Kill}) {
            add({"", false, Place::None, Back::Never, 0, stop, 0, NoteState::AsLeft, log});
        }
    }
    return all;
}

Case case_named(const std::string& name) {
    for (const Case& c : upgrade_cases()) {
        if (c.name == name) return c;
    }
    throw std::runtime_error("no upgrade case named " + name);
}

// The cases of `all` in this run's share, the kills of one way until a kill falls past the check's
// last change: `run` gives the line ("" past the end), printed after the name `label` gives it.
void run_share(const std::vector<Case>& all, const std::string& filter, int share, int shares,
               const std::function<std::string(const Case&)>& run) {
    std::string last_prefix;
    bool past_end = false;
    int prefixes = 0;
    for (const auto& c : all) {
        if (!filter.empty() && c.name.find(filter) == std::string::npos) continue;
        std::string prefix = c.name.substr(0, c.name.find(", kill"));
        if (prefix != last_prefix) {
            past_end = false;
            ++prefixes;
        }
        last_prefix = prefix;
        if (past_end || (prefixes - 1) % shares != share) continue;
        std::string line = run(c);
        if (line.empty()) {
            past_end = true;
            continue;
        }
        std::printf("%s\t%s\n", c.name.c_str(), line.c_str());
        std::fflush(stdout);
    }
}

}  // namespace
}  // namespace tv::test

int main(int argc, char** argv) {
    using namespace tv::test;
    std::string mode = argc > 1 ? argv[1] : "";
    bool leaving = mode == "leave", upgrading = mode == "upgrade";
    int args = leaving || upgrading ? 3 : 1;  // the first argument after the mode's
    std::string filter = !leaving && !upgrading && argc > 1 ? argv[1] : "";
    int share = 0, shares = 1;
    if (argc > args + (leaving || upgrading ? 0 : 1)) {
        std::sscanf(argv[leaving || upgrading ? args : 2], "%d/%d", &share, &shares);
    }
    if (leaving) {
        stdfs::path dir = argv[2];
        run_share(upgrade_cases(), "", share, shares, [&](const Case& c) {
            return run_isolated([&] {
                World w(c);
                bool killed = false;
                std::string first_status;
                if (!first_part(c, w, killed, first_status)) return std::string();
                std::string folder = c.name;
                std::replace(folder.begin(), folder.end(), ' ', '_');
                std::replace(folder.begin(), folder.end(), ',', '-');
                leave(c, dir / folder, w);
                return std::string(killed ? "left, killed" : "left");
            });
        });
        return 0;
    }
    if (upgrading) {
        stdfs::path dir = argv[2];
        std::vector<stdfs::path> folders;
        for (const auto& entry : stdfs::directory_iterator(dir)) folders.push_back(entry.path());
        std::sort(folders.begin(), folders.end());
        for (std::size_t i = 0; i < folders.size(); ++i) {
            if (static_cast<int>(i) % shares != share) continue;
            std::string line = run_isolated([&] { return run_upgrade(folders[i]); });
            std::ifstream meta(folders[i] / "meta");
            std::string name;
            std::getline(meta, name);
            std::printf("upgrade from %s, %s\t%s\n", dir.filename().c_str(), name.c_str(), line.c_str());
            std::fflush(stdout);
        }
        return 0;
    }
    run_share(cases(), filter, share, shares, [](const Case& c) { return run_isolated([&] { return run_case(c); }); });
    return 0;
}
