#include "netplay/box_status_log.h"

#include "rules/window_state.h"

namespace {
BoxStatusLog* InstalledBoxLog = nullptr;

// Makes room for `line` in `box`. False when the line replaced the whole
// text (it alone passes the limit), true when it is still to be added.
bool MakeRoom(TextSink& box, const std::string& line, std::size_t lineLength) {
    const std::size_t length = box.Length();
    if (length + lineLength <= BoxStatusLog::MostCharacters) return true;
    if (length > BoxStatusLog::KeptCharacters) {
        box.KeepLast(BoxStatusLog::KeptCharacters);
        return true;
    }
    box.Replace(line);
    return false;
}

std::size_t Characters(const std::string& text) {
    std::size_t count = 0;
    for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}
}  // namespace

void BoxStatusLog::LogStatus(const std::string& message, const std::string& prefix) {
    std::string line;
    try {
        line = StatusLine(message, prefix);
        if (WorldMapBox != nullptr) {
            if (MakeRoom(*WorldMapBox, line, Characters(line))) WorldMapBox->AppendLine(line);
            WorldMapBox->ShowNow();
        }
    } catch (...) {
        // A box that fails costs its line, never the caller's work.
    }
    if (CountMapOpen != 0 && !line.empty()) LogToCountMap(line);
}

void BoxStatusLog::LogToCountMap(const std::string& text) {
    try {
        if (CountMapBox == nullptr) return;
        if (MakeRoom(*CountMapBox, text, Characters(text))) CountMapBox->AppendLine(text);
    } catch (...) {
    }
}

void InstallBoxStatusLog(BoxStatusLog* log) {
    InstalledBoxLog = log;
    InstallStatusLog(log);
}

void LogToCountMap(const std::string& text) {
    if (InstalledBoxLog != nullptr) InstalledBoxLog->LogToCountMap(text);
}
