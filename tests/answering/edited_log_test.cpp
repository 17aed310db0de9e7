// An answering log edited by hand, as a user's editor leaves it: LF line ends, a byte-order mark
// (the editor saved it as UTF-8), a last line without its end. Every record is read, each mail
// forwarded and answered once, and the check's start writes the log back in the program's own form
// before its receive appends to it. Only a line that lost items is left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "answering_program.h"
#include "harness/outside_folder.h"
#include "common/answering_log.h"
#include "common/sjis.h"

namespace tv::test {
namespace {

using namespace tv::literals;

const std::string kLog = "SYSTEM_F\\TALVENOR.txt";
const std::string kUtf8Mark = "\xEF\xBB\xBF";

// The first `items` items of mail i's record as this version writes it (8), or as older versions
// wrote it (4: date, sender, subject, body; 6: marks and attachments after them).
std::string record(int i, int items = 8, const std::string& subject = "m") {
    std::string n = std::to_string(i);
    std::vector<std::string> all{"DATE: 2026/12/10 08:00:00", "FROM: s" + n + "@example.jp", "SUBJECT: " + subject + n,
                                 "Body: hiCrLfFILE:CrLfENDDAYOPPI_AKASATA_HONYOHOYNYO", "", "", "m" + n + ".eml", ""};
    std::string line;
    for (int k = 0; k < items; ++k) line += std::string(k ? "," : "") + "\"" + all[static_cast<std::size_t>(k)] + "\"";
    return line;
}

// The record as the program writes it back: 8 items, those an older version left out empty.
std::string rewritten(int i, int items = 8, const std::string& subject = "m") {
    std::string line = record(i, items, subject);
    for (int k = items; k < 8; ++k) line += ",\"\"";
    return line;
}

std::vector<std::string> subjects(const std::vector<std::string>& requests) {
    std::vector<std::string> out;
    for (const auto& r : requests) out.push_back(files::split_lines(r)[2]);
    return out;
}

TEST(EditedLog, EveryWholeRecordIsReadAndWrittenBackInTheProgramsForm) {
    struct Case {
        const char* name;
        std::string log;
        std::vector<std::string> subjects;  // of the waiting mails forwarded, before the new one
        std::string at_receive;             // the log as the receive finds it
    };
    const std::string kai = "会議"_sj;
    const std::string kana = "ﾃｽﾄｱ"_sj;
    const std::vector<Case> cases{
        {"LF line ends", record(1) + "\n" + record(2) + "\n" + record(3) + "\n", {"m1", "m2", "m3"},
         crlf({record(1), record(2), record(3)})},
        {"LF line ends, the last record without its end", record(1) + "\n" + record(2) + "\n" + record(3),
         {"m1", "m2", "m3"}, crlf({record(1), record(2), record(3)})},
        {"CR LF, the last record without its end", crlf({record(1), record(2)}) + record(3), {"m1", "m2", "m3"},
         crlf({record(1), record(2), record(3)})},
        {"a byte-order mark", kUtf8Mark + crlf({record(1), record(2)}), {"m1", "m2"}, crlf({record(1), record(2)})},
        {"saved as UTF-8", kUtf8Mark + crlf({record(1, 8, "会議"), record(2, 8, "会議")}), {kai + "1", kai + "2"},
         crlf({record(1, 8, kai), record(2, 8, kai)})},
        // A record an earlier version appended in CP932 after the editor's save: its half-width
        // katakana are well-formed UTF-8 too, of characters CP932 lacks.
        {"saved as UTF-8, then a record appended", kUtf8Mark + crlf({record(1, 8, "会議"), record(2, 8, kana)}),
         {kai + "1", kana + "2"}, crlf({record(1, 8, kai), record(2, 8, kana)})},
        {"an older version's records of 6 items, the last without its end", crlf({record(1, 6)}) + record(2, 6),
         {"m1", "m2"}, crlf({rewritten(1, 6), rewritten(2, 6)})},
        {"an older version's records of 4 items, the last without its end", crlf({record(1, 4)}) + record(2, 4),
         {"m1", "m2"}, crlf({rewritten(1, 4), rewritten(2, 4)})},
        // A record of this version cut where an older version's record would end lost its last
        // items: a kill cut it short.
        {"a last record that lost its last items", crlf({record(1), record(2)}) + record(3, 6), {"m1", "m2"},
         crlf({record(1), record(2)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnsweringProgram p;
        p.h.write(kLog, c.log);
        std::string at_receive;
        p.h.scripts().on("sam045.wsf", [&] {
            at_receive = p.h.exists(kLog) ? p.h.read(kLog) : "(none)";
            if (p.h.scripts().starts("sam045.wsf") == 1) {
                p.h.write_lines("JUSINBOX\\20261210_090001.eml", AnsweringProgram::mail("new@example.jp", "new"));
            }
            p.h.write("SYSTEM_F\\T_IN_DONE.txt", "DONE received\r\n");
        });
        p.start_mode();
        p.run_seconds(5);
        EXPECT_EQ(at_receive, c.at_receive);
        std::vector<std::string> expected;
        std::vector<std::string> mails = c.subjects;
        mails.push_back("new");
        for (const auto& subject : mails) {
            expected.push_back("SUBJECT:<転>"_sj + subject);
            expected.push_back("SUBJECT:<返>Ｒｅ："_sj + subject);
        }
        EXPECT_EQ(subjects(p.requests), expected);
        EXPECT_FALSE(p.h.exists(kLog));
        p.run_seconds(60);
        EXPECT_EQ(p.requests.size(), expected.size());
    }
}

// Records an older version appended in CP932 after an editor's mark whose bytes are well-formed
// UTF-8 too ("ﾂｰ" is "°", "窶ｦ" is "…"), with the steps it wrote down for them: mail 1 is done,
// mail 2 forwarded and answered. They keep their bytes, so that their steps still find them, and
// neither goes again.
TEST(EditedLog, CP932RecordsAfterTheMarkKeepTheBytesTheirStepsName) {
    const std::string tsu = "ﾂｰ"_sj, sha = "窶ｦ"_sj;
    AnsweringProgram p;
    p.h.write(kLog, crlf({record(1, 8, tsu), record(2, 8, sha)}));
    write_answering_step(answering_log_items(record(1, 8, tsu)), "forwarded replied");
    write_answering_step(answering_log_items(record(2, 8, sha)), "forwarded replied");
    write_answering_step(answering_log_items(record(1, 8, tsu)), kStepDone);
    p.h.write(kLog, kUtf8Mark + p.h.read(kLog));
    std::string at_receive;
    p.h.scripts().on("sam045.wsf", [&] {
        at_receive = p.h.exists(kLog) ? p.h.read(kLog) : "(none)";
        p.h.write_lines("JUSINBOX\\20261210_090001.eml", AnsweringProgram::mail("new@example.jp", "new"));
        p.h.write("SYSTEM_F\\T_IN_DONE.txt", "DONE received\r\n");
    });
    p.start_mode();
    p.run_seconds(5);
    AnsweringLogItems second = answering_log_items(record(2, 8, sha));
    second[kLogSteps] = "forwarded replied";
    EXPECT_EQ(at_receive, answering_log_line(second) + "\r\n");
    EXPECT_EQ(subjects(p.requests), (std::vector<std::string>{"SUBJECT:<転>new"_sj, "SUBJECT:<返>Ｒｅ：new"_sj}));
    EXPECT_FALSE(p.h.exists(kLog));
}

// A record whose mail name leads out of the receive box names no mail: the check neither reads that
// file as a mail nor forwards it, nor writes a record beside it.
TEST(EditedLog, ARecordWhoseNameLeadsOutOfTheReceiveBoxNamesNoMail) {
    AnsweringProgram p;
    p.h.write_lines("SYSTEM_F\\secret.txt", AnsweringProgram::mail("someone@example.jp", "secret"));
    auto before = p.h.snapshot();
    std::string log;
    for (const char* name : {"..\\SYSTEM_F\\secret.txt", "../SYSTEM_F/secret.txt", "..", ".", "...txt"}) {
        log += "\"\",\"\",\"\",\"\",\"\",\"\",\"" + std::string(name) + "\",\"\"\r\n";
    }
    p.h.write(kLog, log);
    p.start_mode();
    p.run_seconds(5);
    p.run_seconds(60);
    EXPECT_TRUE(p.sends().forwards.empty());
    auto after = p.h.snapshot();
    for (const char* path : {"SYSTEM_F/secret.txt", "SYSTEM_F/MAIL_DATA.txt"}) EXPECT_EQ(after[path], before[path]) << path;
    for (const auto& [path, bytes] : after) {
        if (path.find("secret") != std::string::npos) {
            EXPECT_EQ(path, "SYSTEM_F/secret.txt");
        }
    }
}

// The log, the log of an older version's waiting records and today's reply log, each with a second
// name in a backup made with hard links (`cp -al`): their bytes are the program's own. Their records
// are forwarded and the sender answered today is not answered again; the backup keeps every byte, and
// nothing is told of it (the program's files were only replaced by new ones, as any save does).
TEST(EditedLog, ABackupsSecondNameIsReadAsTheLogsOwn) {
    AnsweringProgram p;
    OutsideFolder backup;
    const std::string today = "SYSTEM_F\\TODAY_HENSIN\\" + platform::format_yyyymmdd(p.h.clock().now()) + "_TODAY_HENSIN.txt";
    const std::vector<std::pair<std::string, std::string>> linked{
        {kLog, crlf({record(7, 8, "diary"), record(8, 8, "diary")})},
        {"SYSTEM_F\\TALVENOR_WAIT.txt", crlf({record(9, 8, "plans")})},
        {today, "new@example.jp\r\n"},
    };
    for (std::size_t i = 0; i < linked.size(); ++i) {
        p.h.write(linked[i].first, linked[i].second);
        std::filesystem::create_hard_link(files::resolve(linked[i].first), backup.path / ("file" + std::to_string(i) + ".txt"));
    }
    const auto before = backup.snapshot();
    p.receives = {{AnsweringProgram::mail("new@example.jp", "new")}};
    p.start_mode();
    p.run_seconds(5);
    std::vector<std::string> sent = subjects(p.requests);
    for (const char* subject : {"SUBJECT:<転>diary7", "SUBJECT:<転>diary8", "SUBJECT:<転>plans9", "SUBJECT:<転>new"}) {
        EXPECT_EQ(std::count(sent.begin(), sent.end(), sj(subject)), 1) << subject;
    }
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "SUBJECT:<返>Ｒｅ：new"_sj), 0);
    EXPECT_EQ(backup.snapshot(), before);
    p.h.boxes().clear();
    p.restore_window();
    for (const auto& box : p.h.boxes().shown()) EXPECT_NE(box.title, "FILE REPLACED !") << box.text;
}

}  // namespace
}  // namespace tv::test
