// A folder or file of the user's mounted in a place of the program folder, as a user mounts one so that
// what the program puts there lands among their own files (mount --bind). Mounting needs root, which CI
// has; where it is not allowed, made() is false and why() says why, for the test to skip. Unmounted when
// it goes.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace tv::test {

class BindMount {
public:
    BindMount(const std::filesystem::path& from, std::filesystem::path at) : at_(std::move(at)) {
        if (::mount(from.c_str(), at_.c_str(), nullptr, MS_BIND, nullptr) == 0) {
            made_ = true;
        } else {
            why_ = "cannot bind-mount " + from.string() + " here (" + std::strerror(errno) + ")";
        }
    }
    ~BindMount() {
        if (made_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool made() const { return made_; }
    const std::string& why() const { return why_; }

private:
    std::filesystem::path at_;
    bool made_ = false;
    std::string why_;
};

}  // namespace tv::test
