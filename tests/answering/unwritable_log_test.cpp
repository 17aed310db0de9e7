// An answering log the mode cannot write: nothing is taken off the server that it cannot write
// down, the status line says so, and the mail goes once the log can be written. A log that can be
// replaced whole (a read-only file, or another's, in a folder the user may write in) is replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <iostream>
#include <memory>

#include "answering_program.h"
#include "common/sjis.h"
#include "harness/file_faults.h"
#include "harness/unwritable_files.h"

namespace tv::test {
namespace {

using namespace tv::literals;

const std::string kLog = "SYSTEM_F\\TALVENOR.txt";

std::string record(int i) {
    std::string n = std::to_string(i);
    return "\"DATE: 2026/12/10 08:00:00\",\"FROM: s" + n + "@example.jp\",\"SUBJECT: m" + n +
           "\",\"Body: hiCrLfFILE:CrLfENDDAYOPPI_AKASATA_HONYOHOYNYO\",\"\",\"\",\"m" + n + ".eml\",\"\"";
}

std::vector<std::string> subjects(const std::vector<std::string>& requests) {
    std::vector<std::string> out;
    for (const auto& r : requests) out.push_back(files::split_lines(r)[2]);
    return out;
}

std::vector<std::string> forward_and_reply_of(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const auto& name : names) {
        out.push_back("SUBJECT:<転>"_sj + name);
        out.push_back("SUBJECT:<返>Ｒｅ："_sj + name);
    }
    return out;
}

std::string last_status() {
    auto texts = Harness::status_texts();
    return texts.empty() ? std::string() : texts.back();
}

// What makes a log unwritable, held until the test makes it writable again; `why` tells why it
// could not be made here, for the case to be skipped.
struct Unwritable {
    std::shared_ptr<void> held;
    std::string why;
    std::function<void()> fix = [] {};
};

template <class Made>
Unwritable unwritable(std::shared_ptr<Made> made) {
    return {made, made->made() ? std::string() : made->why()};
}

// The ways a log cannot be written: the check receives nothing (the mail stays on the server), sends
// nothing (a mail whose steps cannot be written down would go at every check) and says why on the
// status line, with the log as it was; once the log can be written, the next check forwards and
// answers the waiting record and the mail that waited on the server.
TEST(UnwritableLog, TheMailStaysOnTheServerUntilTheLogCanBeWritten) {
    struct Case {
        const char* name;
        bool log_left;  // a record waits in the log
        std::function<Unwritable(AnsweringProgram&)> make;
    };
    const std::vector<Case> cases{
        {"an immutable log", true,
         [](AnsweringProgram&) { return unwritable(std::make_shared<ImmutableFile>(files::resolve(kLog))); }},
        {"a log mounted read-only", true,
         [](AnsweringProgram&) { return unwritable(std::make_shared<ReadOnlyMount>(files::resolve(kLog))); }},
        {"no log, in a folder that takes no new file", false,
         [](AnsweringProgram&) { return unwritable(std::make_shared<ImmutableFile>(files::resolve("SYSTEM_F"))); }},
        {"a read-only log in a read-only folder, for a user", true,
         [](AnsweringProgram& p) {
             auto user = std::make_shared<OrdinaryUser>(p.h.folder);
             std::string folder = files::resolve("SYSTEM_F").string();
             ::chmod(files::resolve(kLog).c_str(), 0400);
             ::chmod(folder.c_str(), 0500);
             return Unwritable{user, "", [folder] { ::chmod(folder.c_str(), 0700); }};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringProgram p;
        p.receives = {{AnsweringProgram::mail("new@example.jp", "new")}};
        if (c.log_left) p.h.write_lines(kLog, {record(1)});
        Unwritable made = c.make(p);
        if (!made.why.empty()) {
            std::cout << "skipped: " << made.why << "\n";
            continue;
        }
        p.start_mode();
        p.run_seconds(5);
        p.run_seconds(60);
        EXPECT_EQ(p.h.scripts().starts("sam045.wsf"), 0);
        EXPECT_TRUE(p.requests.empty());
        const std::string said = "ログファイル（SYSTEM_F\\TALVENOR.txt）に書き込めないため、受信していません。"
                                 "メールはサーバーに残っています。 *** "_sj;
        EXPECT_EQ(last_status().rfind(said, 0), 0u) << last_status();
        EXPECT_EQ(p.h.exists(kLog), c.log_left);
        if (c.log_left) {
            EXPECT_EQ(p.h.read(kLog), record(1) + "\r\n");
        }
        EXPECT_TRUE(p.mode_waiting());
        EXPECT_EQ(platform::form("MAINFORM").caption, "Talveno-chuu !");

        made.fix();
        made.held.reset();
        p.run_seconds(60);
        EXPECT_EQ(p.h.scripts().starts("sam045.wsf"), 1);
        EXPECT_EQ(subjects(p.requests), forward_and_reply_of(c.log_left ? std::vector<std::string>{"m1", "new"}
                                                                         : std::vector<std::string>{"new"}));
        EXPECT_FALSE(p.h.exists(kLog));
    }
}

// A log an ordinary user cannot write into but may replace, as every step once replaced it: a
// read-only log holding no step line, and a log of another owner. It is replaced by its copy, the
// user's, and every mail goes.
TEST(UnwritableLog, ALogThatCanBeReplacedIsReplacedAndEveryMailGoes) {
    struct Case {
        const char* name;
        bool another_owner;
    };
    for (const Case& c : {Case{"a read-only log", false}, Case{"another's log", true}}) {
        SCOPED_TRACE(c.name);
        AnsweringProgram p;
        p.receives = {{AnsweringProgram::mail("new@example.jp", "new")}};
        OrdinaryUser user(p.h.folder);
        if (c.another_owner && !user.can_give_away()) {
            std::cout << "skipped: files cannot be given to another owner as an ordinary user\n";
            continue;
        }
        p.h.write_lines(kLog, {record(1), record(2)});
        std::filesystem::path disk = files::resolve(kLog);
        ::chmod(disk.c_str(), c.another_owner ? 0644 : 0400);
        if (c.another_owner) user.give_to_root(disk);
        p.start_mode();
        p.run_seconds(5);
        EXPECT_EQ(subjects(p.requests), forward_and_reply_of({"m1", "m2", "new"}));
        EXPECT_FALSE(p.h.exists(kLog));
        p.run_seconds(60);
        EXPECT_EQ(p.requests.size(), 6u);
    }
}

// The disk fills as the receive writes its mail down: the mail it stored waits for its records,
// which the status line tells; no further mail is received nor anything sent while they cannot be
// written, and once there is room every mail goes once.
TEST(UnwritableLog, MailStoredButNotWrittenDownGoesOnceThereIsRoom) {
    AnsweringProgram p;
    p.receives = {{AnsweringProgram::mail("s1@example.jp", "m1"), AnsweringProgram::mail("s2@example.jp", "m2")},
                  {AnsweringProgram::mail("s3@example.jp", "m3")}};
    FileFaults faults;
    faults.refuse(files::FileChange::Write, "TALVENOR.txt", ENOSPC);
    p.start_mode();
    p.run_seconds(5);
    EXPECT_EQ(p.h.scripts().starts("sam045.wsf"), 1);
    EXPECT_EQ(files::list_folder_files("JUSINBOX").size(), 2u);
    EXPECT_TRUE(p.requests.empty());
    const std::string waiting = "ディスクの空き容量が足りないため、受信したメール2通を転送できません。 *** "_sj;
    EXPECT_EQ(last_status().rfind(waiting, 0), 0u) << last_status();
    p.run_seconds(60);
    EXPECT_EQ(p.h.scripts().starts("sam045.wsf"), 1);
    EXPECT_TRUE(p.requests.empty());
    EXPECT_EQ(last_status().rfind(waiting, 0), 0u) << last_status();

    faults.clear();
    p.run_seconds(60);
    EXPECT_EQ(p.h.scripts().starts("sam045.wsf"), 2);
    EXPECT_EQ(subjects(p.requests), forward_and_reply_of({"m1", "m2", "m3"}));
    EXPECT_FALSE(p.h.exists(kLog));
    p.run_seconds(60);
    EXPECT_EQ(p.requests.size(), 6u);
}

}  // namespace
}  // namespace tv::test
