// The answering log takes every mail a check receives, or the mail stays on the server. Before the
// receive the log must be able to take lines, and the mails an earlier receive left without their
// records get them first; after it, the mails it stored without their records (it failed on the
// way: the disk filled, say) get them then. What cannot be written down is said on the status line,
// and the check then receives, forwards and answers nothing more.
#pragma once

#include <string>

namespace tv::answering {

// The last mail of the receive box: the receive stores its mails under names that sort after it.
std::string last_mail_of_receive_box();

// Before the receive: whether the log takes the check's mail (answering_log.h,
// prepare_answering_log). False once the status line says why not.
bool log_takes_mail();

// After the receive: the mails of the receive box after `last` that the log holds no record of get
// their records. False once the status line says how many wait: they get them at the next check.
bool log_mails_left_unlogged(const std::string& last);

}  // namespace tv::answering
