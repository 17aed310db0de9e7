/*
 * Helpers shared by the transfers: a prefix test on trimmed results, the fallback result, its
 * rewrite on a full disk, and a guard that sets the running flag.
 */
#include "transfer/transfer_result.h"

#include <cerrno>

#include "common/exchange_files.h"
#include "common/globals.h"
#include "common/sjis.h"
#include "store/write_failure.h"

namespace tv::transfer {

using namespace tv::literals;

bool result_begins(const std::string& result, std::string_view word) { return trim(result).starts_with(word); }

const std::string& script_environment_error() {
    return "ERRORスクリプト・エラー：スクリプトの動作環境が構築されていません。"_sj;
}

std::string result_on_full_disk(const std::string& result, const std::string& what) {
    // The result is rewritten only when it is the fallback and the disk lacks room. It then
    // becomes the error word plus the not-written text for ENOSPC.
    if (result != script_environment_error() || store::room_for_files()) return result;
    return std::string(exchange::kResultError) + store::not_written_text(what, ENOSPC);
}

TransferGuard::TransferGuard() { globals().TRANSFER_RUNNING = true; }
TransferGuard::~TransferGuard() { globals().TRANSFER_RUNNING = false; }

}  // namespace tv::transfer
