// The continent map window as a window: its chrome, the way back to the
// world map, the army-number overlay, help, and the one instance of the run.
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWindow>

#include "continentmap/continent_map_state.h"
#include "continentmap/control_layout.h"
#include "continentmap/count_map.h"

#include <QApplication>
#include "continentmap/count_map_handler.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "rules/app_state.h"
#include "rules/game_link.h"
#include "rules/game_state.h"
#include "rules/shell_open.h"
#include "rules/sound_options.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

using namespace countmap;

// Positions here are in twips, passed through PlaceTwips. The event filters installed here feed
// HandleChromeEvent.
void CountMap::BuildOrderExtras() {
    LabelTitleBar = MakeLabel(this, "LabelTitleBar");
    PlaceTwips(LabelTitleBar, 7320, 30, 3990, 495);
    LabelTitleBar->setAttribute(Qt::WA_TranslucentBackground);
    ComControlExit = new PushButton("", this);
    ComControlExit->setObjectName("ComControlExit");
    PlaceTwips(ComControlExit, 11580, 75, 300, 300);
    ComControlExit->SetPicture(DesignPicture("button_exit"));
    ComFocus = new QPushButton(this);
    ComFocus->setObjectName("ComFocus");
    PlaceTwips(ComFocus, 12615, 6570, 210, 195);

    // Filtering these controls lets HandleChromeEvent see title bar presses and blank tooltips on
    // entry.
    for (QWidget* watched : std::initializer_list<QWidget*>{ImageTitleBar, LabelTitleBar, Com_To_World_Map, ComHotLine,
                                                            Command9, ComTranCancel, Com_Assign, Com_Transfer,
                                                            Com_Attack, ComBlitz}) {
        watched->installEventFilter(this);
    }
    // close() runs closeEvent. That normally returns to the world map and leaves this window
    // object in place.
    connect(ComControlExit, &PushButton::clicked, this, [this] { close(); });
    connect(Com_To_World_Map, &PushButton::clicked, this, &CountMap::Com_To_World_Map_Click);
    connect(Command1, &PushButton::clicked, this, &CountMap::Command1_Click);
    connect(ComHelp, &PushButton::clicked, this, &CountMap::ComHelp_Click);
    connect(ComHotLine, &PushButton::clicked, this, &CountMap::ComHotLine_Click);
    connect(Command9, &QPushButton::clicked, this, &CountMap::Command9_Click);
    connect(ComTranCancel, &QPushButton::clicked, this, &CountMap::ComTranCancel_Click);
    connect(Com_Attack, &QPushButton::clicked, this, &CountMap::Com_Attack_Click);
    connect(ComBlitz, &QPushButton::clicked, this, &CountMap::ComBlitz_Click);
    connect(Com_Assign, &QPushButton::clicked, this, &CountMap::Com_Assign_Click);
    connect(Com_Transfer, &QPushButton::clicked, this, &CountMap::Com_Transfer_Click);
    connect(CoM_Transfer_Done, &QPushButton::clicked, this, &CountMap::CoM_Transfer_Done_Click);
}

bool CountMap::HandleChromeEvent(QObject* watched, QEvent* event) {
    // Title bar presses are consumed, so the labels do nothing else with them.
    if (event->type() == QEvent::MouseButtonPress && (watched == ImageTitleBar || watched == LabelTitleBar)) {
        // The system drags the window while the button is held.
        if (QWindow* handle = windowHandle()) handle->startSystemMove();
        return true;
    }
    if (event->type() == QEvent::Enter && ToolTipsOn == 0) {
        // Once blanked, a tip stays blank while the window is loaded.
        if (auto* control = qobject_cast<QWidget*>(watched)) control->setToolTip("");
        return false;
    }
    // Focus on the way back clears the world map's busy pointer. The event still goes on to the
    // button.
    if (event->type() == QEvent::FocusIn && watched == Com_To_World_Map) CurrentWorldMapView().SetBusyPointer(false);
    return false;
}

void CountMap::closeEvent(QCloseEvent* event) {
    // This path is set only by UnloadCountMap. It accepts the close and hands the window to
    // ForgetUnloaded, which deletes it once no handler is running.
    if (CountMapForceUnload != 0) {
        CountMapForceUnload = 0;
        WasUnloaded = true;
        // A fresh window starts with no action under way.
        Attacking = 0;
        MoveMode = 0;
        FastBlast = 0;
        Invading = false;
        hide();
        CountMapOpen = 0;
        // The world map is enabled again, since it stays disabled while the continent map is open.
        if (WorldMap) WorldMap->setEnabled(true);
        event->accept();
        ForgetUnloaded(*this);
        return;
    }
    CountMapHandler running(*this);
    // A disabled way back or a running invasion refuses the close with a beep.
    if (!Com_To_World_Map->isEnabled() || Invading) {
        Beep();
        event->ignore();
        return;
    }
    Com_To_World_Map_Click();
    // The close event itself is always ignored here. Any leaving goes through
    // Com_To_World_Map_Click instead.
    event->ignore();
}

void CountMap::Com_To_World_Map_Click() {
    CountMapHandler running(*this);
    if (WorldMap) {
        WorldMap->setEnabled(true);
        if (WorldMap->isEnabled()) {
            // Focus moves to the world map's child named ComFocus only if enabling the world map
            // actually took effect.
            if (auto* focus = WorldMap->findChild<QWidget*>("ComFocus")) focus->setFocus();
        }
    }
    // In internet mode 1 without a connected game link, the continent map is not closed here.
    if (!(InternetMode == 1 && !GameLinkConnected())) CloseContinentMap(0);
    if (GameLinkConnected()) NotifyHostThinking("");
}

void CountMap::Command1_Click() {
    CountMapHandler running(*this);
    // The overlay rebuilds the continent; never under a running battle, a
    // pending move or an invasion (which only disables the way back).
    if (Busy() || !Com_To_World_Map->isEnabled()) {
        Beep();
        return;
    }
    CurrentWorldMapView().SetBusyPointer(true);
    // ShowArmyNumbers is -1 while the counts are on and 0 while they are off.
    if (ShowArmyNumbers == 0) {
        ShowArmyNumbers = -1;
        DrawArmyCounts();
    } else {
        ShowArmyNumbers = 0;
        static const char* const kNames[] = {"North America", "South America", "Africa", "Europe", "Asia", "Oceania"};
        int k = 0;
        // Finds the continent whose first country is the one shown; k stays 0 if none matches, and
        // nothing is redrawn.
        for (int n = 1; n <= MaxContinents && k == 0; ++n) {
            if (Continents[n].FirstCountry == ShownContinentFirst) k = n;
        }
        if (k > 0) {
            NewContinentView = -1;
            CloseContinentMap(1);
            // Continent k has name kNames[k - 1] and code 148 + k; for example, continent 3 is
            // shown as "Africa" with 151.
            ShowContinent(kNames[k - 1], 148 + k, 1);
            // ShowContinent can unload this window; the rest must not touch it then.
            if (Gone()) return;
            Picture1->Refresh();
            SelectStrongestCountry();
        }
    }
    CurrentWorldMapView().SetBusyPointer(false);
}

void CountMap::ComHelp_Click() {
    // The help page path is quoted and built with backslashes. ConvertSlashes then adjusts it
    // before ShellOpen.
    std::string page = "\"" + AppPath + "\\help\\help3.htm\"";
    ConvertSlashes(page, true);
    ShellOpen(page, false);
}

void CountMap::ComHotLine_Click() {
    // ShowRoomForm is checked as a callable; with none set, the button does nothing.
    if (!ShowRoomForm) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ShowRoomForm();
    QApplication::restoreOverrideCursor();
}

namespace {
// The QPointer fields become null on their own when their widget is deleted, so a deleted window
// is never returned.
QPointer<CountMap> TheCountMap;
QPointer<QWidget> TheWorldMap;
}  // namespace

// Creates the window on the first call and reuses it after. A non-null worldMap replaces the
// remembered world map window for both.
CountMap& LoadCountMap(QWidget* worldMap) {
    if (worldMap) TheWorldMap = worldMap;
    if (!TheCountMap) {
        TheCountMap = new CountMap();
        TheCountMap->SetWorldMapWindow(TheWorldMap);
    } else if (worldMap) {
        TheCountMap->SetWorldMapWindow(worldMap);
    }
    return *TheCountMap;
}

CountMap* LoadedCountMap() { return TheCountMap.data(); }

// Deletion waits while a handler runs; CountMapHandler's destructor deletes the window later when
// the last handler leaves.
void ForgetUnloaded(CountMap& window) {
    if (TheCountMap == &window) TheCountMap = nullptr;
    window.DeleteWhenIdle = true;
    if (window.RunningHandlers == 0) window.deleteLater();
}

void UnloadCountMap() {
    CountMap* window = TheCountMap.data();
    if (!window) return;
    // The flag is set only around close(), so closeEvent takes its unload path only for this call.
    CountMapForceUnload = 1;
    window->close();
    CountMapForceUnload = 0;
}
