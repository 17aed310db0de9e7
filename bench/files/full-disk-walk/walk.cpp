// The full-disk walk: working days through the windows, on a program folder that is a small disk of
// its own, with the real mail component and the test servers (tests/servers); at a random moment
// of each day the disk fills up. Run by bench/files/full-disk-walk/run, which starts the servers and
// builds this program against the tree it measures.
//
//   full-disk-walk FIRST_DAY DAYS COMPONENT
//
// A day: the folder is set up with room (mail received from the POP3 server, some of it moved to
// the trash and a folder, a mail sent), then ten actions chosen by the day's seed: open a received
// or a sent mail in the viewer, move a received mail to the trash or to JOB, delete one in the
// trash, receive (two new mails wait on the server), send a mail from the compose window, exit and
// start, toggle "終了時にごみ箱を空にする", run the database rebuild. Before a chosen change of a chosen
// action the disk fills, leaving 0, 1 KiB, 16 KiB or 256 KiB; the day goes on with the disk full,
// ends with an exit and a start on the full disk, and then room is made and the program started.
//
// The disk fills before the chosen change of the program itself (the file layer's seam counts
// them); the mail component then meets the full disk as the program does. Under the write-fault
// preload (run --fault ERRNO: WALK_FAULT set, the preload's EIO_ARM named) the disk is not filled:
// the walk makes the preload's arm file there instead, and from then on the writes below the
// program folder fail as the preload says (every one with ENOSPC, EDQUOT or EROFS; one in twenty
// with EIO), the mail component's too, whatever the program deletes. Every question is
// answered with its first button (Yes: the user goes on, and ends the program when asked), and a
// send that neither went nor was kept is given up.
//
// What it counts, per day and in all:
//   ends           the program ended without the user asking (an error, a stop) at an action
//                  while the disk was full, or at the start with room
//   starts ended   starts on the full disk that ended the program; after an end the user starts
//                  it again, still on the full disk
//   records lost   received mails that had their record when the disk filled and have none (or one
//                  that no longer names the mail) when room is made
//   marks lost     mails of the receive box unread when the disk filled (or received later), never
//                  shown in the viewer since nor listed anew by a database rebuild that ended (it
//                  builds the list from the records, without marks), whose row has no unread mark
//                  after the start with room
//   mails lost     mails that were in a store or on the server when the disk filled (or received
//                  later), not deleted by the user (nor with the trash at an exit with the option
//                  on), and found nowhere after the start with room
// Every message box shown while the disk was full is printed with its title and first line.
// WALK_DEBUG=1 prints the counts of mails, rows and cached rows after every action and start.
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/file_changes.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/receive_list_row.h"
#include "common/sjis.h"
#include "common/summary_record.h"
#include "common/text_file.h"
#include "harness/harness.h"
#include "harness/small_disk.h"
#include "mail_transfer/mail_test_support.h"
#include "platform/events.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/process_script_host.h"

namespace fs = std::filesystem;
namespace pf = tv::platform;
using namespace tv;
using namespace tv::literals;
using Strings = std::vector<std::string>;

namespace {

// Under the write-fault preload (bench/files/full-disk-walk/run --fault): the file whose presence starts
// the fault, which the walk makes where it would fill the disk. Null: the disk is filled.
const char* fault_arm() {
    static const char* arm = std::getenv("WALK_FAULT") ? std::getenv("EIO_ARM") : nullptr;
    return arm;
}

constexpr std::size_t kDiskBytes = 24u << 20;
const std::size_t kRooms[] = {0, 1u << 10, 16u << 10, 256u << 10};

const char* const kActions[] = {"open",   "open",    "open-sent", "to-trash", "to-folder", "trash-delete",
                                "receive", "send",   "exit-start", "option",  "rebuild"};

// The received mails' folders, each with its records.
struct Store {
    const char* mails;
    const char* records;
};
const Store kStores[] = {{"JUSINBOX", "SYSTEM_F\\F_D_F"},
                         {"GOMIBAKO\\JUSIN_FO", "GOMIBAKO\\F_D_F"},
                         {"SYSTEM_F\\FORDA_FO\\JOB\\JUSIN_FO", "SYSTEM_F\\FORDA_FO\\JOB\\JUSIN_FO\\F_D_F"}};

std::string base64(const std::string& bytes) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size());
    std::string out;
    for (std::string_view all(encoded); !all.empty(); all.remove_prefix(std::min<std::size_t>(76, all.size()))) {
        out.append(all.substr(0, 76)).append("\r\n");
    }
    g_free(encoded);
    return out;
}

// A mail whose subject begins with its token; every third with an attachment of 40 KB.
std::string message(const std::string& token, int n) {
    std::string subject = token + " 打ち合わせの件 " + std::to_string(n);
    std::string head = "From: =?UTF-8?B?" + base64("山田 太郎").substr(0, base64("山田 太郎").size() - 2) +
                       "?= <yamada@example.jp>\r\nTo: taro@example.com\r\nSubject: =?UTF-8?B?" +
                       base64(subject).substr(0, base64(subject).size() - 2) +
                       "?=\r\nDate: Thu, 10 Dec 2026 09:00:00 +0900\r\nMessage-ID: <" + token +
                       "@walk.example.jp>\r\nMIME-Version: 1.0\r\n";
    std::string text = base64("いつもお世話になっております。\r\n" + subject + "\r\n");
    if (n % 3 != 0) return head + "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" + text;
    std::string data(40000, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7919 + n) % 251);
    return head + "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                  "Content-Transfer-Encoding: base64\r\n\r\n" + text +
           "--b\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"doc" +
           std::to_string(n) + ".pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + base64(data) + "--b--\r\n";
}

// The token of a stored mail: its Message-ID's local part.
std::string token_of_file(const std::string& path) {
    auto lines = files::read_lines(path);
    if (!lines) return {};
    for (const std::string& line : *lines) {
        if (line.empty()) break;
        if (lower_ascii(left_bytes(line, 11)) == "message-id:") {
            std::string id = trim(from_byte(line, 12));
            std::size_t at = id.find('@');
            return at == std::string::npos || id.size() < 2 ? id : id.substr(1, at - 1);
        }
    }
    return {};
}

// The token a record names: the first word of its subject.
std::string token_of_record(const std::string& path) {
    std::optional<SummaryItems> record = read_summary_record(path);
    if (!record || !record->subject.starts_with("SUBJECT:")) return {};
    std::string subject = trim(from_byte(record->subject, 10));
    for (const std::string* mark : {&UNREAD_MARK(), &ANSWER_MARK()}) {
        if (subject.starts_with(*mark)) subject = subject.substr(mark->size());
    }
    return subject.substr(0, subject.find(' '));
}

struct Counts {
    int days = 0, ends = 0, start_ends = 0, records_lost = 0, marks_lost = 0, mails_lost = 0;
    std::map<std::string, int> messages;
};

// What a day does: its actions, and before which change of which of them the disk fills.
struct Plan {
    std::string label;  // "day 7", "sweep open at 3, room 0"
    Strings actions;
    std::size_t fill_step = 0;
    int fill_change = 0;  // 0: before the action's first change
    std::size_t room = 0;
};

// A working day drawn from its number, so that every build walks the same day.
Plan drawn_day(int number) {
    std::mt19937 draw(static_cast<unsigned>(number) * 7919u + 17u);
    Plan plan;
    plan.label = "day " + std::to_string(number);
    for (int step = 0; step < 10; ++step) plan.actions.push_back(kActions[draw() % std::size(kActions)]);
    plan.fill_step = draw() % plan.actions.size();
    plan.fill_change = static_cast<int>(draw() % 12);
    plan.room = kRooms[draw() % std::size(kRooms)];
    return plan;
}

class Day {
public:
    Day(Plan plan, int number, const std::string& component, Counts& counts)
        : plan_(std::move(plan)), number_(number), random_(static_cast<unsigned>(number) * 104729u + 3u),
          counts_(counts), component_(component) {}

    // Whether the disk filled inside the action the plan names (else it filled after it).
    bool run() {
        test::SmallDisk disk(h_.folder, kDiskBytes);
        if (!disk.mounted()) {
            std::fprintf(stderr, "%s\n", disk.why().c_str());
            std::exit(2);
        }
        disk_ = &disk;
        room_ = plan_.room;
        std::string plan;
        for (const std::string& action : plan_.actions) plan += (plan.empty() ? "" : " ") + action;
        set_up();
        bool inside = false;
        for (std::size_t step = 0; step < plan_.actions.size(); ++step) {
            if (step == plan_.fill_step) arm_fill(plan_.fill_change);
            act(plan_.actions[step]);
            if (step == plan_.fill_step) {
                inside = full_;
                if (!full_) fill("after " + plan_.actions[step]);
            }
        }
        // The user ends the day on the full disk, and starts the program again on it.
        act("exit-start");
        make_room(disk);
        files::watch_file_changes({});
        count_records_at_room();
        full_ = false;
        if (!ended_) close_main();
        start();
        count_at_the_end();
        std::printf("%s: %s | filled %s (room %zu) | ends %d, starts ended %d, records lost %d, marks lost %d, "
                    "mails lost %d\n",
                    plan_.label.c_str(), plan.c_str(), filled_at_.c_str(), room_, ends_, start_ends_, records_lost_,
                    marks_lost_, mails_lost_);
        for (const std::string& m : shown_) std::printf("    %s\n", m.c_str());
        std::fflush(stdout);
        counts_.days += 1;
        counts_.ends += ends_;
        counts_.start_ends += start_ends_;
        counts_.records_lost += records_lost_;
        counts_.marks_lost += marks_lost_;
        counts_.mails_lost += mails_lost_;
        if (!h_.program_ended()) close_main();
        host_.reset();
        pf::services().script_host = nullptr;
        disk_ = nullptr;
        return inside;
    }

private:
    pf::ProcessScriptHost& host() {
        if (!host_) host_ = std::make_unique<pf::ProcessScriptHost>(component_, h_.folder);
        return *host_;
    }

    std::string token(int n) { return "W" + std::to_string(number_) + "x" + std::to_string(n); }

    void put_on_server(int count) {
        Strings messages;
        for (int i = 0; i < count; ++i) {
            std::string t = token(++serial_);
            messages.push_back(message(t, serial_));
            known_.insert(t);
            unread_.insert(t);
        }
        mailbox_.add(messages);
    }

    void set_up() {
        h_.write_lines("SYSTEM_F\\MAIL_DATA.txt", test::server_account(mailbox_).lines());
        // What the window actions of a sweep work on: a book entry to pick, a mail kept unsent.
        for (const std::string& action : plan_.actions) {
            if (action == "pick") {
                h_.write_lines("SYSTEM_F\\ADDRESS.txt",
                               {"\" \",\" \"", "\"Hanako\",\"" + test::unique_name("book") + "@example.com\""});
            }
            if (action.starts_with("unsent-")) {
                h_.write_lines("SYSTEM_F\\BADSOU\\20261201100000_DEL_SOUSIN.txt",
                               {"TO:" + test::unique_name("kept") + "@example.com", "FROM:Taro<taro@example.com>",
                                "SUBJECT:" + token(++serial_) + " " + "保留"_sj, "まだ送っていません。"_sj, "FILE:", "MAIL_END"});
            }
        }
        put_on_server(8);
        start(true);
        h_.click("MAINFORM", "BUTTON3");
        for (const char* handler : {"BUTTON11_ON", "BUTTON62_ON"}) {
            pf::input::click_row(pf::form("MAINFORM").control("LIST3"), 0);
            h_.settle();
            run_handler(handler);
        }
        send_one();
        h_.boxes().clear();
    }

    // Starts the program; an end at the start while the disk is full counts.
    void start(bool first = false) {
        if (std::getenv("WALK_DEBUG")) {
            std::printf("    start%s: %zu mails, %zu records, cache %d rows\n", full_ ? " (full)" : "",
                        files::list_folder_files("JUSINBOX").size(), files::list_folder_files("SYSTEM_F\\F_D_F").size(),
                        count_list_cache("SYSTEM_F\\F_JU.txt"));
        }
        pf::services().script_host = &host();
        if (first) {
            h_.start();
        } else {
            h_.restart();
        }
        ended_ = h_.program_ended();
        if (ended_ && full_) ++start_ends_;
        note_boxes(ended_ ? "start (ended)" : "start");
    }

    void run_handler(const std::string& handler) {
        pf::event_queue().post(handler);
        h_.settle();
    }

    bool loaded(const char* form) { return pf::forms().is_loaded(form); }

    void act(const std::string& action) {
        if (ended_) {
            start();
            if (ended_) return;
        }
        pf::Control& received = pf::form("MAINFORM").control("LIST3");
        int rows = received.count();
        int row = rows > 0 ? static_cast<int>(random_() % rows) : -1;
        if (action == "open" && row >= 0) {
            std::string t = token_of_file(files::join("JUSINBOX", files::list_folder_files("JUSINBOX")[row]));
            pf::input::double_click_row(received, row);
            h_.settle();
            if (loaded("FORM3")) {
                if (pf::form("FORM3").control("EDIT22").text.find(t) != std::string::npos) unread_.erase(t);
                pf::input::request_close(pf::form("FORM3"));
                h_.settle();
            }
        } else if (action == "open-sent") {
            pf::Control& sent = pf::form("MAINFORM").control("LIST1");
            if (sent.count() > 0) {
                pf::input::double_click_row(sent, static_cast<int>(random_() % sent.count()));
                h_.settle();
                if (loaded("FORM3")) {
                    pf::input::request_close(pf::form("FORM3"));
                    h_.settle();
                }
            }
        } else if ((action == "to-trash" || action == "to-folder") && row >= 0) {
            pf::input::click_row(received, row);
            h_.settle();
            run_handler(action == "to-trash" ? "BUTTON11_ON" : "BUTTON62_ON");
        } else if (action == "trash-delete") {
            h_.click("MAINFORM", "GOMINAKO");
            if (loaded("FORM8")) {
                pf::Control& list = pf::form("FORM8").control("LIST10");
                if (list.count() > 0) {
                    // The user deletes the mail of the row; whichever mail leaves the trash went by
                    // the user's hand, and so does the row's, which a delete the disk kept written
                    // down takes at the next start.
                    std::set<std::string> before = tokens_in("GOMIBAKO\\JUSIN_FO");
                    int chosen = static_cast<int>(random_() % list.count());
                    Strings names = files::list_folder_files("GOMIBAKO\\JUSIN_FO");
                    if (chosen < static_cast<int>(names.size())) {
                        deleted_.insert(token_of_file(files::join("GOMIBAKO\\JUSIN_FO", names[chosen])));
                    }
                    pf::input::click_row(list, chosen);
                    h_.settle();
                    run_handler("BUTTON14_ON");
                    std::set<std::string> after = tokens_in("GOMIBAKO\\JUSIN_FO");
                    for (const std::string& t : before) {
                        if (!after.count(t)) deleted_.insert(t);
                    }
                }
                if (loaded("FORM8")) h_.run_trapped([] { pf::input::request_close(pf::form("FORM8")); });
                h_.settle();
            }
        } else if (action == "receive") {
            put_on_server(2);
            h_.click("MAINFORM", "BUTTON3");
        } else if (action == "send") {
            send_one();
        } else if (action == "exit-start") {
            close_main();
            bool asked_to_end = h_.program_ended();
            note_boxes("exit");
            if (asked_to_end) {
                ended_ = true;
                start();
            }
            return;
        } else if (action == "reply" && row >= 0) {
            pf::input::click_row(received, row);
            h_.settle();
            run_handler("BUTTON32_ON");
            give_up_compose();
        } else if (action == "pick") {
            h_.click("MAINFORM", "BUTTON1");
            if (loaded("FORM9")) {
                h_.click("FORM9", "BUTTON26");
                if (loaded("FORM10") && pf::form("FORM10").control("LIST13").count() > 0) {
                    pf::input::double_click_row(pf::form("FORM10").control("LIST13"), 0);
                    h_.settle();
                }
                close_if_loaded("FORM10");
            }
            give_up_compose();
        } else if (action == "discard") {
            h_.click("MAINFORM", "BUTTON1");
            if (loaded("FORM9")) {
                pf::input::change_text(pf::form("FORM9").control("EDIT11"), "書きかけ"_sj);
                h_.settle();
            }
            give_up_compose();
        } else if (action == "mail-program" && row >= 0) {
            pf::input::click_row(received, row);
            h_.settle();
            run_handler("BUTTON24_ON");
        } else if (action == "unsent-delete" || action == "unsent-send") {
            h_.click("MAINFORM", "BUTTON72");
            if (loaded("FORM10") && pf::form("FORM10").control("LIST30").count() > 0) {
                if (action == "unsent-delete") {
                    pf::input::click_row(pf::form("FORM10").control("LIST30"), 0);
                    h_.settle();
                    h_.boxes().answer_next(pf::MsgAnswer::Yes);
                    h_.click("FORM10", "BUTTON73");
                } else {
                    pf::input::double_click_row(pf::form("FORM10").control("LIST30"), 0);
                    h_.settle();
                    if (loaded("FORM9")) h_.click("FORM9", "BUTTON27");
                    give_up_compose();
                }
            }
            close_if_loaded("FORM10");
        } else if (action == "option") {
            h_.click("MAINFORM", "KARA");
        } else if (action == "rebuild") {
            h_.boxes().answer_next(pf::MsgAnswer::Yes);
            h_.click("MAINFORM", "D_SAIKOUTIKU");
            // A rebuild that ends builds the receive list from the records, without marks.
            for (const auto& box : h_.boxes().shown()) {
                if (box.text == "データベースの再構築は、正常に終了しました。   "_sj) unread_.clear();
            }
        }
        ended_ = h_.program_ended();
        if (ended_ && full_) ++ends_;
        if (std::getenv("WALK_DEBUG")) {
            std::printf("    %s%s: %zu mails, %d rows, cache %d rows\n", action.c_str(), full_ ? " (full)" : "",
                        files::list_folder_files("JUSINBOX").size(),
                        ended_ ? -1 : pf::form("MAINFORM").control("LIST3").count(), count_list_cache("SYSTEM_F\\F_JU.txt"));
        }
        note_boxes(action);
    }

    // The user closes the main window; with "終了時にごみ箱を空にする" on, the trash's mail goes by
    // the user's choice.
    void close_main() {
        if (numeric_value(globals().EMPTY_TRASH_AT_EXIT) > 0) {
            for (const std::string& t : tokens_in("GOMIBAKO\\JUSIN_FO")) deleted_.insert(t);
        }
        h_.run_trapped([] { pf::input::request_close(pf::form("MAINFORM")); });
    }

    static std::set<std::string> tokens_in(const char* folder) {
        std::set<std::string> found;
        for (const std::string& name : files::list_folder_files(folder)) found.insert(token_of_file(files::join(folder, name)));
        return found;
    }

    void close_if_loaded(const char* form) {
        if (!loaded(form) || h_.program_ended()) return;
        h_.run_trapped([form] { pf::input::request_close(pf::form(form)); });
        h_.settle();
    }

    // A compose window still open after an action: the user gives its mail up.
    void give_up_compose() {
        if (!loaded("FORM9") || h_.program_ended()) return;
        h_.boxes().answer_next(pf::MsgAnswer::Yes);
        h_.run_trapped([] { pf::input::request_close(pf::form("FORM9")); });
        h_.settle();
    }

    void send_one() {
        h_.click("MAINFORM", "BUTTON1");
        if (!loaded("FORM9")) return;
        auto type = [this](const char* box, const std::string& text) {
            pf::input::change_text(pf::form("FORM9").control(box), text);
            h_.settle();
        };
        type("EDIT12", test::unique_name("walk") + "@example.com");
        type("EDIT14", token(++serial_) + " " + "ご報告"_sj);
        type("EDIT11", "本日の作業は終わりました。"_sj);
        h_.click("FORM9", "BUTTON27");
        // A mail that could neither go nor be kept: the user gives it up.
        give_up_compose();
    }

    // The disk fills right before the program's `change`-th file change from now (0: at once).
    void arm_fill(int change) {
        if (change == 0) {
            fill("before its first change");
            return;
        }
        files::watch_file_changes([this, change, seen = 0](files::FileChange, const fs::path& disk) mutable {
            if (!full_ && ++seen == change) fill("at " + disk.filename().string());
            return 0;
        });
    }

    void fill(const std::string& where) {
        snapshot_at_fill();
        if (const char* arm = fault_arm()) {
            std::fclose(std::fopen(arm, "w"));
        } else {
            disk_->fill_leaving(room_);
        }
        full_ = true;
        filled_at_ = where;
        h_.boxes().clear();
    }

    // Room again: the filler gone, or the fault of the preload ended.
    static void make_room(test::SmallDisk& disk) {
        disk.free_space();
        if (const char* arm = fault_arm()) std::remove(arm);
    }

    // The boxes shown while the disk was full, each with the action (or start) that showed it and
    // its whole text, its lines set apart by " / ".
    void note_boxes(const std::string& at) {
        if (!full_) return;  // the filling clears what came before
        for (const auto& box : h_.boxes().shown()) {
            std::string text;
            for (const std::string& part : files::split_lines(trim(box.text))) {
                if (!is_blank(part)) text += (text.empty() ? "" : " / ") + to_utf8(trim(part));
            }
            std::string line = at + ": " + to_utf8(box.title) + " | " + text;
            shown_.push_back(line);
            counts_.messages[line] += 1;
        }
        h_.boxes().clear();
    }

    // Where each mail is and which have their record, when the disk fills.
    void snapshot_at_fill() {
        for (const Store& s : kStores) {
            for (const std::string& name : files::list_folder_files(s.mails)) {
                std::string t = token_of_file(files::join(s.mails, name));
                known_.insert(t);
                std::string record = files::join(s.records, SUMMARY_RECORD_NAME(name));
                if (files::file_exists(record) && token_of_record(record) == t) with_record_.insert(t);
            }
        }
        Strings rows = pf::forms().is_loaded("MAINFORM") ? pf::form("MAINFORM").control("LIST3").items() : Strings{};
        Strings names = files::list_folder_files("JUSINBOX");
        for (std::size_t i = 0; i < names.size() && i < rows.size(); ++i) {
            std::string t = token_of_file(files::join("JUSINBOX", names[i]));
            if (rows[i].size() > 60 && rows[i].substr(56, UNREAD_MARK().size()) != UNREAD_MARK()) unread_.erase(t);
        }
    }

    void count_records_at_room() {
        for (const Store& s : kStores) {
            for (const std::string& name : files::list_folder_files(s.mails)) {
                std::string t = token_of_file(files::join(s.mails, name));
                std::string record = files::join(s.records, SUMMARY_RECORD_NAME(name));
                if (with_record_.count(t) && !(files::file_exists(record) && token_of_record(record) == t)) ++records_lost_;
            }
        }
    }

    void count_at_the_end() {
        if (h_.program_ended()) {
            std::printf("    the start with room ended\n");
            for (const auto& box : h_.boxes().shown()) {
                std::printf("      %s | %s\n", to_utf8(box.title).c_str(), to_utf8(trim(box.text)).c_str());
            }
            ++ends_;
        }
        std::set<std::string> found;
        for (const Store& s : kStores) {
            for (const std::string& name : files::list_folder_files(s.mails)) found.insert(token_of_file(files::join(s.mails, name)));
        }
        for (const std::string& m : mailbox_.messages()) {
            std::size_t at = m.find("Message-ID: <");
            if (at != std::string::npos) found.insert(m.substr(at + 13, m.find('@', at) - at - 13));
        }
        for (const std::string& t : known_) {
            if (!found.count(t) && !deleted_.count(t)) {
                ++mails_lost_;
                std::printf("    lost: %s\n", t.c_str());
            }
        }
        if (h_.program_ended()) return;
        Strings rows = pf::form("MAINFORM").control("LIST3").items();
        Strings names = files::list_folder_files("JUSINBOX");
        for (std::size_t i = 0; i < names.size() && i < rows.size(); ++i) {
            std::string t = token_of_file(files::join("JUSINBOX", names[i]));
            if (unread_.count(t) && rows[i].substr(56, UNREAD_MARK().size()) != UNREAD_MARK()) {
                ++marks_lost_;
                std::printf("    mark lost: %s\n", t.c_str());
            }
        }
    }

    Plan plan_;
    int number_;
    std::mt19937 random_;
    Counts& counts_;
    std::string component_;
    test::TestMailbox mailbox_;
    test::Harness h_;
    std::unique_ptr<pf::ProcessScriptHost> host_;
    test::SmallDisk* disk_ = nullptr;
    std::size_t room_ = 0;
    bool full_ = false, ended_ = false;
    int serial_ = 0;
    std::string filled_at_ = "never";
    std::set<std::string> known_, unread_, with_record_, deleted_;
    Strings shown_;
    int ends_ = 0, start_ends_ = 0, records_lost_ = 0, marks_lost_ = 0, mails_lost_ = 0;
};

// Every moment of each action: the disk fills before its first change, its second, and so on, until
// the action ends before the change (the disk then fills right after it), with no room left and with
// 16 KiB left.
void sweep(const std::string& component, Counts& counts) {
    const char* actions[] = {"open", "exit-start", "option", "rebuild", "receive", "send", "to-trash", "trash-delete"};
    int number = 1000;
    for (const char* action : actions) {
        for (std::size_t room : {std::size_t{0}, std::size_t{16u << 10}}) {
            for (int change = 1;; ++change) {
                Plan plan{"sweep " + std::string(action) + " at " + std::to_string(change) + ", room " +
                              std::to_string(room),
                          {action}, 0, change, room};
                if (!Day(std::move(plan), ++number, component, counts).run()) break;
            }
        }
    }
}

// The same for what the windows tell on such a disk: every action that writes or reads a file for a
// mail, a reply, a recipient or an unsent mail, and the moves, deletes, receive, send and exit, the
// disk filling (or the fault starting) right before each of their changes in turn, no room left.
void sweep_windows(const std::string& component, Counts& counts) {
    const char* actions[] = {"reply",   "pick", "discard",  "mail-program", "unsent-delete", "unsent-send",
                             "receive", "send", "to-trash", "trash-delete", "exit-start"};
    int number = 2000;
    for (const char* action : actions) {
        for (int change = 1;; ++change) {
            Plan plan{"sweep " + std::string(action) + " at " + std::to_string(change) + ", room 0", {action}, 0, change, 0};
            if (!Day(std::move(plan), ++number, component, counts).run()) break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool sweeping = argc == 3 && std::string(argv[1]) == "--sweep";
    bool sweeping_windows = argc == 3 && std::string(argv[1]) == "--sweep-windows";
    if (argc != 4 && !sweeping && !sweeping_windows) {
        std::fprintf(stderr, "usage: full-disk-walk FIRST_DAY DAYS COMPONENT\n       full-disk-walk --sweep COMPONENT\n"
                             "       full-disk-walk --sweep-windows COMPONENT\n");
        return 2;
    }
    ::setenv("TALVENOR_CA_FILE", test::servers().get("CA_FILE").c_str(), 1);
    Counts counts;
    if (sweeping) {
        sweep(argv[2], counts);
    } else if (sweeping_windows) {
        sweep_windows(argv[2], counts);
    } else {
        int first = std::atoi(argv[1]), days = std::atoi(argv[2]);
        for (int d = first; d < first + days; ++d) Day(drawn_day(d), d, argv[3], counts).run();
    }
    std::printf("TOTAL days %d | ends %d | starts ended %d | records lost %d | marks lost %d | mails lost %d\n",
                counts.days, counts.ends, counts.start_ends, counts.records_lost, counts.marks_lost, counts.mails_lost);
    for (const auto& [message, n] : counts.messages) std::printf("MESSAGE %4d  %s\n", n, message.c_str());
    return 0;
}
