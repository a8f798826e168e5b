#include <QApplication>

#include "platform/program_folder.h"
#include "platform/qt_link_opener.h"
#include "platform/qt_pacer.h"
#include "platform/sdl_sound.h"
#include "rules/app_state.h"
#include "rules/pacer.h"
#include "rules/shell_open.h"
#include "rules/sound.h"
#include "worldmap/cont_map.h"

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

    ContMap window;
    window.show();
    const int result = QApplication::exec();
    StopMidi();
    InstallLinkOpener(nullptr);
    InstallSoundPlayer(nullptr);
    InstallPacer(nullptr);
    return result;
}
