#pragma once
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "rules/access_restrictions.h"

class ContMap;
class ContMapShadow;

// The chat fonts the start-up chose: fixed pitch and proportional.
extern std::string FixedFontName;
extern std::string TextFontName;

// What the start-up needs of parts that are not the world map's own; each
// may be left empty.
struct StartUpHooks {
    // The program folder; the app's own folder unless a test gives another.
    std::string ProgramFolder;
    // Loads the continent map window hidden.
    std::function<void()> LoadContinentMap;
    // Whether the platform offers a font family; Qt's font database unless
    // a test gives a list.
    std::function<bool(const QString&)> FontAccepted;
};

// The load of the world map window: the splash until the user dismisses it,
// "Loading...", the world data, the window laid out at the screen's top
// left, two seconds, the taskbar shadow, the defaults of play (Blitz on,
// game port 2084, time-out 60, empty connection tables, VersionText), the
// settings folder "qzdfiles", the chat fonts, the access list
// (AccessRestrictions), the host set-up file and the user name (UserName).
// Returns with the window ready to be shown.
// The result is the world data load's, for the app to report.
struct WorldDataResult;
WorldDataResult RunStartUp(ContMap& window, ContMapShadow& shadow, const StartUpHooks& hooks);

// The first line of the player profile, "" when it is empty; a missing
// profile is created empty.
std::string ReadUserName(const std::string& path);

// Probes the names in order and returns the first the platform accepts, or
// `fallback` when it accepts none.
QString ChooseFont(const std::vector<QString>& names, const QString& fallback,
                   const std::function<bool(const QString&)>& accepted);
