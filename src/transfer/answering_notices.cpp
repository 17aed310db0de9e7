#include "transfer/answering_notices.h"

#include <charconv>
#include <vector>

#include "common/answering_files.h"
#include "common/errors.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "transfer/send_outcome.h"
#include "transfer/status_panel.h"

namespace tv::transfer {

using namespace tv::literals;

namespace {

const std::string& see_the_box() { return "受信ボックスで確認して下さい。"_sj; }

struct Standing {
    AnsweringNotices notices;
    std::string line;  // as drawn, with its time
};

Standing& standing() {
    static Standing s;
    return s;
}

}  // namespace

std::string mail_count(std::size_t count) { return std::to_string(count) + "通"_sj; }

std::string answering_notice_text(const AnsweringNotices& n) {
    // A damaged note tells no number: then neither does the sum.
    bool counted_all = !n.unread_note || n.note_mails;
    std::string counted = counted_all ? mail_count(n.note_mails.value_or(0) + n.unnoted) : std::string();
    std::vector<std::string> wholes;
    std::vector<std::string> parts;
    if (n.unread_note || n.unnoted > 0) {
        wholes.push_back("受信の記録が読めないため、前回受信したメール"_sj + counted + "を転送していません。"_sj + see_the_box());
        parts.push_back("記録が読めない前回の受信分"_sj + counted);
    }
    if (n.unreadable > 0) {
        wholes.push_back("受信したメール"_sj + mail_count(n.unreadable) + "を読み取れないため、転送していません。"_sj + see_the_box());
        parts.push_back("読み取れない"_sj + mail_count(n.unreadable));
    }
    if (n.forwards_kept > 0) {
        wholes.push_back(unknown_cause(kForwardsBeforeKept) + "受信したメール"_sj + mail_count(n.forwards_kept) +
                         "の転送を未送信メールに保存しました。未送信メールを確認して下さい。"_sj);
        parts.push_back("未送信の転送"_sj + mail_count(n.forwards_kept));
    }
    if (n.replies_unknown > 0) {
        // A reply goes at most once a day: the line says it may not have gone, and that it will not
        // go again today.
        wholes.push_back(unknown_cause() + "受信したメール"_sj + mail_count(n.replies_unknown) +
                         "への返信は届いていないことがあります。今日は返信し直しません。"_sj);
        parts.push_back("結果不明の返信"_sj + mail_count(n.replies_unknown));
    }
    if (!n.check.whole.empty()) {
        wholes.push_back(n.check.whole);
        parts.push_back(n.check.part);
    }
    if (wholes.size() <= 1) return wholes.empty() ? std::string() : wholes.front();
    // Two sentences would not fit on the line: one list says them all.
    std::string list;
    for (const auto& part : parts) list += (list.empty() ? "" : "、"_sj) + part;
    std::string what = n.replies_unknown > 0 ? "確認するメール："_sj : "転送していないメール："_sj;
    return what + list + "。"_sj + see_the_box();
}

namespace {

void set_standing_line() {
    Standing& s = standing();
    std::string text = answering_notice_text(s.notices);
    s.line = text.empty() ? std::string() : status_text(text);
}

}  // namespace

void keep_unread_note_notice(std::optional<std::size_t> mails) {
    AnsweringNotices& n = standing().notices;
    // Two such notes in one run: their mails add up, where both counts are known.
    if (!n.unread_note) {
        n.note_mails = mails;
    } else if (n.note_mails && mails) {
        *n.note_mails += *mails;
    } else {
        n.note_mails.reset();
    }
    n.unread_note = true;
    set_standing_line();
}

void keep_unnoted_notice(std::size_t unnoted) {
    standing().notices.unnoted = unnoted;
    set_standing_line();
}

namespace {

// Where the disk refuses the note, the run still tells it.
void note_replies_unknown(std::size_t count) {
    try {
        if (count == 0) {
            files::remove_if_exists(kRepliesUnknownNote);
        } else {
            files::write_lines_atomic(kRepliesUnknownNote, {std::to_string(count)});
        }
    } catch (const RuntimeError&) {
        files::close_all_files();
    }
}

}  // namespace

void keep_reply_unknown_notice() {
    note_replies_unknown(++standing().notices.replies_unknown);
    set_standing_line();
}

void keep_replies_unknown_at_start() {
    std::optional<std::vector<std::string>> lines;
    try {
        lines = files::read_lines(kRepliesUnknownNote);
    } catch (const RuntimeError&) {
        files::close_all_files();
    }
    if (!lines || lines->empty()) return;
    const std::string& line = lines->front();
    std::size_t count = 0;
    auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), count);
    // A note cut short or damaged still says that some reply may not have gone.
    if (error != std::errc() || end != line.data() + line.size() || count == 0) count = 1;
    standing().notices.replies_unknown = count;
    set_standing_line();
}

void forget_replies_unknown() { note_replies_unknown(0); }

void keep_forward_kept_notice() {
    ++standing().notices.forwards_kept;
    set_standing_line();
}

void draw_answering_notices(std::size_t unreadable, std::size_t unnoted, const CheckNotice& check) {
    Standing& s = standing();
    s.notices.unreadable = unreadable;
    s.notices.unnoted = unnoted;
    s.notices.check = check;
    set_standing_line();
    draw_standing_notice();
}

AnsweringNotices forget_answering_notices() {
    AnsweringNotices stood = std::move(standing().notices);
    standing() = Standing{};
    return stood;
}

bool draw_standing_notice() {
    const std::string& line = standing().line;
    if (line.empty()) return false;
    draw_status_panel(line, false, status_points(line));
    return true;
}

}  // namespace tv::transfer
