// The answering log takes every mail a check receives, or the mail stays on the server. Before the
// receive the log must be able to take lines, the mails an earlier receive left without their
// records get them first (transfer/answering_receive.h names them across an exit and a kill), and
// mails whose parse gave nothing then are parsed again; after it, the mails it stored without their
// records (it failed on the way: the disk filled, say) get them then. What cannot be written down is
// said on the status line, and the check then receives, forwards and answers nothing more.
#pragma once

#include <cstddef>

namespace tv::answering {

// Before the receive: whether the log takes the check's mail (answering_log.h,
// prepare_answering_log), with the receive written down. False once the status line says why not.
bool log_takes_mail();

// After the receive, which put `stored` mails into the receive box: the mails it stored that the log
// holds no record of get their records. False once the status line says how many wait: they get them
// at a later check.
bool log_mails_left_unlogged(std::size_t stored);

}  // namespace tv::answering
