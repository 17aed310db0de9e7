// The main of a test program whose own file calls go through the disk faults' preload
// (harness/write_faults.c) as the mail component's do: where it runs without the preload, it starts
// itself again with it. The faults stay off until a test sets them (harness/preloaded_faults.h).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

int main(int argc, char** argv) {
    const char* preload = std::getenv("LD_PRELOAD");
    if (!preload || std::string_view(preload).find(TALVENOR_WRITE_FAULTS) == std::string_view::npos) {
        ::setenv("LD_PRELOAD", TALVENOR_WRITE_FAULTS, 1);
        ::execv("/proc/self/exe", argv);
        return 127;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
