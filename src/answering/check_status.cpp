#include "answering/check_status.h"

#include "common/sjis.h"
#include "transfer/status_panel.h"

namespace tv::answering {

using namespace tv::literals;

namespace {

std::string cause(CheckFile file, bool disk_full) {
    if (disk_full) return "ディスクの空き容量が足りないため、"_sj;
    switch (file) {
        case CheckFile::Log: return "ログファイル（SYSTEM_F\\TALVENOR.txt）に書き込めないため、"_sj;
        case CheckFile::ReceiveNote: return "受信の記録（SYSTEM_F\\.answering_receive）に書き込めないため、"_sj;
        case CheckFile::Folder: return "フォルダ（SYSTEM_F）に書き込めないため、"_sj;
        case CheckFile::AnyFile: break;
    }
    return "ファイルに書き込めないため、"_sj;
}

void say(const std::string& text) { transfer::draw_status_panel(transfer::status_text(text)); }

std::string mails(std::size_t count) { return "受信したメール"_sj + std::to_string(count) + "通"_sj; }

}  // namespace

void tell_not_written(CheckFile file, bool disk_full, std::size_t waiting) {
    say(cause(file, disk_full) + (waiting == 0 ? "受信していません。メールはサーバーに残っています。"_sj
                                               : mails(waiting) + "を転送できません。"_sj));
}

void tell_forwards_wait(CheckFile file, bool disk_full, std::size_t count) {
    say(cause(file, disk_full) + mails(count) + "は次のチェックで転送します。"_sj);
}

void tell_note_unreadable() {
    say("受信の記録（SYSTEM_F\\.answering_receive）が読めないため、前回受信したメールを転送していません。受信ボックスで確認して下さい。"_sj);
}

void tell_unreadable(std::size_t count) {
    say(mails(count) + "を読み取れないため、転送していません。受信ボックスで確認して下さい。"_sj);
}

}  // namespace tv::answering
