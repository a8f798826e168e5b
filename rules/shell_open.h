#pragma once
#include <string>
#include <vector>

// Opening a web page or a local help page in the desktop browser, outside
// the game. The rules and windows call ShellOpen; the app installs the
// opener that talks to the desktop.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // `showFront`: also show the small return-to-game window.
    virtual void Open(const std::string& fileOrAddress, bool showFront) = 0;
};

// Opens nothing and records what was asked.
class RecordingLinkOpener : public LinkOpener {
public:
    void Open(const std::string& fileOrAddress, bool showFront) override;
    struct Request {
        std::string FileOrAddress;
        bool ShowFront;
    };
    std::vector<Request> Requests;
};

// The opener in use. Until one is installed, a program-wide recording one.
LinkOpener& CurrentLinkOpener();
// Installs `opener` (not owned); nullptr goes back to the recording opener.
void InstallLinkOpener(LinkOpener* opener);

// Opens a web address ("http://...", "https://...") or a help page (its full
// path, as the callers give it, in double quotes). With noFront false the
// return-to-game window shows too; every caller passes false.
void ShellOpen(const std::string& fileOrAddress, bool noFront);

// In place: with toForward every "\" becomes "/", otherwise every "/" becomes
// "\". Nothing else changes.
void ConvertSlashes(std::string& text, bool toForward);
