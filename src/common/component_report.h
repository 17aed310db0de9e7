// What the mail component told of a run beside its files (exchange_files.h): read the same wherever
// a run's report comes back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tv::exchange {

struct ComponentReport {
    bool sent = false;      // the send's mail went
    bool not_sent = false;  // the send's mail did not go
    int not_written = 0;    // the errno value of the run's own file the disk refused or failed, else 0
    int received = -1;      // the mails a receive whose run went stored, -1 where it did not say
    // Whether the send said what became of its mail: else only its result file can tell, if any.
    bool knows_send() const { return sent || not_sent; }
};

ComponentReport read_report(const std::vector<std::string>& lines);

// Raises ComponentNotWritten (common/errors.h) where the run's own file was refused or failed.
void raise_if_not_written(const ComponentReport& report, std::string_view what);

}  // namespace tv::exchange
