// The start's delete of the unsent copies that went, run on a note of sent copies in a throwaway
// program folder beside the files a wrong name could reach (the account, a sender book, the settings,
// a received and a sent mail, the store's own folder and the folder above it, a file beside the
// program folder): what it removed that lies outside the store. The libFuzzer target
// (sent_copies_fuzz.cpp) and the replay of its corpus among the tests share it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tv::fuzz {

class StoreDeletes {
public:
    // Makes the program folder inside `folder` (which exists) and sets it as the program's.
    explicit StoreDeletes(const std::filesystem::path& folder);

    // Lays the files out anew, writes `note` as the note of sent copies and its twin, runs the start's
    // delete of the copies that went and the discard of the attachments of each name the note's lines
    // give, as the unsent list discards them; the files and folders outside the store that are gone
    // or changed, by their paths below `folder`.
    std::vector<std::string> removed_outside(std::string_view note);

private:
    void lay_out();
    std::filesystem::path folder_;
    std::filesystem::path program_;
};

}  // namespace tv::fuzz
