#include "platform/linux_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/write_place.h"

namespace tv::platform {

namespace {

// An exclusive lock on the open file `fd`, held until it is closed; `fd` is closed unless taken.
InstanceLock lock_exclusively(int fd) {
    int result = 0;
    while ((result = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) return InstanceLock::Taken;
    int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? InstanceLock::HeldByAnother : InstanceLock::Failed;
}

}  // namespace

InstanceLock LinuxSystem::acquire_instance_lock(const std::filesystem::path& folder) {
    // The folder itself is locked, which needs no room: a disk without a free inode or block still
    // lets the program start, guarded.
    int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0) return InstanceLock::Failed;
    InstanceLock held = lock_exclusively(folder_fd);
    if (held != InstanceLock::Taken) return held;
    // So is the dot-file that earlier versions lock, that neither runs beside the other; where the
    // disk has no room to make it, the folder's lock is enough.
    int fd = files::open_own_file(folder / ".talvenor.lock", O_RDWR | O_CREAT, 0600);
    if (fd >= 0) {
        held = lock_exclusively(fd);
        fd = held == InstanceLock::Taken ? fd : -1;
    } else if (errno != ENOSPC && errno != EDQUOT) {
        held = InstanceLock::Failed;
    }
    if (held != InstanceLock::Taken) {
        ::close(folder_fd);
        return held;
    }
    for (int old : {lock_fd_, folder_lock_fd_}) {
        if (old >= 0) ::close(old);
    }
    lock_fd_ = fd;  // both held until the process ends
    folder_lock_fd_ = folder_fd;
    return InstanceLock::Taken;
}

std::string LinuxSystem::desktop_folder() {
    namespace fs = std::filesystem;
    const char* home_env = std::getenv("HOME");
    std::string home = home_env ? home_env : "";
    if (home.empty()) return {};
    // XDG_DESKTOP_DIR from user-dirs.dirs, e.g. XDG_DESKTOP_DIR="$HOME/Desktop".
    const char* config_env = std::getenv("XDG_CONFIG_HOME");
    std::string config = (config_env && *config_env) ? config_env : home + "/.config";
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(dirs, line)) {
        const std::string key = "XDG_DESKTOP_DIR=";
        if (line.rfind(key, 0) != 0) continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        std::error_code ec;
        if (!value.empty() && fs::is_directory(value, ec)) return value;
    }
    std::error_code ec;
    if (fs::is_directory(home + "/Desktop", ec)) return home + "/Desktop";
    // A desktop without a Desktop folder puts its files in the home folder.
    if (fs::is_directory(home, ec)) return home;
    return {};
}

bool LinuxSystem::executable_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace tv::platform
