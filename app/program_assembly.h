#pragma once
#include <QPointer>

#include <map>
#include <memory>
#include <string>

#include "club/status_form.h"
#include "continentmap/count_map_view.h"
#include "netplay/box_status_log.h"
#include "netplay/client_dispatch.h"
#include "netplay/club_requests.h"
#include "netplay/game_host_start.h"
#include "netplay/internet_links.h"
#include "netplay/room_chat.h"
#include "platform/program_fonts.h"
#include "platform/text_box_sink.h"
#include "rules/world_data.h"
#include "worldmap/client_connect.h"
#include "worldmap/cont_map.h"
#include "worldmap/cont_map_shadow.h"
#include "worldmap/cont_map_view.h"
#include "worldmap/internet_mode.h"
#include "worldmap/local_turn_loop.h"
#include "worldmap/online_turn_panel.h"
#include "worldmap/start_up.h"

class CountMap;
class QtLinkOpener;

// The whole program below the platform services: the world map window and
// every window, link and hook it reaches, wired together and started up.
// The pacer, sound player, link opener and modal driver are installed by
// the caller before it is made (the real ones by main, fakes by tests) and
// uninstalled by the caller after it is torn down. Made once the
// QApplication exists; the window is ready to be shown when the constructor
// returns.
class ProgramAssembly {
public:
    // `programFolder` holds the program's data (the app's own folder unless a
    // test gives another).
    explicit ProgramAssembly(const std::string& programFolder);
    ~ProgramAssembly();
    ProgramAssembly(const ProgramAssembly&) = delete;
    ProgramAssembly& operator=(const ProgramAssembly&) = delete;

    // Shows the world map window and makes it the active one.
    void Show();
    // Uninstalls what the assembly installed, before the platform services
    // go; the destructor does it when it has not been done.
    void Teardown();

    // Loads the continent map window (again, after an unload) and gives the
    // status log its chat display.
    CountMap& LoadContinentWindow();

    // First of all: every window is made with the program's fonts.
    ProgramFonts Fonts;
    // The links outlive the window, which closes them at shutdown.
    InternetLinks Links;
    // The club server's requests on the club link, one at a time.
    ClubRequests Club{Links.ClubClient};
    ContMap Window;
    // This program's own client logging on to its own host as general 1.
    LogOnOwnClientHook LogOnOwnClient;
    ContMapView View{Window};
    ContMapTopLine TopLine{Window};
    LocalTurnLoop TurnLoop{Window};
    OnlineTurnPanel TurnPanel{Window};
    // The status log goes to the world map's message box, and to the
    // continent map's chat display while that window is open.
    QtTextBoxSink WorldMapBox{Window.TextWindow};
    BoxStatusLog StatusLog{&WorldMapBox, nullptr};
    std::unique_ptr<QtTextBoxSink> CountMapBox;
    ContMapShadow Shadow{Window};
    // The continent map window is loaded hidden at start-up; the view follows
    // it through unloads.
    CountMapView ContinentView;
    // The Hot Line room, loaded hidden on first touch; its minute timer
    // makes the keep-alive look-ups on the third client.
    RoomChatHooks RoomHooks;
    StartUpHooks StartUp;
    QPointer<CountMap> BoxOwner;
    // The world data load of the start-up, for the caller to report.
    WorldDataResult World;
    // Local and internet play, and the end of a broken online session.
    std::unique_ptr<InternetModeSwitch> ModeSwitch;
    // The Connect button: connecting, the logon and disconnecting.
    std::unique_ptr<ClientConnection> Connection;
    // What the game host sends is applied by the client dispatch; every
    // message this program sends is noted, so its echo is known.
    ClientDispatch Dispatch;
    std::unique_ptr<NotingGameLink> NotingLink;
    // The game host's prompts about dropped players while they are up, by
    // their numbers.
    std::map<int, QPointer<StatusForm>> DisconnectPrompts;
    int LastDisconnectPrompt = 0;
    // The window of prompt number `prompt`; null once it has gone.
    StatusForm* DisconnectPromptWindow(int prompt) const;

private:
    void WireBeforeStartUp();
    void WireAfterStartUp();

    bool TornDown = false;
    // The desktop's link opener when one is installed, for its return window.
    QtLinkOpener* Opener = nullptr;
};
