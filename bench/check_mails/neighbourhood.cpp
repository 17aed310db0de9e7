// Which mails of the receive box an answering check forwards, around the ways a mail enters the box:
// the check's own receive, the receive button, a return from the trash or a folder while the
// program runs, a file moved back by hand while it does not, each before or after a kill at every
// file change of a check; and the states of the note of the answering receive and of the log that
// a kill, a full disk, a read-only folder or a hand edit leave. Each case runs in a process of its
// own (a hang shows as HANG) on the headless platform with the fake transfer scripts of the
// answering tests, and prints one line: the case, the mails forwarded, the senders answered, the
// last status texts and any message box.
//
//   check-mails-neighbourhood [FILTER [K/N]]   every case whose name holds FILTER (the K-th of N
//                                              shares of them, to run N at once)
//
// The file is written against the harness and the program's handlers alone, so that it builds on
// older trees too (bench/README.md, "check-mails-neighbourhood", says how).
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
#include <vector>

#include "answering/answering_program.h"
#include "common/answering_log.h"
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
// When 901 comes back into the receive box.
enum class Back { Never, BeforeCheck, AfterRestart, ByHandWhileStopped };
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

// The last two texts of the status panel, without the time they end with.
std::string last_status_texts() {
    auto texts = Harness::status_texts();
    std::string out;
    for (std::size_t i = texts.size() > 2 ? texts.size() - 2 : 0; i < texts.size(); ++i) {
        std::string t = trim(texts[i]);
        if (auto at = t.find(" *** "); at != std::string::npos) t = t.substr(0, at);
        out += (out.empty() ? "" : " / ") + to_utf8(t);
    }
    return out.empty() ? "-" : out;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : " ") + i;
    return out.empty() ? "-" : out;
}

// Runs one case; the line it prints.
std::string run_case(const Case& c) {
    Server server;
    AnsweringProgram p;
    int stored = 0;
    p.h.scripts().on("sam045.wsf", [&] {
        while (!server.waiting.empty()) {
            char name[32];
            std::snprintf(name, sizeof name, "20261210_0900%02d.eml", ++stored);
            p.h.write_lines(std::string("JUSINBOX\\") + name, server.waiting.front());
            server.waiting.pop_front();
        }
        p.h.write("SYSTEM_F\\T_IN_DONE.txt", "DONE received\r\n");
    });
    // Own mails 900 and 901 by the button; 901 is kept elsewhere.
    if (c.own_900_stays) server.waiting.push_back(AnsweringProgram::mail("own900@example.jp", "own900"));
    server.waiting.push_back(AnsweringProgram::mail("own901@example.jp", "own901"));
    button_receive(p);
    std::string own901 = c.own_900_stays ? "20261210_090002.eml" : "20261210_090001.eml";
    if (c.place != Place::None) move_out(p, own901, c.place);
    if (c.back == Back::BeforeCheck) move_back(p, own901, c.place);

    for (int i = 1; i <= 3; ++i) {
        std::string n = std::to_string(i);
        server.waiting.push_back(AnsweringProgram::mail("s" + n + "@example.jp", "m" + n));
    }
    bool killed = false;
    std::string first_status;
    bool read_only = c.stop == Stop::ReadOnlyAtNoteRemoval || c.stop == Stop::ReadOnlyAtFirstForward;
    if (read_only) {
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
        first_status = last_status_texts();
        if (!turned) first_status += " (never turned read-only)";
    } else {
        FileFaults faults;
        if (c.stop == Stop::DiskFullThenKill || c.stop == Stop::DiskFullThenExit) {
            faults.refuse(files::FileChange::Write, "TALVENOR.txt", ENOSPC);
        }
        p.start_mode();
        if (c.stop == Stop::Kill && c.kill_step > 0) faults.kill_before(c.kill_step);
        try {
            p.run_seconds(5);
        } catch (const Killed&) {
            killed = true;
        }
        if (c.stop == Stop::Kill && c.kill_step > 0 && !killed) return "";  // past the check's last change
        if (!killed) first_status = last_status_texts();
        if (c.stop == Stop::DiskFullThenExit) {
            p.restore_window();
            p.h.run([] { pf::input::request_close(pf::form("MAINFORM")); });
        }
        faults.clear();
    }
    if (c.back == Back::ByHandWhileStopped) {
        stdfs::path from = files::resolve(files::join(store_of(c.place).mail_folder, own901));
        std::error_code ec;
        stdfs::rename(from, files::resolve(files::join("JUSINBOX", own901)), ec);
    }
    replace_with(kNote, c.note);
    set_log(c.log);
    p.h.boxes().clear();
    if (read_only) {
        p.restore_window();
    } else if (!p.h.restart()) {
        return "the program ended at its start";
    }
    if (c.back == Back::AfterRestart) move_back(p, own901, c.place);
    for (int i = 0; i < c.buttons_after_restart; ++i) {
        std::string subject = "own90" + std::to_string(2 + i);
        server.waiting.push_back(AnsweringProgram::mail(subject + "@example.jp", subject));
        button_receive(p);
    }
    p.h.boxes().clear();
    p.start_mode();
    p.run_seconds(70);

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
           (first_status.empty() ? "" : " | first status " + first_status) + " | status " + last_status_texts() +
           (boxes.empty() ? "" : " | boxes " + joined(boxes)) + user;
}

// Runs a case in a child process; HANG when it has not ended within the limit.
std::string run_isolated(const Case& c, int limit_seconds = 30) {
    int out[2];
    if (::pipe(out) != 0) return "pipe failed";
    pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        std::string line;
        try {
            line = run_case(c);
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
    static const char* const names[] = {"never", "before the check", "after the restart", "by hand while stopped"};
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

std::vector<Case> cases() {
    std::vector<Case> all;
    auto add = [&](Case c) {
        c.name = std::string(c.own_900_stays ? "box 900" : "box empty") + ", 901 " + name_of(c.place) + ", back " +
                 name_of(c.back) + ", buttons " + std::to_string(c.buttons_after_restart) + ", " + name_of(c.stop) +
                 (c.stop == Stop::Kill ? " " + std::to_string(c.kill_step) : std::string()) + ", note " +
                 name_of(c.note) + ", log " + name_of(c.log);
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

}  // namespace
}  // namespace tv::test

int main(int argc, char** argv) {
    std::string filter = argc > 1 ? argv[1] : "";
    int share = 0, shares = 1;
    if (argc > 2) std::sscanf(argv[2], "%d/%d", &share, &shares);
    std::string last_prefix;
    bool past_end = false;
    int prefixes = 0;
    for (const auto& c : tv::test::cases()) {
        if (!filter.empty() && c.name.find(filter) == std::string::npos) continue;
        // The kills of one way run until a kill falls past the check's last change.
        std::string prefix = c.name.substr(0, c.name.find(", kill"));
        if (prefix != last_prefix) {
            past_end = false;
            ++prefixes;
        }
        last_prefix = prefix;
        if (past_end || (prefixes - 1) % shares != share) continue;
        std::string line = tv::test::run_isolated(c);
        if (line.empty()) {
            past_end = true;
            continue;
        }
        std::printf("%s\t%s\n", c.name.c_str(), line.c_str());
        std::fflush(stdout);
    }
    return 0;
}
