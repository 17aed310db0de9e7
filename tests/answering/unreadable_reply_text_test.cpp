// A reply text the answering mode cannot read (gone, a folder in its place, a read the disk fails)
// costs the replies alone: the mails are forwarded, and whose reply did not go, with which text, is
// told on the status line after every check and in the box that says the mode stopped.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "answering_program.h"
#include "common/sjis.h"
#include "harness/preloaded_faults.h"

namespace tv::test {
namespace {

using namespace tv::literals;

TEST(UnreadableReplyText, TheSendersWhoseReplyDidNotGoAreToldUntilTheModeStops) {
    const std::filesystem::path kText = "SYSTEM_F/HENSINYOU/thanks.txt";
    struct Case {
        const char* name;
        std::function<std::unique_ptr<PreloadedFaults>(AnsweringProgram&)> spoil;
        std::string why;
    };
    const std::vector<Case> cases{
        {"gone",
         [&](AnsweringProgram& p) {
             std::filesystem::remove(p.h.folder / kText);
             return nullptr;
         },
         "ファイルがありません"_sj},
        {"a folder in its place",
         [&](AnsweringProgram& p) {
             std::filesystem::remove(p.h.folder / kText);
             std::filesystem::create_directory(p.h.folder / kText);
             return nullptr;
         },
         "同じ名前のフォルダがあります"_sj},
        {"a read the disk fails",
         [&](AnsweringProgram& p) {
             auto faults = std::make_unique<PreloadedFaults>(p.h.folder / kText, EIO);
             faults->fail_reads();
             return faults;
         },
         "ディスクの入出力エラー"_sj},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringProgram p;
        p.h.write("SYSTEM_F\\HENSINYOU\\other.txt", "Another.\r\n");  // the mode starts without asking
        p.receives = {{AnsweringProgram::mail("a@example.jp", "m1"), AnsweringProgram::mail("b@example.jp", "m2")},
                      {AnsweringProgram::mail("c@example.jp", "m3")}};
        std::unique_ptr<PreloadedFaults> faults = c.spoil(p);
        p.start_mode();
        const std::string said = "返信用本文「thanks.txt」を読み取れないため、"_sj;
        p.run_seconds(5);
        EXPECT_EQ(Harness::last_status_text().rfind(said + "a@example.jp、b@example.jpに返信していません。"_sj, 0), 0u)
            << to_utf8(Harness::last_status_text());
        p.run_seconds(60);
        EXPECT_EQ(Harness::last_status_text().rfind(said + "a@example.jp、b@example.jp、c@example.jpに返信していません。"_sj, 0),
                  0u)
            << to_utf8(Harness::last_status_text());
        auto sends = p.sends();
        EXPECT_EQ(sends.forwards.size(), 3u);
        EXPECT_TRUE(sends.replies.empty());
        faults.reset();
        p.h.boxes().clear();
        p.restore_window();  // the mode stops
        ASSERT_FALSE(p.h.boxes().shown().empty());
        EXPECT_EQ(p.h.boxes().shown().front().text,
                  "タルベノールを停止しました。     \r\n\r\n返信用本文「thanks.txt」を読み取れないため（"_sj + c.why +
                      "）、a@example.jp、b@example.jp、c@example.jpに返信していません。   "_sj);
        // The text is back: the next run answers a sender of this day that had no reply.
        std::filesystem::remove_all(p.h.folder / kText);
        p.h.write("SYSTEM_F\\HENSINYOU\\thanks.txt", "Thank you.\r\n");
        p.receives.push_back({AnsweringProgram::mail("a@example.jp", "m4")});
        p.start_mode();
        p.run_seconds(5);
        EXPECT_EQ(p.sends().replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}}));
        EXPECT_EQ(Harness::last_status_text().find("返信用本文"_sj), std::string::npos) << to_utf8(Harness::last_status_text());
    }
}

}  // namespace
}  // namespace tv::test
