#pragma once

namespace tv::store {

// At start, after the first-run rebuild: each record of a store's mail that does not read as the
// program writes it (empty, or cut short: a power cut or a failing disk leaves the last records
// written so) is written again from its mail's reading. No mail and no record is deleted for it.
// Only the records that changed since a start last found them whole are read (whole_records.h).
// Where the disk refuses or fails the writing, the user is told once and the start goes on: the mail
// stays listed, and the next start tries again. Where it fails the reading of records, the user is
// told that they could not be read, the other stores are checked, and the next start reads them again.
void mend_cut_records();

}  // namespace tv::store
