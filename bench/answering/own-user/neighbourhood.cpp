// Whom an answering check forwards and answers around its own user: sender lines made of the forward
// address (in each case of letters, with and without a display name, in angle brackets, with blanks,
// a comment, a group, a quoted local part) and of its look-alikes (a sub-address, another local part,
// a domain that only resembles it, the address as a display name only), for forward addresses of
// each form (bare, named, in other letter case, with a comment, the account's own, an older phone
// address that needs quotes); and an ordinary sender's mail with each form of Return-Path and of
// X-Auto-Response-Suppress. Each case is one mail received by one whole check of the program on
// the headless platform with the answering tests' fake receive and send; the mail component given
// reads the mail, as the check's parse does. One line a case:
//
//   CASE <tab> forwarded yes|no | answered ADDRESS|no | log gone|kept
//
// The case names what the generator knows of it: "[from it]" where the sender's address is a form
// of the forward address, "[other]" where it is not.
//
//   own-user-neighbourhood TALVENOR_MAIL [FILTER]
//
// Written against the harness and the answering tests' program alone, so that it builds on older
// trees too (bench/answering/check-mails/build-against TREE OUT bench/answering/own-user/neighbourhood.cpp).
#include <cstdio>
#include <string>
#include <vector>

#include "answering/answering_program.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/process_script_host.h"

namespace tv::test {
namespace {

namespace pf = tv::platform;

struct Case {
    std::string name;
    std::string forward_address;  // CP932, as the settings window stores it
    std::vector<std::string> headers;  // before To, Subject and Date
    std::string subject = "memo";
};

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return s;
}

std::string capitalised(std::string s) {
    bool start = true;
    for (char& c : s) {
        if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        start = c == '.' || c == '@';
    }
    return s;
}

struct Variant {
    const char* name;
    std::string address;
    bool same;  // the same mailbox as the forward address
};

// The forms of an address L@D: itself in other letter case or quoted, and its look-alikes.
std::vector<Variant> variants(const std::string& local, const std::string& domain) {
    std::string a = local + "@" + domain;
    std::string hyphened = domain;
    hyphened[hyphened.find('.')] = '-';
    return {
        {"exact", a, true},
        {"upper", upper(a), true},
        {"capitalised", capitalised(a), true},
        {"local upper", upper(local) + "@" + domain, true},
        {"domain upper", local + "@" + upper(domain), true},
        {"quoted local", "\"" + local + "\"@" + domain, true},
        {"sub-address +", local + "+pc@" + domain, false},
        {"sub-address -", local + "-pc@" + domain, false},
        {"letter before", "x" + a, false},
        {"letter after local", local + "x@" + domain, false},
        {"domain extended", a + ".evil.example", false},
        {"subdomain", local + "@mail." + domain, false},
        {"hyphen for dot", local + "@" + hyphened, false},
        {"root dot", a + ".", true},  // the same domain, as the parse reads it
        {"another local", "hanako@" + domain, false},
    };
}

// The From values that name an address A.
std::vector<std::pair<const char*, std::string>> sender_forms(const std::string& a) {
    return {
        {"bare", a},
        {"angle", "<" + a + ">"},
        {"name", "Phone <" + a + ">"},
        {"quoted name", "\"Phone, Me\" <" + a + ">"},
        {"Japanese name", "=?ISO-2022-JP?B?GyRCN0hCUxsoQg==?= <" + a + ">"},  // 携帯
        {"comment", a + " (Phone)"},
        {"blanks in brackets", "Phone <  " + a + "  >"},
        {"tab", "Phone\t<" + a + ">"},
        {"group", "Me: " + a + ";"},
    };
}

struct Forward {
    const char* name;
    std::string setting;
    std::string local, domain;  // the mailbox it names
};

std::vector<Case> cases() {
    using namespace tv::literals;
    const std::vector<Forward> forwards{
        {"bare", "me@phone.example.jp", "me", "phone.example.jp"},
        {"named", "Phone <me@phone.example.jp>", "me", "phone.example.jp"},
        {"upper", "ME@PHONE.EXAMPLE.JP", "me", "phone.example.jp"},
        {"Japanese name, mixed case", "携帯 <Me@Phone.Example.JP>"_sj, "me", "phone.example.jp"},
        {"comment", "me@phone.example.jp (携帯)"_sj, "me", "phone.example.jp"},
        {"angle", "<me@phone.example.jp>", "me", "phone.example.jp"},
        {"blanks in brackets", "Phone < me@phone.example.jp >", "me", "phone.example.jp"},
        {"the account's own", "taro@example.jp", "taro", "example.jp"},
        {"old phone address", "taro..x@docomo.ne.jp", "taro..x", "docomo.ne.jp"},
        {"old phone address quoted", "\"taro..x\"@docomo.ne.jp", "taro..x", "docomo.ne.jp"},
    };
    std::vector<Case> out;
    for (const Forward& f : forwards) {
        std::string prefix = "forward " + std::string(f.name) + ": ";
        for (const Variant& v : variants(f.local, f.domain)) {
            for (const auto& [form, from] : sender_forms(v.address)) {
                std::string tag = v.same ? " [from it]" : " [other]";
                out.push_back({prefix + v.name + ", " + form + tag, f.setting, {"From: " + from}});
                if (std::string(form) == "bare" || std::string(form) == "name") {
                    // The phone hands a forward back, or the forward itself comes back.
                    out.push_back({prefix + v.name + ", " + form + ", Fwd: <転>" + tag, f.setting, {"From: " + from},
                                   "=?ISO-2022-JP?B?RndkOiA8GyRCRT4bKEI+bHVuY2g=?="});
                    out.push_back({prefix + v.name + ", " + form + ", <転>" + tag, f.setting, {"From: " + from},
                                   "=?ISO-2022-JP?B?PBskQkU+GyhCPmx1bmNo?="});
                }
            }
        }
        std::string a = f.local + "@" + f.domain;
        out.push_back({prefix + "address as a quoted display name [other]", f.setting,
                       {"From: \"" + a + "\" <hanako@example.jp>"}});
        out.push_back({prefix + "address as a display name [other]", f.setting, {"From: " + a + " <hanako@example.jp>"}});
        out.push_back({prefix + "address as a display name, empty brackets [other]", f.setting,
                       {"From: \"" + a + "\" <>"}});
        out.push_back({prefix + "address in Reply-To only [other]", f.setting,
                       {"From: Hanako <hanako@example.jp>", "Reply-To: " + a}});
        out.push_back({prefix + "address in Sender only [other]", f.setting,
                       {"From: Hanako <hanako@example.jp>", "Sender: " + a}});
    }
    const std::string ordinary = "From: Hanako <hanako@example.jp>";
    const std::string forward = "Phone <me@phone.example.jp>";
    const char* const return_paths[] = {
        "Return-Path: <>", "Return-Path: < >", "Return-Path:<>", "Return-Path: <> (bounce)",
        "Return-Path: (relay) <>", "Return-Path: <(null)>", "return-path: <>", "RETURN-PATH: <>",
        "Return-Path: <\t>", "Return-Path: <hanako@example.jp>", "Return-Path: hanako@example.jp",
        "Return-Path: <\"\"@example.jp>", "Return-Path: \"<>\"", "Return-Path:", "Return-Path: MAILER-DAEMON",
        "Return-Path: <MAILER-DAEMON>", "Return-Path: <<>>", "Return-Path: <>>", "Return-Path: <> <a@b.jp>",
    };
    out.push_back({"return path absent", forward, {ordinary}});
    for (const char* rp : return_paths) out.push_back({"return path [" + std::string(rp) + "]", forward, {rp, ordinary}});
    out.push_back({"return path two, real first", forward, {"Return-Path: <hanako@example.jp>", "Return-Path: <>", ordinary}});
    out.push_back({"return path two, null first", forward, {"Return-Path: <>", "Return-Path: <hanako@example.jp>", ordinary}});
    const char* const suppress[] = {
        "All", "all", "ALL", "aLl", "OOF", "oof", "Oof", "AutoReply", "autoreply", "AUTOREPLY", "Autoreply",
        "DR, OOF", "DR,OOF", "DR ,  OOF", "DR;OOF", "DR OOF", "DR, RN, NRN, OOF, AutoReply", "OOF, AutoReply",
        " All ", "All (meeting)", "(meeting) All", "None, All", "All, None",
        "RN, NRN", "DR, NDR, RN, NRN", "DR", "NDR", "RN", "NRN", "None", "none", "", "Foo", "OOFX", "XOOF",
        "Allx", "Auto-Reply", "Auto Reply", "AutoReplies", "\"All\"", "1", "-1", "0xFFFFFFFF",
    };
    for (const char* value : suppress) {
        out.push_back({"suppress [" + std::string(value) + "]", forward,
                       {ordinary, "X-Auto-Response-Suppress: " + std::string(value)}});
    }
    out.push_back({"suppress folded [DR,<fold>AutoReply]", forward,
                   {ordinary, "X-Auto-Response-Suppress: DR,\r\n AutoReply"}});
    out.push_back({"suppress header in lower case [all]", forward, {ordinary, "x-auto-response-suppress: all"}});
    out.push_back({"suppress two headers [DR][OOF]", forward,
                   {ordinary, "X-Auto-Response-Suppress: DR", "X-Auto-Response-Suppress: OOF"}});
    out.push_back({"suppress in a forwarded message only", forward,
                   {ordinary, "MIME-Version: 1.0", "Content-Type: multipart/mixed; boundary=b"}});
    out.back().subject = "fwd";
    return out;
}

std::string run(const Case& c, const std::string& component_path) {
    SettingsFields f = AnsweringProgram::settings();
    f[kForwardAddress] = c.forward_address;
    AnsweringProgram p(f);
    pf::ProcessScriptHost component(component_path, p.h.folder);
    for (const char* parse : {"sam046.wsf", "sam047.wsf"}) {
        p.h.scripts().on(parse, [&component, parse] { component.run_and_wait(parse); });
    }
    std::string mail;
    for (const auto& h : c.headers) mail += h + "\r\n";
    mail += "To: taro@example.jp\r\nSubject: " + c.subject + "\r\nDate: Thu, 10 Dec 2026 08:50:00 +0900\r\n\r\n";
    if (c.subject == "fwd") {
        mail += "--b\r\nContent-Type: text/plain\r\n\r\nsee below\r\n--b\r\nContent-Type: message/rfc822\r\n\r\n"
                "From: sato@example.jp\r\nSubject: inner\r\nX-Auto-Response-Suppress: All\r\n\r\ninner\r\n--b--\r\n";
    } else {
        mail += "hello\r\n";
    }
    p.receives = {{files::split_lines(mail)}};
    p.start_mode();
    p.run_seconds(5);
    bool forwarded = false;
    std::string answered = "no";
    for (const auto& r : p.requests) {
        auto lines = files::split_lines(r);
        if (lines.size() < 3) continue;
        if (lines[2].starts_with("SUBJECT:<\x93\x5D>")) forwarded = true;
        if (lines[2].starts_with("SUBJECT:<\x95\xD4>")) answered = lines[0].substr(3);
    }
    std::string out = std::string("forwarded ") + (forwarded ? "yes" : "no") + " | answered " + answered + " | log " +
                      (p.h.exists("SYSTEM_F\\TALVENOR.txt") ? "kept" : "gone");
    if (p.h.rows("MAINFORM", "LIST3").size() != 1) out += " | rows " + std::to_string(p.h.rows("MAINFORM", "LIST3").size());
    return out;
}

}  // namespace
}  // namespace tv::test

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: own-user-neighbourhood TALVENOR_MAIL [FILTER]\n");
        return 2;
    }
    std::string filter = argc > 2 ? argv[2] : "";
    for (const auto& c : tv::test::cases()) {
        const std::string& name = c.name;  // ASCII and UTF-8 only
        if (!filter.empty() && name.find(filter) == std::string::npos) continue;
        std::string result = tv::test::run(c, argv[1]);
        std::printf("%s\t%s\n", name.c_str(), tv::to_utf8(result).c_str());
        std::fflush(stdout);
    }
    return 0;
}
