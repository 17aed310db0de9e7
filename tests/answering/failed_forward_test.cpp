// A forward that does not go is kept as unsent mail with its attachments, never pointing into
// TENPFIL, which the exit empties; on a disk too full to hold them it is not done: the status line
// says so, and the next check with room forwards the mail again.
#include <gtest/gtest.h>

#include "answering_program.h"
#include "common/sjis.h"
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

}  // namespace
}  // namespace tv::test
