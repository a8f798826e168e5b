// Battles on the continent map window: Attack!, Blitz! and Retreat, the
// conquest and the withdrawal, and the move notices they send.
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "continentmap/continent_map_state.h"
#include "continentmap/count_map.h"
#include "continentmap/count_map_handler.h"
#include "platform/game_text.h"
#include "platform/push_button.h"
#include "rules/battle_round.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/number_text.h"
#include "rules/random.h"
#include "rules/sound.h"
#include "rules/sound_options.h"
#include "rules/status_log.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"

namespace {
// Logged and sent as the disconnect reason when a change is already in the tables here but the
// turn left this machine before its notice went out.
constexpr char kTurnMovedOn[] = "Your Turn Ended Before This Move Was Sent.  Disconnecting.";
// Seconds waited after each fought round; the loop rechecks Attacking after it, so a Retreat click
// that sets it to 0 ends the battle at this point.
constexpr double kRoundPause = 0.1;
// Seconds the success tune gets before the occupation question replaces "Success!".
constexpr double kSuccessPause = 0.5;

// Changes only the point size and keeps the rest of the label's font.
void SetLabelPoints(QLabel* label, double points) {
    QFont font = label->font();
    font.setPointSizeF(points);
    label->setFont(font);
}
}  // namespace

// Only this machine's general may move armies in an internet game.
bool CountMap::MayActHere() { return InternetMode != 1 || MyPlayer == CurrentPlayer; }

// Ends any attack or army move and empties the country content while the window stays open. Only
// the way back is left enabled; the Hot Line and Frame3 are turned off.
void CountMap::AfterLostNotice() {
    ComHotLine->setEnabled(false);
    Frame3->hide();
    CloseContinentMap(1);
    Com_To_World_Map->setEnabled(true);
    Attacking = 0;
    MoveMode = 0;
}

// Used before a change is made: when the turn has moved on, the action ends quietly with the
// window emptied and the session kept.
bool CountMap::TurnStillHere() {
    if (MayActHere()) return true;
    AfterLostNotice();
    return false;
}

// Used once a change is already made but can no longer be announced. It logs, disconnects, and
// empties the window only if the disconnect did not unload it.
void CountMap::EndSessionOverUnsentMove() {
    LogStatus(kTurnMovedOn, "Revu:");
    DisconnectSession(kTurnMovedOn);
    if (!Gone()) AfterLostNotice();
}

// The turn is checked before anything is sent, and Gone is checked after the wait for the host.
// True only when the host confirmed. A refusal or lost link empties the window with the way back
// open.
bool CountMap::SendMoveNotice(const std::string& notice, const std::string& announcement, bool logFailure) {
    if (!MayActHere()) {
        // What it announces is in the tables here already.
        EndSessionOverUnsentMove();
        return false;
    }
    const bool confirmed = SendConfirmed(notice, announcement, logFailure);
    if (Gone()) return false;
    if (!confirmed) AfterLostNotice();
    return confirmed;
}

// RandomBetween(1, 3) picks tune 121..123. The busy pointer is shown even when music is off.
void CountMap::PlayWelcomeTune() {
    CurrentWorldMapView().SetBusyPointer(true);
    const std::int16_t r = RandomBetween(1, 3);
    if (MusicEffectsOff == 0) PlayMidi(120 + r);
    CurrentWorldMapView().SetBusyPointer(false);
}

// Same as the welcome tune, but with resistance tunes 118..120.
void CountMap::PlayResistTune() {
    CurrentWorldMapView().SetBusyPointer(true);
    const std::int16_t r = RandomBetween(1, 3);
    if (MusicEffectsOff == 0) PlayMidi(117 + r);
    CurrentWorldMapView().SetBusyPointer(false);
}

// FastBlast lasts only for this click; Com_Attack_Click also clears it when the battle ends.
void CountMap::ComBlitz_Click() {
    if (Invading) {
        // The invasion running underneath owns the explosions.
        Beep();
        return;
    }
    FastBlast = 1;
    Com_Attack_Click();
    FastBlast = 0;
}

void CountMap::Com_Attack_Click() {
    // Keeps the window object alive while the battle's waits run, even if it is unloaded
    // meanwhile.
    CountMapHandler running(*this);
    if (Invading) {
        Beep();
        return;
    }
    // In an internet game whose link dropped during the battle, the window is emptied and only the
    // way back stays open.
    const auto endOfClick = [this] {
        if (InternetMode == 1 && !GameLinkConnected()) {
            CloseContinentMap(1);
            Com_To_World_Map->setEnabled(true);
        }
    };
    // A press while a battle runs is the Retreat; the loop below leaves at its next condition
    // check.
    if (Attacking != 0) {
        // A retreat: the battle running underneath stops after its round.
        ComFocus->setFocus();
        FastBlast = 0;
        Attacking = 0;
        for (QPushButton* hidden : {Com_Attack, ComBlitz, Command9}) hidden->hide();
        endOfClick();
        return;
    }
    // Ignored without a beep unless both countries are loaded and different and no army move is
    // waiting for Done.
    if (!IsLoadedCountry(Tater) || !IsLoadedCountry(Tatee) || Tater == Tatee || MoveMode > 0) return;
    if (!MayActHere()) {
        Beep();
        return;
    }

    EnableContinentNav(0);
    Com_Attack->setText("Retreat");
    ComBlitz->hide();
    Attacking = -1;
    Label_Inform->setText("Attacking:");
    Command9->hide();
    if (InternetMode == 1) {
        // Records the source's armies before the battle; Conquest and Withdrawal subtract what is
        // left to get the losses. Example: 10 before and 7 after announces 3.
        NetMoveAmount = Countries[Tater].Armies;
        // The attack notice announces no change yet.
        if (!TurnStillHere() || !SendMoveNotice(AttackNotice(Tatee, Tater), "Sending Notice Of Attack...")) return;
        // Nothing is fought once the turn moved on during the wait.
        if (!TurnStillHere()) return;
    }
    if (isVisible()) repaint();
    // The pointers are hidden while rounds are fought and restored as they were afterwards.
    const bool leftShown = !ImagePointLeft->isHidden();
    const bool rightShown = !ImagePointRight->isHidden();
    const bool otherShown = !ImageOtherAtt->isHidden();
    ImagePointLeft->hide();
    ImagePointRight->hide();
    ImageOtherAtt->hide();
    if (isVisible()) repaint();
    // Copies of the pair, so a window emptied underneath (Tater or Tatee changed) can be detected
    // after the loop.
    const std::int16_t source = Tater;
    const std::int16_t target = Tatee;
    // Saved before the rounds because Conquest overwrites the target's ideology after building the
    // resistance text from the old one.
    const std::int16_t formerIdeology = Countries[target].Ideology;

    std::int16_t outcome = 0;
    do {
        FightRound(target, source, outcome, SurrenderPending);
        if (Gone()) return;
        WaitSeconds(kRoundPause);
        if (Gone()) return;
        // A turn that moved on stops the battle; the rounds fought are
        // still announced, or the session ends.
    } while (Attacking != 0 && Countries[source].Armies > 1 && Countries[target].Armies > -1 && outcome == 0 &&
             MayActHere());

    ImagePointLeft->setVisible(leftShown);
    ImagePointRight->setVisible(rightShown);
    ImageOtherAtt->setVisible(otherShown);
    FastBlast = 0;
    // The retreat click underneath may have emptied the window (link lost).
    if (Tater != source || Tatee != target) {
        Attacking = 0;
        Com_Attack->setText("Attack!");
        EnableContinentNav(-1);
        endOfClick();
        return;
    }
    // Outcome 1 is a conquest. Every other end (retreat, too few armies, turn moved on) is a
    // withdrawal. A false result means the notice failed or the window is gone, and the state was
    // already handled there.
    const bool finished = outcome == 1 ? Conquest(formerIdeology) : Withdrawal();
    if (!finished) return;

    Attacking = 0;
    Com_Attack->setText("Attack!");
    if (isVisible()) repaint();
    CurrentWorldMapView().SetBusyPointer(false);
    endOfClick();
}

bool CountMap::Conquest(std::int16_t formerIdeology) {
    CurrentWorldMapView().SetBusyPointer(true);
    ComFocus->setFocus();
    for (QPushButton* hidden : {Com_Attack, ComBlitz, Command9}) hidden->hide();
    Label_Transfer_Inform->show();
    SetLabelPoints(Label_Transfer_Inform, 14);
    Label_Transfer_Inform->setText("Success!");
    if (InternetMode == 1) {
        // NetMoveAmount becomes the attacker's losses; it is zeroed afterwards only if the window
        // still exists.
        NetMoveAmount = static_cast<std::int16_t>(NetMoveAmount - Countries[Tater].Armies);
        const std::string notice = MoveNotice("XJ4_SUCC", Tatee, Tater, Countries[Tatee].Armies,
                                                Countries[Tater].Armies, NetMoveAmount);
        const bool confirmed = SendMoveNotice(notice, "Sending Notice Of Success...");
        if (!Gone()) NetMoveAmount = 0;
        if (!confirmed) return false;
    } else {
        // Outside internet games the world map is repainted here with the new owner's colour, or
        // the neutral colour for a slot that is not a general.
        const int owner = Countries[Tatee].Owner;
        CurrentWorldMapView().PaintWorldCountry(Tatee, IsGeneralSlot(owner) ? Players[owner].Colour : NeutralColour);
        CurrentWorldMapView().RefreshMap();
    }
    // The welcome tune plays when RevolutionMode is 2 or the people support the current general.
    const bool welcome = RevolutionMode == 2 || Countries[Tatee].SupportedPlayer == CurrentPlayer;
    if (welcome) {
        PlayWelcomeTune();
    } else {
        PlayResistTune();
    }
    CurrentWorldMapView().SetBusyPointer(true);
    WaitSeconds(kSuccessPause);
    if (Gone()) return false;
    // The pause lets the turn move on; the conquest is already in the tables, so the session ends
    // instead of quietly stopping.
    if (!MayActHere()) {
        // The occupation that completes the conquest can no longer be played.
        EndSessionOverUnsentMove();
        return false;
    }
    Label_Transfer_Inform->setText("");
    SetLabelPoints(Label_Transfer_Inform, 8.25);
    const std::string name = CountryInfos[Tatee].Name.Trimmed();
    std::string text;
    if (RevolutionMode == 2) {
        text = name + " is yours!  Occupy it with how many armies?";
    } else if (Countries[Tatee].SupportedPlayer == CurrentPlayer) {
        text = "The people of " + name + " welcome you with open arms!  Occupy it with how many armies?";
    } else {
        // An ideology outside 1..MaxGenerals leaves the name empty in the text.
        const std::string ideology =
            formerIdeology >= 1 && formerIdeology <= MaxGenerals ? IdeologyNames[formerIdeology] : std::string();
        text = "The " + ideology + "s of " + name + " will resist you!  You'll need" +
               NumberText(Countries[Tatee].OccupationArmies) + " armies there to prevent a revolution.";
    }
    Label_Transfer_Inform->setText(TextFromGame(text));
    // The target takes the attacker's ideology only after the text used the former one.
    Countries[Tatee].Ideology = Countries[Tater].Ideology;
    Label_Inform->setText("Has Conquered");
    const bool sameContinent = CountryInfos[Tatee].Continent == CountryInfos[Tater].Continent;
    // Flood filled only when VideoOption is 0 and the target lies on the same continent as the
    // source.
    if (VideoOption == 0 && sameContinent) {
        const int owner = Countries[Tater].Owner;
        FloodFillCountry(Tatee, IsGeneralSlot(owner) ? Players[owner].Colour : NeutralColour, 0);
    }
    RedrawContinent(1);
    // TargetSide nonzero means the target end is the right pointer; that end switches to the
    // transfer picture.
    if (TargetSide != 0) {
        ShowStoredPicture(ImagePointRight, ImageTranRight, "ImageTranRight");
    } else {
        ShowStoredPicture(ImagePointLeft, ImageTranLeft, "ImageTranLeft");
    }
    // Kind 1 draws transfer pointers on this continent; across continents, the link arrow in
    // LinkDirection is used instead.
    if (sameContinent) {
        SetPointerArrows(Tater, Tatee, 1);
    } else {
        SetNewContinentArrow(LinkDirection, Tater, Tatee);
    }
    Scroll_Armies_Move->show();
    Scroll_Armies_Move->setFocus();
    CoM_Transfer_Done->show();
    // MoveMode 1 blocks further attacks until the armies move is finished with Done.
    MoveMode = 1;
    SetupArmiesMove();
    ShowAttackeeInfo(Tatee);
    CurrentWorldMapView().SetBusyPointer(false);
    return true;
}

bool CountMap::Withdrawal() {
    FastBlast = 0;
    CurrentWorldMapView().SetBusyPointer(true);
    if (InternetMode == 1) {
        // Same loss announcement as the conquest, but with the withdrawal notice code.
        NetMoveAmount = static_cast<std::int16_t>(NetMoveAmount - Countries[Tater].Armies);
        const std::string notice = MoveNotice("XJ4_WITH", Tatee, Tater, Countries[Tatee].Armies,
                                                Countries[Tater].Armies, NetMoveAmount);
        const bool confirmed = SendMoveNotice(notice, "Sending Notice Of Withdrawel...");
        if (!Gone()) NetMoveAmount = 0;
        if (!confirmed) return false;
    }
    ComFocus->setFocus();
    for (QPushButton* hidden : {Com_Attack, ComBlitz, Command9}) hidden->hide();
    Label_Inform->setText("Withdraws From");
    EnableContinentNav(-1);
    // With fewer than 2 armies the source cannot attack again, so the target is dropped. Otherwise
    // Attack!, Blitz! and Command9 are offered again on the same pair.
    if (Countries[Tater].Armies < 2) {
        Tatee = 0;
        MoveMode = 0;
    } else {
        Com_Attack->setText("Attack!");
        Com_Attack->show();
        ComBlitz->setText("Blitz!");
        ComBlitz->show();
        Command9->show();
        Com_Attack->setFocus();
    }
    CurrentWorldMapView().SetBusyPointer(false);
    return true;
}
