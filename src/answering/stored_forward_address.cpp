#include "answering/stored_forward_address.h"

#include "common/paths.h"
#include "common/recipient_line.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "transfer/unsent_store.h"

namespace tv::answering {

using namespace tv::literals;

std::string forward_address_fault(const std::string& address) {
    std::string typed = trim(address);
    if (typed.empty()) return "";
    std::string fault = one_recipient_fault(typed);
    if (fault.empty()) return "";
    return "この転送先アドレスには転送できません。   "_sj + "\r\n\r\n" + fault;
}

std::string unsendable_kept_mails() {
    int unsendable = 0;
    std::string first;
    for (const std::string& name : files::list_folder_files(transfer::kUnsentFolder)) {
        std::optional<std::vector<std::string>> lines = files::read_lines(std::string(transfer::kUnsentFolder) + "\\" + name);
        if (!lines || lines->empty() || !(*lines)[0].starts_with("TO:")) continue;
        std::string fault = read_recipient_line((*lines)[0].substr(3)).fault;
        if (fault.empty()) continue;
        if (++unsendable == 1) first = fault;
    }
    if (unsendable == 0) return "";
    return "未送信のメールのうち"_sj + std::to_string(unsendable) + "通は、宛先に送信できません。   "_sj + "\r\n" +
           "未送信リストから開いて宛先を直して下さい。   "_sj + "\r\n\r\n" + first;
}

}  // namespace tv::answering
