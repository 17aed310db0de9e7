// The records a start found whole, by their stamps (common/file_stamps.h), kept in a file of
// SYSTEM_F for each store: the next start reads again only what changed since, a record a power cut or a
// kill left cut among them, as its stamp changed with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/file_stamps.h"
#include "store/mail_stores.h"

namespace tv::store {

// What the last start noted for a store's records, read once at start: nothing where no note is
// there, or it cannot be read. An entry cut short is left out, and so is a record that changed within
// two seconds before the note was written (it is read again).
class NotedRecords {
public:
    explicit NotedRecords(const MailStore& store);
    NotedRecords(const NotedRecords&) = delete;
    NotedRecords& operator=(const NotedRecords&) = delete;

    // The stamp noted for the record `name` (its name on the disk); null where none is.
    const files::FileStamp* find(std::string_view name) const;
    std::size_t size() const { return stamps_.size(); }

private:
    std::string note_;  // the names below point into it
    std::unordered_map<std::string_view, files::FileStamp> stamps_;
};

// Notes `records` (by their names on the disk) for `store`, in place of the last note. Where the disk
// refuses it, the next start reads every record again: nothing is told.
void note_whole_records(const MailStore& store, const std::vector<std::pair<std::string, files::FileStamp>>& records);

}  // namespace tv::store
