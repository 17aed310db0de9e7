// A disk that refuses or fails the program's writes under its folder from a chosen moment, as a
// quota, a full disk where nothing the program deletes makes room, a read-only folder or a failing
// disk does: every change the program makes there fails with the chosen errno (the file layer's
// seam), and so does every write of the mail component, which runs with the preload
// harness/write_faults.c (TALVENOR_WRITE_FAULTS, given by the test program's build). With a share
// below 1 only that share of them fails, drawn from a seed. A read-only disk also refuses deletes
// and opens for writing; the others refuse to make a file that is not there yet but let a file
// that is there be emptied, and deletes through. Undone when it goes.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "common/file_changes.h"

namespace tv::test {

class FailingDisk {
public:
    // The mail component must start after it: the preload is set for the processes started later.
    FailingDisk(std::filesystem::path folder, int error, double share = 1, unsigned seed = 1)
        : folder_(std::move(folder)), error_(error), share_(share), draw_(seed),
          arm_(folder_.parent_path() / (folder_.filename().string() + ".failing")) {
        ::setenv("LD_PRELOAD", TALVENOR_WRITE_FAULTS, 1);
        ::setenv("EIO_ROOT", folder_.c_str(), 1);
        ::setenv("EIO_ERRNO", errno_name(error).c_str(), 1);
        ::setenv("EIO_P", std::to_string(share).c_str(), 1);
        ::setenv("EIO_SEED", std::to_string(seed).c_str(), 1);
        ::setenv("EIO_ARM", arm_.c_str(), 1);
    }
    ~FailingDisk() {
        end();
        for (const char* name : {"LD_PRELOAD", "EIO_ROOT", "EIO_ERRNO", "EIO_P", "EIO_SEED", "EIO_ARM"}) ::unsetenv(name);
    }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    // From now on.
    void fail() {
        fail_component_only();
        files::watch_file_changes([this](files::FileChange kind, const std::filesystem::path& disk) {
            if (!below_folder(disk) || !refuses(kind, disk)) return 0;
            return share_ >= 1 || std::uniform_real_distribution<double>(0, 1)(draw_) < share_ ? error_ : 0;
        });
    }
    // From now on, but only the mail component's writes: the program's own go through.
    void fail_component_only() {
        std::FILE* made = std::fopen(arm_.c_str(), "w");
        if (made) std::fclose(made);
    }
    // The disk works again.
    void end() {
        files::watch_file_changes({});
        std::error_code ec;
        std::filesystem::remove(arm_, ec);
    }

    int error() const { return error_; }

    static std::string errno_name(int error) {
        switch (error) {
            case ENOSPC: return "ENOSPC";
            case EDQUOT: return "EDQUOT";
            case EROFS: return "EROFS";
            default: return "EIO";
        }
    }

private:
    bool below_folder(const std::filesystem::path& disk) const {
        std::string path = disk.lexically_normal().string();
        std::string root = folder_.lexically_normal().string() + "/";
        return path.starts_with(root);
    }
    bool refuses(files::FileChange kind, const std::filesystem::path& disk) const {
        if (error_ == EROFS) return true;
        if (kind == files::FileChange::Remove) return false;
        std::error_code ec;
        return kind != files::FileChange::Create || !std::filesystem::exists(disk, ec);
    }

    std::filesystem::path folder_;
    int error_;
    double share_;
    std::mt19937 draw_;
    std::filesystem::path arm_;
};

}  // namespace tv::test
