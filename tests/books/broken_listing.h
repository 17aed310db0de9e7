// A folder whose listing breaks part-way, as a failing disk or a dropped network folder breaks it:
// after a number of entries every further read of the listing fails with EIO. The test program's own
// readdir stands in front of the C library's for this.
#pragma once

#include <filesystem>

namespace tv::test {

class BrokenListing {
public:
    // Reads of `folder`'s listing fail after its first `entries` (the "." and ".." entries count).
    BrokenListing(const std::filesystem::path& folder, int entries);
    ~BrokenListing();
    BrokenListing(const BrokenListing&) = delete;
    BrokenListing& operator=(const BrokenListing&) = delete;
};

}  // namespace tv::test
