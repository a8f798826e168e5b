#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "platform/program_folder.h"
#include "platform/qt_pacer.h"
#include "rules/app_state.h"
#include "rules/pacer.h"
#include "rules/world_data.h"
#include "worldmap/cont_map.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zarvania");
    AppPath = ProgramFolder();

    QtPacer pacer;
    InstallPacer(&pacer);

    ContMap window;
    window.show();

    // Without its world the program can show its window but start no game.
    const WorldDataResult world = InitWorldData();
    if (!world.Ok) {
        QMessageBox box(QMessageBox::Critical, "Zarvania", QString::fromStdString(world.Message), QMessageBox::Ok,
                        &window);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }

    const int result = QApplication::exec();
    InstallPacer(nullptr);
    return result;
}
