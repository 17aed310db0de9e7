// What the address-book import makes of each export: every case folder under the folder given holds
// one export file (gen.py writes them); each is imported through the address book window on the
// headless platform, in a program folder of its own, and printed as a line "case, book, outcome box"
// separated by tabs.
//
//   import-exports-neighbourhood CASES_FOLDER > results.tsv
//
// Written against the harness alone, so that it builds on older trees too (run builds it with
// ../address-boxes/build-against).
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>
#include <algorithm>

#include "common/globals.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "harness/harness.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "../../common/neighbourhood_cases.h"

namespace stdfs = std::filesystem;
using namespace tv;
using namespace tv::test;

int main(int argc, char** argv) {
    std::vector<stdfs::path> dirs;
    for (auto& e : stdfs::directory_iterator(argv[1])) dirs.push_back(e.path());
    std::sort(dirs.begin(), dirs.end());
    for (const auto& dir : dirs) {
        Harness h;
        cases::lay_out_program(h, [](const std::vector<std::string>&) {});
        stdfs::create_directories(h.folder / "exports");
        for (auto& e : stdfs::directory_iterator(dir)) stdfs::copy_file(e.path(), h.folder / "exports" / e.path().filename());
        if (!h.start()) { std::cout << dir.filename().string() << "\tno start\n"; continue; }
        globals().OS_GENERATION = "2";
        h.boxes().clear();
        h.click("MAINFORM", "ADDRESS");
        h.platform.dialogs.choose_next((h.folder / "exports").string());
        h.click("FORM7", "BUTTON8");
        auto records = files::read_lines("SYSTEM_F\\ADDRESS.txt");
        std::string book;
        for (std::size_t i = 1; records && i < records->size(); ++i) book += (book.empty() ? "" : " ") + cases::shown((*records)[i]);
        std::string outcome = cases::boxes_shown(h);
        std::size_t told = outcome.rfind(" || ");
        std::cout << dir.filename().string() << "\tbook " << book << "\t" << (told == std::string::npos ? outcome : outcome.substr(told + 4)) << "\n";
    }
}
