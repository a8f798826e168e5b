// How the program ends: the world map's close request and its unload.
#include <QApplication>
#include <QCloseEvent>

#include "dialogs/dialog_chrome.h"
#include "dialogs/game_options.h"
#include "platform/tcp_control.h"
#include "rules/app_state.h"
#include "rules/dialog_answers.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/sound.h"
#include "rules/status_log.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"
#include "worldmap/cont_map.h"

namespace {
// Each link gets this long to close; one that does not is abandoned.
constexpr double LinkCloseSeconds = 5.0;
constexpr int ServerConnections = 32;

void CloseWindowNamed(const char* name) {
    if (QWidget* window = TopLevelWindowNamed(name)) window->close();
}

// Lets events run for `seconds`, also once AppClosing is set.
void RunEventsFor(double seconds) { WaitUntil([] { return false; }, seconds, WhileClosing::KeepWaiting); }
}  // namespace

void ContMap::closeEvent(QCloseEvent* event) {
    if (!AppClosing) {
        // A second request while the question is up is the same request.
        if (Closing || !CloseRequest()) {
            event->ignore();
            return;
        }
    }
    event->accept();
    UnloadProgram();
}

bool ContMap::CloseRequest() {
    Closing = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (IntroMusicStopped == 0) {
        IntroMusicStopped = 1;
        StopMidi();
    }
    repaint();
    const std::int16_t answer = AskQuery(std::string(::NewLine) + ::NewLine + "Exit the game?", "Yes", "Cancel");
    QApplication::restoreOverrideCursor();
    if (answer == 0) {
        Closing = false;
        return false;
    }
    LinksClosing = true;
    if (IPPort1 && IPPort1->Connected()) {
        ComConnect->setEnabled(false);
        ComHQ->hide();
        if (HQOpen) CloseWindowNamed("HQRoomForm");
        ComHost->show();
        ComHost->setEnabled(false);
        LogStatus("Shutting Down...", "Revu:");
        // Elapsed time on the pacer's monotonic clock: no deadline can be
        // lost across midnight.
        if (IPD1 && IPD1->Listening()) {
            for (int id = 1; id <= ServerConnections; ++id) IPD1->Disconnect(id);
            IPD1->SetListening(false);
            WaitUntil([this] { return !IPD1->Listening(); }, LinkCloseSeconds, WhileClosing::KeepWaiting);
        }
        if (IPPort1->Connected()) {
            IPPort1->SetLinger(false);
            IPPort1->SetConnected(false);
            WaitUntil([this] { return !IPPort1->Connected(); }, LinkCloseSeconds, WhileClosing::KeepWaiting);
            IPPort1->SetLinger(true);
        }
        WaitSeconds(1);
    }
    AppClosing = true;
    Closing = false;
    return true;
}

void ContMap::UnloadProgram() {
    ComHotLine->hide();
    ComWeb->hide();
    StopMidi();
    RunEventsFor(0.2);
    RoomFormOpen = 0;
    CloseWindowNamed("RoomForm");
    if (HQOpen) CloseWindowNamed("HQRoomForm");
    for (const char* name : {"NoticeForm", "RestrictForm", "StatusForm"}) CloseWindowNamed(name);
    if (TurnFormOpen) CloseWindowNamed("TurnForm");
    if (ConfigFormOpen) CloseWindowNamed("ConfigForm");
    // Really unloaded, the run's continent window and any earlier one not
    // yet deleted alike.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != "CountMap") continue;
        CountMapForceUnload = 1;
        window->close();
        CountMapForceUnload = 0;
    }
    IsHosting = 0;
    hide();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CloseWindowNamed("FrontForm");
    // Whatever is still open, last first; the taskbar shadow now agrees.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it)
        if (*it != this && (*it)->isVisible()) (*it)->close();
    StopMidi();
    QApplication::restoreOverrideCursor();
    if (EndProgram) EndProgram(0);
}
