#pragma once
#include <string>

#include "rules/status_log.h"
#include "rules/text_sink.h"

// The status log as the player sees it: the world map's message box, and a
// copy in the continent map's box while that window is open (CountMapOpen).
// A box that would pass 12000 characters keeps its last 4000. Neither call
// ever fails towards its caller.
class BoxStatusLog : public StatusLog {
public:
    static constexpr std::size_t MostCharacters = 12000;
    static constexpr std::size_t KeptCharacters = 4000;

    BoxStatusLog(TextSink* worldMapBox, TextSink* countMapBox) : WorldMapBox(worldMapBox), CountMapBox(countMapBox) {}

    // The boxes may come and go with their windows; nullptr skips one.
    void SetWorldMapBox(TextSink* box) { WorldMapBox = box; }
    void SetCountMapBox(TextSink* box) { CountMapBox = box; }

    void LogStatus(const std::string& message, const std::string& prefix) override;
    // Adds `text` as one line to the continent map's box (chat lines too).
    // Callers test CountMapOpen first.
    void LogToCountMap(const std::string& text);

private:
    TextSink* WorldMapBox;
    TextSink* CountMapBox;
};

// Installs `log` (not owned) as the status log in use and as the target of
// LogToCountMap; nullptr uninstalls both.
void InstallBoxStatusLog(BoxStatusLog* log);
// LogToCountMap on the installed box log; nothing without one.
void LogToCountMap(const std::string& text);
