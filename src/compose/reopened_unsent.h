// What becomes of the stored unsent mail a compose window was opened on, once its send has an outcome.
#pragma once

#include "transfer/send.h"

namespace tv::compose {

// The stored unsent mail the window was opened on goes once the mail is sent or kept again as a new
// unsent mail; when neither happened it stays. A copy the disk does not let go is told, and one of a
// mail that went stays known as sent (see remember_undeleted_copy).
void drop_reopened_unsent_mail(transfer::SendOutcome outcome);

}  // namespace tv::compose
