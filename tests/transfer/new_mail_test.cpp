#include <gtest/gtest.h>

#include "common/exchange_files.h"
#include "common/sjis.h"
#include "transfer/new_mail.h"

namespace tv::transfer {
namespace {

using namespace tv::literals;

const std::string kEnd(exchange::kEndLine);

std::vector<std::string> with_header(std::vector<std::string> body) {
    std::vector<std::string> lines{"DATE: d", "FROM: f", "TO: t", "SUBJECT: s"};
    lines.insert(lines.end(), body.begin(), body.end());
    return lines;
}

TEST(BodySummary, Forms) {
    const std::string& end = kEnd;
    struct Case { const char* name; std::vector<std::string> body; std::string summary; };
    std::vector<Case> cases{
        {"plain text", {"Body: hello", "second", "FILE:", end}, "Body: helloCrLfsecondCrLfFILE:CrLf" + end},
        {"doctype without closing tag starts at the date line", {"Body: x", "<!DOCTYPE HTML PUBLIC x>", "y"},
         "DATE: dCrLfFROM: fCrLfTO: tCrLfSUBJECT: sCrLfBody: xCrLf<!DOCTYPE HTML PUBLIC x>CrLfy"},
        {"doctype with closing tag: what follows it", {"Body: <!DOCTYPE HTML PUBLIC>", "a", "</html>", "FILE:", end},
         "FILE:CrLf" + end},
        {"html mark on line 5", {"Body: <HTML>", "<p>ascii only</p>", "漢字とascii", "続きはこちらから", "", "html text"},
         "Body: 漢字とCrLfCrLfhtml textCrLfFILE:CrLf" + end},
        {"<HTML> below line 5 is plain text", {"Body: a", "<HTML>"}, "Body: aCrLf<HTML>"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines = with_header(c.body);
        for (auto& l : lines) l = *from_utf8(l);
        EXPECT_EQ(body_summary(lines), *from_utf8(c.summary)) << c.name;
    }
}

TEST(BodySummary, LengthCapAndCleaning) {
    EXPECT_EQ(shorten_400(std::string(400, 'a')).size(), 400u);
    std::string long_text = std::string(200, 'a') + "x" + std::string(200, 'b');
    EXPECT_EQ(shorten_400(long_text), std::string(200, 'a') + " （中略）"_sj + std::string(200, 'b'));
    EXPECT_EQ(clean_body("Body: \"a, \"b\""), "Body: a \xA5" "b");
}

// A summary shortened in its middle is never cut through an attachment line, whose name would then
// name no file: the line the cut falls in goes whole, and the text after the cut begins a line. A
// cut through a text line stays where it falls. Where the cut leaves out attachment lines alone
// (which the forward lists from the record's names), nothing of the text is missing: no mark.
TEST(BodySummary, TheCutPassesNoAttachmentLine) {
    const std::string cut = " （中略）"_sj;
    auto summary = [](const std::vector<std::string>& body) { return body_summary(with_header(body)); };
    std::string a = "File: TENPFIL\\" + std::string(180, 'a') + ".txt", b = "File: TENPFIL\\" + std::string(120, 'b') + ".doc";
    std::string c = "File: TENPFIL\\short.txt";
    EXPECT_EQ(summary({"Body: see", a, b, c, kEnd}), "Body: seeCrLf" + c + "CrLf" + kEnd);
    EXPECT_EQ(summary({"Body: " + std::string(100, 't'), a, b, c, kEnd}),
              "Body: " + std::string(100, 't') + "CrLf" + c + "CrLf" + kEnd);
    // Text left out with them: marked.
    std::string d = "File: TENPFIL\\" + std::string(150, 'd') + ".txt";
    EXPECT_EQ(summary({"Body: " + std::string(150, 't'), "more text " + std::string(60, 'm'), d, c, kEnd}),
              "Body: " + std::string(150, 't') + "CrLf" + std::string("more text ") + std::string(30, 'm') + cut + "CrLf" +
                  c + "CrLf" + kEnd);
    std::string text(400, 't');
    EXPECT_EQ(summary({"Body: " + text, c, kEnd}),
              "Body: " + text.substr(0, 194) + cut + text.substr(400 - 139) + "CrLf" + c + "CrLf" + kEnd);
}

TEST(StoredLines, FirstTwentyThenAttachmentsAndTheEndLine) {
    std::vector<std::string> lines;
    for (int i = 1; i <= 58; ++i) lines.push_back("  line " + std::to_string(i));
    lines.push_back("File: TENPFIL\\a.pdf");
    lines.push_back("File: TENPFIL\\b.pdf");
    lines.push_back(kEnd);
    auto stored = stored_lines(ParseResult(ParseResult::Status::Complete, lines));
    ASSERT_EQ(stored.size(), 23u);
    EXPECT_EQ(stored[0], "line 1");
    EXPECT_EQ(stored[20], "File: TENPFIL\\a.pdf");
    EXPECT_EQ(stored[22], kEnd);
}

}  // namespace
}  // namespace tv::transfer
