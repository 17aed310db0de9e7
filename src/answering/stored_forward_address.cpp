#include "answering/stored_forward_address.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "answering/answer_rules.h"
#include "common/answering_files.h"
#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/globals.h"
#include "common/note_file.h"
#include "common/paths.h"
#include "common/recipient_line.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/platform.h"
#include "transfer/answering_notices.h"
#include "transfer/kept_forward.h"
#include "transfer/send.h"
#include "transfer/unsent_store.h"

namespace tv::answering {

using namespace tv::literals;

namespace {

std::string unsent_path(const std::string& name) { return files::join(transfer::kUnsentFolder, name); }

// One address as the note holds it: no blank, no control byte, an at sign.
bool is_noted_address(const std::string& text) {
    constexpr std::size_t kLongest = 320;
    if (text.empty() || text.size() > kLongest || has_control_byte(text) || text.find(' ') != std::string::npos ||
        contains_whole_chars(text, "　"_sj)) {
        return false;
    }
    return text.find('@') != std::string::npos || contains_whole_chars(text, "＠"_sj);
}

// The noted addresses, and why the note did not read whole (its words; empty where it did).
struct NotedAddresses {
    std::vector<std::string> addresses;
    std::string fault;
    bool missing = false;
    // Read to its end: only lines that are no address were left out. A note that was not is never
    // written anew from what was read of it.
    bool read_whole = true;
};

NotedAddresses noted() {
    NotedAddresses n;
    files::Note note = files::read_note(kMendedForwardNote);
    n.missing = note.state == files::Note::State::Missing;
    n.read_whole = note.whole();
    std::size_t left_out = 0;
    for (const std::string& line : note.lines) {
        std::string address = trim(line);
        if (!is_noted_address(address)) {
            ++left_out;
        } else if (std::find(n.addresses.begin(), n.addresses.end(), address) == n.addresses.end()) {
            n.addresses.push_back(address);
        }
    }
    if (!note.whole()) {
        n.fault = files::note_fault_words(note);
    } else if (left_out > 0) {
        n.fault = "読めない行があります"_sj;
    }
    return n;
}

void write_noted(const std::vector<std::string>& addresses) { files::write_note(kMendedForwardNote, addresses); }

bool kept_forward_to(const std::vector<std::string>& lines, const std::vector<std::string>& to) {
    std::optional<std::string> address = transfer::kept_forward_address(lines);
    return address && std::find(to.begin(), to.end(), *address) != to.end();
}

// The kept forwards known not to have gone: a copy that went, or may have, never goes again by itself.
// `unrecorded` adds those the notes of sent copies cannot tell of now (they did not read whole), which go
// once the notes read again.
std::vector<transfer::KeptForward> kept_forwards(bool unrecorded = false) {
    if (!unrecorded) return transfer::kept_forwards(transfer::unsent_mail_not_gone());
    transfer::KeptCopies copies = transfer::kept_copies();
    std::vector<std::string> names = files::list_folder_files(transfer::kUnsentFolder);
    std::erase_if(names, [&](const std::string& name) {
        transfer::KeptCopy copy = copies.of(name);
        return copy != transfer::KeptCopy::Waiting && copy != transfer::KeptCopy::NotRecorded;
    });
    return transfer::kept_forwards(names);
}

std::vector<std::string> kept_forwards_to(const std::vector<std::string>& to) {
    std::vector<std::string> names;
    if (to.empty()) return names;
    for (const transfer::KeptForward& forward : kept_forwards()) {
        if (std::find(to.begin(), to.end(), forward.to) != to.end()) names.push_back(forward.name);
    }
    return names;
}

// The kept copy goes, with its attachments; one the disk keeps is written down as gone, so that it
// is never sent again (the run holds it where the note is refused too). Then its send's mark as going
// goes, but where nothing says what the copy left is. It is no longer a send that did not go.
void let_go(const std::string& name) {
    transfer::forget_send_not_sent(name);
    try {
        files::remove_if_exists(unsent_path(name));
        transfer::discard_kept_attachments(name);
    } catch (const RuntimeError&) {
        files::close_all_files();
        try {
            transfer::write_down_sent_copy(name);
        } catch (const RuntimeError&) {
            files::close_all_files();
            return;
        }
    }
    transfer::take_back_going({name});
}

enum class Pass { Done, Skipped, Stop };

// One kept forward to the forward address `to`, as it is now: Stop where the disk or the send left it
// waiting. One whose send told nothing, or said that it may have gone, is kept again, as mail that may
// have gone, and `told`.
Pass send_kept(const std::string& name, const std::string& to, void (*told)()) {
    std::optional<std::vector<std::string>> lines;
    try {
        lines = files::read_lines(unsent_path(name));
    } catch (const RuntimeError&) {
        files::close_all_files();
    }
    if (!lines || lines->empty()) return Pass::Skipped;
    (*lines)[0] = "TO:" + to;
    files::write_lines(exchange::kSendRequestFile, *lines);
    platform::pause(20);
    globals().MANUAL_TRANSFER = 0;
    globals().SEND_TO_TEXT = to;
    transfer::resend_kept_copy(name);
    transfer::SendResult sent = transfer::SOUSIN();
    if (sent.may_have_gone) {
        // The send kept the new copy, as mail that may have gone; where the store could not take it,
        // the old copy waits for the user so, never to go again unasked.
        told();
        if (transfer::not_kept(sent.outcome)) {
            try {
                transfer::write_down_copy_may_have_gone(name);
                transfer::take_back_going({name});
            } catch (const RuntimeError&) {
                files::close_all_files();  // the run holds it, and the mark as going past a kill
            }
            transfer::refresh_unsent_button();
            return Pass::Done;
        }
    }
    // What went, and what did not, is told as the check's own forwards are.
    if (sent.outcome == transfer::SendOutcome::Sent) transfer::count_send_went(transfer::SendKind::Forward);
    if (sent.outcome == transfer::SendOutcome::KeptUnsent && !sent.may_have_gone) {
        transfer::keep_send_not_sent_notice(transfer::SendKind::Forward, sent.kept);
    }
    switch (sent.outcome) {
        case transfer::SendOutcome::Sent:
        case transfer::SendOutcome::KeptUnsent:
            break;
        case transfer::SendOutcome::Unknown: {
            // It may have gone: kept with the address it went to for the user, never sent again
            // unasked, and told as the check's own forwards are.
            if (transfer::keep_request_as_may_have_gone().empty()) return Pass::Stop;
            told();
            break;
        }
        default:
            return Pass::Stop;
    }
    let_go(name);
    transfer::refresh_unsent_button();
    return Pass::Done;
}

void append_told(std::string& told, const std::string& more) {
    if (more.empty()) return;
    if (!told.empty()) told += "\r\n\r\n";
    told += more;
}

// The kept forwards to `to` of unknown fate (transfer/kept_forward.h): each is written down as mail that
// may have gone, so that it waits for the user, who is told, once, of each address.
std::string forwards_of_unknown_fate_told(const std::vector<std::string>& to) {
    std::vector<transfer::KeptForward> unknown = transfer::kept_forwards(transfer::kept_copies().unknown_forwards);
    std::string told;
    for (const std::string& address : to) {
        std::size_t count = 0;
        for (const transfer::KeptForward& forward : unknown) {
            if (forward.to != address) continue;
            ++count;
            try {
                transfer::write_down_copy_may_have_gone(forward.name);
            } catch (const RuntimeError&) {
                files::close_all_files();  // the run holds it
            }
        }
        if (count == 0) continue;
        append_told(told, "未送信のメールのうち転送先アドレス（"_sj + address + "）への転送"_sj + std::to_string(count) + "通は、"_sj +
                              "\r\n" + "以前に送信できたかどうか分からないため、自動では転送しません。   "_sj + "\r\n" +
                              "未送信リストから開いて、届いていないことを確かめてから送信して下さい。   "_sj);
    }
    return told;
}

// The kept forwards the mode's start found kept for a send that did not go, which the next check
// sends once (a kill before it leaves them for the next start to find).
std::vector<std::string>& due_kept_forwards() {
    static std::vector<std::string> due;
    return due;
}

// A note that did not read whole (`n`) is written anew, with `addresses`, only where it was read to
// its end, or where no kept forward is left that a line it lost may have named: every kept forward
// goes to a noted address or to the forward address itself. Until then it stays as it is, and is
// told.
void mend_note_where_nothing_is_lost(const NotedAddresses& n, const std::string& forward_to,
                                     const std::vector<std::string>& addresses) {
    if (n.fault.empty()) return;
    if (!n.read_whole) {
        for (const transfer::KeptForward& forward : kept_forwards(true)) {
            const std::string& to = forward.to;
            if (to != forward_to && std::find(n.addresses.begin(), n.addresses.end(), to) == n.addresses.end()) return;
        }
    }
    try {
        write_noted(addresses);
    } catch (const RuntimeError&) {
        files::close_all_files();  // told again at the next start
    }
}

}  // namespace

std::string forward_address_fault(const std::string& address) {
    std::string typed = trim(address);
    if (typed.empty()) return "";
    std::string fault = one_recipient_fault(typed);
    if (fault.empty()) return "";
    return "この転送先アドレスには転送できません。   "_sj + "\r\n\r\n" + fault;
}

std::string forward_address_start_refusal(const std::string& address) {
    std::string fault = one_recipient_fault(trim(address));
    if (trim(address).empty() || fault.empty()) return "";
    return "転送先アドレスに転送できないため、タルベノールをスタートしませんでした。   "_sj + "\r\n\r\n" + fault +
           "\r\n\r\n" + "「タルベノール設定」で転送先アドレスを直してから、もう一度スタートして下さい。   "_sj;
}

std::string unsendable_kept_mails() {
    int unsendable = 0;
    std::string first;
    // The kept forwards of a mended address go at the next check.
    std::vector<std::string> mended = noted().addresses;
    for (const std::string& name : files::list_folder_files(transfer::kUnsentFolder)) {
        std::optional<std::vector<std::string>> lines;
        try {
            lines = files::read_lines(unsent_path(name));
        } catch (const RuntimeError&) {
            files::close_all_files();
        }
        if (!lines || lines->empty() || !(*lines)[0].starts_with("TO:") || kept_forward_to(*lines, mended)) continue;
        std::string fault = read_recipient_line((*lines)[0].substr(3)).fault;
        if (fault.empty()) continue;
        if (++unsendable == 1) first = fault;
    }
    if (unsendable == 0) return "";
    return "未送信のメールのうち"_sj + std::to_string(unsendable) + "通は、宛先に送信できません。   "_sj + "\r\n" +
           "未送信リストから開いて宛先を直して下さい。   "_sj + "\r\n\r\n" + first;
}

MendedForwards note_mended_forward_address(const std::string& before, const std::string& mended) {
    if (forward_address_fault(before).empty() || trim(mended).empty() || !forward_address_fault(mended).empty()) return {};
    std::string old = bare_address(before);
    MendedForwards result;
    result.waiting = static_cast<int>(kept_forwards_to({old}).size());
    if (result.waiting == 0) return result;
    NotedAddresses n = noted();
    result.note_fault = n.fault;
    bool known = std::find(n.addresses.begin(), n.addresses.end(), old) != n.addresses.end();
    if (!n.read_whole) {
        // What it holds beyond what was read stays: the address goes after it.
        if (!known) files::append_to_note(kMendedForwardNote, {old});
    } else if (!known || !n.fault.empty()) {
        if (!known) n.addresses.push_back(old);
        write_noted(n.addresses);
    }
    return result;
}

std::string mended_note_fault_text(const std::string& fault) {
    return "転送先アドレスを直した転送の記録（"_sj + kMendedForwardNote + "）を"_sj + "\r\n" + "読み取れませんでした（"_sj +
           fault + "）。   "_sj + "\r\n" + "その転送は、未送信リストから開いて送信して下さい。   "_sj;
}

std::string mended_forwards_at_start() {
    std::string told;
    due_kept_forwards().clear();
    NotedAddresses n = noted();
    if (!n.fault.empty()) told = mended_note_fault_text(n.fault);
    const Globals& g = globals();
    std::string address = trim(g.FORWARD_ADDRESS);
    if (address.empty() || !forward_address_fault(address).empty()) return told;
    std::string bare = bare_address(address);
    // The previous version noted the forward address itself for the forwards older versions kept for
    // it, to send them once: nothing was mended, and they are dealt with below.
    auto at = std::find(n.addresses.begin(), n.addresses.end(), bare);
    bool dropped = at != n.addresses.end() && n.read_whole;
    if (dropped) n.addresses.erase(at);
    if (!n.fault.empty()) {
        mend_note_where_nothing_is_lost(n, bare, n.addresses);
    } else if (dropped) {
        try {
            write_noted(n.addresses);
        } catch (const RuntimeError&) {
            files::close_all_files();  // the check passes it by
        }
    }
    // What a check would send by itself and may have gone waits for the user: the forwards to the
    // forward address typed with a sentence dot, or to a mended one, that nothing says did not go.
    std::vector<std::string> sent_by_checks = n.addresses;
    std::erase(sent_by_checks, bare);
    sent_by_checks.insert(sent_by_checks.begin(), bare);
    append_told(told, forwards_of_unknown_fate_told(sent_by_checks));
    // The others to the forward address typed with a sentence dot were kept for a send that did not go,
    // as written down then: they go once at the next check, as they would have gone.
    std::vector<std::string>& due = due_kept_forwards();
    if (!transfer::typed_with_sentence_dot(bare) || numeric_value(g.FORWARD_STOPPED) == 1) return told;
    due = kept_forwards_to({bare});
    if (due.empty()) return told;
    append_told(told, "未送信のメールのうち転送の"_sj + std::to_string(due.size()) + "通は、"_sj + "\r\n" +
                          "次のチェックで転送先アドレス（"_sj + bare + "）に転送します。   "_sj);
    return told;
}

void send_kept_forwards_due() {
    std::vector<std::string>& due = due_kept_forwards();
    if (due.empty()) return;
    Globals& g = globals();
    std::string address = trim(g.FORWARD_ADDRESS);
    if (address.empty() || !forward_address_fault(address).empty() || numeric_value(g.FORWARD_STOPPED) == 1) return;
    std::string bare = bare_address(address);
    // Only those still known not to have gone.
    std::vector<std::string> waiting = kept_forwards_to({bare});
    while (!due.empty()) {
        if (std::find(waiting.begin(), waiting.end(), due.front()) != waiting.end() &&
            send_kept(due.front(), bare, transfer::keep_resent_kept_notice) == Pass::Stop) {
            return;  // it waits for the next check
        }
        due.erase(due.begin());
    }
}

void send_mended_forwards() {
    NotedAddresses n = noted();
    if (n.missing) return;
    // What it lost waits in the unsent list: told until the user is back.
    if (!n.fault.empty()) transfer::keep_mended_note_notice(n.fault);
    Globals& g = globals();
    std::string address = trim(g.FORWARD_ADDRESS);
    if (address.empty() || !forward_address_fault(address).empty() || numeric_value(g.FORWARD_STOPPED) == 1) return;
    std::string bare = bare_address(address);
    // Only a mended address: the forward address itself was never one (mended_forwards_at_start).
    std::erase(n.addresses, bare);
    for (const std::string& name : kept_forwards_to(n.addresses)) {
        switch (send_kept(name, bare, transfer::keep_mended_kept_notice)) {
            case Pass::Done: case Pass::Skipped: continue;
            case Pass::Stop: return;
        }
    }
    // Each went once, or was kept for the user; a note that did not read whole stays to be told while
    // a forward it may have lost waits. So does the note while a forward to a noted address waits whose
    // record the notes of sent copies lost for now: it goes once they read again.
    std::vector<transfer::KeptForward> unrecorded = kept_forwards(true);
    bool waits = std::any_of(unrecorded.begin(), unrecorded.end(), [&](const transfer::KeptForward& forward) {
        return std::find(n.addresses.begin(), n.addresses.end(), forward.to) != n.addresses.end();
    });
    if (waits) return;
    if (n.fault.empty()) {
        try {
            write_noted({});
        } catch (const RuntimeError&) {
            files::close_all_files();
        }
    } else {
        mend_note_where_nothing_is_lost(n, bare, {});
    }
}

}  // namespace tv::answering
