// What the answering mode tells of mail it did not forward, or that waits to be forwarded. The mode
// runs while its user is away: such a notice stands on the status line through every later check
// and every later send,
// and the right-click hint does not replace it, until the user stops the mode. Each check ends by
// drawing what stands, so the user who comes back finds every such mail told, with its number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tv::transfer {

// A check's own notice of its mail that waits (answering/check_status.h words it): the sentence as
// the line holds it alone, and the same said short, as one of several.
struct CheckNotice {
    std::string whole;
    std::string part;
};

// A reply of a check whose send told nothing: the day it was handed over ("yyyymmdd") and to whom,
// each empty where the note that held it did not say.
struct UnknownReply {
    std::string day;
    std::string to;
    bool operator==(const UnknownReply&) const = default;
};

// A reply the mode did not send because its reply text could not be read: to whom, the text (its name,
// "お礼.txt") and why (CP932 words).
struct SkippedReply {
    std::string to;
    std::string text;
    std::string fault;
};

// What the status line tells; none of it when all is empty.
struct AnsweringNotices {
    // The note of an earlier answering receive did not read as this version's: its mails that had
    // no record were not forwarded, `note_mails` of them where that is known.
    bool unread_note = false;
    std::optional<std::size_t> note_mails;
    // Mails of older versions' killed checks whose records in the answering log say so (their notes
    // named no mail), still in the receive box: told with those of `note_mails`.
    std::size_t unnoted = 0;
    std::size_t unreadable = 0;  // mails the mode could not read, not forwarded
    CheckNotice check;           // the last check's own, if it had one
    // Replies whose send told nothing: they may not have gone, and their senders are not answered
    // again that day. They stand until the user has seen them in the main window (the mode's stop
    // does not take them away); `replies_note_fault`, why the note that holds them did not read whole
    // (CP932 words), and `replies_not_noted`, that the note could not be written: an exit loses them.
    std::vector<UnknownReply> replies_unknown;
    std::string replies_note_fault;
    bool replies_not_noted = false;
    // Forwards whose send told nothing time after time, kept among the unsent instead.
    std::size_t forwards_kept = 0;
    // Forwards whose send said that they may have gone (written whole, no reply to them), kept among
    // the unsent as such; and those the unsent store could not take.
    std::size_t forwards_unsure = 0;
    std::size_t forwards_unsure_not_kept = 0;
    // Forwards to a mended forward address whose send told nothing, kept among the unsent again as
    // mail that may have gone.
    std::size_t mended_kept = 0;
    // Forwards kept among the unsent for a send that did not go, sent again by the check after the mode's
    // start, whose send told nothing: kept again as mail that may have gone.
    std::size_t resent_kept = 0;
    // Why the note of the mended forward addresses did not read whole (CP932 words): the forwards it
    // held did not go.
    std::string mended_note_fault;
    // Replies not sent, their reply text unreadable: told until the user stops the mode, and in the box
    // that says it stopped.
    std::vector<SkippedReply> replies_skipped;
    // Forwards and replies whose send did not go (the server refused them, or refused their address),
    // kept among the unsent: told until the user stops the mode, and in the box that says it stopped.
    std::size_t forwards_not_sent = 0;
    std::size_t replies_not_sent = 0;
    // The forwards and replies of the last check that went: told beside those that did not go.
    std::size_t forwards_went = 0;
    std::size_t replies_went = 0;
};

// A number of mails as the notices count them: "3通".
std::string mail_count(std::size_t count);
// Forwards and replies as the notices name them, one kind at least: "転送1通と返信2通", "返信1通".
std::string sends_named(std::size_t forwards, std::size_t replies);

// The line's message (without the time): each notice alone as a sentence of its own, several as one
// list; empty when there is none.
std::string answering_notice_text(const AnsweringNotices& notices);

// The note of an earlier answering receive did not read as this version's (a damaged one, or an older
// version's): its `mails` that had no record were not forwarded (nullopt: how many is not known).
// Stands until the user stops the mode, also from the start of the program.
void keep_unread_note_notice(std::optional<std::size_t> mails);

// The `unnoted` mails the answering log tells of (AnsweringNotices), as the program's start finds them.
void keep_unnoted_notice(std::size_t unnoted);

// How often the sends of one forward may tell nothing before the mail is kept among the unsent.
inline constexpr int kForwardsBeforeKept = 3;

// A reply to `to` of a check whose send told nothing; a forward kept among the unsent after its sends
// told nothing time after time; a mended forward, or a kept one sent again after the mode's start, kept
// again after its send told nothing; the note of the mended forward addresses that did not read whole
// (its words). Each stands, the counts adding up, until the user stops the mode; the replies longer.
void keep_reply_unknown_notice(const std::string& to);
// A reply to `to` is about to be handed over: the note of the replies holds it as one of unknown fate
// until its send tells what became of it (keep_reply_unknown_notice, or forget_reply_going where it
// went or was taken back), so that a start after a kill of the program and its component together
// tells it. A note the disk refuses holds nothing of it: the reply goes all the same.
void note_reply_going(const std::string& to);
void forget_reply_going();
void keep_forward_kept_notice();
// A forward whose send said that it may have gone, `kept` among the unsent as such or not.
void keep_forward_unsure_notice(bool kept);
void keep_mended_kept_notice();
void keep_resent_kept_notice();
void keep_mended_note_notice(const std::string& fault);
// A send of an answering check: a forward, or a reply.
enum class SendKind { Forward, Reply };
// A send of the check went; one did not go and was kept among the unsent as the copy `copy` (it stands
// until the user stops the mode, written down in a note, kSendsNotSentNote, so that the starts after a
// kill or an exit tell it too, while its copy waits). The check's start forgets what went at the check
// before.
void count_send_went(SendKind kind);
void keep_send_not_sent_notice(SendKind kind, const std::string& copy);
// The copy `copy` of a send that did not go has left the unsent (sent again, or kept anew): it is told no
// more.
void forget_send_not_sent(const std::string& copy);
void begin_check_sends();
// The program's start: the sends of earlier runs that did not go, whose copies still wait, stand on the
// status line.
void keep_sends_not_sent_at_start();
// A reply to `to` not sent, the reply text `text` unreadable for `fault` (SkippedReply).
void keep_reply_skipped_notice(const std::string& to, const std::string& text, const std::string& fault);
// What the box of the mode's stop tells of what stands (empty where nothing): the sends that did not go
// and the forwards that may have gone, where each is, and the replies not sent with their reason.
std::string mode_stop_text();
// The replies told so stand in a note (SYSTEM_F\HENSIN_FUMEI.txt) until the user has seen them: a
// start tells those of an earlier run that a kill or an exit took off the screen. A line of the note
// makes one reply (an earlier version's count, as many), a note no more than a thousand, the newest.
// A note that did not read whole at the start is not written anew from what was read of it: the run's
// replies go after what it holds, the one going too until its send tells. A note past its bound, which
// can never be read nor added to, is replaced by the run's first write, one reply of unknown fate
// standing for what it held. The user has seen them once the user goes on from the main window that told
// them: with a receive or a send of the user's own, or with the mode's next start after its stop
// showed them. Then they are forgotten, the note with them.
void keep_replies_unknown_at_start();
void forget_seen_replies_unknown();
void forget_replies_shown_at_the_stop();

// At the end of a check: draws what stands with `unreadable` and `unnoted` mails and the check's own
// notice, which stand until the next check; leaves the status line as the check left it when nothing
// stands.
void draw_answering_notices(std::size_t unreadable, std::size_t unnoted, const CheckNotice& check);

// Forgets every notice (a new run). What stood.
AnsweringNotices forget_answering_notices();
// The user stopped the mode: what the status line tells has been seen, but for the replies whose send
// told nothing, which stand in the main window and are drawn there now (shown at the stop). What was
// forgotten.
AnsweringNotices forget_notices_of_the_mode();
// Draws what stands again (the main window's load); false when nothing stands.
bool draw_standing_notice();

}  // namespace tv::transfer
