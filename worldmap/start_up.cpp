#include "worldmap/start_up.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "dialogs/initial_form.h"
#include "mapdraw/world_map_lands.h"
#include "netplay/host_setup.h"
#include "platform/program_folder.h"
#include "rules/app_state.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/text_lines.h"
#include "rules/turn_panel.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_data.h"
#include "rules/world_tables.h"
#include "worldmap/cont_map.h"
#include "worldmap/cont_map_shadow.h"

std::string FixedFontName;
std::string TextFontName;

namespace {
// A line of a settings file longer than this is cut: names and addresses
// are short, and a hostile file must not fill the memory.
constexpr std::size_t MaxSettingsLine = 1024;

// Opens the file for appending and closes it: a missing file is created empty.
bool EnsureFile(const std::string& path) {
    std::ofstream create(path, std::ios::binary | std::ios::app);
    return static_cast<bool>(create);
}

bool FontOffered(const QString& family) { return QFontDatabase::hasFamily(family); }
}  // namespace

std::string ReadUserName(const std::string& path) {
    EnsureFile(path);
    std::ifstream in(path, std::ios::binary);
    std::string line;
    ReadTextLine(in, line, MaxSettingsLine);
    return line;
}

QString ChooseFont(const std::vector<QString>& names, const QString& fallback,
                   const std::function<bool(const QString&)>& accepted) {
    for (const QString& name : names)
        if (accepted && accepted(name)) return name;
    return fallback;
}

WorldDataResult RunStartUp(ContMap& window, ContMapShadow& shadow, const StartUpHooks& hooks) {
    // The splash, modeless; its load sets AppPath, its activation reads the
    // options and starts the music.
    QPointer<InitialForm> splash =
        new InitialForm(hooks.ProgramFolder.empty() ? ProgramFolder() : hooks.ProgramFolder);
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    splash->activateWindow();
    splash->Activate();
    // Until the user clicks the splash or presses a key: no time limit.
    while (splash && !splash->Ended()) LetEventsRunFor(0.05);
    if (splash) {
        splash->Picture1->hide();
        splash->Label1->hide();
        splash->Label2->setText("Loading...");
        splash->Label2->show();
        splash->SetAutoRedraw(false);
        splash->Picture1->SetPicture(QImage());
    }

    window.move(0, 0);
    const WorldDataResult world = InitWorldData();
    window.LayOutFromBitmaps();
    for (auto& name : GeneralNames) name = "";
    if (hooks.LoadContinentMap) hooks.LoadContinentMap();
    CountMapOpen = 0;
    window.repaint();

    // The land under each pixel of the map is worked out during the pause,
    // which it does not lengthen, and before the world map's tune plays:
    // that is the program's busiest moment for memory, and the pointer may
    // be on the map at once.
    QTimer::singleShot(0, &window, [] { WorkOutWorldLands(); });
    WaitSeconds(2);
    delete splash;
    RunEventsOnce();
    shadow.show();

    window.ComBlitz->SetCaption("Blitz On");
    BlitzOn = -1;

    DefaultGamePort = 2084;
    NetTimeout = 60;
    ConnectionSlots.fill(ConnectionSlot{});
    HostReceiveBuffers.fill(ReceiveBuffer{});
    ClubDomainList.assign(1, std::string());
    VersionText = "XJV 5.00";
    std::error_code ignored;
    std::filesystem::create_directories(AppPath + "/qzdfiles", ignored);

    // The chat fonts, probed on the map picture, which never prints text.
    const QString before = window.Picture1->PrintFont().family();
    const auto accepted = hooks.FontAccepted ? hooks.FontAccepted : FontOffered;
    const QString fixed = ChooseFont({"Courier New", "FixedSys", "Terminal"}, before, accepted);
    FixedFontName = fixed.toStdString();
    const QString text = ChooseFont({"Arial", "Helv", "Times Roman"}, before, accepted);
    TextFontName = text.toStdString();
    window.Picture1->SetFontName(text);

    window.LabelTitleBar->setText("(Local Game Mode)");

    AccessRestrictions = ReadAccessRestrictions(AppPath + "/qzdfiles/accessrestrictions.kzd");
    AccessRestrictionCount = static_cast<std::int32_t>(AccessRestrictions.size()) - 1;
    EnableContinents(0);
    LoadHostSetup();
    UserName = ReadUserName(AppPath + "/qzdfiles/orbalplayer.kzd");
    return world;
}
