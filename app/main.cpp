#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "dialogs/qt_modal_driver.h"
#include "platform/program_folder.h"
#include "platform/qt_link_opener.h"
#include "platform/qt_pacer.h"
#include "platform/sdl_sound.h"
#include "rules/app_state.h"
#include "rules/pacer.h"
#include "rules/shell_open.h"
#include "rules/sound.h"
#include "rules/world_data.h"
#include "rules/world_map_view.h"
#include "worldmap/cont_map.h"
#include "worldmap/cont_map_view.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zarvania");
    AppPath = ProgramFolder();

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
    // Without its world the program can show its window but start no game.
    const WorldDataResult world = InitWorldData();
    window.LayOutFromBitmaps();
    window.move(0, 0);
    window.show();
    if (!world.Ok) {
        QMessageBox box(QMessageBox::Critical, "Zarvania", QString::fromStdString(world.Message), QMessageBox::Ok,
                        &window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    const int result = QApplication::exec();
    StopMidi();
    InstallWorldMapView(nullptr);
    InstallModalDriver(nullptr);
    InstallLinkOpener(nullptr);
    InstallSoundPlayer(nullptr);
    InstallPacer(nullptr);
    return result;
}
