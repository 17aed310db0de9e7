#include "compose/reopened_unsent.h"

#include <optional>
#include <string>

#include "common/errors.h"
#include "common/globals.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "compose/compose_window.h"
#include "compose/unsent_list.h"
#include "platform/platform.h"
#include "store/write_failure.h"
#include "transfer/unsent_store.h"

namespace tv::compose {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

// The reopened unsent mail that its send could not delete (`failure`): what became of the mail comes
// first, for the user must not take the copy left in the list for a mail still to send; then why the
// delete failed, and whether a later start still knows the copy went (`not_noted`: the note of it
// the disk refused too).
void tell_copy_not_deleted(bool sent, const RuntimeError& failure, const std::optional<RuntimeError>& not_noted) {
    std::string text = sent ? "メールを送信しました。   "_sj + "\r\n" + "ただし、未送信メールに残っているこのメールを削除できませんでした。"_sj
                            : "開いていた未送信メールを削除できませんでした。"_sj;
    if (failure.file_system_fault()) text += "\r\n" + store::delete_failure_reason(failure.system_error());
    if (!sent) {
        text += "\r\n\r\n" + "同じメールを未送信メールに保存し直したため、未送信メールに同じメールが二つあります。   "_sj;
    } else if (!not_noted) {
        text += "\r\n\r\n" + "残っているメールは送信済みです。もう一度送信すると、同じメールが二度送信されます。   "_sj;
        text += "\r\n" + "残っているメールは、削除できるようになった後、自動的に削除されます。   "_sj;
    } else {
        text += "\r\n\r\n" + "残っているメールは送信済みです。もう一度送信すると、同じメールが二度送信されます。   "_sj;
        text += "\r\n" + "送信済みであることも記録できなかったため、次に起動した後は送信済みと表示されません。"_sj + "\r\n" +
                store::failure_reason(not_noted->system_error()) + "\r\n" +
                "終了する前に、「未送信メール」ボタンから、残っているメールを削除して下さい。   "_sj;
    }
    pf::inform("MAINFORM", "FILE ERROR !", text);
}

}  // namespace

void drop_reopened_unsent_mail(transfer::SendOutcome outcome) {
    if (!edits_unsent_mail() || outcome == transfer::SendOutcome::NoRequest) return;
    std::string name = trim(globals().UNSENT_FILE_NAME);
    if (name.empty()) return;
    try {
        delete_unsent_copy(name);
    } catch (const RuntimeError& e) {
        files::close_all_files();
        bool sent = outcome == transfer::SendOutcome::Sent;
        std::optional<RuntimeError> not_noted = remember_undeleted_copy(name, sent);
        tell_copy_not_deleted(sent, e, not_noted);
        // A copy left that nothing says went keeps the send's mark as going: it asks before it goes.
        if (!sent || not_noted) return;
    }
    transfer::take_back_going({name});
}

}  // namespace tv::compose
