// The program's last handler for runtime errors: it reports, removes the receive box's records
// after a file anomaly (a malformed record, not a read or write the disk refused or failed), and
// ends the program.
#pragma once

#include <exception>

namespace tv::shell {

// `system_error`: the errno value behind the error, 0 where the file system gave none.
[[noreturn]] void GLOBAL_ERROR_TRAP(int error_number, int system_error = 0);

// The error number of an exception that no handler took.
int error_number_of(const std::exception& e);
// The errno value behind it (a read or write the disk refused or failed), else 0.
int system_error_of(const std::exception& e);

}  // namespace tv::shell
