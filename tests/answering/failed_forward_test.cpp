// A forward that does not go is kept as unsent mail with its attachments, never pointing into
// TENPFIL, which the exit empties; a disk too full to hold them keeps nothing and says so.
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
    ASSERT_FALSE(Harness::status_texts().empty());
    EXPECT_NE(Harness::status_texts().back().find("空き容量が足りないため"_sj), std::string::npos);

    // With room, the next failed forward is kept, its attachment copied beside it.
    disk.free_space();
    p.run_seconds(60);
    ASSERT_EQ(p.requests_with("SUBJECT:<転>"_sj).size(), 2u);
    auto kept = files::list_folder_files("SYSTEM_F\\BADSOU");
    ASSERT_EQ(kept.size(), 1u);
    const std::string folder = "SYSTEM_F\\BADSOU\\" + kept[0].substr(0, kept[0].size() - 4);
    auto lines = *files::read_lines("SYSTEM_F\\BADSOU\\" + kept[0]);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "FILE:" + folder + "\\own.txt"), lines.end());
    EXPECT_TRUE(p.h.read(folder + "\\own.txt") == photo);
}

}  // namespace
}  // namespace tv::test
