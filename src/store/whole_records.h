// The records a start found whole, by their stamps (common/file_stamps.h), kept in a file of
// SYSTEM_F for each store: the next start reads again only what changed since, a record a power cut or a
// kill left cut among them, as its stamp changed with it.
#pragma once

#include <string>
#include <unordered_map>

#include "common/file_stamps.h"
#include "store/mail_stores.h"

namespace tv::store {

// By the record's name on the disk.
using WholeRecords = std::unordered_map<std::string, files::FileStamp>;

// What the last start noted for `store`'s records; nothing where no note is there, or it cannot be
// read. An entry cut short is left out, and so is a record that changed within two seconds before
// the note was written (it is read again).
WholeRecords read_whole_records(const MailStore& store);

// Notes `records` for `store`, in place of the last note. Where the disk refuses it, the next start
// reads every record again: nothing is told.
void note_whole_records(const MailStore& store, const WholeRecords& records);

}  // namespace tv::store
