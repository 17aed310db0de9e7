// The check of the mails' records at each start (store/cut_records.h) as a disk really behaves, the
// program's own reads going through the disk faults' preload (harness/preloaded_faults.h): it reads
// only the records that changed since a start found them whole, finds every one a kill or a power
// cut left cut among them, and a disk that fails the reads of healthy records is told as such.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "common/paths.h"
#include "common/sjis.h"
#include "harness/harness.h"
#include "harness/preloaded_faults.h"
#include "platform/forms.h"
#include "platform/input.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;

struct Store {
    const char* mails;
    const char* records;
    const char* subject;
};
const Store kBox{"JUSINBOX", "SYSTEM_F\\F_D_F", "receive box"};
const Store kJob{"SYSTEM_F\\FORDA_FO\\JOB\\JUSIN_FO", "SYSTEM_F\\FORDA_FO\\JOB\\JUSIN_FO\\F_D_F", "JOB"};

std::string record(const Store& store, int i) { return std::string(store.records) + "\\20261201_10000" + std::to_string(i) + ".dxd"; }

// The record as the program writes it for mail `i`.
std::string whole(const Store& store, int i) {
    std::string n = std::to_string(i);
    return "\"DATE: 2026/12/01 10:00:0" + n + "\",\"FROM: Sender" + n + " <s@example.jp>\",\"SUBJECT: " + store.subject +
           " mail " + n + "\",\" \"\r\n";
}

// Three mails in the receive box and three in the folder JOB, each given its record by a first start.
struct Program {
    Harness h;
    Program() {
        h.install_fake_parser();
        for (const Store* store : {&kBox, &kJob}) {
            for (int i = 1; i <= 3; ++i) {
                std::string n = std::to_string(i);
                h.add_mail(store->mails, "20261201_10000" + n + ".eml", "2026/12/01 10:00:0" + n,
                           "Sender" + n + " <s@example.jp>", std::string(store->subject) + " mail " + n);
            }
        }
        EXPECT_TRUE(h.start());
        close();
    }
    void close() {
        h.run_trapped([] { pf::input::request_close(pf::form("MAINFORM")); });
    }
};

// Bytes put over a record where it is, as a program killed while it writes in place leaves them.
void overwrite_in_place(const std::string& path, const std::string& bytes, bool truncate) {
    int fd = ::open(files::resolve(path).c_str(), O_WRONLY | (truncate ? O_TRUNC : 0));
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// A start after one that found every record whole reads none of them again: a record the disk can no
// longer read goes unnoticed until it changes. Each record changed since is read and, where cut,
// written again from its mail: one of the same size made NUL in place, one cut short by a kill, one
// emptied by a power cut.
TEST(StartRecordCheck, ReadsOnlyTheRecordsThatChangedAndFindsEveryCutOne) {
    Program p;
    // The times of a file count in steps; a start notes what changed more than one step before it.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    ASSERT_TRUE(p.h.restart());
    p.close();
    overwrite_in_place(record(kBox, 2), std::string(whole(kBox, 2).size(), '\0'), false);
    overwrite_in_place(record(kBox, 3), whole(kBox, 3).substr(0, 30), true);
    overwrite_in_place(record(kJob, 1), "", true);
    {
        PreloadedFaults faults(files::resolve(record(kBox, 1)), EIO);
        faults.fail_reads();
        ASSERT_TRUE(p.h.restart());
        EXPECT_TRUE(p.h.boxes().shown().empty());
    }
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(p.h.read(record(kBox, i)), whole(kBox, i)) << i;
    EXPECT_EQ(p.h.read(record(kJob, 1)), whole(kJob, 1));
}

// A disk that fails the reads of the receive box's records: the start says that they could not be
// read, and why, and not that a record was cut; it still checks the other stores, and writes again
// the one cut there. Nothing is deleted, and the next start with a working disk says nothing.
TEST(StartRecordCheck, ReadsTheDiskFailedAreToldAndTheOtherStoresChecked) {
    Program p;
    p.h.write(record(kJob, 2), "");
    {
        PreloadedFaults faults(p.h.folder / "SYSTEM_F" / "F_D_F", EIO);
        faults.fail_reads();
        ASSERT_TRUE(p.h.restart());
    }
    ASSERT_EQ(p.h.boxes().shown().size(), 1u);
    EXPECT_EQ(p.h.boxes().shown()[0].title, "FILE ERROR !");
    EXPECT_EQ(p.h.boxes().shown()[0].text, "メールの記録を読めませんでした。\r\n"
                                           "ディスクの読み書きに失敗しました（ディスクの入出力エラー）。\r\n"
                                           "メールと記録はそのままです。次にプログラムを起動した時に、もう一度確かめます。   "_sj);
    EXPECT_EQ(pf::form("MAINFORM").control("LIST3").count(), 3);
    EXPECT_EQ(p.h.read(record(kJob, 2)), whole(kJob, 2));
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(p.h.read(record(kBox, i)), whole(kBox, i)) << i;
    p.close();
    p.h.boxes().clear();
    ASSERT_TRUE(p.h.restart());
    EXPECT_TRUE(p.h.boxes().shown().empty());
}

}  // namespace
}  // namespace tv::test
