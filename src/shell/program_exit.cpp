#include "shell/program_exit.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "answering/check_record.h"
#include "common/answering_log.h"
#include "common/errors.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "compose/unsent_list.h"
#include "folders/file_moves.h"
#include "platform/forms.h"
#include "platform/input.h"
#include "platform/platform.h"
#include "store/mail_stores.h"
#include "store/receive_list.h"
#include "store/write_failure.h"
#include "transfer/answering_notices.h"
#include "transfer/unsent_store.h"

namespace tv::shell {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

bool answered_no(const std::string& title, const std::string& text) {
    return pf::message_box("MAINFORM", title, text, pf::MsgButtons::YesNo, pf::MsgIcon::Question) ==
           pf::MsgAnswer::No;
}

// What waits in the unsent mail, by kind: the mails not sent (the answering mode's forwards and replies
// named), those that may have gone and those whose record was lost, each named as the list marks it.
std::string unsent_mail_text() {
    transfer::WaitingKinds kinds = transfer::waiting_unsent_kinds();
    std::string text;
    auto line = [&](const std::string& said) { text += said + "   "_sj + "\r\n"; };
    if (kinds.not_sent > 0) {
        std::string mode = kinds.forwards + kinds.replies > 0
                               ? "（タルベノールの"_sj + transfer::sends_named(kinds.forwards, kinds.replies) + "を含みます）"_sj
                               : std::string();
        line("送信していないメールが"_sj + transfer::mail_count(kinds.not_sent) + "あります"_sj + mode + "。"_sj);
    }
    if (kinds.may_have_gone > 0) {
        line("送信できたかどうか分からないメール（【送信結果不明】）が"_sj + transfer::mail_count(kinds.may_have_gone) +
             "あります。"_sj);
    }
    if (kinds.not_recorded > 0) {
        line("送信したかどうかの記録がないメール（【送信記録不明】）が"_sj + transfer::mail_count(kinds.not_recorded) +
             "あります。"_sj);
    }
    // Listed, but nothing read as one of them (a copy the disk would not let be read, say).
    if (text.empty()) line("送信していないメールがあります。"_sj);
    return "未送信メールに、"_sj + "\r\n" + text + "「未送信メール」ボタンで確認して下さい。   "_sj;
}

// The two questions; false when the user keeps the program running.
bool exit_confirmed() {
    if (pf::forms().is_loaded("FORM9") &&
        answered_no("メール作成中"_sj, "メールを作成中です。  終了してよろしいですか？   "_sj)) {
        return false;
    }
    // A copy of a mail that went, which the disk did not let go, is no mail that waits.
    if (!transfer::waiting_unsent_mail().empty() &&
        answered_no("未送信メール"_sj, unsent_mail_text() + "\r\n\r\n" + "プログラムを終了しますか？　　"_sj)) {
        files::close_all_files();
        return false;
    }
    return true;
}

// The pauses between deleted files hold the exit up at most this long in all: a mail with
// thousands of attachments must not keep the program running for minutes.
constexpr int kMaxDeletePausesMs = 1000;

// Deletes the files a listing named, each if it is still there; one the disk refuses stays.
void delete_listed(std::string_view folder, const std::vector<std::string>& names, int pause_each) {
    int paused = 0;
    for (const auto& name : names) {
        store::written([&] { files::remove_if_exists(files::join(folder, trim(name))); });
        if (pause_each > 0 && paused + pause_each <= kMaxDeletePausesMs) {
            pf::pause(pause_each);
            paused += pause_each;
        }
    }
}

// The files the exit deletes from a folder the program fills for one run: none where the folder is
// reached through a link or a mount. The user put the link or mounted the folder there so that the
// files land in a folder of theirs, which holds their own files too; what the program saved there stays
// with them (a mail parsed again finds its attachments there and saves no second copy; a mail opened
// again replaces its copy). A file the user mounted at a name there is theirs too.
std::vector<std::string> files_to_delete(std::string_view folder) {
    if (!files::is_programs_own_folder(folder)) return {};
    std::vector<std::string> names = files::list_folder_files(folder);
    std::erase_if(names, [folder](const std::string& name) {
        return files::is_mount_point(files::join(folder, name));
    });
    return names;
}

// The trash's mail goes for good as one written-down change, each received mail with its record,
// so that a kill at any point leaves no mail without its record and no record without its mail:
// the next start finishes what was begun.
void empty_trash() {
    const store::MailStore& trash = store::trash_store();
    std::vector<std::string> received = files::list_folder_files(trash.mail_folder);
    pf::pause(20);
    std::vector<folders::MailFiles> mails = folders::mail_files(trash.mail_folder, trash.record_folder, received);
    std::vector<std::string> strays;
    if (!received.empty()) strays = folders::records_of_no_mail(trash.record_folder, mails);
    std::vector<std::string> sent = files::list_folder_files(trash.sent_folder);
    pf::pause(20);
    for (folders::MailFiles& m : folders::mail_files(trash.sent_folder, "", sent)) mails.push_back(std::move(m));
    if (mails.empty() && strays.empty()) return;
    folders::delete_mails(mails, strays, {0, 1, 0});
}

// Copies opened in the mail program and saved attachments are not needed after the run.
void delete_run_files() {
    pf::pause(20);
    std::vector<std::string> copies = files_to_delete("SYSTEM_F\\DUSEACT");
    pf::pause(20);
    delete_listed("SYSTEM_F\\DUSEACT", copies, 0);
    pf::pause(20);
    // Mails that wait for an answering check must not send another mail's file saved later under
    // the same name; when that cannot be written down, the attachments stay for the next exit.
    bool names_forgotten = true;
    answering::write_down_remembered_steps_where_room();
    try {
        forget_logged_attachments();
    } catch (const RuntimeError&) {
        files::close_all_files();
        names_forgotten = false;
    }
    std::vector<std::string> attachments = names_forgotten ? files_to_delete("TENPFIL") : std::vector<std::string>{};
    pf::pause(20);
    delete_listed("TENPFIL", attachments, 20);
    if (!attachments.empty()) pf::pause(20);
    pf::pause(20);
}

// What the user can do before ending so that `kept` (CP932) stays as it is, the disk having refused
// with `refused`.
std::string exit_advice(int refused, const std::string& kept) {
    switch (store::write_fault(refused)) {
        case store::WriteFault::DiskFull: return store::full_disk_remedy(refused) + "終了すると、"_sj + kept + "   ";
        case store::WriteFault::NotWritable: return "書き込めるようにしてから終了すると、"_sj + kept + "   ";
        // Waiting mends nothing on a disk that fails: what is on it goes first.
        case store::WriteFault::DiskFailed:
            return "ディスクが故障しているおそれがあります。大切なメールを別のディスクにコピーし、ディスクを確かめて下さい。   "_sj;
        case store::WriteFault::None: case store::WriteFault::InTheWay: break;
    }
    return "プログラムのフォルダを確かめてから終了すると、"_sj + kept + "   ";
}

// Writes the receive list's cache; the error number of a write the disk refused or failed, else 0.
int receive_cache_refusal() {
    std::optional<RuntimeError> failure = store::refused_write(store::write_receive_cache);
    return failure ? failure->system_error() : 0;
}

// What an exit on a disk that refuses or fails its writes cannot keep (`refused` its error number):
// the marks of the receive list, and `forwards` mails the answering mode forwarded whose step the
// log does not hold yet, which a start without it forwards again. The question whether to end so.
std::string unkept_question(int refused, bool marks, std::size_t forwards) {
    std::string forwarded = "転送したメール"_sj + std::to_string(forwards) + "通の記録"_sj;
    std::string what = marks && forwards > 0 ? "受信ボックスの未読の印と、"_sj + forwarded
                       : marks               ? "受信ボックスの未読の印"_sj
                                             : forwarded;
    bool full = store::write_fault(refused) == store::WriteFault::DiskFull;
    std::string text = full ? store::full_disk_cause(refused) + what + "を保存できません。"_sj
                            : what + "を保存できません。"_sj + "\r\n" + store::failure_reason(refused);
    if (forwards > 0) text += "\r\n" + "このまま終了すると、そのメールは次に起動した後、もう一度転送されることがあります。"_sj;
    std::string kept = marks && forwards > 0 ? "未読の印が今のまま残り、メールはもう一度は転送されません。"_sj
                       : marks               ? "未読の印が今のまま残ります。"_sj
                                             : "メールはもう一度は転送されません。"_sj;
    text += "\r\n" + exit_advice(refused, kept);
    return text + "\r\n\r\n" + "このまま終了しますか？　　"_sj;
}

// The list with its marks as they stand is what the next start shows, and the answering steps the
// run keeps are what the next run must not do again. Where the disk has no room for them, the files
// this exit deletes anyway go first, for the room they free (a mail opened again saves its
// attachments again); where that is not enough, or the disk refuses or fails the writes, the user
// chooses: to end with what was last written down, or to make room (or the folder writable) first.
// False when the program keeps running.
bool what_the_exit_keeps_written() {
    int refused = receive_cache_refusal();
    if (store::write_fault(refused) == store::WriteFault::DiskFull) {
        delete_run_files();
        refused = receive_cache_refusal();
    }
    std::optional<RuntimeError> steps_refused = answering::write_down_remembered_steps_where_room();
    std::size_t forwards = answering::forwards_not_written_down();
    if (refused == 0 && forwards == 0) return true;
    int why = refused != 0 ? refused : steps_refused ? steps_refused->system_error() : 0;
    return !answered_no(store::not_written_title(why), unkept_question(why, refused != 0, forwards));
}

// Ends the program; false, with nothing done, when the user keeps it running after all.
bool leave_program() {
    pf::Form& main = pf::form("MAINFORM");
    main.pointer = pf::MousePointer::Hourglass;
    main.changed();
    pf::pause(20);
    if (!what_the_exit_keeps_written()) {
        main.pointer = pf::MousePointer::Arrow;
        main.changed();
        return false;
    }
    if (numeric_value(globals().EMPTY_TRASH_AT_EXIT) > 0) empty_trash();
    // An unsent mail already sent must not wait for the next start, which knows nothing of it.
    compose::delete_undeleted_copies();
    delete_run_files();
    main.pointer = pf::MousePointer::Arrow;
    main.changed();
    pf::end_program();
}

}  // namespace

void MAINFORM_QUERYCLOSE() {
    const pf::Form& main = pf::form("MAINFORM");
    if (!main.enabled && pf::input::close_mode() != pf::input::CloseMode::SessionEnd) {
        pf::input::refuse_close();
        return;
    }
    if (!exit_confirmed() || !leave_program()) pf::input::refuse_close();
}

void SYUURYOU_ON() {
    if (exit_confirmed()) leave_program();
}

}  // namespace tv::shell
