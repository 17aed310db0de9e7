// The note of the unsent copies that went, or may have gone, is read as anything on disk is: a line
// names a copy only as a bare name of the store, and where the note and its twin do not read whole,
// every kept copy they do not name is one whose record may be lost. Such a copy is marked in the list
// and asked about before it goes again; Enter answers no. A note is never written anew from a read
// that did not take it whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "common/sjis.h"
#include "common/text_file.h"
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

const std::string kNotRecordedQuestion = "未送信メールの送信済みの記録を読み取れなかったため、\r\n"_sj
                                        "このメールを送信したことがあるかどうか分かりません。\r\n"_sj
                                        "送信したことがある場合、もう一度送信すると、同じメールが二度送信されます。   \r\n\r\n"_sj
                                        "もう一度送信しますか？　　"_sj;

std::string told_not_recorded(int copies) {
    return "未送信メールのうち"_sj + std::to_string(copies) + "通は、送信済みかどうかの記録がないため、\r\n送信する前に確認します。   "_sj;
}

// Lines that climb out of the store, or name a mail of it by a path, delete nothing at the start; they
// are left out and told, the note stays as it was, and the mails of the store ask before they go. So
// do names of dots, whose attachments folders would be the folder above the store ("...txt": "..")
// and the store itself ("..txt": "."), in the note and its twin alike.
TEST(UnsentNote, ALineThatIsNoBareNameOfTheStoreDeletesNothing) {
    UnsentNotes u;
    u.h.write_lines("SOUSINBOX\\20261201100000_SOUSIN.txt", {"DATE:2026/12/01 10:00:00", "TO:a@example.jp", "FILE:"});
    u.h.write_lines("JUSINBOX\\20261210_090001.eml", {"DATE: 2026/12/10 08:50:00", "FROM: a@example.jp"});
    u.h.write_lines("SYSTEM_F\\TOKUTEI_ADDRESS.txt", {"taro@example.jp"});
    u.h.write("SYSTEM_F\\BADSOU\\20261202100000_DEL_SOUSIN\\a.txt", "kept attachment");
    const Lines lines{"..\\..\\SOUSINBOX.txt", "..\\MAIL_DATA.txt", "..\\..\\JUSINBOX\\20261210_090001.eml",
                      "\\" + kSent, "/" + kKept, "..", "C:" + kKept, "\x81/" + kKept, "...txt", "..txt"};
    u.h.write_lines(kNote, lines);
    u.h.write_lines("SYSTEM_F\\SENT_UNSENT_2.txt", lines);
    auto before = u.h.snapshot();
    ASSERT_TRUE(u.h.start());
    auto after = u.h.snapshot();
    for (const auto& [path, bytes] : before) {
        if (path.starts_with("SOUSINBOX") || path.starts_with("JUSINBOX") || path.starts_with("SYSTEM_F/BADSOU") ||
            path == "SYSTEM_F/MAIL_DATA.txt" || path == "SYSTEM_F/TOKUTEI_ADDRESS.txt") {
            EXPECT_TRUE(after.count(path) == 1 && after[path] == bytes) << path;
        }
    }
    ASSERT_EQ(u.titles(), Lines{"未送信メール"_sj});
    EXPECT_EQ(u.h.boxes().shown()[0].text,
              kRecord + "に、\r\n未送信メールの名前ではない行が10行あります。   \r\n\r\n"_sj + told_not_recorded(2));
    EXPECT_EQ(u.rows(), (Lines{"【送信記録不明】went"_sj, "【送信記録不明】waits"_sj}));
    EXPECT_EQ(u.h.read(kNote), files::join_lines(lines));
}

// A note that cannot be read whole, written by a build that kept no twin of it: the copy whose line is
// lost may have gone, and so may every other kept copy it does not name; a line read whole still marks
// its copy as sent, and the start deletes it. Told where the user is; the copy is asked about before
// it goes, and Enter does not send it. The note stays as it is while a copy it may have lost waits.
TEST(UnsentNote, ANoteNotReadWholeLeavesTheCopiesItDoesNotNameUnrecorded) {
    struct Case {
        const char* name;
        std::function<void(Harness&)> make;
        std::string words;
        bool sent_known;  // the sent copy's line was read whole
    };
    const std::filesystem::path note = "SYSTEM_F/SENT_UNSENT.txt";
    const std::vector<Case> cases{
        {"cut in the middle of a name", [](Harness& h) { h.write(kNote, kSent + "\r\n2026120"); }, "途中で切れています"_sj, true},
        {"empty", [](Harness& h) { h.write(kNote, ""); }, "中身がありません"_sj, false},
        {"past its bound", [](Harness& h) { h.write(kNote, kSent + "\r\n" + std::string(2 << 20, ' ') + "\r\n"); },
         "大きすぎます"_sj, false},
        {"a link in its place",
         [&](Harness& h) {
             h.write("SYSTEM_F\\mine.txt", kSent + "\r\n");
             std::filesystem::create_symlink("mine.txt", h.folder / note);
         },
         "同じ名前のリンクがあります"_sj, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnsentNotes u;
        c.make(u.h);
        auto before = u.h.snapshot();
        ASSERT_TRUE(u.h.start());
        ASSERT_EQ(u.titles(), Lines{"未送信メール"_sj});
        EXPECT_EQ(u.h.boxes().shown()[0].text, kRecord + "を\r\n読み取れませんでした（"_sj + c.words + "）。   \r\n\r\n"_sj +
                                                   told_not_recorded(c.sent_known ? 1 : 2));
        const Lines rows = c.sent_known ? Lines{"【送信記録不明】waits"_sj}
                                        : Lines{"【送信記録不明】went"_sj, "【送信記録不明】waits"_sj};
        EXPECT_EQ(u.rows(), rows);
        const int row = c.sent_known ? 0 : 1;
        // Enter, then No: it does not go. Yes: it goes, told first that it may have gone.
        for (std::optional<pf::MsgAnswer> answer : {std::optional<pf::MsgAnswer>(), std::optional(pf::MsgAnswer::No)}) {
            EXPECT_FALSE(u.send_row(row, answer));
            ASSERT_EQ(u.titles(), Lines{"送信記録不明のメール"_sj});
            const pf::MessageBoxRequest& asked = u.h.boxes().shown()[0];
            EXPECT_EQ(asked.default_button, pf::MsgDefault::Second);
            EXPECT_EQ(asked.text, kNotRecordedQuestion);
            EXPECT_TRUE(u.close("FORM9"));
            u.h.click("MAINFORM", "BUTTON72");
        }
        // Nothing was written over it.
        if (std::filesystem::is_regular_file(u.h.folder / note)) {
            EXPECT_EQ(u.h.snapshot()[note.string()], before[note.string()]);
        }
        EXPECT_TRUE(u.send_row(row, pf::MsgAnswer::Yes));
        EXPECT_EQ(ComposeFixture::unsent_files(), c.sent_known ? Lines{} : Lines{kSent});
    }
}

// A folder in the place of the note, with no twin beside it, holds no line any version wrote: the store
// never had a copy written down as sent (the twin is written with the note's first line), so it has
// none to lose. The mails kept unsent are not asked about; the folder is told, as it keeps the note
// from being written there.
TEST(UnsentNote, AFolderInTheNotesPlaceWithNoTwinLosesNothing) {
    UnsentNotes u;
    std::filesystem::create_directories(u.h.folder / "SYSTEM_F" / "SENT_UNSENT.txt" / "x");
    ASSERT_TRUE(u.h.start());
    ASSERT_EQ(u.titles(), Lines{"未送信メール"_sj});
    EXPECT_EQ(u.h.boxes().shown()[0].text, kRecord + "を\r\n読み取れませんでした（同じ名前のフォルダがあります）。   "_sj);
    EXPECT_EQ(u.rows(), (Lines{"went", "waits"}));
    u.h.boxes().clear();
    EXPECT_TRUE(u.send_row(1, std::nullopt));
    EXPECT_TRUE(u.h.boxes().shown().empty());
}

// A folder in the place of the note's twin loses nothing the note holds: the copy the note says went is
// deleted, the mail that waits is not asked about. The place is named once, with words of the record it
// holds, not the settings' advice, and the folder is left whole.
TEST(UnsentNote, AFolderInTheTwinsPlaceIsToldAsTheRecordsCopy) {
    UnsentNotes u;
    u.h.write_lines(kNote, {kSent});
    std::filesystem::create_directories(u.h.folder / "SYSTEM_F" / "SENT_UNSENT_2.txt");
    u.h.write("SYSTEM_F\\SENT_UNSENT_2.txt\\mine.txt", "the user's\r\n");
    ASSERT_TRUE(u.h.start());
    ASSERT_EQ(u.titles(), Lines{"FILE ERROR !"});
    EXPECT_EQ(u.h.boxes().shown()[0].text,
              "次の場所には、未送信メールの送信済みの記録の控えではなくフォルダなどがあるため、控えを読み取れませんでした。   \r\n"
              "送信済みのメールは記録のほうから分かります。次に記録を書き込むとき、そこにあるものは名前を変えて残し、控えを置きます。   \r\n"
              "\r\n    SYSTEM_F\\SENT_UNSENT_2.txt"_sj);
    EXPECT_FALSE(u.h.exists("SYSTEM_F\\BADSOU\\" + kSent));
    EXPECT_EQ(u.rows(), (Lines{"waits"}));
    u.h.boxes().clear();
    EXPECT_TRUE(u.send_row(0, std::nullopt));
    u.h.settle();
    EXPECT_TRUE(u.h.boxes().shown().empty());
    EXPECT_EQ(u.h.read("SYSTEM_F\\SENT_UNSENT_2.txt\\mine.txt"), "the user's\r\n");
}

// The twin of the note, which this version writes beside it, makes good a note that cannot be read: a
// mail the user kept unsent and never sent is not asked about; a copy the twin says may have gone is.
TEST(UnsentNote, TheNotesTwinMakesGoodANoteThatCannotBeRead) {
    for (const char* spoiled : {"cut", "a folder"}) {
        SCOPED_TRACE(spoiled);
        UnsentNotes u;
        ASSERT_TRUE(u.start());
        int starts = 0;
        // The first send dies (no report, no result); the later ones go.
        u.h.scripts().on("sam042.wsf", [&] {
            if (++starts == 1) return;
            u.requests.push_back({});
            u.h.write("SYSTEM_F\\T_OUT_DONE.txt", "DONE\r\n");
        });
        u.open_compose();
        u.fill("hanako@example.jp", "maybe", "body");
        u.h.click("FORM9", "BUTTON27");
        ASSERT_EQ(starts, 1);
        ASSERT_TRUE(u.h.exists(kNote));
        if (spoiled == std::string("cut")) {
            std::string held = u.h.read(kNote);
            u.h.write(kNote, held.substr(0, held.size() - 4));
        } else {
            std::filesystem::remove(u.h.folder / "SYSTEM_F" / "SENT_UNSENT.txt");
            std::filesystem::create_directories(u.h.folder / "SYSTEM_F" / "SENT_UNSENT.txt" / "x");
        }
        u.h.boxes().clear();
        ASSERT_TRUE(u.h.restart());
        EXPECT_EQ(u.rows(), (Lines{"went", "waits", "【送信結果不明】maybe"_sj}));
        EXPECT_TRUE(u.send_row(1, std::nullopt));
        EXPECT_TRUE(u.h.boxes().shown().empty());
    }
}

// Where the note and its twin, each read to its end, disagree on whether a copy went (a kill between
// their writes, a hand), the start deletes it as the one that says so has it, and says so; where both
// say it went, it goes without a word.
TEST(UnsentNote, ACopyOnlyOneOfTheNotesSaysWentIsDeletedAndTold) {
    const std::string other = "20261130000000_DEL_SOUSIN.txt";  // no longer in the store
    const std::string deleted = kRecord + "と\r\nその控え（SYSTEM_F\\SENT_UNSENT_2.txt）が食い違っていました。   \r\n"_sj +
                                "片方だけに送信済みと記録されていた未送信メール1通（「went」）は、\r\n送信済みとして削除しました。   "_sj;
    struct Case {
        const char* name;
        Lines note, twin;
        std::string told;
    };
    const std::vector<Case> cases{
        {"the note alone", {kSent}, {other}, deleted},
        {"the twin alone", {other}, {kSent}, deleted},
        {"the note, where the twin says it may have gone", {kSent}, {"MAYBE:" + kSent}, deleted},
        {"both", {kSent}, {kSent}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UnsentNotes u;
        u.h.write_lines(kNote, c.note);
        u.h.write_lines("SYSTEM_F\\SENT_UNSENT_2.txt", c.twin);
        ASSERT_TRUE(u.h.start());
        EXPECT_EQ(ComposeFixture::unsent_files(), Lines{kKept});
        if (c.told.empty()) {
            EXPECT_TRUE(u.titles().empty());
        } else {
            ASSERT_EQ(u.titles(), Lines{"未送信メール"_sj});
            EXPECT_EQ(u.h.boxes().shown()[0].text, c.told);
        }
        // Told once.
        u.h.boxes().clear();
        EXPECT_EQ(u.rows(), Lines{"waits"});
        EXPECT_TRUE(u.h.boxes().shown().empty());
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
