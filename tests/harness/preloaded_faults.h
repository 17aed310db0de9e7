// The disk faults of the preload harness/write_faults.c, set for a test program that runs under it
// (harness/preloaded_main.cpp): the program's own reads and writes fail as the mail component's do,
// below one folder or file, with one errno. Each fault holds until end() or the object goes.
#pragma once

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tv::test {

class PreloadedFaults {
public:
    PreloadedFaults(const std::filesystem::path& root, int error)
        : counter_(std::filesystem::temp_directory_path() / ("talvenor-faults-" + std::to_string(::getpid()) + "-" +
                                                             std::to_string(++made()))) {
        ::setenv("EIO_ROOT", root.c_str(), 1);
        ::setenv("EIO_ERRNO", error == ENOSPC ? "ENOSPC" : error == EDQUOT ? "EDQUOT" : error == EROFS ? "EROFS" : "EIO", 1);
    }
    ~PreloadedFaults() {
        end();
        ::unsetenv("EIO_ROOT");
        ::unsetenv("EIO_ERRNO");
    }
    PreloadedFaults(const PreloadedFaults&) = delete;
    PreloadedFaults& operator=(const PreloadedFaults&) = delete;

    // Every write there fails from now on.
    void fail_writes() { ::setenv("EIO_P", "1", 1); }
    // Only the n-th write of the file named `name` there, counted from now on by the program and the
    // mail component alike; where `lasting`, every write there from it on.
    void fail_write(const std::string& name, int n, bool lasting = false) {
        std::filesystem::remove(counter_);
        ::setenv("EIO_NAME", name.c_str(), 1);
        ::setenv("EIO_NTH", std::to_string(n).c_str(), 1);
        ::setenv("EIO_LASTING", lasting ? "1" : "0", 1);
        ::setenv("EIO_COUNTER", counter_.c_str(), 1);
    }
    // Whether that write came.
    bool came() const {
        std::ifstream in(counter_);
        long count = 0;
        in >> count;
        const char* n = std::getenv("EIO_NTH");
        return n && count >= std::atol(n);
    }
    // Every read there fails too, with EIO: from now on, or with a lasting failed write from it on.
    void fail_reads() { ::setenv("EIO_READS", "1", 1); }
    // The disk works again.
    void end() {
        for (const char* name : {"EIO_P", "EIO_NAME", "EIO_NTH", "EIO_LASTING", "EIO_COUNTER", "EIO_READS"}) ::unsetenv(name);
        std::error_code ec;
        std::filesystem::remove(counter_, ec);
    }

private:
    static int& made() {
        static int n = 0;
        return n;
    }
    std::filesystem::path counter_;
};

}  // namespace tv::test
