// The files of the answering mode that other subsystems meet: the answering log the receive writes
// during a check, and the folders and icons the start-up, the check and its windows share.
#pragma once

namespace tv {

// One AnsweringLogRecord (answering_log.h) per mail received during a check and not yet handled.
inline constexpr const char* kAnsweringLog = "SYSTEM_F\\TALVENOR.txt";
// The note of an answering check's receive: which of the receive box's mails are its own, until each
// has its record (transfer/answering_receive.h).
inline constexpr const char* kAnsweringReceiveNote = "SYSTEM_F\\.answering_receive";
// Where an older version kept the records a finished check could not reach; the next check takes
// them into the answering log.
inline constexpr const char* kWaitingLog = "SYSTEM_F\\TALVENOR_WAIT.txt";
// How many replies of the mode's checks told nothing of their send, until the user is back (the mode
// stopped): a kill or an exit before then does not take the notice off the status line for good.
inline constexpr const char* kRepliesUnknownNote = "SYSTEM_F\\HENSIN_FUMEI.txt";
// The mode's forwards and replies that did not go, by their copies among the unsent (a kind and a name a
// line), told until the user is back (the mode stopped): a kill or an exit before then does not take the
// notice off the status line for good.
inline constexpr const char* kSendsNotSentNote = "SYSTEM_F\\NOT_SENT_TOLD.txt";
// The forward addresses the user mended while forwards to them waited among the unsent: those go to
// the forward address at the next check (answering/stored_forward_address.h).
inline constexpr const char* kMendedForwardNote = "SYSTEM_F\\MENDED_FORWARD.txt";
// Daily reply logs, "<yyyymmdd>_TODAY_HENSIN.txt".
inline constexpr const char* kReplyLogFolder = "SYSTEM_F\\TODAY_HENSIN";
// Reply texts and reply attachments.
inline constexpr const char* kReplyTextFolder = "SYSTEM_F\\HENSINYOU";
inline constexpr const char* kReplyAttachmentFolder = "SYSTEM_F\\TEMPF_HENSIN";
// The main window's icon while the mode is on, and after mail has come.
inline constexpr const char* kNormalIcon = "SYSTEM_F\\TLVN.ico";
inline constexpr const char* kArrivalIcon = "SYSTEM_F\\TLVG.ico";

}  // namespace tv
