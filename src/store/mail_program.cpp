#include "store/mail_program.h"

#include <exception>

#include "common/atomic_file.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/platform.h"
#include "store/write_failure.h"

namespace tv::store {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {
const std::string kMailType = "message/rfc822";

// The copy goes into the program folder: a disk that refused or failed it is told as every such
// write is, with why and what to do.
void tell_not_copied(const std::string& owner, int refusal) {
    const std::string& what = "メールをコピーできませんでした。    "_sj;
    if (refusal == 0) {
        pf::inform(owner, "OPEN ERROR !", what);
    } else {
        pf::inform(owner, write_fault(refusal) == WriteFault::DiskFull ? not_written_title(refusal) : "OPEN ERROR !",
                   not_written_text(what, refusal));
    }
}

}  // namespace

std::string mail_copy_path(std::string_view mail_path) {
    std::string name = files::split_folder_name(trim(mail_path)).second;
    std::size_t dot = find_last_char(name, '.');
    if (dot != std::string::npos) name.resize(dot);
    return files::join(kMailCopyFolder, name + ".eml");
}

bool open_in_mail_program(const std::string& mail_path, const std::string& owner) {
    if (!files::file_exists(mail_path)) {
        pf::inform(owner, "NOT EXIST FILE !", "メールファイルが見つかりません。    "_sj);
        return false;
    }
    std::string copy = mail_copy_path(mail_path);
    try {
        files::make_folder(kMailCopyFolder);
        files::copy_file(mail_path, copy);
    } catch (const RuntimeError& e) {
        files::close_all_files();
        tell_not_copied(owner, e.system_error());
        return false;
    } catch (const std::exception&) {
        tell_not_copied(owner, 0);
        return false;
    }
    pf::pause(20);
    try {
        // By its type, not by its content: a stored mail begins with the program's own header,
        // which a guess from the content would not take for a mail.
        pf::shell_open_document_as(copy, kMailType);
    } catch (const RuntimeError& e) {
        pf::inform(owner, "OPEN ERROR !",
                   e.number() == err::kBadName ? "メールを開くメールソフトが設定されていません。    "_sj
                                               : "メールソフトで開くことができませんでした。    "_sj);
        return false;
    }
    return true;
}

}  // namespace tv::store
