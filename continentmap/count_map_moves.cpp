// Army moves on the continent map window: placing new armies, transferring
// between own countries and occupying a conquest, chosen on the scroll bar
// and applied with Done.
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "continentmap/continent_map_state.h"
#include "continentmap/count_map.h"
#include "continentmap/count_map_handler.h"
#include "platform/game_text.h"
#include "platform/push_button.h"
#include "rules/battle_round.h"
#include "rules/elimination.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/number_text.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"

namespace {
// Most armies a country may hold; AddArmies clamps every change into 0 to 99.
constexpr int kMostArmies = 99;

// Reads both countries' armies after the move has been applied; for an assignment or
// acknowledgement the giver is 0 and Countries[0] is read.
std::string ArmiesMoveNotice(const char* tag, int receiver, int giver, int amount) {
    return MoveNotice(tag, receiver, giver, Countries[static_cast<std::size_t>(receiver)].Armies,
                      Countries[static_cast<std::size_t>(giver)].Armies, amount);
}

// Clamps the result, so the excess is dropped: 97 plus 5 gives 99 and 2 minus 5 gives 0.
void AddArmies(std::int16_t country, int delta) {
    Countries[country].Armies = static_cast<std::int16_t>(std::clamp(Countries[country].Armies + delta, 0, kMostArmies));
}
}  // namespace

// Side 1 writes the upper line, any other value the lower. The bracketed garrison shows only with
// RevolutionMode 1: 1 when the country supports the current player, else its OccupationArmies.
void CountMap::ShowArmiesLine(std::int16_t side, std::int16_t country, std::int16_t armies, bool bracket) {
    std::int16_t garrison = 0;
    std::int16_t show = 0;
    if (bracket && RevolutionMode == 1) {
        garrison = Countries[country].SupportedPlayer == CurrentPlayer ? std::int16_t{1} : Countries[country].OccupationArmies;
        show = 1;
    }
    (side == 1 ? Label_Attacker_Armies : Label_Attackee_Armies)
        ->setText(TextFromGame(BattleArmiesCaption(armies, garrison, show)));
}

void CountMap::Com_Assign_Click() {
    CountMapHandler running(*this);
    if (Busy() || !IsLoadedCountry(Tater) || (InternetMode == 1 && MyPlayer != CurrentPlayer)) {
        Beep();
        return;
    }
    Com_Assign->setDown(false);
    // MoveMode 3 marks an assignment of new armies; Done and the scroll preview branch on it.
    MoveMode = 3;
    ComFocus->setFocus();
    EnableContinentNav(0);
    SetupArmiesMove();
    Scroll_Armies_Move->setFocus();
}

void CountMap::Com_Transfer_Click() {
    CountMapHandler running(*this);
    if (Busy() || !IsLoadedCountry(Tater) || !IsLoadedCountry(Tatee) ||
        (InternetMode == 1 && MyPlayer != CurrentPlayer)) {
        Beep();
        return;
    }
    MoveMode = 2;
    ComFocus->setFocus();
    EnableContinentNav(0);
    SetupArmiesMove();
    Scroll_Armies_Move->setFocus();
}

void CountMap::SetupArmiesMove() {
    const std::string general = Players[CurrentPlayer].Name.Trimmed();
    QScrollBar* bar = Scroll_Armies_Move;
    // No change event while the bar is set up: the preview follows the player.
    const QSignalBlocker quiet(bar);
    bar->setSingleStep(1);
    int x = 0;
    int most = 0;
    // Modes 1 (occupation) and 2 (transfer) move armies from Tater to Tatee; every other mode
    // assigns new armies to Tater.
    if (MoveMode == 1 || MoveMode == 2) {
        if (MoveMode == 2) {
            Com_Transfer->hide();
            ComTranCancel->hide();
            CoM_Transfer_Done->show();
            Label_Transfer_Inform->setText(TextFromGame("Transfer how many armies General " + general + "?"));
            Label_Inform->setText("Transferring To:");
        }
        Label_Transfer_Inform->show();
        bar->show();
        // The source's armies before anything moves; Done subtracts what is left to get the amount
        // sent online.
        NetMoveAmount = Countries[Tater].Armies;
        // An occupation moves its first army at once when the source can spare one and the target
        // is below 99: from 10 and 0 it gives 9 and 1.
        if (MoveMode == 1 && Countries[Tater].Armies > 1 && Countries[Tatee].Armies < kMostArmies) {
            AddArmies(Tatee, 1);
            AddArmies(Tater, -1);
        }
        // One army stays behind, and the target may not pass 99: a source of 30 onto 80 gives 29,
        // cut to 99 - 80 = 19.
        most = std::max(Countries[Tater].Armies - 1, 0);
        if (Countries[Tatee].Armies + most >= 100) most = std::max(kMostArmies - Countries[Tatee].Armies, 0);
        if (MoveMode == 1) {
            ShowArmiesLine(1, Tater, Countries[Tater].Armies, false);
            ShowArmiesLine(0, Tatee, Countries[Tatee].Armies, false);
        } else {
            ShowArmiesLine(0, Tatee, Countries[Tatee].Armies, false);
            ShowArmiesLine(1, Tater, Countries[Tater].Armies, false);
        }
        x = Countries[Tater].Armies;
    } else {
        for (QPushButton* hidden : {Com_Assign, ComSeaborne, ComAirBorne}) hidden->hide();
        CoM_Transfer_Done->show();
        Label_Transfer_Inform->setText(TextFromGame("Assign how many armies General " + general + "?"));
        Label_Transfer_Inform->show();
        Label_Inform->setText(TextFromGame("New Armies:" + NumberText(NewArmies)));
        bar->show();
        NetMoveAmount = NewArmies;
        // New armies may all be placed, as long as Tater stays at 99 at most.
        most = std::max<int>(NewArmies, 0);
        if (Countries[Tater].Armies + most >= 100) most = std::max(kMostArmies - Countries[Tater].Armies, 0);
        ShowArmiesLine(1, Tater, Countries[Tater].Armies, false);
        x = NewArmies;
    }
    bar->setMinimum(0);
    bar->setMaximum(most);
    // With signals blocked the bar starts at zero and the lines keep the counts just shown.
    bar->setValue(0);
    // Page step is a fifth of the movable pool plus one, rounded: 12 armies give 3.4, so 3.
    bar->setPageStep(static_cast<int>(std::lround(x / 5.0 + 1)));
}

void CountMap::Scroll_Armies_Move_Change(int v) {
    if (!IsLoadedCountry(Tater)) return;
    // Above mode 2 the preview is an assignment: Tater gains v and the new armies left shrink by
    // v; modes 1 and 2 show Tatee gaining v and Tater losing it.
    if (MoveMode > 2) {
        ShowArmiesLine(1, Tater, static_cast<std::int16_t>(Countries[Tater].Armies + v), true);
        Label_Inform->setText(TextFromGame("New Armies:" + NumberText(NewArmies - v)));
        return;
    }
    if (!IsLoadedCountry(Tatee)) return;
    ShowArmiesLine(0, Tatee, static_cast<std::int16_t>(Countries[Tatee].Armies + v), true);
    ShowArmiesLine(1, Tater, static_cast<std::int16_t>(Countries[Tater].Armies - v), true);
}

void CountMap::CoM_Transfer_Done_Click() {
    CountMapHandler running(*this);
    // Refused while ShowInvasion holds the Invading flag.
    if (Invading) {
        Beep();
        return;
    }
    if (MoveMode == 0 || !IsLoadedCountry(Tater)) return;
    ComFocus->setFocus();
    CurrentWorldMapView().SetBusyPointer(true);
    CoM_Transfer_Done->hide();
    Scroll_Armies_Move->hide();
    Label_Transfer_Inform->setText("");
    Label_Transfer_Inform->hide();
    const int v = Scroll_Armies_Move->value();
    std::int16_t receiver = 0;
    std::int16_t giver = 0;
    const char* tag = "XJ4_ASSI";
    // After a move within one continent the stronger side becomes the picked country: a giver left
    // with 5 and a receiver with 8 makes the receiver Tater.
    const auto newSource = [this] {
        if (Countries[Tatee].Armies > Countries[Tater].Armies &&
            CountryInfos[Tatee].Continent == CountryInfos[Tater].Continent) {
            Tater = Tatee;
        }
        SelectCountry(Tater);
        FocusRow0();
    };
    const std::int16_t mode = MoveMode;
    if (!MayActHere()) {
        // The turn moved on while the move waited for Done. An occupation
        // has moved its first army already; any other move changed nothing.
        if (mode == 1) {
            EndSessionOverUnsentMove();
        } else {
            AfterLostNotice();
        }
        CurrentWorldMapView().SetBusyPointer(false);
        return;
    }
    if ((mode == 1 || mode == 2) && IsLoadedCountry(Tatee)) {
        AddArmies(Tatee, v);
        AddArmies(Tater, -v);
        receiver = Tatee;
        giver = Tater;
        // Before minus after: 10 armies with 6 left sends 4, which for an occupation includes its
        // first army.
        if (InternetMode == 1) NetMoveAmount = static_cast<std::int16_t>(NetMoveAmount - Countries[Tater].Armies);
        tag = mode == 1 ? "XJ4_OCCU" : "XJ4_TRAN";
        Label_Inform->setText("Shares Borders With:");
        newSource();
    } else if (mode == 10) {
        // The invaded country is announced, whatever was picked meanwhile.
        if (IsLoadedCountry(InvadedCountry)) Tater = InvadedCountry;
        CoM_Transfer_Done->setText("&Done");
        Label_Inform->setText("Shares Borders With:");
        SelectCountry(Tater);
        receiver = Tater;
        if (InternetMode == 1) NetMoveAmount = Countries[Tater].Armies;
        tag = "XJ4_TRAN";
    } else {
        // Never more than the new armies left; online, NetMoveAmount then becomes the count
        // placed: 10 new with 6 left sends 4.
        const int placed = std::clamp(v, 0, std::max<int>(NewArmies, 0));
        AddArmies(Tater, placed);
        NewArmies = static_cast<std::int16_t>(NewArmies - placed);
        receiver = Tater;
        if (InternetMode == 1) NetMoveAmount = static_cast<std::int16_t>(NetMoveAmount - NewArmies);
        Label_Inform->setText("Shares Borders With:");
        SelectCountry(Tater);
    }

    // An occupation that ended a general's last country: offline the elimination finishes and no
    // transfer notice follows; online the surrender notice goes first.
    if (mode == 1 && SurrenderPending != 0) {
        if (InternetMode != 1) {
            MoveMode = 0;
            FinishElimination();
            CurrentWorldMapView().SetBusyPointer(false);
            return;
        }
        if (!SendMoveNotice(SurrenderNotice(SurrenderFrom, SurrenderTo), "Surrendering...", false)) return;
        CurrentWorldMapView().SetBusyPointer(false);
        SurrenderPending = 0;
    }

    if (InternetMode == 1) {
        CurrentWorldMapView().SetBusyPointer(true);
        if (!SendMoveNotice(ArmiesMoveNotice(tag, receiver, giver, NetMoveAmount), "Sending Notice Of Transfer...")) return;
    }
    // Back to picking: no target, no pending move, navigation enabled again.
    Tatee = 0;
    MoveMode = 0;
    EnableContinentNav(-1);
    if (ShowArmyNumbers != 0) DrawArmyCounts();
    FocusRow0();
    CurrentWorldMapView().Refresh();
    CurrentWorldMapView().SetBusyPointer(false);
}
