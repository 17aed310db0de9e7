#include "shell/error_trap.h"

#include <new>

#include "common/errors.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "store/mail_stores.h"
#include "store/write_failure.h"
#include "transfer/transfer_windows.h"

namespace tv::shell {

using namespace tv::literals;
namespace pf = tv::platform;

int error_number_of(const std::exception& e) {
    if (auto* runtime = dynamic_cast<const RuntimeError*>(&e)) return runtime->number();
    if (dynamic_cast<const std::bad_alloc*>(&e)) return 7;  // out of memory
    return 51;                                               // internal error
}

int system_error_of(const std::exception& e) {
    auto* runtime = dynamic_cast<const RuntimeError*>(&e);
    return runtime ? runtime->system_error() : 0;
}

namespace {

// Error 54: the next start finds the receive box without records and rebuilds them. A record
// that cannot be deleted stays; the others still go.
void delete_receive_records() {
    pf::pause(20);
    pf::Control& list = store::work_list("LIST2");
    store::LIST_FOLDER_FILES(store::receive_box().record_folder, list);
    pf::pause(20);
    for (int i = 1; i <= list.count(); ++i) {
        std::string path = files::join(store::receive_box().record_folder, store::listed_name(list, i));
        try {
            if (files::file_exists(path)) {
                files::remove_file(path);
                pf::pause(20);
            }
        } catch (const RuntimeError&) {
        }
    }
}

void report(int error_number, int system_error) {
    pf::pause(20);
    pf::Form& main = pf::form("MAINFORM");
    main.pointer = pf::MousePointer::Arrow;
    main.topmost = false;
    main.changed();
    transfer::close_progress_windows();
    std::string title = "ERROR ! "_sj + " ( ER.No.："_sj + std::to_string(error_number) + " )" +
                        " ･･････ "_sj + program_caption();
    std::string first, advice = "本プログラムを再起動して下さい。              "_sj;
    if (error_number == 55) {
        first = "古いタイプのインターネット・エクスプローラーです。               "_sj;
        advice = "インターネット・エクスプローラーをヴァージョンアップした後(Ver.6.0以上)、本プログラムを再起動して下さい。              "_sj;
    } else if (system_error != 0 && store::write_fault(system_error) == store::WriteFault::DiskFailed) {
        // A read or write the disk failed: nothing is known to be wrong with the files, and the
        // receive box's records stay.
        first = store::failure_reason(system_error) + "               "_sj;
        advice = "ディスクに異常がないか確かめてから、本プログラムを再起動して下さい。              "_sj;
    } else if (error_number == err::kFileAnomaly) {
        first = "ファイルに異常があります。               "_sj;
    } else if (error_number == err::kDiskFull) {
        // A write the disk had no room for: nothing is wrong with the files, and the receive box's
        // records stay. Room has to be made before the program can go on writing.
        int full = system_error != 0 ? system_error : ENOSPC;
        first = store::failure_reason(full) + "               "_sj;
        advice = store::full_disk_remedy(full) + "、本プログラムを再起動して下さい。              "_sj;
    } else if (error_number == err::kAccessDenied) {
        // A folder or file of the program that cannot be written (read-only, or held by another
        // program): the network has nothing to do with it, and a restart alone does not mend it.
        first = "ファイルに書き込めません（読み取り専用か、他のプログラムが使用中です）。               "_sj;
        advice = "プログラムのフォルダに書き込めるようにしてから、本プログラムを再起動して下さい。              "_sj;
    } else {
        first = "ネットワークが切断されました。               "_sj;
    }
    pf::message_box("MAINFORM", title, first + "\r\n\r\n" + advice, pf::MsgButtons::Ok, pf::MsgIcon::Exclamation);
    // A malformed record: the next start builds the receive box's records again.
    if (error_number == err::kFileAnomaly && system_error == 0) delete_receive_records();
}

}  // namespace

void GLOBAL_ERROR_TRAP(int error_number, int system_error) {
    // An error inside the trap itself ends the program the same way: files closed, in order.
    try {
        report(error_number, system_error);
    } catch (const std::exception&) {
    }
    files::close_all_files();
    pf::end_program();
}

}  // namespace tv::shell
