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
};

NotedAddresses noted() {
    NotedAddresses n;
    files::Note note = files::read_note(kMendedForwardNote);
    n.missing = note.state == files::Note::State::Missing;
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

// A forward the mode kept: its request as the check wrote it (the body starts with the date's
// label), to `to`; what the user wrote is no forward.
bool kept_forward_to(const std::vector<std::string>& lines, const std::vector<std::string>& to) {
    if (lines.size() < 4 || !lines[0].starts_with("TO:") || !lines[2].starts_with("SUBJECT:<転>"_sj) ||
        lines[3] != "<日時>"_sj) {
        return false;
    }
    return std::find(to.begin(), to.end(), trim(lines[0].substr(3))) != to.end();
}

// The kept forwards to `to` known not to have gone: a copy that went, or may have, never goes again
// by itself.
std::vector<std::string> kept_forwards_to(const std::vector<std::string>& to) {
    std::vector<std::string> names;
    if (to.empty()) return names;
    for (const std::string& name : transfer::unsent_mail_not_gone()) {
        std::optional<std::vector<std::string>> lines;
        try {
            lines = files::read_lines(unsent_path(name));
        } catch (const RuntimeError&) {
            files::close_all_files();  // one the disk does not let be read waits in the list
        }
        if (lines && kept_forward_to(*lines, to)) names.push_back(name);
    }
    return names;
}

// The kept copy goes, with its attachments; one the disk keeps is written down as gone, so that it
// is never sent again (the run holds it where the note is refused too).
void let_go(const std::string& name) {
    try {
        files::remove_if_exists(unsent_path(name));
        transfer::discard_kept_attachments(name);
    } catch (const RuntimeError&) {
        files::close_all_files();
        try {
            transfer::write_down_sent_copy(name);
        } catch (const RuntimeError&) {
            files::close_all_files();
        }
    }
}

enum class Pass { Done, Skipped, Stop };

// One kept forward to the mended address: Stop where the disk or the send left it waiting.
Pass send_mended(const std::string& name, const std::string& to) {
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
    transfer::SendResult sent = transfer::SOUSIN();
    switch (sent.outcome) {
        case transfer::SendOutcome::Sent:
        case transfer::SendOutcome::KeptUnsent:
            break;
        case transfer::SendOutcome::Unknown: {
            // It may have gone: kept with the mended address for the user, never sent again unasked,
            // and told as the check's own forwards are.
            std::string kept = transfer::keep_request_as_unsent();
            if (kept.empty()) return Pass::Stop;
            try {
                transfer::write_down_copy_may_have_gone(kept);
            } catch (const RuntimeError&) {
                files::close_all_files();
            }
            transfer::keep_mended_kept_notice();
            break;
        }
        default:
            return Pass::Stop;
    }
    let_go(name);
    transfer::refresh_unsent_button();
    return Pass::Done;
}

// Whether the forward address (bare) is one older versions refused and this one sends to: a domain
// typed with a sentence dot ("taro@docomo.ne。jp", "taro@営業。例え。jp"), which this one sends with
// ASCII dots. A kept forward to any other address was kept for another reason (the server could not
// be reached, or its send told nothing), which the user was told of then.
bool refused_by_older_versions(const std::string& address) {
    bool sentence_dot = false;
    for (std::size_t i = 0; i < address.size() && !sentence_dot; i += char_length(address, i)) {
        sentence_dot = starts_with_sentence_dot(std::string_view(address).substr(i));
    }
    return sentence_dot && read_recipient_line(address).fault.empty();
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
    // A note that did not read whole is written anew with what it held: a line appended to a cut one
    // would run into its last.
    if (!known || !n.fault.empty()) {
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
    NotedAddresses n = noted();
    if (!n.fault.empty()) {
        told = mended_note_fault_text(n.fault);
        // Told where the user is: the note keeps what it held whole, and the checks tell it no more.
        try {
            write_noted(n.addresses);
        } catch (const RuntimeError&) {
            files::close_all_files();  // told again at the next start
        }
    }
    const Globals& g = globals();
    std::string address = trim(g.FORWARD_ADDRESS);
    if (address.empty() || !forward_address_fault(address).empty() || !refused_by_older_versions(bare_address(address))) {
        return told;
    }
    std::string bare = bare_address(address);
    std::size_t waiting = kept_forwards_to({bare}).size();
    if (waiting == 0) return told;
    if (std::find(n.addresses.begin(), n.addresses.end(), bare) == n.addresses.end()) {
        n.addresses.push_back(bare);
        try {
            write_noted(n.addresses);
        } catch (const RuntimeError&) {
            files::close_all_files();
            return told;  // they wait in the unsent list, as before
        }
    }
    // While forwarding is stopped they wait for it too.
    bool stopped = numeric_value(g.FORWARD_STOPPED) == 1;
    if (!told.empty()) told += "\r\n\r\n";
    return told + "未送信のメールのうち転送の"_sj + std::to_string(waiting) + "通は、"_sj + "\r\n" +
           (stopped ? "自動転送を実行した後のチェックで"_sj : "次のチェックで"_sj) + "転送先アドレス（"_sj + bare +
           "）に転送します。   "_sj;
}

void send_mended_forwards() {
    NotedAddresses n = noted();
    if (n.missing) return;
    // What it lost waits in the unsent list: told until the user is back.
    if (!n.fault.empty()) transfer::keep_mended_note_notice(n.fault);
    Globals& g = globals();
    std::string address = trim(g.FORWARD_ADDRESS);
    if (address.empty() || !forward_address_fault(address).empty() || numeric_value(g.FORWARD_STOPPED) == 1) return;
    for (const std::string& name : kept_forwards_to(n.addresses)) {
        switch (send_mended(name, bare_address(address))) {
            case Pass::Done: case Pass::Skipped: continue;
            case Pass::Stop: return;
        }
    }
    // Each went once, or was kept for the user; a note that did not read whole stays to be told.
    if (n.fault.empty()) {
        try {
            write_noted({});
        } catch (const RuntimeError&) {
            files::close_all_files();
        }
    }
}

}  // namespace tv::answering
