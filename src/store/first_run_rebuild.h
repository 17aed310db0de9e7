#pragma once

namespace tv::store {

// At start: every store that holds mail but no record gets one record per mail. Where the disk has no
// room for a mail's reading, or refuses or fails a write, the store under way is left without records
// again, its progress window closed, and that failure raised (error 61 for a full disk).
void FIRST_RUN_REBUILD();

}  // namespace tv::store
