// The start's delete of the unsent copies that went removes nothing outside the store, whatever the
// note of sent copies holds: each note of the fuzz corpus (fuzz/sent_copies/, names of dots, paths out
// of the store, lead bytes before separators, byte order marks, markers), replayed through the real
// delete path in a throwaway program folder, as the fuzz target runs it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/paths.h"
#include "store_deletes.h"

namespace tv::test {
namespace {

namespace fs = std::filesystem;

TEST(SentCopiesCorpus, NoNoteRemovesAnythingOutsideTheStore) {
    std::string pattern = (fs::temp_directory_path() / "talvenor-replay-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    const fs::path program = fs::current_path();
    std::size_t replayed = 0;
    {
        fuzz::StoreDeletes deletes(folder);
        for (const fs::directory_entry& entry : fs::directory_iterator(TALVENOR_SENT_COPIES_CORPUS)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string note(std::istreambuf_iterator<char>(in), {});
            EXPECT_EQ(deletes.removed_outside(note), std::vector<std::string>{}) << entry.path().filename();
            ++replayed;
        }
    }
    files::set_program_folder(program);
    fs::remove_all(folder);
    EXPECT_GE(replayed, 30u);
}

}  // namespace
}  // namespace tv::test
