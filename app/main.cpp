#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <memory>

#include "club/room_form.h"
#include "continentmap/count_map.h"
#include "continentmap/count_map_view.h"
#include "dialogs/front_form.h"
#include "dialogs/qt_modal_driver.h"
#include "netplay/box_status_log.h"
#include "netplay/internet_links.h"
#include "netplay/keep_alive.h"
#include "netplay/room_chat.h"
#include "platform/program_folder.h"
#include "platform/qt_link_opener.h"
#include "platform/qt_pacer.h"
#include "platform/sdl_sound.h"
#include "platform/text_box_sink.h"
#include "rules/continent_map_view.h"
#include "rules/modal_driver.h"
#include "rules/pacer.h"
#include "rules/shell_open.h"
#include "rules/sound.h"
#include "rules/world_data.h"
#include "rules/world_map_view.h"
#include "worldmap/cont_map.h"
#include "worldmap/cont_map_shadow.h"
#include "worldmap/cont_map_view.h"
#include "worldmap/local_turn_loop.h"
#include "worldmap/start_up.h"
#include "worldmap/world_map_menus.h"
#include "worldmap/world_map_pointing.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zarvania");

    QtPacer pacer;
    InstallPacer(&pacer);
    SdlSound sound;
    InstallSoundPlayer(&sound);
    QtLinkOpener linkOpener;
    InstallLinkOpener(&linkOpener);
    QtModalDriver modalDriver;
    InstallModalDriver(&modalDriver);

    // The links outlive the window, which closes them at shutdown.
    InternetLinks links;
    ContMap window;
    window.IPPort1 = &links.GameClient;
    window.IPPort2 = &links.ClubClient;
    window.IPD1 = &links.HostServer;
    ContMapView view(window);
    InstallWorldMapView(&view);
    LocalTurnLoop turnLoop(window);
    // The world map has no message box of its own; the continent map's
    // chat display gets the status lines while it is open.
    BoxStatusLog statusLog(nullptr, nullptr);
    InstallBoxStatusLog(&statusLog);
    std::unique_ptr<QtTextBoxSink> countMapBox;
    ContMapShadow shadow(window);
    // The continent map window is loaded hidden at start-up; the view follows
    // it through unloads.
    CountMapView countMapView;
    InstallContinentMapView(&countMapView);
    // The Hot Line room, loaded hidden on first touch; its minute timer
    // makes the keep-alive look-ups on the third client.
    RoomChatHooks roomHooks;
    SetRoomFormHooks(roomHooks);
    roomHooks.MainWindow = &window;
    roomHooks.MainShadow = &shadow;
    roomHooks.MainFocus = window.ComFocus;
    InstallRoomChatHooks(&roomHooks);
    InstallKeepAliveClients(&links.GameClient, &links.LookUpClient);
    window.Menus->ShowRoomForm = [] { ShowRoomForm(); };

    StartUpHooks hooks;
    hooks.ProgramFolder = ProgramFolder();
    // Loads the continent map window (again, after an unload) and gives the
    // status log its chat display.
    QPointer<CountMap> boxOwner;
    auto loadCountMap = [&]() -> CountMap& {
        CountMap& map = LoadCountMap(&window);
        if (boxOwner != &map) {
            boxOwner = &map;
            countMapBox = std::make_unique<QtTextBoxSink>(map.TextWindow);
            statusLog.SetCountMapBox(countMapBox.get());
            map.ShowRoomForm = [] { ShowRoomForm(); };
        }
        return map;
    };
    hooks.LoadContinentMap = [&] { loadCountMap(); };
    const WorldDataResult world = RunStartUp(window, shadow, hooks);
    RoomFonts.Text = TextFontName;
    RoomFonts.Fixed = FixedFontName;
    linkOpener.ShowFrontForm = [](const QString&) { ShowFrontForm(); };
    window.Pointing->ShowContinent = [&](const std::string& name, std::int32_t bitmap, std::int16_t quiet) {
        loadCountMap().ShowContinent(name, bitmap, quiet);
    };
    window.show();
    window.activateWindow();
    // Without its world the program can show its window but start no game.
    if (!world.Ok) {
        QMessageBox box(QMessageBox::Critical, "Zarvania", QString::fromStdString(world.Message), QMessageBox::Ok,
                        &window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    const int result = QApplication::exec();
    StopMidi();
    InstallRoomChatHooks(nullptr);
    InstallKeepAliveClients(nullptr, nullptr);
    InstallBoxStatusLog(nullptr);
    InstallContinentMapView(nullptr);
    InstallWorldMapView(nullptr);
    InstallModalDriver(nullptr);
    InstallLinkOpener(nullptr);
    InstallSoundPlayer(nullptr);
    InstallPacer(nullptr);
    return result;
}
