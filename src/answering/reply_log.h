// The daily reply logs SYSTEM_F\TODAY_HENSIN\<yyyymmdd>_TODAY_HENSIN.txt: one answered address per
// line, so that a sender is answered at most once a day.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace tv::answering {

// Whether today's log holds a line (trimmed, not empty) that the trimmed sender text contains.
bool answered_today(const std::string& sender);

// A line record_reply appended, to take it back.
struct ReplyLogLine {
    std::string path;
    std::optional<std::uintmax_t> length_before;  // nullopt: the log did not exist
};

// Appends the address to the log of the day it is now, creating the log. Where the append fails
// (the disk is full, say), nothing of it stays in the log, and it raises.
ReplyLogLine record_reply(const std::string& address);
// Takes the line back out of its log: the reply was not handed over, and its sender is not answered
// for the day. Where the log cannot be cut back, the sender stays answered.
void take_back_reply(const ReplyLogLine& line);

// Deletes the logs whose names do not begin with today's stamp, listed through LIST24. A log that
// cannot be deleted stays for the next purge.
void purge_reply_logs();

}  // namespace tv::answering
