// The note of the unsent copies that went, or may have gone, is read as anything on disk is: a line
// names a copy only as a bare name of the store, and a note that does not read whole leaves every
// kept copy one that may have gone. Such a copy is marked in the list and asked about before it goes
// again; Enter answers no.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/sjis.h"
#include "compose_fixture.h"
#include "harness/file_faults.h"
#include "platform/forms.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;
using Lines = std::vector<std::string>;

const std::string kNote = "SYSTEM_F\\SENT_UNSENT.txt";
const std::string kSent = "20261201100000_DEL_SOUSIN.txt";   // a copy of a mail that went
const std::string kKept = "20261202100000_DEL_SOUSIN.txt";   // a mail that waits
const std::string kRecord = "未送信メールの送信済みの記録（SYSTEM_F\\SENT_UNSENT.txt）"_sj;

struct UnsentNotes : ComposeFixture {
    UnsentNotes() {
        for (const auto& [name, subject] : {std::pair{kSent, "went"}, std::pair{kKept, "waits"}}) {
            h.write_lines("SYSTEM_F\\BADSOU\\" + name, {"TO:jiro@example.jp", "FROM:Taro<taro@example.jp>",
                                                        std::string("SUBJECT:") + subject, "body", "FILE:", "MAIL_END"});
        }
    }
    // The subjects of the list's rows, with their marks.
    Lines rows() {
        h.click("MAINFORM", "BUTTON72");
        Lines subjects;
        for (const auto& row : h.rows("FORM10", "LIST30")) subjects.push_back(trim(row.substr(54)));
        return subjects;
    }
    // Reopens row `row` of the open list and sends it; true where it went.
    bool send_row(int row, std::optional<pf::MsgAnswer> answer) {
        pf::input::double_click_row(pf::form("FORM10").control("LIST30"), row);
        h.settle();
        h.boxes().clear();
        if (answer) h.boxes().answer_next(*answer);
        std::size_t before = requests.size();
        h.click("FORM9", "BUTTON27");
        return requests.size() > before;
    }
};

// Lines that climb out of the store, or name a mail of it by a path, delete nothing at the start; they
// are left out and told once, and the mails of the store count as ones that may have gone.
TEST(UnsentNote, ALineThatIsNoBareNameOfTheStoreDeletesNothing) {
    UnsentNotes u;
    u.h.write_lines("SOUSINBOX\\20261201100000_SOUSIN.txt", {"DATE:2026/12/01 10:00:00", "TO:a@example.jp", "FILE:"});
    u.h.write_lines("JUSINBOX\\20261210_090001.eml", {"DATE: 2026/12/10 08:50:00", "FROM: a@example.jp"});
    u.h.write("SYSTEM_F\\BADSOU\\20261202100000_DEL_SOUSIN\\a.txt", "kept attachment");
    u.h.write_lines(kNote, {"..\\..\\SOUSINBOX.txt", "..\\MAIL_DATA.txt", "..\\..\\JUSINBOX\\20261210_090001.eml",
                            "\\" + kSent, "/" + kKept, "..", "C:" + kKept});
    auto before = u.h.snapshot();
    ASSERT_TRUE(u.h.start());
    auto after = u.h.snapshot();
    for (const auto& [path, bytes] : before) {
        if (path.starts_with("SOUSINBOX") || path.starts_with("JUSINBOX") || path.starts_with("SYSTEM_F/BADSOU") ||
            path == "SYSTEM_F/MAIL_DATA.txt") {
            EXPECT_TRUE(after.count(path) == 1 && after[path] == bytes) << path;
        }
    }
    ASSERT_EQ(u.titles(), Lines{"未送信メール"_sj});
    EXPECT_EQ(u.h.boxes().shown()[0].text,
              kRecord + "に、\r\n未送信メールの名前ではない行が7行あったため、その行を除きました。   \r\n\r\n"_sj +
                  "未送信メールのうち2通は、送信済みかどうか分からないため、\r\n送信する前に確認します。   "_sj);
    EXPECT_EQ(u.rows(), (Lines{"【送信結果不明】went"_sj, "【送信結果不明】waits"_sj}));
    // Told once: written anew, the note reads whole at the next start.
    EXPECT_EQ(u.h.read(kNote), "MAYBE:" + kSent + "\r\nMAYBE:" + kKept + "\r\n");
    u.h.boxes().clear();
    ASSERT_TRUE(u.h.restart());
    EXPECT_TRUE(u.h.boxes().shown().empty());
}

// A note that cannot be read whole: the copy whose line is lost may have gone, and so may every other
// kept copy; a line read whole still marks its copy as sent, and the start deletes it. Told once where
// the user is; the copy is asked about before it goes, and Enter does not send it. A note that can be written anew reads whole
// at the next start; anything else in its place is told again.
TEST(UnsentNote, ANoteNotReadWholeLeavesEveryCopyOneThatMayHaveGone) {
    struct Case {
        const char* name;
        std::function<void(Harness&)> make;
        std::string words;
        bool sent_known;  // the sent copy's line was read whole
        bool told_again;  // at the next start
    };
    const std::filesystem::path note = "SYSTEM_F/SENT_UNSENT.txt";
    const std::vector<Case> cases{
        {"cut in the middle of a name", [](Harness& h) { h.write(kNote, kSent + "\r\n2026120"); }, "途中で切れています"_sj, true, false},
        {"empty", [](Harness& h) { h.write(kNote, ""); }, "中身がありません"_sj, false, false},
        {"past its bound", [](Harness& h) { h.write(kNote, kSent + "\r\n" + std::string(2 << 20, ' ') + "\r\n"); },
         "大きすぎます"_sj, false, false},
        {"a folder in its place", [&](Harness& h) { std::filesystem::create_directories(h.folder / note / "x"); },
         "同じ名前のフォルダがあります"_sj, false, true},
        {"a link in its place",
         [&](Harness& h) {
             h.write("SYSTEM_F\\mine.txt", kSent + "\r\n");
             std::filesystem::create_symlink("mine.txt", h.folder / note);
         },
         "同じ名前のリンクがあります"_sj, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnsentNotes u;
        c.make(u.h);
        ASSERT_TRUE(u.h.start());
        ASSERT_EQ(u.titles(), Lines{"未送信メール"_sj});
        EXPECT_EQ(u.h.boxes().shown()[0].text,
                  kRecord + "を\r\n読み取れませんでした（"_sj + c.words + "）。   \r\n\r\n"_sj + "未送信メールのうち"_sj +
                      (c.sent_known ? "1" : "2") + "通は、送信済みかどうか分からないため、\r\n送信する前に確認します。   "_sj);
        const Lines rows = c.sent_known ? Lines{"【送信結果不明】waits"_sj}
                                        : Lines{"【送信結果不明】went"_sj, "【送信結果不明】waits"_sj};
        EXPECT_EQ(u.rows(), rows);
        const int row = c.sent_known ? 0 : 1;
        // Enter, then No: it does not go. Yes: it goes, told first that it may have gone.
        for (std::optional<pf::MsgAnswer> answer : {std::optional<pf::MsgAnswer>(), std::optional(pf::MsgAnswer::No)}) {
            EXPECT_FALSE(u.send_row(row, answer));
            ASSERT_EQ(u.titles(), Lines{"送信結果不明のメール"_sj});
            const pf::MessageBoxRequest& asked = u.h.boxes().shown()[0];
            EXPECT_EQ(asked.default_button, pf::MsgDefault::Second);
            EXPECT_EQ(asked.text, "このメールは、送信の結果が分からなかったため、送信済みかもしれません。\r\n"_sj
                                  "送信済みの場合、もう一度送信すると、同じメールが二度送信されます。   \r\n\r\n"_sj
                                  "もう一度送信しますか？　　"_sj);
            EXPECT_TRUE(u.close("FORM9"));
            u.h.click("MAINFORM", "BUTTON72");
        }
        EXPECT_TRUE(u.send_row(row, pf::MsgAnswer::Yes));
        EXPECT_EQ(ComposeFixture::unsent_files(), c.sent_known ? Lines{} : Lines{kSent});
        u.h.boxes().clear();
        ASSERT_TRUE(u.h.restart());
        EXPECT_EQ(!u.h.boxes().shown().empty(), c.told_again);
    }
}

// The copy of a mail that went, which the disk keeps, is asked about too, and there as well Enter does
// not send it.
TEST(UnsentNote, EnterDoesNotSendACopyOfAMailThatWent) {
    UnsentNotes u;
    u.h.write_lines(kNote, {kSent});
    FileFaults faults;
    faults.refuse(files::FileChange::Remove, kSent, EACCES);
    ASSERT_TRUE(u.start());
    EXPECT_EQ(u.rows(), (Lines{"【送信済み】went"_sj, "waits"}));
    EXPECT_FALSE(u.send_row(0, std::nullopt));
    ASSERT_EQ(u.titles(), Lines{"送信済みメール"_sj});
    EXPECT_EQ(u.h.boxes().shown()[0].default_button, pf::MsgDefault::Second);
}

// A send whose mail component told nothing (it died as it went) may have sent the mail: the box says
// so, and its copy among the unsent is marked and asked about before it goes again. Where the store
// cannot take it, the compose window keeps the mail and says that it may have gone.
TEST(UnsentNote, AManualSendThatToldNothingIsToldAndAskedBeforeItGoesAgain) {
    for (bool store_full : {false, true}) {
        SCOPED_TRACE(store_full ? "the store full" : "kept");
        ComposeFixture c;
        ASSERT_TRUE(c.start());
        int starts = 0;
        c.h.scripts().on("sam042.wsf", [&] { ++starts; });  // dies: no report, no result
        c.open_compose();
        c.fill("hanako@example.jp", "s", "body");
        {
            FileFaults faults;
            if (store_full) faults.refuse_beginning(files::FileChange::Write, ".2026", ENOSPC);
            c.h.click("FORM9", "BUTTON27");
        }
        ASSERT_EQ(starts, 1);
        ASSERT_EQ(c.h.boxes().shown().size(), 1u);
        const pf::MessageBoxRequest& told = c.h.boxes().shown()[0];
        if (store_full) {
            EXPECT_EQ(told.text.rfind("ディスクの空き容量が足りないため、メールを送信できたかどうか分からず、"_sj
                                      "未送信メールとしても保存できませんでした。"_sj, 0), 0u) << to_utf8(told.text);
            EXPECT_TRUE(pf::forms().is_loaded("FORM9"));
            EXPECT_TRUE(ComposeFixture::unsent_files().empty());
            continue;
        }
        EXPECT_EQ(told.title, "送信結果不明"_sj);
        EXPECT_EQ(told.text, "送受信コンポーネントから送信の結果が返ってこなかったため、\r\n"_sj
                             "メールを送信できたかどうか分かりません。   \r\n\r\n"_sj
                             "このメールは未送信メールに保存しました。\r\n"_sj
                             "送信し直す前に、メールが届いていないか相手に確かめて下さい。   "_sj);
        EXPECT_EQ(Harness::last_status_text().rfind("メールを送信できたかどうか分かりません。未送信メールに保存しました。"_sj, 0), 0u);
        ASSERT_EQ(ComposeFixture::unsent_files().size(), 1u);
        c.h.boxes().clear();
        // Known after a restart too.
        ASSERT_TRUE(c.h.restart());
        c.h.click("MAINFORM", "BUTTON72");
        EXPECT_EQ(trim(c.h.rows("FORM10", "LIST30")[0].substr(54)), "【送信結果不明】s"_sj);
        pf::input::double_click_row(pf::form("FORM10").control("LIST30"), 0);
        c.h.settle();
        c.h.boxes().clear();
        c.h.click("FORM9", "BUTTON27");
        EXPECT_EQ(starts, 1);
        ASSERT_EQ(c.titles(), Lines{"送信結果不明のメール"_sj});
    }
}

}  // namespace
}  // namespace tv::test
