#include "answering/stored_forward_address.h"

#include <algorithm>

#include "answering/answer_rules.h"
#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/globals.h"
#include "common/paths.h"
#include "common/recipient_line.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "platform/platform.h"
#include "transfer/send.h"
#include "transfer/unsent_store.h"

namespace tv::answering {

using namespace tv::literals;

namespace {

std::string unsent_path(const std::string& name) { return files::join(transfer::kUnsentFolder, name); }

std::vector<std::string> noted_addresses() {
    return files::read_lines(kMendedForwardNote).value_or(std::vector<std::string>{});
}

// A forward the mode kept: its request as the check wrote it (the body starts with the date's
// label), to `to`; what the user wrote is no forward.
bool kept_forward_to(const std::vector<std::string>& lines, const std::vector<std::string>& to) {
    if (lines.size() < 4 || !lines[0].starts_with("TO:") || !lines[2].starts_with("SUBJECT:<転>"_sj) ||
        lines[3] != "<日時>"_sj) {
        return false;
    }
    return std::find(to.begin(), to.end(), trim(lines[0].substr(3))) != to.end();
}

std::vector<std::string> kept_forwards_to(const std::vector<std::string>& to) {
    std::vector<std::string> names;
    if (to.empty()) return names;
    for (const std::string& name : transfer::waiting_unsent_mail()) {
        std::optional<std::vector<std::string>> lines = files::read_lines(unsent_path(name));
        if (lines && kept_forward_to(*lines, to)) names.push_back(name);
    }
    return names;
}

// The kept copy goes, with its attachments; one the disk keeps is written down as gone, so that it
// is never sent again.
void let_go(const std::string& name) {
    try {
        files::remove_if_exists(unsent_path(name));
        transfer::discard_kept_attachments(name);
    } catch (const RuntimeError&) {
        files::close_all_files();
        transfer::write_down_sent_copy(name);
    }
}

// One kept forward to the mended address; false where the disk or the send left it waiting.
bool send_mended(const std::string& name, const std::string& to) {
    std::optional<std::vector<std::string>> lines = files::read_lines(unsent_path(name));
    if (!lines || lines->empty()) return false;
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
        case transfer::SendOutcome::Unknown:
            // It may have gone: kept with the mended address for the user, never sent again unasked.
            if (transfer::keep_request_as_unsent().empty()) return false;
            break;
        default:
            return false;
    }
    let_go(name);
    transfer::refresh_unsent_button();
    return true;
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
    std::vector<std::string> mended = noted_addresses();
    for (const std::string& name : files::list_folder_files(transfer::kUnsentFolder)) {
        std::optional<std::vector<std::string>> lines = files::read_lines(unsent_path(name));
        if (!lines || lines->empty() || !(*lines)[0].starts_with("TO:") || kept_forward_to(*lines, mended)) continue;
        std::string fault = read_recipient_line((*lines)[0].substr(3)).fault;
        if (fault.empty()) continue;
        if (++unsendable == 1) first = fault;
    }
    if (unsendable == 0) return "";
    return "未送信のメールのうち"_sj + std::to_string(unsendable) + "通は、宛先に送信できません。   "_sj + "\r\n" +
           "未送信リストから開いて宛先を直して下さい。   "_sj + "\r\n\r\n" + first;
}

int note_mended_forward_address(const std::string& before, const std::string& mended) {
    if (forward_address_fault(before).empty() || trim(mended).empty() || !forward_address_fault(mended).empty()) return 0;
    std::string old = bare_address(before);
    int waiting = static_cast<int>(kept_forwards_to({old}).size());
    std::vector<std::string> noted = noted_addresses();
    if (waiting > 0 && std::find(noted.begin(), noted.end(), old) == noted.end()) files::append_lines(kMendedForwardNote, {old});
    return waiting;
}

void send_mended_forwards() {
    if (!files::file_exists(kMendedForwardNote)) return;
    Globals& g = globals();
    std::string address = trim(g.FORWARD_ADDRESS);
    if (address.empty() || !forward_address_fault(address).empty() || numeric_value(g.FORWARD_STOPPED) == 1) return;
    for (const std::string& name : kept_forwards_to(noted_addresses())) {
        if (!send_mended(name, bare_address(address))) return;
    }
    if (kept_forwards_to(noted_addresses()).empty()) files::remove_if_exists(kMendedForwardNote);
}

}  // namespace tv::answering
