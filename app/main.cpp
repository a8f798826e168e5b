/*
 * Starts the Qt application, installs the desktop platform services, builds the program assembly
 * from the program folder and shows its window, reporting a failed world load in a critical
 * message box. After the event loop ends, the assembly is torn down before the services are
 * uninstalled in reverse order.
 */
#include <QApplication>
#include <QMessageBox>
#include <QString>

#include "app/program_assembly.h"
#include "dialogs/qt_modal_driver.h"
#include "platform/game_text.h"
#include "platform/program_folder.h"
#include "platform/qt_link_opener.h"
#include "platform/qt_pacer.h"
#include "platform/sdl_sound.h"
#include "rules/modal_driver.h"
#include "rules/pacer.h"
#include "rules/shell_open.h"
#include "rules/sound.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zarvania");

    // The platform services; tests install their own before assembling.
    QtPacer pacer;
    InstallPacer(&pacer);
    SdlSound sound;
    InstallSoundPlayer(&sound);
    QtLinkOpener linkOpener;
    InstallLinkOpener(&linkOpener);
    QtModalDriver modalDriver;
    InstallModalDriver(&modalDriver);

    ProgramAssembly program(ProgramFolder());

    program.Show();
    // Without its world the program can show its window but start no game.
    if (!program.World.Ok) {
        QMessageBox box(QMessageBox::Critical, "Zarvania", TextFromGame(program.World.Message),
                        QMessageBox::Ok, &program.Window);
        // The game's message is shown literally, never read as rich text.
        box.setTextFormat(Qt::PlainText);
        ExecMessageBox(box);
    }

    const int result = QApplication::exec();
    // Teardown runs here, while the services are still installed; the destructor's later call then
    // returns at once.
    program.Teardown();
    InstallModalDriver(nullptr);
    InstallLinkOpener(nullptr);
    InstallSoundPlayer(nullptr);
    InstallPacer(nullptr);
    return result;
}
