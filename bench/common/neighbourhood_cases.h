// What the neighbourhoods written against the harness alone share: the escapes of their case files,
// how they show a text and the boxes a case raised, where a To text goes, and the loop that reads
// the cases and writes each with its result. Included by path, so that each builds on older trees.
#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "common/recipient_line.h"
#include "common/text_file.h"
#include "common/sjis.h"
#include "harness/harness.h"

namespace tv::test::cases {

inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
    return text;
}

// In the case files {CR}, {LF} and {TAB} stand for those bytes.
inline std::string unescaped(std::string text) {
    return replaced(replaced(replaced(std::move(text), "{CR}", "\r"), "{LF}", "\n"), "{TAB}", "\t");
}

inline std::string escaped(const std::string& text) {
    return replaced(replaced(replaced(text, "\r", "{CR}"), "\n", "{LF}"), "\t", "{TAB}");
}

inline std::string shown(const std::string& cp932) { return escaped(to_utf8(cp932)); }

// Where a To text goes, as the mail component's reader reads it.
inline std::string envelope(const std::string& to) {
    RecipientLine line = read_recipient_line(to);
    if (!line.fault.empty()) return "send refuses: " + shown(line.fault);
    std::string out = "to";
    for (const auto& r : line.recipients) out += " " + r.address;
    return out;
}

// The boxes shown since the last call, then forgotten.
inline std::string boxes_shown(Harness& h) {
    std::string out;
    for (const auto& b : h.boxes().shown()) out += (out.empty() ? "" : " || ") + shown(b.title) + ": " + shown(b.text);
    h.boxes().clear();
    return out;
}

// A program folder with an account, the fake parser, and a fake send script that hands `on_send`
// each request it finds and answers that it was sent.
inline void lay_out_program(Harness& h, const std::function<void(const std::vector<std::string>&)>& on_send) {
    h.write_lines("SYSTEM_F\\MAIL_DATA.txt", {"smtp.example.jp", "Taro", "taro@example.jp", "pop.example.jp", "taro",
                                              "Secret", "25", "110", "180", "TALVENOR MAILER"});
    h.install_fake_parser();
    h.scripts().on("sam042.wsf", [&h, on_send] {
        auto lines = files::read_lines("SYSTEM_F\\DEL_SOUSIN.txt");
        on_send(lines ? *lines : std::vector<std::string>{});
        h.write("SYSTEM_F\\T_OUT_DONE.txt", "DONE\r\n");
    });
}

// Reads cases of `fields` tab-separated fields from standard input and writes each with what `run`
// made of it after a tab. argv[1] "K/N" runs the K-th of N shares of the cases.
inline int run_cases(int argc, char** argv, std::size_t fields,
                     const std::function<std::string(const std::vector<std::string>&)>& run) {
    int share = 0, shares = 1;
    if (argc > 1 && std::sscanf(argv[1], "%d/%d", &share, &shares) == 2) --share;
    std::string line;
    for (int n = 0; std::getline(std::cin, line); ++n) {
        if (line.empty() || line[0] == '#' || n % shares != share) continue;
        std::vector<std::string> f;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
            f.push_back(line.substr(start, tab - start));
        }
        f.push_back(line.substr(start));
        std::string result;
        if (f.size() != fields) {
            result = "not " + std::to_string(fields) + " fields";
        } else {
            try {
                result = run(f);
            } catch (const std::exception& e) {
                result = std::string("exception ") + e.what();
            }
        }
        std::cout << line << "\t" << result << "\n" << std::flush;
    }
    return 0;
}

}  // namespace tv::test::cases
