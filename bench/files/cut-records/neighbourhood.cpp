// What a start makes of a receive-box record that a power cut or a failing disk left cut: three
// mails, each beside its record, the program ended normally; then the second mail's record is
// replaced by one shape of damage and the program started again, its list's cache kept (the list
// comes from it) or gone (the list is built from the records). Written against the harness and the
// program's handlers alone, so that it builds on older trees (bench/addresses/address-boxes/build-against).
//
//   cut-records-neighbourhood > RESULTS
//   cut-records-neighbourhood time N [STARTS]  (the wall time of starts beside N whole records)
//
// The shapes: the record as written cut after each of its bytes (0: an empty file); one byte of it
// made NUL at each place; the record with LF alone, with no line end, twice; NULs of its length; "x".
// Each result line: the shape, the cache, and what the start did: whether it ended (and its box),
// what the record holds then (written again from the mail, left as it was, or gone), the second
// row's sender and subject, and whether the other records are whole.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "common/paths.h"
#include "common/sjis.h"
#include "harness/harness.h"
#include "platform/forms.h"
#include "platform/input.h"

#include "../../common/neighbourhood_cases.h"

namespace tv::test {
namespace {

namespace pf = tv::platform;
using namespace cases;

const char* const kRecord = "SYSTEM_F\\F_D_F\\20261201_100002.dxd";

struct Shape {
    std::string name;
    std::string bytes;
};

std::vector<Shape> shapes(const std::string& whole) {
    std::vector<Shape> out;
    for (std::size_t n = 0; n < whole.size(); ++n) out.push_back({"cut after " + std::to_string(n), whole.substr(0, n)});
    for (std::size_t n = 0; n < whole.size(); ++n) {
        std::string damaged = whole;
        damaged[n] = '\0';
        out.push_back({"NUL at " + std::to_string(n), damaged});
    }
    std::string line = whole.substr(0, whole.size() - 2);
    out.push_back({"LF alone", line + "\n"});
    out.push_back({"no line end", line});
    out.push_back({"twice", whole + whole});
    out.push_back({"NULs", std::string(whole.size(), '\0')});
    out.push_back({"x", "x"});
    return out;
}

void close_main(Harness& h) {
    h.run_trapped([] { pf::input::request_close(pf::form("MAINFORM")); });
}

std::string run(const Shape& shape, bool cache_kept, const std::string& whole, std::vector<std::string>& others) {
    Harness h;
    h.install_fake_parser();
    for (int i = 1; i <= 3; ++i) {
        std::string n = std::to_string(i);
        h.add_mail("JUSINBOX", "20261201_10000" + n + ".eml", "2026/12/01 10:00:0" + n, "s" + n + " <s" + n + "@example.jp>",
                   "mail " + n);
    }
    if (!h.start()) return "the first start ended";
    close_main(h);
    std::vector<std::string> before;
    for (const char* r : {"SYSTEM_F\\F_D_F\\20261201_100001.dxd", "SYSTEM_F\\F_D_F\\20261201_100003.dxd"}) before.push_back(h.read(r));
    h.write(kRecord, shape.bytes);
    if (!cache_kept) files::remove_if_exists("SYSTEM_F\\F_JU.txt");
    h.boxes().clear();
    bool started = h.restart();
    std::string result = started ? "started" : "ended";
    std::string told = boxes_shown(h);
    if (!told.empty()) result += " | " + told;
    std::string record = h.exists(kRecord) ? h.read(kRecord) : std::string();
    result += !h.exists(kRecord)           ? " | record gone"
              : record == whole            ? " | record written again"
              : record == shape.bytes      ? " | record left as it was"
                                           : " | record other: " + shown(record);
    if (started) {
        pf::Control& rows = pf::form("MAINFORM").control("LIST3");
        std::string row = rows.count() > 1 ? rows.item(1) : std::string();
        result += " | rows " + std::to_string(rows.count()) + ", row 2 \"" + shown(trim(row.substr(0, 50))) + "\" \"" +
                  shown(trim(row.size() > 56 ? row.substr(56, 60) : std::string())) + "\"";
    }
    std::vector<std::string> after;
    for (const char* r : {"SYSTEM_F\\F_D_F\\20261201_100001.dxd", "SYSTEM_F\\F_D_F\\20261201_100003.dxd"}) {
        after.push_back(h.exists(r) ? h.read(r) : "(gone)");
    }
    result += after == before ? " | others whole" : " | others changed";
    others = after;
    if (started) close_main(h);
    return result;
}

}  // namespace
}  // namespace tv::test

// The wall time of starts (the list from its cache) on a folder of `mails` mails, each beside its
// record: what checking the records at each start costs. The records are a few seconds old when
// the starts begin, as a user's are; the first start after the one that wrote them is the first line.
int time_starts(int mails, int starts) {
    using namespace tv::test;
    Harness h;
    h.install_fake_parser();
    for (int i = 0; i < mails; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, "20261201_%06d.eml", i);
        h.add_mail("JUSINBOX", name, "2026/12/01 10:00:00", "s <s@example.jp>", "mail " + std::to_string(i));
    }
    if (!h.start()) return 1;
    close_main(h);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // The processor time beside the wall time: on a machine shared with other work the wall time
    // mostly measures the others.
    auto cpu_ms = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
    };
    for (int run = 0; run < starts; ++run) {
        auto begin = std::chrono::steady_clock::now();
        double cpu = cpu_ms();
        if (!h.restart()) return 1;
        auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
        std::printf("start beside %d records: %.0f ms (processor %.0f ms)\n", mails, ms, cpu_ms() - cpu);
        close_main(h);
    }
    return 0;
}

int main(int argc, char** argv) {
    using namespace tv::test;
    if (argc >= 3 && std::string(argv[1]) == "time") return time_starts(std::atoi(argv[2]), argc > 3 ? std::atoi(argv[3]) : 5);
    // The record as the program writes it for the second mail.
    std::string whole;
    {
        Harness h;
        h.install_fake_parser();
        h.add_mail("JUSINBOX", "20261201_100002.eml", "2026/12/01 10:00:02", "s2 <s2@example.jp>", "mail 2");
        if (!h.start()) return 1;
        whole = h.read(kRecord);
        close_main(h);
    }
    std::printf("# the record as written: %s\n", cases::shown(whole).c_str());
    for (const Shape& shape : shapes(whole)) {
        for (bool cache_kept : {true, false}) {
            std::vector<std::string> others;
            std::string result = run(shape, cache_kept, whole, others);
            std::printf("%s\t%s\t%s\n", shape.name.c_str(), cache_kept ? "cache kept" : "cache gone", result.c_str());
            std::fflush(stdout);
        }
    }
    return 0;
}
