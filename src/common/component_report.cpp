#include "common/component_report.h"

#include <cstdlib>
#include <system_error>

#include "common/errors.h"
#include "common/exchange_files.h"
#include "common/paths.h"

namespace tv::exchange {

ComponentReport read_report(const std::vector<std::string>& lines) {
    ComponentReport report;
    for (const std::string& line : lines) {
        std::string_view said = line;
        if (said == command::kReportSent) report.sent = true;
        if (said == command::kReportNotSent) report.not_sent = true;
        if (said.starts_with(command::kReportNotWritten) && said.size() > command::kReportNotWritten.size() &&
            said[command::kReportNotWritten.size()] == ' ') {
            report.not_written = std::atoi(line.c_str() + command::kReportNotWritten.size() + 1);
        }
    }
    return report;
}

std::string not_written_line(int error_number) {
    return std::string(command::kReportNotWritten) + " " + std::to_string(error_number);
}

void raise_if_not_written(const ComponentReport& report, std::string_view what) {
    int e = report.not_written;
    if (e <= 0) return;
    throw ComponentNotWritten(files::runtime_error_number(e),
                              std::string(what) + ": " + std::generic_category().message(e), e);
}

}  // namespace tv::exchange
