// The mark that keeps the answering mode from answering a mail, from the headers that ask for no
// automatic reply: a null return path (RFC 3834) and X-Auto-Response-Suppress. The mail is still
// forwarded; only the reply is left out.
#include <gtest/gtest.h>

#include <string>

#include "common/exchange_files.h"
#include "component_runner.h"
#include "harness/harness.h"
#include "result_invariants.h"

namespace tv::test {
namespace {

// The marks the parse writes for a plain mail with `headers` before its own.
std::string marks_of(const std::string& headers) {
    Harness h;
    h.make_folder("SYSTEM_F");
    h.make_folder("TENPFIL");
    h.write("JUSINBOX\\20261210_090000_0001.eml",
            headers + "From: Hanako <hanako@example.jp>\r\nTo: taro@example.jp\r\nSubject: hi\r\n"
                      "Date: Thu, 10 Dec 2026 09:00:00 +0900\r\n\r\nhello\r\n");
    h.write(exchange::kRequestFile, "JUSINBOX\\20261210_090000_0001.eml\r\n");
    EXPECT_EQ(run_mail_component(h.folder, "parse"), 0);
    expect_sound_result(h);
    return h.exists(exchange::kParseMarksFile) ? h.read(exchange::kParseMarksFile) : "";
}

TEST(ReplyMarks, ANullReturnPathOrARequestForNoAutomaticReply) {
    const std::string no_reply = "AUTOMATIC\r\n";
    struct Case {
        const char* headers;
        std::string marks;
    };
    const Case cases[] = {
        {"", ""},
        {"Return-Path: <>\r\n", no_reply},
        {"Return-Path: < >\r\n", no_reply},
        {"Return-Path:<>\r\n", no_reply},
        {"Return-Path: <> (bounce)\r\n", no_reply},
        {"Return-Path: (from the relay)\r\n <>\r\n", no_reply},
        {"Return-Path: <(null sender)>\r\n", no_reply},
        {"return-path: <>\r\n", no_reply},
        {"Return-Path: <hanako@example.jp>\r\n", ""},
        {"Return-Path: <\"\"@example.jp>\r\n", ""},
        {"Return-Path: \"<>\"\r\n", ""},
        {"Return-Path:\r\n", ""},
        // The delivery writes the path first; an older one below it is the path of another hop.
        {"Return-Path: <hanako@example.jp>\r\nReturn-Path: <>\r\n", ""},
        {"X-Auto-Response-Suppress: All\r\n", no_reply},
        {"X-Auto-Response-Suppress: OOF\r\n", no_reply},
        {"X-Auto-Response-Suppress: AutoReply\r\n", no_reply},
        {"x-auto-response-suppress: aLL\r\n", no_reply},
        {"X-Auto-Response-Suppress: DR, RN, NRN, OOF\r\n", no_reply},
        {"X-Auto-Response-Suppress:DR,AUTOREPLY\r\n", no_reply},
        {"X-Auto-Response-Suppress: DR;\tOof\r\n", no_reply},
        {"X-Auto-Response-Suppress: DR,\r\n AutoReply\r\n", no_reply},
        {"X-Auto-Response-Suppress: All (meeting)\r\n", no_reply},
        {"X-Auto-Response-Suppress: None, OOF\r\n", no_reply},
        {"X-Auto-Response-Suppress: DR\r\nX-Auto-Response-Suppress: OOF\r\n", no_reply},
        {"X-Auto-Response-Suppress: None\r\n", ""},
        {"X-Auto-Response-Suppress: DR, NDR, RN, NRN\r\n", ""},
        {"X-Auto-Response-Suppress: OOFX, AllReplies, Auto-Reply\r\n", ""},
        {"X-Auto-Response-Suppress:\r\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(marks_of(c.headers), c.marks) << c.headers;
}

}  // namespace
}  // namespace tv::test
