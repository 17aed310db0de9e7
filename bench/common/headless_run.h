// What the bench programs that drive the program headless share: the program folder they start in and
// code run as the event loop runs a handler.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>

#include "common/paths.h"
#include "platform/platform.h"
#include "platform/process_script_host.h"
#include "shell/error_trap.h"

namespace bench {

struct BenchFolder {
    std::filesystem::path folder;     // the program folder, made the program's
    std::filesystem::path component;  // the mail component beside this executable
};

inline BenchFolder program_folder_from(const char* argument) {
    BenchFolder at{std::filesystem::absolute(argument), tv::platform::executable_folder() / "talvenor-mail"};
    tv::files::set_program_folder(at.folder);
    return at;
}

// An error goes to the program's trap as it would from the event loop; false when the code (or the
// trap) ended the program.
inline bool ran_as_handler(const std::function<void()>& code) {
    try {
        try {
            code();
        } catch (const std::exception& e) {
            tv::shell::GLOBAL_ERROR_TRAP(tv::shell::error_number_of(e));
        }
    } catch (const tv::platform::ProgramEnd&) {
        return false;
    }
    return true;
}

}  // namespace bench
