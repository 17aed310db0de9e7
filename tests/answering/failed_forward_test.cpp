// A forward that does not go is kept as unsent mail with its attachments, never pointing into
// TENPFIL, which the exit empties; on a disk too full to hold them it is not done: the status line
// says so, and the next check with room forwards the mail again.
#include <gtest/gtest.h>

#include "answering_program.h"
#include "common/sjis.h"
#include "common/paths.h"
#include "harness/file_faults.h"
#include "harness/small_disk.h"

namespace tv::test {
namespace {

using namespace tv::literals;

TEST(FailedForward, IsKeptWithItsAttachmentsOrNotAtAllOnAFullDisk) {
    SettingsFields fields = AnsweringProgram::settings();
    fields[kForwardAttachments] = "1";
    fields[kReplyStopped] = "1";
    AnsweringProgram p(fields);
    SmallDisk disk(p.h.folder / "SYSTEM_F" / "BADSOU", 1 << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const std::string photo(256 << 10, 'p');
    p.h.write("TENPFIL\\own.txt", photo);
    auto with_file = [](const std::string& subject) {
        auto mail = AnsweringProgram::mail("hanako@example.jp", subject);
        mail.back() = "File: TENPFIL\\own.txt";
        return mail;
    };
    p.receives = {{with_file("first")}, {with_file("second")}};
    p.send_result = "ERRORCANT CONNECT SERVER";
    disk.fill_leaving(64 << 10);
    p.start_mode();
    p.run_seconds(5);
    ASSERT_EQ(p.requests_with("SUBJECT:<転>"_sj).size(), 1u);
    EXPECT_TRUE(files::list_folder_files("SYSTEM_F\\BADSOU").empty());
    const std::string waits = "ディスクの空き容量が足りないため、受信したメール1通は次のチェックで転送します。 *** "_sj;
    EXPECT_EQ(Harness::last_status_text().rfind(waits, 0), 0u) << Harness::last_status_text();

    // With room, both failed forwards are kept, each attachment copied beside its mail.
    disk.free_space();
    p.run_seconds(60);
    ASSERT_EQ(p.requests_with("SUBJECT:<転>"_sj).size(), 3u);
    auto kept = files::list_folder_files("SYSTEM_F\\BADSOU");
    ASSERT_EQ(kept.size(), 2u);
    const std::string folder = "SYSTEM_F\\BADSOU\\" + kept[0].substr(0, kept[0].size() - 4);
    auto lines = *files::read_lines("SYSTEM_F\\BADSOU\\" + kept[0]);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FILE:" + folder + "\\own.txt"), lines.end());
    EXPECT_TRUE(p.h.read(folder + "\\own.txt") == photo);
}

// A forward kept for an address since mended goes after the check's own mail. Where the disk refuses
// its send request once, the line names the full disk (and not the check's mail, which went, as one
// that waits), the kept forward stays kept, and it goes at the next check, once.
TEST(FailedForward, AKeptForwardToAMendedAddressWaitsOutAFullDisk) {
    SettingsFields settings = AnsweringProgram::settings();
    settings[kReplyStopped] = "1";
    const std::string kept = "SYSTEM_F\\BADSOU\\20261209085001_DEL_SOUSIN.txt";
    AnsweringProgram p(settings, {{kept, "TO:old@example.jp\r\nFROM:Taro <taro@example.jp>\r\nSUBJECT:<転>lunch\r\n"
                                         "<日時>\r\n2026/12/09 08:50:00\r\n<本文>\r\nhello\r\nFILE:\r\nMAIL_END\r\n"_sj},
                                  {"SYSTEM_F\\MENDED_FORWARD.txt", "old@example.jp\r\n"}});
    p.receives = {{AnsweringProgram::mail("hanako@example.jp", "m1")}};
    {
        FileFaults faults;
        faults.refuse_only(files::FileChange::Create, "DEL_SOUSIN.txt", 2, ENOSPC);
        p.start_mode();
        p.run_seconds(5);
        ASSERT_TRUE(faults.refused_once());
    }
    EXPECT_EQ(p.sends().forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 1}}));
    EXPECT_EQ(Harness::last_status_text().rfind("ディスクの空き容量が足りません。"_sj, 0), 0u) << to_utf8(Harness::last_status_text());
    EXPECT_EQ(Harness::last_status_text().find("次のチェックで転送"_sj), std::string::npos);
    EXPECT_TRUE(p.h.exists(kept));
    p.run_seconds(60);
    EXPECT_EQ(p.sends().forwards, (std::map<std::string, int>{{"SUBJECT:<転>m1"_sj, 1}, {"SUBJECT:<転>lunch"_sj, 1}}));
    EXPECT_EQ(files::split_lines(p.requests.back())[0], "TO:me@phone.example.jp");
    EXPECT_FALSE(p.h.exists(kept));
    EXPECT_FALSE(p.h.exists("SYSTEM_F\\MENDED_FORWARD.txt"));
    p.run_seconds(60);
    EXPECT_EQ(p.sends().forwards.at("SUBJECT:<転>lunch"_sj), 1);
}

}  // namespace
}  // namespace tv::test
