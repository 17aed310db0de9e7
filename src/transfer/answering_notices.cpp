#include "transfer/answering_notices.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "common/answering_files.h"
#include "common/errors.h"
#include "common/note_file.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "transfer/send_outcome.h"
#include "transfer/status_panel.h"
#include "transfer/unsent_store.h"

namespace tv::transfer {

using namespace tv::literals;

namespace {

namespace pf = tv::platform;

const std::string& see_the_box() { return "受信ボックスで確認して下さい。"_sj; }
const std::string& see_the_unsent() { return "未送信メールで確認して下さい。"_sj; }
const std::string& see_both() { return "受信ボックスと未送信メールで確認して下さい。"_sj; }

struct Standing {
    AnsweringNotices notices;
    std::string line;  // as drawn, with its time
    std::string day;   // the day the line was worded on
    bool replies_shown_at_the_stop = false;
    // A reply being handed over: the note holds it until its send has told what became of it.
    std::optional<UnknownReply> going;
    // The note of the replies did not read whole at the start: it is never written anew from what was
    // read of it; the run's replies go after what it holds (those not yet there wait in `unappended`),
    // the reply going too, cut off again once its send told what became of it (`going_added`: its line
    // is the note's last).
    bool note_not_read = false;
    std::vector<UnknownReply> unappended;
    bool going_added = false;
    // The note at the start was past its bound: it can never be read nor added to. The run writes its
    // own note in its place, with one reply of unknown fate standing for what that note held.
    bool note_past_bound = false;
    // The sends that did not go, by their copies among the unsent: the kind ("forward", "reply") and
    // the name, as the note of them holds each.
    std::vector<std::pair<std::string, std::string>> not_sent;
};

Standing& standing() {
    static Standing s;
    return s;
}

std::string today() { return pf::format_yyyymmdd(pf::now()); }

// "12月10日" of "20261210".
std::string month_day(const std::string& day) {
    return std::to_string(std::stoi(day.substr(4, 2))) + "月"_sj + std::to_string(std::stoi(day.substr(6, 2))) + "日"_sj;
}

// How much of the line the addresses of the replies may take: the sentence around them still fits.
constexpr std::size_t kNamesRoom = 60;

// Whom the replies went to, as the line names them: the addresses that fit, then how many more;
// where none is known, how many.
std::string replies_named(const std::vector<UnknownReply>& replies) {
    std::string names;
    std::size_t more = 0;
    for (const UnknownReply& reply : replies) {
        std::string name = reply.to.size() > kNamesRoom ? left_whole_chars(reply.to, kNamesRoom) + "…"_sj : reply.to;
        if (name.empty() || (!names.empty() && names.size() + 2 + name.size() > kNamesRoom)) {
            ++more;
            continue;
        }
        names += (names.empty() ? "" : "、"_sj) + name;
    }
    if (names.empty()) return "受信したメール"_sj + mail_count(more);
    return more == 0 ? names : names + "ほか"_sj + mail_count(more);
}

// The replies' sentence. "今日は返信し直しません" holds only on the day they went: on a later day the
// line names that day where they share one.
std::string replies_sentence(const AnsweringNotices& n) {
    const std::vector<UnknownReply>& replies = n.replies_unknown;
    const std::string now = today();
    bool all_today = std::all_of(replies.begin(), replies.end(), [&](const UnknownReply& r) { return r.day == now; });
    std::string when;
    if (!all_today && !replies.front().day.empty() &&
        std::all_of(replies.begin(), replies.end(), [&](const UnknownReply& r) { return r.day == replies.front().day; })) {
        when = month_day(replies.front().day) + "の"_sj;
    }
    std::string text = (all_today ? unknown_cause() : "送信の結果が分からなかったため、"_sj) + when + replies_named(replies) +
                       "への返信は届いていないことがあります。"_sj;
    if (all_today) text += "今日は返信し直しません。"_sj;
    if (n.replies_not_noted) text += "この通知は記録できないため、終了すると消えます。"_sj;
    return text;
}

std::string note_name(const char* path) { return "（"_sj + path + "）"_sj; }

// The replies not sent, their reply text unreadable: whom, named as the replies of unknown fate are,
// and the text, the last one's (the settings choose one for the whole mode), cut so that the line
// holds it; with `why` the reason too, where a box has the room.
std::string replies_skipped_sentence(const AnsweringNotices& n, bool why) {
    const std::vector<SkippedReply>& skipped = n.replies_skipped;
    if (skipped.empty()) return "";
    std::vector<UnknownReply> whom;
    for (const SkippedReply& reply : skipped) whom.push_back({"", reply.to});
    const SkippedReply& last = skipped.back();
    constexpr std::size_t kTextRoom = 40;
    std::string text = last.text.size() > kTextRoom ? left_whole_chars(last.text, kTextRoom) + "…"_sj : last.text;
    return "返信用本文「"_sj + text + "」を読み取れないため"_sj + (why ? "（"_sj + last.fault + "）"_sj : std::string()) +
           "、"_sj + replies_named(whom) + "に返信していません。"_sj;
}

// The forwards kept among the unsent as mail that may have gone (the unsent list marks them
// 【送信結果不明】).
std::size_t forwards_may_have_gone(const AnsweringNotices& n) {
    return n.forwards_kept + n.forwards_unsure + n.mended_kept + n.resent_kept;
}

std::size_t sends_not_sent(const AnsweringNotices& n) { return n.forwards_not_sent + n.replies_not_sent; }

// Where sends did not go, what the last check sent stands before `text`, where the line still reads whole.
std::string with_what_went(const AnsweringNotices& n, const std::string& text) {
    if (sends_not_sent(n) == 0 || n.forwards_went + n.replies_went == 0) return text;
    std::string both = sends_named(n.forwards_went, n.replies_went) + "を送信しました。"_sj + text;
    return status_fits(status_text(both)) ? both : text;
}

}  // namespace

std::string mail_count(std::size_t count) { return std::to_string(count) + "通"_sj; }

std::string sends_named(std::size_t forwards, std::size_t replies) {
    std::string named = forwards > 0 ? "転送"_sj + mail_count(forwards) : std::string();
    if (replies > 0) named += (named.empty() ? "" : "と"_sj) + "返信"_sj + mail_count(replies);
    return named;
}

std::string answering_notice_text(const AnsweringNotices& n) {
    // A damaged note tells no number: then neither does the sum.
    bool counted_all = !n.unread_note || n.note_mails;
    std::string counted = counted_all ? mail_count(n.note_mails.value_or(0) + n.unnoted) : std::string();
    std::vector<std::string> wholes;
    // Each as one of several: with its count, and its kind alone for a list too long for the line.
    struct Part {
        std::string counted;
        std::string kind;
    };
    std::vector<Part> parts;
    if (n.unread_note || n.unnoted > 0) {
        wholes.push_back("受信の記録が読めないため、前回受信したメール"_sj + counted + "を転送していません。"_sj + see_the_box());
        parts.push_back({"記録が読めない前回の受信分"_sj + counted, "記録が読めない前回の受信分"_sj});
    }
    if (n.unreadable > 0) {
        wholes.push_back("受信したメール"_sj + mail_count(n.unreadable) + "を読み取れないため、転送していません。"_sj + see_the_box());
        parts.push_back({"読み取れない"_sj + mail_count(n.unreadable), "読み取れないメール"_sj});
    }
    if (sends_not_sent(n) > 0) {
        wholes.push_back(sends_named(n.forwards_not_sent, n.replies_not_sent) + "を送信できず、未送信メールに保存しました。"_sj +
                         see_the_unsent());
    }
    if (n.forwards_kept > 0) {
        wholes.push_back(unknown_cause(kForwardsBeforeKept) + "受信したメール"_sj + mail_count(n.forwards_kept) +
                         "の転送を未送信メールに保存しました。未送信メールを確認して下さい。"_sj);
    }
    if (n.forwards_unsure > 0) {
        wholes.push_back(unknown_cause() + "受信したメール"_sj + mail_count(n.forwards_unsure) +
                         "の転送を未送信メールに保存しました。届いていないことを確かめてから送信して下さい。"_sj);
    }
    if (n.forwards_unsure_not_kept > 0) {
        wholes.push_back(unknown_cause() + "受信したメール"_sj + mail_count(n.forwards_unsure_not_kept) +
                         "の転送は届いていないことがあり、未送信メールにも保存できませんでした。"_sj + see_the_box());
    }
    if (n.mended_kept > 0) {
        wholes.push_back(unknown_cause() + "転送先アドレスを直した転送"_sj + mail_count(n.mended_kept) +
                         "を未送信メールに保存し直しました。未送信メールを確認して下さい。"_sj);
    }
    if (n.resent_kept > 0) {
        wholes.push_back(unknown_cause() + "未送信メールの転送"_sj + mail_count(n.resent_kept) +
                         "を未送信メールに保存し直しました。未送信メールを確認して下さい。"_sj);
    }
    if (!n.mended_note_fault.empty()) {
        wholes.push_back("転送先アドレスを直した転送の記録"_sj + note_name(kMendedForwardNote) +
                         "を読み取れないため（"_sj + n.mended_note_fault +
                         "）、その転送をしていません。未送信メールを確認して下さい。"_sj);
    }
    // Those that did not go and those that may have gone are named apart, as the unsent list marks them;
    // how many, where no note that held some was lost. Those not kept are the receive box's to see.
    if (!n.mended_note_fault.empty()) {
        parts.push_back({"未送信メールの転送"_sj, "未送信メールの転送"_sj});
        if (n.replies_not_sent > 0) parts.push_back({"未送信の返信"_sj + mail_count(n.replies_not_sent), "未送信の返信"_sj});
    } else {
        if (sends_not_sent(n) > 0) {
            parts.push_back({"未送信の"_sj + sends_named(n.forwards_not_sent, n.replies_not_sent),
                             "未送信の"_sj + (n.forwards_not_sent == 0   ? "返信"_sj
                                               : n.replies_not_sent == 0 ? "転送"_sj
                                                                         : "転送と返信"_sj)});
        }
        if (std::size_t unsure = forwards_may_have_gone(n); unsure > 0) {
            parts.push_back({"送信結果不明の転送"_sj + mail_count(unsure), "送信結果不明の転送"_sj});
        }
    }
    if (n.forwards_unsure_not_kept > 0) {
        parts.push_back({"未保存の結果不明の転送"_sj + mail_count(n.forwards_unsure_not_kept), "未保存の結果不明の転送"_sj});
    }
    if (!n.replies_note_fault.empty()) {
        // What the note held whole, and that it held more.
        std::string which = n.replies_unknown.empty()
                                ? "届いていない返信があるかもしれません。"_sj
                                : replies_named(n.replies_unknown) + "などへの返信は届いていないことがあります。"_sj;
        wholes.push_back("結果の分からない返信の記録"_sj + note_name(kRepliesUnknownNote) + "を読み取れないため（"_sj +
                         n.replies_note_fault + "）、"_sj + which);
    } else if (!n.replies_unknown.empty()) {
        // A reply goes at most once a day: the line says it may not have gone, and that it will not
        // go again today.
        wholes.push_back(replies_sentence(n));
    }
    // How many, where the note that held them read whole.
    const std::vector<UnknownReply>& replies = n.replies_unknown;
    if (!replies.empty() && n.replies_note_fault.empty()) {
        parts.push_back({replies.size() == 1 && !replies.front().to.empty() ? replies_named(replies) + "への結果不明の返信"_sj
                                                                           : "結果不明の返信"_sj + mail_count(replies.size()),
                         "結果不明の返信"_sj});
    } else if (!n.replies_note_fault.empty()) {
        parts.push_back({"結果不明の返信"_sj, "結果不明の返信"_sj});
    }
    if (!n.replies_skipped.empty()) {
        wholes.push_back(replies_skipped_sentence(n, false));
        parts.push_back({"未返信"_sj, "未返信"_sj});
    }
    if (!n.check.whole.empty()) {
        wholes.push_back(n.check.whole);
        parts.push_back({n.check.part, n.check.part});
    }
    if (wholes.size() <= 1) return with_what_went(n, wholes.empty() ? std::string() : wholes.front());
    // Two sentences would not fit on the line: one list says them all, and where to see them; a list too
    // long for the line names the kinds alone, or that there are some (the stop's box names them).
    bool to_check = !n.replies_unknown.empty() || !n.replies_note_fault.empty() ||
                    n.forwards_unsure + n.forwards_unsure_not_kept + n.mended_kept + n.resent_kept > 0 ||
                    !n.mended_note_fault.empty() || !n.replies_skipped.empty() || sends_not_sent(n) > 0;
    std::string what = to_check ? "確認するメール"_sj : "転送していないメール"_sj;
    bool in_unsent = sends_not_sent(n) + forwards_may_have_gone(n) > 0 || !n.mended_note_fault.empty();
    bool in_box = n.unread_note || n.unnoted > 0 || n.unreadable > 0 || n.forwards_unsure_not_kept > 0 ||
                  !n.replies_unknown.empty() || !n.replies_note_fault.empty() || !n.replies_skipped.empty() ||
                  !n.check.whole.empty();
    const std::string& see = !in_unsent ? see_the_box() : in_box ? see_both() : see_the_unsent();
    for (std::string Part::*form : {&Part::counted, &Part::kind}) {
        std::string list;
        for (const Part& part : parts) list += (list.empty() ? "" : "、"_sj) + part.*form;
        std::string text = what + "："_sj + list + "。"_sj + see;
        if (status_fits(status_text(text))) return with_what_went(n, text);
    }
    return what + "があります。"_sj + see;
}

namespace {

void set_standing_line() {
    Standing& s = standing();
    std::string text = answering_notice_text(s.notices);
    s.line = text.empty() ? std::string() : status_text(text);
    s.day = today();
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

// A reply of the note as written: "yyyymmdd to", the day "00000000" where it is not known. An earlier
// form held only how many there were.
constexpr std::string_view kNoDay = "00000000";

std::string note_line(const UnknownReply& reply) {
    return (reply.day.empty() ? std::string(kNoDay) : reply.day) + " " + reply.to;
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_day(std::string_view day) {
    if (day.size() != 8 || !all_digits(day)) return false;
    int month = std::stoi(std::string(day.substr(4, 2)));
    int date = std::stoi(std::string(day.substr(6, 2)));
    return month >= 1 && month <= 12 && date >= 1 && date <= 31;
}

// The most replies a note tells of: a line makes one (a count of the earlier form, as many, up to this),
// so that what a note can make is bounded as its bytes are.
constexpr std::size_t kMostReplies = 1000;

// The replies a note's lines tell of, the newest (its last lines) where there are more than a note
// tells of. A line that does not read as written still says that a reply may not have gone: one of
// unknown day and address; a count of the earlier form, that many.
std::vector<UnknownReply> replies_of(const std::vector<std::string>& lines) {
    std::vector<UnknownReply> replies;  // the newest first
    for (auto at = lines.rbegin(); at != lines.rend() && replies.size() < kMostReplies; ++at) {
        const std::string& line = *at;
        std::string text = trim(line);
        if (text.empty()) continue;
        std::string_view head = std::string_view(text).substr(0, 8);
        if (text.size() >= 8 && all_digits(head) && (text.size() == 8 || text[8] == ' ')) {
            std::string to = trim(std::string_view(text).substr(8));
            replies.push_back({is_day(head) ? std::string(head) : std::string(), has_control_byte(to) ? std::string() : to});
            continue;
        }
        std::size_t count = 1;
        if (all_digits(text)) std::from_chars(text.data(), text.data() + text.size(), count);
        replies.insert(replies.end(), std::clamp<std::size_t>(count, 1, kMostReplies - replies.size()), UnknownReply{});
    }
    std::reverse(replies.begin(), replies.end());
    return replies;
}

std::vector<std::string> note_lines(const std::vector<UnknownReply>& replies) {
    std::vector<std::string> lines;
    for (const UnknownReply& reply : replies) lines.push_back(note_line(reply));
    return lines;
}

// Writes down the replies told and the one going; false where the disk refused it (the run still
// tells them). A note that did not read whole at the start takes only the replies not yet in it, after
// what it holds; the reply going is not written there, for it could not be taken back.
bool note_replies_unknown() {
    Standing& s = standing();
    try {
        if (s.note_not_read) {
            if (!s.unappended.empty()) files::append_to_note(kRepliesUnknownNote, note_lines(s.unappended));
            s.unappended.clear();
        } else {
            std::vector<UnknownReply> replies = s.notices.replies_unknown;
            if (s.note_past_bound) replies.insert(replies.begin(), UnknownReply{});
            if (s.going) replies.push_back(*s.going);
            files::write_note(kRepliesUnknownNote, note_lines(replies));
        }
        if (std::exchange(s.note_past_bound, false)) {
            // The run's own note stands in its place now: the line tells what it holds, as the next
            // start reads it, no longer a note too large to read.
            AnsweringNotices& n = s.notices;
            n.replies_note_fault.clear();
            n.replies_unknown.insert(n.replies_unknown.begin(), UnknownReply{});
            if (n.replies_unknown.size() > kMostReplies) n.replies_unknown.erase(n.replies_unknown.begin());
            set_standing_line();
        }
        return true;
    } catch (const RuntimeError&) {
        files::close_all_files();
        return false;
    }
}

}  // namespace

namespace {

// The reply to `to` of today, as the note and the line name it.
UnknownReply reply_of_today(const std::string& to) {
    constexpr std::size_t kLongestAddress = 255;
    std::string address = without_control_bytes(trim(to));
    if (address.size() > kLongestAddress) address = left_whole_chars(address, kLongestAddress);
    return {today(), address};
}

}  // namespace

void note_reply_going(const std::string& to) {
    Standing& s = standing();
    s.going = reply_of_today(to);
    if (!s.note_not_read) {
        note_replies_unknown();
        return;
    }
    // After what the note holds, with the replies not yet there before it: only its own line is taken
    // back once the send has told.
    note_replies_unknown();
    try {
        files::append_to_note(kRepliesUnknownNote, note_lines({*s.going}));
        s.going_added = true;
    } catch (const RuntimeError&) {
        files::close_all_files();
    }
}

void forget_reply_going() {
    Standing& s = standing();
    if (!s.going) return;
    UnknownReply going = *std::exchange(s.going, std::nullopt);
    if (!s.note_not_read) {
        note_replies_unknown();
        return;
    }
    if (!std::exchange(s.going_added, false)) return;
    try {
        files::take_back_from_note(kRepliesUnknownNote, note_lines({going}));
    } catch (const RuntimeError&) {
        // Left in the note, it tells of a reply that may not have gone: the side that sends nothing twice.
        files::close_all_files();
    }
}

void keep_reply_unknown_notice(const std::string& to) {
    Standing& s = standing();
    AnsweringNotices& n = s.notices;
    s.going.reset();
    n.replies_unknown.push_back(reply_of_today(to));
    // The newest are told where there are more than a note tells of.
    if (n.replies_unknown.size() > kMostReplies) n.replies_unknown.erase(n.replies_unknown.begin());
    // A reply whose going line the note holds is in it already.
    if (s.note_not_read && !std::exchange(s.going_added, false)) s.unappended.push_back(n.replies_unknown.back());
    n.replies_not_noted = !note_replies_unknown();
    set_standing_line();
}

void keep_replies_unknown_at_start() {
    files::Note note = files::read_note(kRepliesUnknownNote);
    if (note.state == files::Note::State::Missing) return;
    Standing& s = standing();
    AnsweringNotices& n = s.notices;
    n.replies_unknown = replies_of(note.lines);
    if (!note.whole()) {
        n.replies_note_fault = files::note_fault_words(note);
        bool past_bound = note.state == files::Note::State::Unreadable && note.system_error == EFBIG;
        (past_bound ? s.note_past_bound : s.note_not_read) = true;
    } else if (n.replies_unknown.empty()) {
        // A note that holds nothing readable still says that some reply may not have gone.
        n.replies_unknown.push_back({});
    }
    set_standing_line();
}

void forget_replies_shown_at_the_stop() {
    if (standing().replies_shown_at_the_stop) forget_seen_replies_unknown();
}

void forget_seen_replies_unknown() {
    Standing& s = standing();
    s.replies_shown_at_the_stop = false;
    AnsweringNotices& n = s.notices;
    bool stood = !n.replies_unknown.empty() || !n.replies_note_fault.empty();
    n.replies_unknown.clear();
    n.replies_note_fault.clear();
    n.replies_not_noted = false;
    // The user has seen what the note told, what it could not tell too: it goes.
    s.note_not_read = false;
    s.unappended.clear();
    s.going_added = false;
    s.note_past_bound = false;
    if (stood) note_replies_unknown();
    set_standing_line();
}

void keep_forward_kept_notice() {
    ++standing().notices.forwards_kept;
    set_standing_line();
}

void keep_forward_unsure_notice(bool kept) {
    ++(kept ? standing().notices.forwards_unsure : standing().notices.forwards_unsure_not_kept);
    set_standing_line();
}

void keep_mended_kept_notice() {
    ++standing().notices.mended_kept;
    set_standing_line();
}

void keep_resent_kept_notice() {
    ++standing().notices.resent_kept;
    set_standing_line();
}

void keep_mended_note_notice(const std::string& fault) {
    standing().notices.mended_note_fault = fault;
    set_standing_line();
}

namespace {

constexpr std::string_view kForwardWord = "forward";
constexpr std::string_view kReplyWord = "reply";

// The counts of the sends that did not go, from their copies; the note written with them, where the
// disk lets it be (the run tells them all the same).
void count_not_sent() {
    Standing& s = standing();
    AnsweringNotices& n = s.notices;
    n.forwards_not_sent = n.replies_not_sent = 0;
    std::vector<std::string> lines;
    for (const auto& [kind, name] : s.not_sent) {
        ++(kind == kForwardWord ? n.forwards_not_sent : n.replies_not_sent);
        lines.push_back(kind + " " + name);
    }
    try {
        files::write_note(kSendsNotSentNote, lines);
    } catch (const RuntimeError&) {
        files::close_all_files();
    }
    set_standing_line();
}

}  // namespace

void count_send_went(SendKind kind) {
    AnsweringNotices& n = standing().notices;
    ++(kind == SendKind::Forward ? n.forwards_went : n.replies_went);
    set_standing_line();
}

void keep_send_not_sent_notice(SendKind kind, const std::string& copy) {
    standing().not_sent.emplace_back(std::string(kind == SendKind::Forward ? kForwardWord : kReplyWord), trim(copy));
    count_not_sent();
}

void forget_send_not_sent(const std::string& copy) {
    std::vector<std::pair<std::string, std::string>>& not_sent = standing().not_sent;
    if (std::erase_if(not_sent, [&](const auto& entry) { return files::same_name(entry.second, trim(copy)); }) > 0) {
        count_not_sent();
    }
}

void keep_sends_not_sent_at_start() {
    files::Note note = files::read_note(kSendsNotSentNote);
    std::vector<std::string> kept = files::list_folder_files(kUnsentFolder);
    // A line that does not read as written, or whose copy has gone (sent or deleted since), tells nothing.
    for (const std::string& line : note.lines) {
        std::string text = trim(line);
        std::size_t blank = text.find(' ');
        if (blank == std::string::npos) continue;
        std::string kind = text.substr(0, blank);
        std::string name = trim(std::string_view(text).substr(blank + 1));
        bool listed = std::any_of(kept.begin(), kept.end(), [&](const std::string& k) { return files::same_name(k, name); });
        if ((kind == kForwardWord || kind == kReplyWord) && listed) standing().not_sent.emplace_back(kind, name);
    }
    if (!standing().not_sent.empty() || note.state != files::Note::State::Missing) count_not_sent();
}

void begin_check_sends() {
    AnsweringNotices& n = standing().notices;
    n.forwards_went = n.replies_went = 0;
}

void keep_reply_skipped_notice(const std::string& to, const std::string& text, const std::string& fault) {
    std::vector<SkippedReply>& skipped = standing().notices.replies_skipped;
    // As many as a note of replies tells of: the newest.
    if (skipped.size() >= kMostReplies) skipped.erase(skipped.begin());
    skipped.push_back({reply_of_today(to).to, text, fault});
    set_standing_line();
}

std::string mode_stop_text() {
    const AnsweringNotices& n = standing().notices;
    std::vector<std::string> said;
    if (sends_not_sent(n) > 0) {
        said.push_back("送信できなかった"_sj + sends_named(n.forwards_not_sent, n.replies_not_sent) +
                       "を、未送信メールに保存しました。"_sj + "\r\n" + "「未送信メール」ボタンで確認して下さい。   "_sj);
    }
    if (std::size_t unsure = forwards_may_have_gone(n); unsure > 0) {
        said.push_back("送信できたかどうか分からない転送"_sj + mail_count(unsure) + "を、未送信メールに保存しました。"_sj +
                       "\r\n" + "届いていないことを確かめてから送信して下さい。   "_sj);
    }
    if (n.forwards_unsure_not_kept > 0) {
        said.push_back("送信できたかどうか分からない転送"_sj + mail_count(n.forwards_unsure_not_kept) +
                       "は、未送信メールにも保存できませんでした。"_sj + "\r\n" + see_the_box() + "   ");
    }
    if (std::string skipped = replies_skipped_sentence(n, true); !skipped.empty()) said.push_back(skipped + "   ");
    std::string text;
    for (const std::string& s : said) text += (text.empty() ? "" : "\r\n\r\n") + s;
    return text;
}

void draw_answering_notices(std::size_t unreadable, std::size_t unnoted, const CheckNotice& check) {
    Standing& s = standing();
    // The replies the note could not take are written down where the disk lets it now.
    if (s.notices.replies_not_noted) s.notices.replies_not_noted = !note_replies_unknown();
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

AnsweringNotices forget_notices_of_the_mode() {
    // The sends that did not go have been seen: their note goes.
    if (!std::exchange(standing().not_sent, {}).empty()) {
        try {
            files::write_note(kSendsNotSentNote, {});
        } catch (const RuntimeError&) {
            files::close_all_files();
        }
    }
    AnsweringNotices& n = standing().notices;
    AnsweringNotices kept;
    kept.replies_unknown = std::move(n.replies_unknown);
    kept.replies_note_fault = std::move(n.replies_note_fault);
    kept.replies_not_noted = n.replies_not_noted;
    AnsweringNotices seen = std::exchange(n, std::move(kept));
    set_standing_line();
    standing().replies_shown_at_the_stop = draw_standing_notice();
    return seen;
}

bool draw_standing_notice() {
    Standing& s = standing();
    // A line worded on an earlier day says "today" of that day: it is worded anew.
    if (!s.line.empty() && !s.notices.replies_unknown.empty() && s.day != today()) set_standing_line();
    const std::string& line = s.line;
    if (line.empty()) return false;
    draw_status_panel(line, false, status_points(line));
    return true;
}

}  // namespace tv::transfer
