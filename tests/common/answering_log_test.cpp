// A record appended to an answering log as a user's editor or a kill left it (the receive that a
// kill stopped appends at the next start, before any check rewrites the log): the lines before stay
// as they are, a whole last line without its end is ended first, and only a line cut short goes.
#include "common/answering_log.h"

#include <gtest/gtest.h>

#include "common/answering_files.h"
#include "harness/harness.h"

namespace tv::test {
namespace {

std::string record(int i) {
    std::string n = std::to_string(i);
    return "\"DATE: 2026/12/10 08:00:00\",\"FROM: s" + n + "@example.jp\",\"SUBJECT: m" + n +
           "\",\"Body: hi\",\"\",\"\",\"m" + n + ".eml\",\"\"";
}

std::vector<std::string> subjects_read() {
    std::vector<std::string> out;
    for (const auto& items : read_answering_log()) out.push_back(items[kLogSubject]);
    return out;
}

TEST(AnsweringLogAppend, KeepsEveryWholeLineBeforeIt) {
    struct Case {
        const char* name;
        std::string log;
        std::string after;  // the log's bytes once the record is appended
        std::vector<std::string> read;
        std::string appended = {};  // the record appended, when not mail 9's
    };
    const std::string nine = record(9) + "\r\n";
    const std::string kana_subject = "\xC3\xBD\xC4\xB1";  // "ﾃｽﾄｱ" in CP932, well-formed UTF-8 too
    std::string kana = record(9);
    kana.replace(kana.find("m9"), 2, kana_subject);
    const std::vector<Case> cases{
        {"LF line ends", record(1) + "\n" + record(2) + "\n", record(1) + "\n" + record(2) + "\n" + nine,
         {"SUBJECT: m1", "SUBJECT: m2", "SUBJECT: m9"}},
        {"a whole last line without its end", record(1) + "\r\n" + record(2), crlf({record(1), record(2)}) + nine,
         {"SUBJECT: m1", "SUBJECT: m2", "SUBJECT: m9"}},
        // Written back in the program's form first: a CP932 line after the mark could read as UTF-8.
        {"a byte-order mark, one line without its end", "\xEF\xBB\xBF" + record(1), record(1) + "\r\n" + nine,
         {"SUBJECT: m1", "SUBJECT: m9"}},
        {"a byte-order mark, a half-width katakana subject appended", "\xEF\xBB\xBF" + record(1) + "\r\n",
         record(1) + "\r\n" + kana + "\r\n", {"SUBJECT: m1", "SUBJECT: " + kana_subject}, kana},
        {"a last line cut short", record(1) + "\n" + record(2).substr(0, 60), record(1) + "\n" + nine,
         {"SUBJECT: m1", "SUBJECT: m9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.write(kAnsweringLog, c.log);
        append_answering_record(answering_log_items(c.appended.empty() ? record(9) : c.appended));
        EXPECT_EQ(h.read(kAnsweringLog), c.after);
        EXPECT_EQ(subjects_read(), c.read);
    }
}

// The attachments item names a mail's files up to its bound, so that the record stays one line its
// readers take whole, and counts the rest; the exit's mark that names were there is none of them.
TEST(AnsweringLogAttachments, NamesUpToTheBoundAndCountsTheRest) {
    std::vector<std::string> names;
    for (int i = 0; i < 199; ++i) names.push_back(std::string(200, 'n') + std::to_string(i) + ".txt");
    std::string item = joined_attachment_names(names);
    EXPECT_LE(item.size(), kMaxAttachmentItemBytes + 8);
    std::vector<std::string> named = attachment_names_of(item);
    ASSERT_GT(named.size(), 90u);
    EXPECT_EQ(named, std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(named.size())));
    EXPECT_EQ(unnamed_attachments(item), names.size() - named.size());
    EXPECT_FALSE(attachment_names_forgotten(item));

    EXPECT_EQ(joined_attachment_names({"a.txt", "b.txt"}), "a.txt/b.txt");
    EXPECT_EQ(unnamed_attachments("a.txt/b.txt"), 0u);
    EXPECT_TRUE(attachment_names_of(".").empty());
    EXPECT_TRUE(attachment_names_forgotten("."));
    EXPECT_EQ(unnamed_attachments("."), 0u);
}

}  // namespace
}  // namespace tv::test
