#include <QApplication>

#include "platform/program_folder.h"
#include "platform/qt_pacer.h"
#include "rules/app_state.h"
#include "rules/pacer.h"
#include "worldmap/cont_map.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zarvania");
    AppPath = ProgramFolder();

    QtPacer pacer;
    InstallPacer(&pacer);

    ContMap window;
    window.show();
    const int result = QApplication::exec();
    InstallPacer(nullptr);
    return result;
}
