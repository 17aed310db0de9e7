// The account as the transfers use it; the file itself is read and written by common/account_file.h.
#pragma once

#include <string>

namespace tv::transfer {

// The message every transfer shows when the account is not set, with why where what stands at the
// account file's place holds none (account_place_trouble).
void show_account_not_set(const std::string& owner = "MAINFORM");

// Where what stands at SYSTEM_F\MAIL_DATA.txt is no file the account can be read from (a folder, a
// pipe, a device, a link that leads to no file): the place, what stands there and what to do (CP932);
// empty where a file or nothing is there.
std::string account_place_trouble();
// Where a save of the account is refused (a link that leads to no file, whose arrangement is the
// user's): the same words with what to do before the save is tried again; empty elsewhere.
std::string account_save_refusal();

}  // namespace tv::transfer
