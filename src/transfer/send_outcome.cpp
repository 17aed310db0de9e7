/*
 * Turns what the mail component reported into one verdict on whether a mail went, and builds every
 * status line and box text about a send's outcome. decide_send reads the result file only where
 * the report sets none of its flags. The text builders take the verdict's parts and what became of
 * the mail in the unsent store, joining _sj literals with \r\n breaks.
 */
#include "transfer/send_outcome.h"

#include "common/exchange_files.h"
#include "common/sjis.h"
#include "store/write_failure.h"
#include "transfer/answering_notices.h"
#include "transfer/transfer_result.h"

namespace tv::transfer {

using namespace tv::literals;

namespace {

const std::string& did_not_go() { return "メールを送信できませんでした。"_sj; }
const std::string& may_have_gone() { return "メールを送信できたかどうか分かりません。"_sj; }

// The text of a result line after its first word.
std::string words_of(const std::string& result, std::string_view word = exchange::kResultError) {
    return from_byte(trim(result), word.size() + 1);
}

}  // namespace

// The report's flags are tried in the order sent, may have gone, not sent, so a report with sent
// set wins over the others.
SendVerdict decide_send(const exchange::ComponentReport& report, const SendResultFile& result) {
    if (report.sent) return {MailWent::Sent, {}, report.copy_not_written};
    const std::optional<std::string>& text = result.text;
    bool unknown_result = text && result_begins(*text, exchange::kResultUnknown);
    if (report.may_have_gone) {
        // The component's own words after UNKNOWN are used where its result began with that word;
        // otherwise the generic may-have-gone sentence stands in.
        return {MailWent::MayHaveGone, unknown_result ? words_of(*text, exchange::kResultUnknown) : may_have_gone()};
    }
    if (report.not_sent) {
        if (result.not_written > 0) return {MailWent::NotSent, did_not_go() + store::failure_reason(result.not_written)};
        if (!text) return {MailWent::NotSent, std::nullopt};
        return {MailWent::NotSent, words_of(*text)};
    }
    // The component said nothing of the mail: it may have died as it went.
    if (result.not_written > 0) return {MailWent::Unknown, words_of(script_environment_error())};
    if (!text) return {MailWent::Unknown, std::nullopt};
    // Tried in this order: DONE, then UNKNOWN, then anything that does not begin with ERROR, which
    // gives Unknown with no words to show.
    if (result_begins(*text, exchange::kResultDone)) return {MailWent::Sent, {}};
    if (unknown_result) return {MailWent::MayHaveGone, words_of(*text, exchange::kResultUnknown)};
    if (!result_begins(*text, exchange::kResultError)) return {MailWent::Unknown, std::nullopt};
    // The stand-in for a result that never came is no word from the component.
    return {*text == script_environment_error() ? MailWent::Unknown : MailWent::NotSent, words_of(*text)};
}

const std::string& sent_words() { return "メールを送信しました！"_sj; }

std::string unsent_words(bool kept, const std::optional<RuntimeError>& failure) {
    if (kept) return did_not_go() + "未送信メールに保存しました。   "_sj;
    // A full disk names its cause: the out-of-files wording where store::out_of_files holds for
    // the errno, else the want-of-room phrase.
    if (failure && failure->disk_full()) {
        int e = failure->system_error();
        return did_not_go() + (store::out_of_files(e) ? store::full_disk_cause(e) : "空き容量が足りないため、"_sj) +
               "未送信メールにも保存できませんでした。   "_sj;
    }
    return did_not_go() + "未送信メールにも保存できませんでした。   "_sj;
}

const std::string& unknown_title() { return "送信結果不明"_sj; }

std::string unknown_words(bool kept) {
    return may_have_gone() + (kept ? "未送信メールに保存しました。   "_sj : "未送信メールにも保存できませんでした。   "_sj);
}

std::string unknown_box_words(const std::optional<std::string>& said, bool kept,
                              const std::optional<RuntimeError>& not_noted) {
    const std::string& no_word = "送受信コンポーネントから送信の結果が返ってこなかったため、"_sj;
    std::string text = no_word + "\r\n" + may_have_gone() + "   ";
    if (said) {
        // What the component said, its first sentence on a line of its own where it is the usual one.
        bool usual = said->starts_with(may_have_gone()) && said->size() > may_have_gone().size();
        // Where said begins with the may-have-gone sentence and has more after it, that sentence
        // gets its own line: the sentence followed by "X" becomes the sentence, \r\n, then "X".
        // Any other said replaces the default text unchanged.
        text = usual ? may_have_gone() + "\r\n" + said->substr(may_have_gone().size()) : *said;
        text += "   ";
    }
    // A mail that was not kept ends here. A kept one adds the advice to check with the recipient
    // before sending again, and not_noted adds why its mark was not written.
    if (!kept) return text;
    text += "\r\n\r\n" + "このメールは未送信メールに保存しました。"_sj + "\r\n" +
            "送信し直す前に、メールが届いていないか相手に確かめて下さい。   "_sj;
    if (not_noted) {
        text += "\r\n\r\n" + "ただし、送信済みかもしれないことを記録できませんでした。"_sj + "\r\n" +
                store::failure_reason(not_noted->system_error());
    }
    return text;
}

std::string refused_box_words(const std::string& words) {
    // upper_ascii makes the match ignore ASCII case, so "cant connect server" also gets the
    // connection sentence in front.
    if (upper_ascii(words).find("CANT CONNECT SERVER") == std::string::npos) return words;
    return "サーバーに接続できませんでした。  "_sj + "\r\n\r\n" + words;
}

namespace {

const std::string& sent_box() { return "送信ボックス（SOUSINBOX）"_sj; }

}  // namespace

std::string copy_not_kept_box_words(int system_error) {
    return "メールを送信しました。"_sj + "\r\n" + "ただし、送信したメールを送信ボックスに保存できませんでした。"_sj + "\r\n" +
           store::failure_reason(system_error) + "\r\n" +
           "送信したメールは送信ボックスに表示されません。もう一度送信すると、同じメールが二度送信されます。   "_sj;
}

std::string copy_not_kept_line(int system_error, std::size_t mails) {
    std::string cause = system_error != 0 ? store::failure_cause(sent_box(), system_error) : std::string();
    return cause + "送信したメール"_sj + mail_count(mails) + "は送信済みですが、送信ボックスに保存できませんでした。"_sj;
}

std::string copy_not_kept_part(std::size_t mails) {
    return "送信ボックスに保存できない"_sj + mail_count(mails);
}

std::string unknown_cause(int times) {
    // Any count of 1 or less, including 0, gives the single form; a count of 3 puts "3" into the
    // repeated form.
    if (times <= 1) return "送信の結果が分からないため、"_sj;
    return "送信の結果が"_sj + std::to_string(times) + "回続けて分からないため、"_sj;
}

}  // namespace tv::transfer
