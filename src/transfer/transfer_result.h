// What the transfers share about their result files (TransferResult).
#pragma once

#include <string>
#include <string_view>

namespace tv::transfer {

// Whether the trimmed result begins with "DONE" or "ERROR".
bool result_begins(const std::string& result, std::string_view word);

// The result a transfer goes on with when its script never wrote one.
const std::string& script_environment_error();

// The result as a manual transfer tells it: a script that wrote none on a disk without room is no
// broken script environment, but `what` (CP932, "メールを送信できませんでした。") for want of room.
std::string result_on_full_disk(const std::string& result, const std::string& what);

// Marks a transfer as running for its lifetime: no second one starts inside it.
class TransferGuard {
public:
    TransferGuard();
    ~TransferGuard();
    TransferGuard(const TransferGuard&) = delete;
    TransferGuard& operator=(const TransferGuard&) = delete;
};

}  // namespace tv::transfer
