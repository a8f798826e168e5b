/*
 * Sends status lines to an installable log, and to std::clog until one is installed. The recording
 * log and the default log both format through StatusLine, so recorded lines match the printed
 * ones.
 */
#include "rules/status_log.h"

#include <iostream>

#include "rules/fixed_text.h"

namespace {
class ErrorStreamLog : public StatusLog {
public:
    void LogStatus(const std::string& message, const std::string& prefix) override {
        std::clog << StatusLine(message, prefix) << '\n';
    }
};

ErrorStreamLog DefaultLog;
StatusLog* Installed = nullptr;

}  // namespace

void RecordingStatusLog::LogStatus(const std::string& message, const std::string& prefix) {
    Lines.push_back(StatusLine(message, prefix));
}

StatusLog& CurrentStatusLog() { return Installed ? *Installed : DefaultLog; }

void InstallStatusLog(StatusLog* log) { Installed = log; }

// Only the prefix goes through TrimBlanks. The message is kept as given, and the single blank is
// always added, even when the message is empty.
std::string StatusLine(const std::string& message, const std::string& prefix) {
    return TrimBlanks(prefix) + " " + message;
}

void LogStatus(const std::string& message, const std::string& prefix) {
    CurrentStatusLog().LogStatus(message, prefix);
}
