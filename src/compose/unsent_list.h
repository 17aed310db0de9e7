// The unsent-mail list: FORM10 in its unsent layout lists SYSTEM_F\BADSOU, reopens a mail in the
// compose window, and deletes one mail or all of them.
#pragma once

#include <optional>
#include <string>

#include "common/errors.h"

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

// A reopened unsent mail that its send should have deleted and the disk did not let go: where the
// mail was `sent`, the store writes the copy down as sent, so that its row says so and no later start
// takes it for mail to send (the failure of that note, where the disk refused it too); where it was
// kept again as a new unsent mail, the copy is held for this run and deleted when the list next opens
// or at the exit, where the disk then lets it go.
std::optional<RuntimeError> remember_undeleted_copy(const std::string& name, bool sent);
// Deletes the remembered copies and the copies of mails that went that the disk lets go now; the
// others stay remembered.
void delete_undeleted_copies();

// Whether the unsent mail `name` may be sent: a copy of a mail that went, or may have gone, is sent
// again only when the user, told so, answers yes (Enter answers no).
bool send_again_confirmed(const std::string& owner, const std::string& name);

}  // namespace tv::compose
