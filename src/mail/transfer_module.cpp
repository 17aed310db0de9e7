/*
 * Loads the transfer shared library from the executable's folder at run time and passes the
 * command to its entry function, whose return value becomes the result. If the library or its
 * entry cannot be loaded, it prints why to stderr. It then writes an error line to the result file
 * of the command's direction, reports the mail as not sent for a send, and returns 1.
 */
#include "mail/transfer_module.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "common/exchange_files.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "mail/run_report.h"

namespace tv::mail {

namespace {

constexpr const char* kModuleName = "libtalvenor-mail-transfer.so";
constexpr const char* kEntry = "talvenor_mail_transfer";

// The executable's own folder comes from /proc/self/exe; when that link cannot be read, the
// current working folder is used.
std::filesystem::path module_path() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::current_path() : self.parent_path()) / kModuleName;
}

int report_missing(const char* command, const char* why) {
    std::fprintf(stderr, "talvenor-mail: cannot load the transfer module: %s\n", why);
    // Any command other than send is treated as a receive when choosing the result file.
    bool send = std::strcmp(command, exchange::command::kSend) == 0;
    if (send) report_line(exchange::command::kReportNotSent);
    try {
        files::write_lines_atomic(send ? exchange::kSendResultFile : exchange::kReceiveResultFile,
                                  {std::string(exchange::kResultError) +
                                   sj("メール送受信コンポーネントの一部（libtalvenor-mail-transfer.so）が見つかりません。")});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "talvenor-mail: result not written: %s\n", e.what());
        // When the result file cannot be written, the exception goes on to report_if_not_written.
        report_if_not_written(e);
    }
    return 1;
}

}  // namespace

int run_transfer_module(const char* command) {
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here rather than
    // partway through a transfer.
    void* module = ::dlopen(module_path().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return report_missing(command, ::dlerror());
    auto* entry = reinterpret_cast<int (*)(const char*)>(::dlsym(module, kEntry));
    if (!entry) return report_missing(command, ::dlerror());
    return entry(command);  // the process ends after it: the module stays loaded
}

}  // namespace tv::mail
