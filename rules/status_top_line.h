#pragma once
#include <string>

// The world map's top status line LabelStatusTop, which the end of a
// conquest and the close of a game empty. The world map window implements
// it; tests and headless games use the recording line.
class StatusTopLine {
public:
    virtual ~StatusTopLine() = default;
    virtual void SetStatusTop(const std::string& caption) = 0;
};

// Keeps the caption, for tests and headless games.
class RecordingStatusTopLine : public StatusTopLine {
public:
    void SetStatusTop(const std::string& caption) override {
        LabelStatusTop = caption;
        ++Writes;
    }
    std::string LabelStatusTop;
    int Writes = 0;
};

// The line in use. Until one is installed, a program-wide recording line.
StatusTopLine& CurrentStatusTopLine();
// Installs `line` (not owned); nullptr goes back to the default.
void InstallStatusTopLine(StatusTopLine* line);
