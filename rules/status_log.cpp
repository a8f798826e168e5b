#include "rules/status_log.h"

#include <iostream>

namespace {
class ErrorStreamLog : public StatusLog {
public:
    void LogStatus(const std::string& message, const std::string& prefix) override {
        std::clog << StatusLine(message, prefix) << '\n';
    }
};

ErrorStreamLog DefaultLog;
StatusLog* Installed = nullptr;

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}
}  // namespace

void RecordingStatusLog::LogStatus(const std::string& message, const std::string& prefix) {
    Lines.push_back(StatusLine(message, prefix));
}

StatusLog& CurrentStatusLog() { return Installed ? *Installed : DefaultLog; }

void InstallStatusLog(StatusLog* log) { Installed = log; }

std::string StatusLine(const std::string& message, const std::string& prefix) {
    return Trim(prefix) + " " + message;
}

void LogStatus(const std::string& message, const std::string& prefix) {
    CurrentStatusLog().LogStatus(message, prefix);
}
