#include "common/account_file.h"

#include <vector>

#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/paths.h"
#include "common/sjis.h"
#include "common/text_file.h"

namespace tv {

bool AccountData::is_set() const {
    if (!exists) return false;
    for (const auto& v : values) {
        if (is_blank(v)) return false;
    }
    return true;
}

std::string AccountData::from_value() const { return sender_name() + "<" + sender_address() + ">"; }

std::string AccountData::from_line() const { return "FROM:" + from_value(); }

AccountData read_account_file() {
    AccountData account;
    // Nothing that is no file (a folder, a device, a link that leads to no file) holds an account: the
    // transfers and the account window tell what stands there.
    std::optional<std::string> data;
    try {
        data = files::read_disk_bytes(files::resolve(exchange::kAccountFile));
    } catch (const RuntimeError& e) {
        if (!files::no_file_there(e)) throw;
    }
    if (!data) return account;
    std::vector<std::string> lines = files::split_lines(*data);
    account.exists = true;
    for (std::size_t i = 0; i < account.values.size() && i < lines.size(); ++i) account.values[i] = trim(lines[i]);
    return account;
}

std::string account_value(std::string_view typed) { return trim(without_control_bytes(typed)); }

void write_account_file(const std::array<std::string, 10>& values) {
    std::vector<std::string> lines;
    // A pasted line break (or any control byte) would split a value over two lines and shift the rest.
    for (const auto& v : values) lines.push_back(account_value(v));
    // A user may keep the account file elsewhere behind a link: it is written there, where it is a
    // plain file (write_place.h).
    files::write_lines_atomic(exchange::kAccountFile, lines, 0600, files::Durability::Synced,
                              files::LinkInPlace::FollowToFile);
}

}  // namespace tv
