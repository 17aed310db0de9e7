// The program on a disk of its own that a test fills, with the real mail component behind its
// scripts (TALVENOR_MAIL_EXE, given by the test program's build): three received mails in the
// receive box, each beside its record, rows 1 and 3 marked unread in the list and its cache, as a
// user finds them after a day's work. What the user must find after the disk was full is checked
// after a later start with room.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/exchange_files.h"
#include "common/file_changes.h"
#include "common/paths.h"
#include "common/receive_list_row.h"
#include "common/summary_record.h"
#include "common/text_file.h"
#include "harness/failing_disk.h"
#include "harness/harness.h"
#include "harness/small_disk.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "platform/process_script_host.h"

namespace tv::test {

class FullDiskProgram {
public:
    static constexpr int kMails = 3;

    // `inodes`: the disk holds at most that many files and folders (small_disk.h).
    explicit FullDiskProgram(std::size_t inodes = 0) : disk{h.folder, 4u << 20, inodes} {}

    Harness h;
    SmallDisk disk;
    std::unique_ptr<platform::ProcessScriptHost> scripts;

    std::unique_ptr<FailingDisk> failing;

    ~FullDiskProgram() { files::watch_file_changes({}); }

    // set_up() on a disk where nothing deleted makes room, or that refuses or fails writes
    // (failing_disk.h), the mail component run with its preload: it fails from fail_writes() on, and
    // works again with make_room().
    void set_up_on_failing_disk(int error, double share = 1, unsigned seed = 1) {
        failing = std::make_unique<FailingDisk>(h.folder, error, share, seed);
        set_up();
    }
    void fail_writes() { failing->fail(); }

    // Whether the disk could be mounted; the test skips where it could not.
    bool usable() const { return disk.mounted(); }

    // The mails received, listed and marked, the program running with room.
    void set_up() {
        for (int i = 1; i <= kMails; ++i) h.write(mail_path(i), mail(i));
        ASSERT_TRUE(start());
        close_main_window();
        ASSERT_TRUE(h.program_ended());
        std::vector<std::string> rows = load_list_cache("SYSTEM_F\\F_JU.txt");
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(kMails));
        for (int i : {0, 2}) rows[static_cast<std::size_t>(i)] = with_unread_mark(rows[static_cast<std::size_t>(i)]);
        write_list_cache("SYSTEM_F\\F_JU.txt", rows);
        ASSERT_TRUE(start());
        ASSERT_EQ(row_marks(), expected_marks());
        h.boxes().clear();
    }

    // A program folder as a user sets it up before the first start: the shipped settings, the account
    // and the received mails, nothing the program writes.
    void lay_new_folder() {
        h.write("SYSTEM_F\\SETTEI_O.txt", std::string(200, ' '));
        h.write_lines(exchange::kAccountFile, {"taro@example.jp", "pop.example.jp", "smtp.example.jp", "taro", "secret",
                                               "Taro", "110", "25", "0", "0"});
        for (int i = 1; i <= kMails; ++i) h.write(mail_path(i), mail(i));
    }

    // The program started (again) on its folder, the real component behind its scripts; false when
    // the start ended it.
    bool start() {
        if (!scripts) scripts = std::make_unique<platform::ProcessScriptHost>(TALVENOR_MAIL_EXE, h.folder);
        platform::services().script_host = scripts.get();
        return first_start_ ? (first_start_ = false, h.start()) : h.restart();
    }

    // No room left: the disk's last free block taken. The files named are gone first, so that not
    // even their room is there to reuse (the request and the result of the last parse, which the
    // next parse deletes before it writes its own).
    void fill(const std::vector<const char*>& gone_first = {}) {
        for (const char* file : gone_first) std::filesystem::remove(files::resolve(file));
        disk.fill_leaving(0);
    }
    // The disk fills right before the `occurrence`-th change of `kind` to the file `name` (its disk
    // name), as a disk fills while the program works.
    void fill_at(files::FileChange kind, std::string name, int occurrence) {
        files::watch_file_changes([this, kind, name, occurrence, seen = 0](files::FileChange change,
                                                                           const std::filesystem::path& path) mutable {
            if (change == kind && path.filename() == name && ++seen == occurrence) disk.fill_leaving(0);
            return 0;
        });
    }
    void make_room() {
        files::watch_file_changes({});
        if (failing) failing->end();
        disk.free_space();
    }

    void close_main_window() {
        h.run_trapped([] { platform::input::request_close(platform::form("MAINFORM")); });
    }

    // The record of each mail of the receive box, by the subject it names ("" where there is none).
    std::vector<std::string> record_subjects() const {
        std::vector<std::string> subjects;
        for (const std::string& mail : files::list_folder_files("JUSINBOX")) {
            auto record = read_summary_record(files::join("SYSTEM_F\\F_D_F", SUMMARY_RECORD_NAME(mail)));
            subjects.push_back(record ? trim(record->subject) : std::string());
        }
        return subjects;
    }
    static std::vector<std::string> expected_subjects() {
        std::vector<std::string> subjects;
        for (int i = 1; i <= kMails; ++i) subjects.push_back("SUBJECT: mail " + std::to_string(i));
        return subjects;
    }

    // Whether each row of the receive list begins its subject with the unread mark.
    std::vector<bool> row_marks() const {
        std::vector<bool> marks;
        for (const std::string& row : platform::form("MAINFORM").control("LIST3").items()) {
            marks.push_back(row.substr(receive_row::kSubject - 1, UNREAD_MARK().size()) == UNREAD_MARK());
        }
        return marks;
    }
    static std::vector<bool> expected_marks() { return {true, false, true}; }

    // What the user finds at the next start with room: every record, every mark.
    void expect_everything_kept_after_a_start_with_room(const std::vector<std::string>& subjects = expected_subjects(),
                                                         const std::vector<bool>& marks = expected_marks()) {
        make_room();
        if (!h.program_ended()) close_main_window();
        ASSERT_TRUE(start());
        EXPECT_EQ(record_subjects(), subjects);
        EXPECT_EQ(row_marks(), marks);
        EXPECT_TRUE(h.boxes().shown().empty());
    }

    // The text of a box that says the disk is full: what did not happen, and what to do. A disk out of
    // inodes (bytes free) is told as one that can hold no more files.
    static std::string disk_full_text(const std::string& what, bool out_of_inodes = false) {
        if (out_of_inodes) {
            return "ディスクにこれ以上ファイルを作成できないため、"_sj + what + "\r\n" +
                   "不要なファイルを削除してから、もう一度お試し下さい。   "_sj;
        }
        return "ディスクの空き容量が足りないため、"_sj + what + "\r\n" + "空き容量を増やしてから、もう一度お試し下さい。   "_sj;
    }

    static std::string mail_path(int i) { return "JUSINBOX\\20261201_10000" + std::to_string(i) + ".eml"; }
    // Mail 2 is the long one: its reading needs more room than mail 1's frees.
    static std::string mail(int i) {
        std::string n = std::to_string(i);
        std::string body = "body " + n + "\r\n";
        if (i == 2) {
            for (int line = 0; line < 4000; ++line) body += "line " + std::to_string(line) + " of a long mail\r\n";
        }
        return "From: Hanako <hanako@example.jp>\r\nTo: taro@example.jp\r\nSubject: mail " + n +
               "\r\nDate: Tue, 1 Dec 2026 10:00:0" + n + " +0900\r\nMessage-ID: <m" + n + "@example.jp>\r\n\r\n" + body;
    }

private:
    static std::string with_unread_mark(const std::string& row) {
        std::string out = row;
        std::size_t at = receive_row::kSubject - 1;
        out.replace(at, receive_row::kSubjectWidth, (UNREAD_MARK() + row.substr(at, receive_row::kSubjectWidth)).substr(0, receive_row::kSubjectWidth));
        return out;
    }

    bool first_start_ = true;
};

}  // namespace tv::test
