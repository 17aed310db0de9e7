#pragma once

namespace tv::store {

// At start: every store that holds mail but no record gets one record per mail. Where the disk has no
// room for a mail's reading, the store under way is left without records again and error 61 raised.
void FIRST_RUN_REBUILD();

}  // namespace tv::store
