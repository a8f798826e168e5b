/*
 * Routes every ShellOpen through an installable opener, with a recording opener until one is
 * installed, and converts the slash direction of path text.
 */
#include "rules/shell_open.h"

#include <algorithm>

namespace {
RecordingLinkOpener DefaultOpener;
LinkOpener* Installed = nullptr;
}  // namespace

// Nothing is opened; each request is appended in call order.
void RecordingLinkOpener::Open(const std::string& fileOrAddress, bool showFront) {
    Requests.push_back({fileOrAddress, showFront});
}

LinkOpener& CurrentLinkOpener() { return Installed ? *Installed : DefaultOpener; }

void InstallLinkOpener(LinkOpener* opener) { Installed = opener; }

// noFront is inverted into the opener's showFront, so passing false asks for the return-to-game
// window.
void ShellOpen(const std::string& fileOrAddress, bool noFront) {
    CurrentLinkOpener().Open(fileOrAddress, !noFront);
}

void ConvertSlashes(std::string& text, bool toForward) {
    if (toForward)
        std::replace(text.begin(), text.end(), '\\', '/');
    else
        std::replace(text.begin(), text.end(), '/', '\\');
}
