// The unsent-mail list: FORM10 in its unsent layout lists SYSTEM_F\BADSOU, reopens a mail in the
// compose window, and deletes one mail or all of them.
#pragma once

#include <string>

#include "compose/unsent_mail.h"

namespace tv::compose {

void BUTTON72_ON();
void LIST30_DBLCLICK();
void BUTTON73_ON();
void BUTTON74_ON();

// A row of the list: the recipient in 48 bytes, two blanks, the attachment mark ("F" or a blank),
// three blanks, the subject in 90 bytes.
std::string unsent_row(const UnsentMail& mail);

// Deletes the unsent mail `name` and the attachments kept with it; a file error raises.
void delete_unsent_copy(const std::string& name);

// A reopened unsent mail that its send should have deleted and the disk did not let go: deleted when
// the list next opens or at the exit, where the disk then lets it go; until then, where the mail was
// `sent`, its row says so, for that copy sent again goes twice. Held for this run only.
void remember_undeleted_copy(const std::string& name, bool sent);
// Deletes the remembered copies that the disk lets go now; the others stay remembered.
void delete_undeleted_copies();

}  // namespace tv::compose
