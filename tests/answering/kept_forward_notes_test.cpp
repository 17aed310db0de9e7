// The kept forwards that go at a check by themselves go once, and only where nothing says they may have
// gone: the note of the mended forward addresses is read as anything on disk is, and what it could not
// tell is told; a forward whose send told nothing is kept for the user, told, and never sent again
// unasked. The notes of the answering mode's replies whose send told nothing likewise.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "answering_program.h"
#include "answering/answer_rules.h"
#include "common/note_file.h"
#include "common/sjis.h"
#include "harness/file_faults.h"
#include "transfer/unsent_store.h"

namespace tv::test {
namespace {

using namespace tv::literals;
namespace pf = tv::platform;
using Lines = std::vector<std::string>;

const std::string kMendedNote = "SYSTEM_F\\MENDED_FORWARD.txt";
const std::string kRepliesNote = "SYSTEM_F\\HENSIN_FUMEI.txt";
const std::string kKept = "SYSTEM_F\\BADSOU\\20261209085001_DEL_SOUSIN.txt";

// A forward the mode kept among the unsent, to `to`.
std::string kept_forward(const std::string& to, const std::string& subject = "lunch") {
    return "TO:" + to + "\r\nFROM:Taro <taro@example.jp>\r\nSUBJECT:<転>"_sj + subject +
           "\r\n<日時>\r\n2026/12/09 08:50:00\r\n<本文>\r\nhello\r\nFILE:\r\nMAIL_END\r\n"_sj;
}

SettingsFields without_replies() {
    SettingsFields settings = AnsweringProgram::settings();
    settings[kReplyStopped] = "1";
    return settings;
}

// Every send goes but the reply to a@example.jp, whose send tells nothing (no result, as a kill leaves).
void reply_to_a_tells_nothing(AnsweringProgram& p) {
    p.h.scripts().on("sam042.wsf", [&p] {
        p.requests.push_back(p.h.read("SYSTEM_F\\DEL_SOUSIN.txt"));
        if (files::split_lines(p.requests.back())[0] != "TO:a@example.jp") p.h.write("SYSTEM_F\\T_OUT_DONE.txt", "DONE\r\n");
    });
}

bool told(const Harness& h, const std::string& part) {
    for (const auto& box : const_cast<Harness&>(h).boxes().shown()) {
        if (box.text.find(part) != std::string::npos) return true;
    }
    return false;
}

// The note of the mended addresses, damaged after the settings' OK: the mode starts all the same and
// says what the note lost and why; a forward whose line was read whole still goes.
TEST(MendedForwardNote, ANoteNotReadWholeIsToldAndTheModeRuns) {
    struct Case {
        const char* name;
        std::function<void(Harness&)> make;
        std::string words;
        bool kept_goes;
    };
    const std::vector<Case> cases{
        {"a line that is no address", [](Harness& h) { h.write(kMendedNote, "old@example.jp\r\n..\\x\r\n"); },
         "読めない行があります"_sj, true},
        {"cut in its address", [](Harness& h) { h.write(kMendedNote, "old@exa"); }, "途中で切れています"_sj, false},
        {"empty", [](Harness& h) { h.write(kMendedNote, ""); }, "中身がありません"_sj, false},
        {"past its bound", [](Harness& h) { h.write(kMendedNote, std::string(2 << 20, 'x') + "\r\n"); }, "大きすぎます"_sj, false},
        {"a folder in its place",
         [](Harness& h) { std::filesystem::create_directories(h.folder / "SYSTEM_F" / "MENDED_FORWARD.txt" / "x"); },
         "同じ名前のフォルダがあります"_sj, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringProgram p(without_replies(), {{kKept, kept_forward("old@example.jp")}});
        c.make(p.h);
        p.receives = {{AnsweringProgram::mail("hanako@example.jp", "m1")}};
        p.start_mode();
        const std::string said = "転送先アドレスを直した転送の記録（SYSTEM_F\\MENDED_FORWARD.txt）を\r\n読み取れませんでした（"_sj +
                                 c.words + "）。   \r\nその転送は、未送信リストから開いて送信して下さい。   "_sj;
        EXPECT_TRUE(told(p.h, said));
        p.run_seconds(5);
        ASSERT_FALSE(p.h.program_ended());
        std::map<std::string, int> forwards{{"SUBJECT:<転>m1"_sj, 1}};
        if (c.kept_goes) forwards["SUBJECT:<転>lunch"_sj] = 1;
        EXPECT_EQ(p.sends().forwards, forwards);
        // A note read to its end is written anew with what it held; one that was not stays as it is, and
        // the checks tell it, while the forward it may have lost waits.
        bool read_to_its_end = std::string(c.name) == "a line that is no address";
        EXPECT_EQ(Harness::last_status_text().find("転送先アドレスを直した転送の記録"_sj) != std::string::npos, !read_to_its_end)
            << to_utf8(Harness::last_status_text());
        EXPECT_TRUE(p.mode_waiting());
    }
}

// The note cut while the mode runs: the check says so, with why, until the user is back.
TEST(MendedForwardNote, ANoteCutWhileTheModeRunsIsToldByTheCheck) {
    AnsweringProgram p(without_replies(), {{kKept, kept_forward("old@example.jp")}});
    p.start_mode();
    p.run_seconds(5);
    p.h.write(kMendedNote, "old@exa");
    p.run_seconds(60);
    EXPECT_EQ(Harness::last_status_text().rfind("転送先アドレスを直した転送の記録（SYSTEM_F\\MENDED_FORWARD.txt）を読み取れないため"
                                                "（途中で切れています）、その転送をしていません。未送信メールを確認して下さい。"_sj, 0), 0u)
        << to_utf8(Harness::last_status_text());
    EXPECT_TRUE(p.sends().forwards.empty());
}

// A mended forward whose send tells nothing may have gone: it is kept for the user as one that may
// have gone (the list asks before it goes), the line says so as it says of the check's own forwards,
// and no later check sends it again.
TEST(MendedForwardNote, AMendedForwardWhoseSendToldNothingIsKeptToldAndNotSentAgain) {
    AnsweringProgram p(without_replies(), {{kKept, kept_forward("old@example.jp")}, {kMendedNote, "old@example.jp\r\n"}});
    p.h.scripts().on("sam042.wsf", [&] { p.requests.push_back(p.h.read("SYSTEM_F\\DEL_SOUSIN.txt")); });
    p.start_mode();
    p.run_seconds(5);
    EXPECT_EQ(p.sends().forwards, (std::map<std::string, int>{{"SUBJECT:<転>lunch"_sj, 1}}));
    EXPECT_EQ(Harness::last_status_text().rfind("送信の結果が分からないため、転送先アドレスを直した転送1通を未送信メールに保存し直しました。"
                                                "未送信メールを確認して下さい。"_sj, 0), 0u)
        << to_utf8(Harness::last_status_text());
    Lines kept = files::list_folder_files("SYSTEM_F\\BADSOU");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(files::split_lines(p.h.read("SYSTEM_F\\BADSOU\\" + kept[0]))[0], "TO:me@phone.example.jp");
    EXPECT_EQ(transfer::kept_copies().of(kept[0]), transfer::KeptCopy::MayHaveGone);
    EXPECT_FALSE(p.h.exists(kMendedNote));
    p.run_seconds(60);
    p.run_seconds(60);
    EXPECT_EQ(p.sends().forwards, (std::map<std::string, int>{{"SUBJECT:<転>lunch"_sj, 1}}));
}

// The kept forward of a mended address goes once, unasked, wherever the note of sent copies or its twin
// tells every copy: an editor's byte order mark alone on the note's first line; a twin that is a link,
// a folder or cut short beside a note read whole; a twin that is a link or a folder where the note is
// gone (as the start's own rewrite of a note that named only copies no longer there leaves it). No
// later start asks about it, and no later check sends it again.
TEST(MendedForwardNote, AForwardGoesWhereTheNoteOrItsTwinTellsEveryCopy) {
    const std::string gone = "20261201000000_DEL_SOUSIN.txt\r\n";  // a copy no longer in the store
    const std::filesystem::path note = "SYSTEM_F/SENT_UNSENT.txt";
    const std::filesystem::path twin = "SYSTEM_F/SENT_UNSENT_2.txt";
    struct Case {
        const char* name;
        std::function<void(Harness&)> make;
    };
    const std::vector<Case> cases{
        {"a byte order mark alone on the note's first line",
         [&](Harness& h) { h.write("SYSTEM_F\\SENT_UNSENT.txt", "\xEF\xBB\xBF\r\n" + gone); }},
        {"the twin a link to the note", [&](Harness& h) {
             h.write("SYSTEM_F\\SENT_UNSENT.txt", gone);
             std::filesystem::create_symlink("SENT_UNSENT.txt", h.folder / twin);
         }},
        {"the twin a link to nothing", [&](Harness& h) {
             h.write("SYSTEM_F\\SENT_UNSENT.txt", gone);
             std::filesystem::create_symlink("nothing.txt", h.folder / twin);
         }},
        {"the twin a folder", [&](Harness& h) {
             h.write("SYSTEM_F\\SENT_UNSENT.txt", gone);
             std::filesystem::create_directories(h.folder / twin / "x");
         }},
        {"the twin cut short", [&](Harness& h) {
             h.write("SYSTEM_F\\SENT_UNSENT.txt", gone);
             h.write("SYSTEM_F\\SENT_UNSENT_2.txt", gone.substr(0, 10));
         }},
        {"no note, the twin a link", [&](Harness& h) { std::filesystem::create_symlink("SENT_UNSENT.txt", h.folder / twin); }},
        {"no note, the twin a folder", [&](Harness& h) { std::filesystem::create_directories(h.folder / twin / "x"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringProgram p(without_replies(), {{kKept, kept_forward("old@example.jp")}, {kMendedNote, "old@example.jp\r\n"}});
        c.make(p.h);
        ASSERT_TRUE(p.h.restart());
        p.receives = {{AnsweringProgram::mail("hanako@example.jp", "m1")}};
        p.start_mode();
        EXPECT_FALSE(told(p.h, "送信済みかどうかの記録がない"_sj));
        p.run_seconds(5);
        EXPECT_EQ(p.sends().forwards, (std::map<std::string, int>{{"SUBJECT:<転>lunch"_sj, 1}, {"SUBJECT:<転>m1"_sj, 1}}));
        EXPECT_FALSE(p.h.exists(kKept));
        EXPECT_FALSE(p.h.exists(kMendedNote));
        p.h.boxes().clear();
        ASSERT_TRUE(p.exit_and_start_again());
        EXPECT_FALSE(told(p.h, "送信済みかどうかの記録がない"_sj));
        p.run_seconds(60);
        EXPECT_EQ(p.sends().forwards, (std::map<std::string, int>{{"SUBJECT:<転>lunch"_sj, 1}, {"SUBJECT:<転>m1"_sj, 1}}));
    }
}

// Forwards kept for a forward address typed with a sentence dot: every older version sent to some such
// address, and one kept a forward whose send told nothing three times (1c8ae2e), or gave no result
// (2d73b8f), as it kept one it refused: each may have gone. The start says so and marks them; no
// check sends them, though the previous version noted the address for its check to send them once.
TEST(OlderKeptForwards, ToAnAddressTypedWithASentenceDotWaitAsMailThatMayHaveGone) {
    for (const char* typed : {"fwd@docomo.ne。jp", "fwd@mail。example。co。jp", "山田 <fwd@docomo.ne。jp>"}) {
        SCOPED_TRACE(typed);
        const std::string address = sj(typed);
        const std::string bare = answering::bare_address(address);
        SettingsFields settings = without_replies();
        settings[kForwardAddress] = address;
        AnsweringProgram p(settings, {{kKept, kept_forward(bare)}, {kMendedNote, bare + "\r\n"}});
        p.start_mode();
        EXPECT_TRUE(told(p.h, "未送信のメールのうち転送先アドレス（"_sj + bare + "）への転送1通は、\r\n"_sj +
                                  "以前に送信できたかどうか分からないため、自動では転送しません。   \r\n"_sj +
                                  "未送信リストから開いて、届いていないことを確かめてから送信して下さい。   "_sj));
        EXPECT_EQ(transfer::kept_copies().of("20261209085001_DEL_SOUSIN.txt"), transfer::KeptCopy::MayHaveGone);
        EXPECT_FALSE(p.h.exists(kMendedNote));
        p.run_seconds(5);
        p.run_seconds(60);
        EXPECT_TRUE(p.sends().forwards.empty());
        EXPECT_TRUE(p.h.exists(kKept));
        // Its next start finds nothing more to say.
        p.restore_window();
        p.h.boxes().clear();
        p.start_mode();
        EXPECT_FALSE(told(p.h, "への転送"_sj));
    }
}

// A forward kept for an address typed with ASCII dots waits for the user, as before.
TEST(OlderKeptForwards, AForwardKeptForAnotherReasonWaitsForTheUser) {
    for (const char* typed : {"fwd@example.jp", "Fwd@Example.JP", "fwd@例え.jp"}) {
        SCOPED_TRACE(typed);
        const std::string address = sj(typed);
        SettingsFields settings = without_replies();
        settings[kForwardAddress] = address;
        AnsweringProgram p(settings, {{kKept, kept_forward(address)}});
        p.start_mode();
        EXPECT_FALSE(told(p.h, "への転送"_sj));
        p.run_seconds(5);
        EXPECT_TRUE(p.sends().forwards.empty());
        EXPECT_TRUE(p.h.exists(kKept));
        EXPECT_EQ(transfer::kept_copies().of("20261209085001_DEL_SOUSIN.txt"), transfer::KeptCopy::Waiting);
    }
}

std::string repeated(const std::string& text, std::size_t times) {
    std::string all;
    all.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) all += text;
    return all;
}

const std::string kRepliesRecord = "結果の分からない返信の記録（SYSTEM_F\\HENSIN_FUMEI.txt）を読み取れないため（"_sj;

// The note of the replies whose send told nothing, as the start finds it: each way it can be spoiled is
// told, and an earlier version's count is told without claiming a day.
TEST(RepliesNote, WhatTheStartFindsIsToldWhateverBecameOfIt) {
    struct Case {
        const char* name;
        std::function<void(Harness&)> make;
        std::string said;
    };
    const std::vector<Case> cases{
        {"empty", [](Harness& h) { h.write(kRepliesNote, ""); },
         kRepliesRecord + "中身がありません）、届いていない返信があるかもしれません。"_sj},
        {"a folder in its place",
         [](Harness& h) { std::filesystem::create_directories(h.folder / "SYSTEM_F" / "HENSIN_FUMEI.txt" / "x"); },
         kRepliesRecord + "同じ名前のフォルダがあります）、届いていない返信があるかもしれません。"_sj},
        {"an earlier version's count", [](Harness& h) { h.write(kRepliesNote, "2\r\n"); },
         "送信の結果が分からなかったため、受信したメール2通への返信は届いていないことがあります。 *** "_sj},
        {"a line that does not read", [](Harness& h) { h.write(kRepliesNote, "20261210 a@example.jp\r\n???\r\n"); },
         "送信の結果が分からなかったため、a@example.jpほか1通への返信は届いていないことがあります。 *** "_sj},
        {"saved by an editor with a byte order mark", [](Harness& h) { h.write(kRepliesNote, "\xEF\xBB\xBF" "20261209 a@example.jp\r\n"); },
         "送信の結果が分からなかったため、12月9日のa@example.jpへの返信は届いていないことがあります。 *** "_sj},
        // What a line makes is bounded, as the note's bytes are: a count of the earlier form too.
        {"an earlier version's count past the bound", [](Harness& h) { h.write(kRepliesNote, "5000\r\n"); },
         "送信の結果が分からなかったため、受信したメール1000通への返信は届いていないことがあります。 *** "_sj},
        {"counts filling the note to its bound", [](Harness& h) { h.write(kRepliesNote, repeated("1000\r\n", 174000)); },
         "送信の結果が分からなかったため、受信したメール1000通への返信は届いていないことがあります。 *** "_sj},
        {"cut", [](Harness& h) { h.write(kRepliesNote, "20261210 a@example.jp\r\n2026"); },
         kRepliesRecord + "途中で切れています）、a@example.jpなどへの返信は届いていないことがあります。 *** "_sj},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        c.make(h);
        ASSERT_TRUE(h.start());
        EXPECT_EQ(Harness::last_status_text().rfind(c.said, 0), 0u) << to_utf8(Harness::last_status_text());
    }
}

// A note of counts, each as many replies as the bound lets it be: the replies it makes, and the one a
// check adds, are written back within the note's bound, one line each.
TEST(RepliesNote, ANoteOfCountsIsWrittenBackWithinItsBound) {
    AnsweringProgram p;
    p.h.write(kRepliesNote, repeated("1000\r\n", 100));
    ASSERT_TRUE(p.h.restart());
    p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}};
    reply_to_a_tells_nothing(p);
    p.start_mode();
    p.run_seconds(5);
    files::Note note = files::read_note(kRepliesNote);
    ASSERT_EQ(note.state, files::Note::State::Whole);
    ASSERT_EQ(note.lines.size(), 1000u);
    EXPECT_EQ(note.lines.back(), "20261210 a@example.jp");
}

// A note past its bound is told at every start and check until the user has seen it, and then goes:
// the mode stopped (its notices shown) and started again, or a receive of the user's own.
TEST(RepliesNote, ANoteTooLargeToReadGoesOnceTheUserHasSeenIt) {
    for (bool stop_and_start : {true, false}) {
        SCOPED_TRACE(stop_and_start ? "the mode stopped and started again" : "a receive of the user's own");
        AnsweringProgram p;
        p.h.write(kRepliesNote, std::string(2 << 20, 'x') + "\r\n");
        ASSERT_TRUE(p.h.restart());
        const std::string said = kRepliesRecord + "大きすぎます）、届いていない返信があるかもしれません。"_sj;
        EXPECT_EQ(Harness::last_status_text().rfind(said, 0), 0u) << to_utf8(Harness::last_status_text());
        p.start_mode();
        p.run_seconds(5);
        EXPECT_NE(Harness::last_status_text().find(said), std::string::npos) << to_utf8(Harness::last_status_text());
        p.restore_window();  // the mode stops
        if (stop_and_start) {
            p.start_mode();
            p.run_seconds(5);
        } else {
            p.h.click("MAINFORM", "BUTTON3");
            p.run_seconds(40);
        }
        EXPECT_FALSE(p.h.exists(kRepliesNote));
        ASSERT_TRUE(p.h.restart());
        EXPECT_EQ(Harness::last_status_text().find("返信"_sj), std::string::npos) << to_utf8(Harness::last_status_text());
    }
}

// A note past its bound can never be read nor added to: the first reply of unknown fate writes the
// program's own note in its place, one reply of unknown fate standing for what it held, so that the
// run's replies are not lost at an exit and the next start tells them. From then on the line tells
// that note, as the next start does, no longer one too large to read: at that check and the next.
TEST(RepliesNote, ANoteTooLargeToReadIsReplacedByTheRunsOwn) {
    AnsweringProgram p;
    p.h.write(kRepliesNote, std::string(2 << 20, 'x') + "\r\n");
    ASSERT_TRUE(p.h.restart());
    p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}};
    reply_to_a_tells_nothing(p);
    p.start_mode();
    p.run_seconds(5);
    const std::string told = "a@example.jpほか1通への返信は届いていないことがあります。"_sj;
    for (int check : {1, 2}) {
        SCOPED_TRACE(check);
        const std::string line = Harness::last_status_text();
        EXPECT_EQ(line.find("大きすぎます"_sj), std::string::npos) << to_utf8(line);
        EXPECT_EQ(line.find("この通知は記録できない"_sj), std::string::npos) << to_utf8(line);
        EXPECT_NE(line.find(told), std::string::npos) << to_utf8(line);
        p.run_seconds(60);
    }
    EXPECT_GE(p.h.scripts().starts("sam045.wsf"), 2);  // the line stood through a later check
    EXPECT_EQ(p.h.read(kRepliesNote), "00000000 \r\n20261210 a@example.jp\r\n");
    ASSERT_TRUE(p.h.restart());
    EXPECT_EQ(Harness::last_status_text().rfind("送信の結果が分からなかったため、"_sj + told, 0), 0u)
        << to_utf8(Harness::last_status_text());
}

// Past the bound of a thousand replies, the newest are told: a note of a thousand replies, then the
// reply to a whose send told nothing, names a at the next start, whichever way it was written (anew, or
// after what a note cut short held).
TEST(RepliesNote, PastItsBoundTheNewestRepliesAreTold) {
    for (bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "a note cut short" : "a note read whole");
        AnsweringProgram p;
        p.h.write(kRepliesNote, repeated("20261209 old@example.jp\r\n", 1000) + (cut ? "2026" : ""));
        ASSERT_TRUE(p.h.restart());
        p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}};
        reply_to_a_tells_nothing(p);
        p.start_mode();
        p.run_seconds(5);
        ASSERT_TRUE(p.h.restart());
        EXPECT_NE(Harness::last_status_text().find("a@example.jp"), std::string::npos) << to_utf8(Harness::last_status_text());
    }
}

// A note that did not read whole (here: cut short) is never written anew, but it still holds the reply
// going while its send runs, after what it held, so that a kill of the program with its component is
// told by the next start; once the send has said the reply went, the note holds what it held before.
TEST(RepliesNote, ANoteNotReadWholeHoldsTheReplyGoingUntilItsSendTells) {
    const std::string held = "20261209 r9@example.jp\r\n2026";
    AnsweringProgram p;
    p.h.write(kRepliesNote, held);
    ASSERT_TRUE(p.h.restart());
    p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}};
    std::string noted_at_send;
    p.h.scripts().on("sam042.wsf", [&] {
        p.requests.push_back(p.h.read("SYSTEM_F\\DEL_SOUSIN.txt"));
        if (files::split_lines(p.requests.back())[0] == "TO:a@example.jp") noted_at_send = p.h.read(kRepliesNote);
        p.h.write("SYSTEM_F\\T_OUT_DONE.txt", "DONE\r\n");
    });
    p.start_mode();
    p.run_seconds(5);
    ASSERT_EQ(p.sends().replies, (std::map<std::string, int>{{"TO:a@example.jp", 1}}));
    EXPECT_EQ(noted_at_send, held + "\x7F\r\n20261210 a@example.jp\r\n");
    EXPECT_EQ(p.h.read(kRepliesNote), held + "\x7F\r\n");
}

// A reply whose send told nothing, where the note cannot be written: the line says that an exit loses
// the notice. Once the user is back, the main window keeps it after the right-click hint's time; on a
// later day it names the day and no longer says "today".
TEST(RepliesNote, TheNoticeSaysWhatItCouldNotKeepAndNeverClaimsALaterDay) {
    AnsweringProgram p;
    p.receives = {{AnsweringProgram::mail("a@example.jp", "m1")}};
    reply_to_a_tells_nothing(p);
    {
        FileFaults faults;
        faults.refuse_beginning(files::FileChange::Create, ".HENSIN_FUMEI", EACCES);
        p.start_mode();
        p.run_seconds(5);
    }
    EXPECT_EQ(Harness::last_status_text().rfind("送信の結果が分からないため、a@example.jpへの返信は届いていないことがあります。"
                                                "今日は返信し直しません。この通知は記録できないため、終了すると消えます。"_sj, 0), 0u)
        << to_utf8(Harness::last_status_text());
    EXPECT_FALSE(p.h.exists(kRepliesNote));
    p.run_seconds(60);  // the next check writes it down
    EXPECT_EQ(p.h.read(kRepliesNote), "20261210 a@example.jp\r\n");
    p.restore_window();
    p.h.clock().advance(24LL * 3600 * 1000);
    p.run_seconds(60);
    EXPECT_EQ(Harness::last_status_text().rfind("送信の結果が分からなかったため、12月10日のa@example.jpへの返信は届いていないことがあります。 *** "_sj, 0),
              0u)
        << to_utf8(Harness::last_status_text());
}

}  // namespace
}  // namespace tv::test
