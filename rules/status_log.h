#pragma once
#include <string>
#include <vector>

// The status log of the world map window, as the rules and the small
// services see it: one line a call, the trimmed prefix, a blank and the
// message ("Revu:" marks the program's own lines).
class StatusLog {
public:
    virtual ~StatusLog() = default;
    virtual void LogStatus(const std::string& message, const std::string& prefix) = 0;
};

// Keeps the lines, for tests.
class RecordingStatusLog : public StatusLog {
public:
    void LogStatus(const std::string& message, const std::string& prefix) override;
    std::vector<std::string> Lines;
};

// The log in use. Until the window's log is installed, lines go to standard
// error.
StatusLog& CurrentStatusLog();
// Installs `log` (not owned); nullptr goes back to standard error.
void InstallStatusLog(StatusLog* log);

// The line as the log shows it: trimmed prefix, a blank, the message.
std::string StatusLine(const std::string& message, const std::string& prefix);

// Appends one line to the installed log.
void LogStatus(const std::string& message, const std::string& prefix);
