// What the mail component tells of a run beside its files (exchange_files.h), the one form of a run's
// report: the component says it in lines, and the program reads them back here, wherever a run's
// report comes back (the script host gives it to the caller once the run has ended).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/write_place.h"

namespace tv::exchange {

struct ComponentReport {
    bool sent = false;      // the send's mail went
    bool not_sent = false;  // the send's mail did not go
    // The send wrote its mail whole and no reply to it came: it may have gone.
    bool may_have_gone = false;
    int not_written = 0;    // the errno value of the run's own file the disk refused or failed, else 0
    // The sent mail's file was not written (the errno value, 0 where the failure gave none): the
    // mail went, and the sent box lacks it.
    std::optional<int> copy_not_written;
    int received = -1;      // the mails a receive whose run went stored, -1 where it did not say
    // The places below the program folder where the run's own file took a link's place, or moved a
    // folder aside (write_place.h).
    std::vector<files::PlaceNote> places;
    // Whether the send said what became of its mail: else only its result file can tell, if any.
    bool knows_send() const { return sent || not_sent || may_have_gone; }
};

ComponentReport read_report(const std::vector<std::string>& lines);

// The line that says the run's own file was refused or failed with `error_number` (the errno value).
std::string not_written_line(int error_number);
// The line that says the sent mail's file was not written, `error_number` the errno value or 0.
std::string copy_not_written_line(int error_number);
// The line that says what the run's own file did at a place (Replaced, MovedAside or Removed).
std::string place_line(const files::PlaceNote& note);

// Raises ComponentNotWritten (common/errors.h) where the run's own file was refused or failed.
void raise_if_not_written(const ComponentReport& report, std::string_view what);

}  // namespace tv::exchange
