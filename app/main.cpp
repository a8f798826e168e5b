#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "continentmap/count_map.h"
#include "continentmap/count_map_view.h"
#include "dialogs/front_form.h"
#include "dialogs/qt_modal_driver.h"
#include "platform/program_folder.h"
#include "platform/qt_link_opener.h"
#include "platform/qt_pacer.h"
#include "platform/sdl_sound.h"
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
#include "worldmap/start_up.h"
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

    ContMap window;
    ContMapView view(window);
    InstallWorldMapView(&view);
    ContMapShadow shadow(window);
    // The continent map window is loaded hidden at start-up; the view follows
    // it through unloads.
    CountMapView countMapView;
    InstallContinentMapView(&countMapView);

    StartUpHooks hooks;
    hooks.ProgramFolder = ProgramFolder();
    hooks.LoadContinentMap = [&] { LoadCountMap(&window); };
    const WorldDataResult world = RunStartUp(window, shadow, hooks);
    linkOpener.ShowFrontForm = [](const QString&) { ShowFrontForm(); };
    window.Pointing->ShowContinent = [&](const std::string& name, std::int32_t bitmap, std::int16_t quiet) {
        LoadCountMap(&window).ShowContinent(name, bitmap, quiet);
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
    InstallContinentMapView(nullptr);
    InstallWorldMapView(nullptr);
    InstallModalDriver(nullptr);
    InstallLinkOpener(nullptr);
    InstallSoundPlayer(nullptr);
    InstallPacer(nullptr);
    return result;
}
