// Feeds arbitrary bytes to the start's delete of the unsent copies that went, as the note of sent
// copies and its twin, in a throwaway program folder: anything it removes outside the store (the
// account, a book, a mail, the store's folder or one above it, a file beside the program folder)
// aborts, so libFuzzer keeps the input. The tests replay the corpus in fuzz/sent_copies/.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "store_deletes.h"

namespace {

std::filesystem::path folder;
std::unique_ptr<tv::fuzz::StoreDeletes> deletes;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "talvenor-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    deletes = std::make_unique<tv::fuzz::StoreDeletes>(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const std::string& removed : deletes->removed_outside({reinterpret_cast<const char*>(data), size})) {
        std::fprintf(stderr, "removed outside the store: %s\n", removed.c_str());
        std::abort();
    }
    return 0;
}
