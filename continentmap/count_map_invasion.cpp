// Air and sea invasions from the continent map window: the two order
// buttons, their refusals and warning, and the invasion that spends the
// turn's new armies at once.
#include <QLabel>
#include <QPushButton>

#include "continentmap/continent_map_state.h"
#include "continentmap/count_map.h"
#include "continentmap/count_map_handler.h"
#include "dialogs/notice_form.h"
#include "mapdraw/country_panels.h"
#include "platform/game_text.h"
#include "platform/push_button.h"
#include "rules/battle_round.h"
#include "rules/continent_map_view.h"
#include "rules/elimination.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/general_counters.h"
#include "rules/internet_state.h"
#include "rules/invasion.h"
#include "rules/modal_driver.h"
#include "rules/number_text.h"
#include "rules/rounding.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"

namespace {
// Seconds between explosion frames; the loop below shows one frame per defending army plus one, so
// 5 defenders take about 0.6 seconds of pauses.
constexpr double kBlastPause = 0.1;
constexpr double kNoticeWait = 8.0;
constexpr double kTextPause = 0.5;
constexpr std::int16_t kOwnInvasionPicture = 2;
// MoveMode value left after an invasion that eliminated nobody; CoM_Transfer_Done_Click takes its
// mode 10 branch for it, so the Okay press announces the invaded country instead of moving armies.
constexpr std::int16_t kAcknowledging = 10;

void SetLabelPoints(QLabel* label, double points) {
    QFont font = label->font();
    font.setPointSizeF(points);
    label->setFont(font);
}

// Keeps the window busy while it lives.
class BusyWhile {
public:
    // Sets the flag on construction and clears it in the destructor, so every return path,
    // including the early ones after Gone(), leaves Invading false; copying is deleted so no
    // second object can clear the flag on its own.
    explicit BusyWhile(bool& flag) : Flag(flag) { Flag = true; }
    ~BusyWhile() { Flag = false; }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    bool& Flag;
};

// Countries held by a general slot are painted in that player's colour; any other owner gets
// NeutralColour.
std::int32_t ColourOf(int general) { return IsGeneralSlot(general) ? Players[general].Colour : NeutralColour; }
}  // namespace

void CountMap::ComAirBorne_Click() { InvasionClick(AirInvasion); }

void CountMap::ComSeaborne_Click() { InvasionClick(SeaInvasion); }

void CountMap::InvasionClick(std::int16_t mode) {
    CountMapHandler running(*this);
    // Kept so that a pick changed while the question below was open cancels the invasion instead
    // of striking another country.
    const std::int16_t c = Tater;
    // Refused with a beep while the window is busy, when the country is not loaded or its orders
    // offer no invasion, and in an online game when MyPlayer is not CurrentPlayer.
    if (Busy() || !IsLoadedCountry(c) || !OrdersOffered(c).Invasion ||
        (InternetMode == 1 && MyPlayer != CurrentPlayer)) {
        Beep();
        return;
    }
    // Nothing else acts on the window until the invasion has ended, so the
    // same new armies can never be spent twice.
    BusyWhile busy(Invading);
    const bool sea = mode == SeaInvasion;
    const std::string name = CountryInfos[c].Name.Trimmed();
    // Needs at least one new army more than the defenders: with 4 defenders, 5 new armies pass and
    // 4 are refused.
    if (NewArmies < Countries[c].Armies + 1) {
        std::string text = "You don't have enough New Armies (";
        text += std::to_string(NewArmies);
        text += sea ? ") to launch a Seaborne Invasion!  You need at least one more than "
                    : ") to launch an Airborne Invasion!  You need at least one more than ";
        text += name;
        text += " has.";
        Notice(text);
        return;
    }
    // Only the seaborne mode checks the coastline; an airborne invasion of a land-locked country
    // goes on.
    if (sea && IsLandLocked(CountryInfos[c].Name.Text())) {
        std::string text = "That country is land-locked!  ";
        text += name;
        text += " has no coastline to support a Seaborne Invasion.";
        Notice(text);
        return;
    }
    std::string warning = sea ? "Warning: Seaborne Invasions are costly. You have "
                              : "Warning: Airborne Invasions are costly. You have ";
    warning += std::to_string(NewArmies);
    warning += " New Armies to assign. You will lose as many of your new Armies";
    warning += sea ? " as currently occupy this country, AND 10% of your remaining new "
                   : " as currently occupy this country, AND 25% of your remaining new ";
    warning += "Armies (and any new Armies left over the limit of 99).  Are you sure you want to continue? ";
    const bool go = AskOkCancel(warning, "Zarvania");
    // If the window is gone once the question returns, nothing else of it is touched.
    if (Gone()) return;
    if (!go || Tater != c) {
        CurrentWorldMapView().SetBusyPointer(false);
        return;
    }
    EnableContinentNav(0);
    ComAirBorne->hide();
    ComSeaborne->hide();
    Tatee = Tater;
    ShowInvasion(Tatee, Tater, mode);
}

void CountMap::ShowInvasion(std::int16_t target, std::int16_t source, std::int16_t mode) {
    CountMapHandler running(*this);
    static_cast<void>(source);  // always the target itself; the notices repeat the target
    const std::int16_t t = target;
    const std::int16_t general = CurrentPlayer;
    // Never spends armies the general does not have, nor runs under a battle
    // or a pending move.
    if (!IsLoadedCountry(t) || !IsGeneralSlot(general) || Countries[t].Owner == general || Attacking != 0 ||
        MoveMode > 0 || NewArmies < Countries[t].Armies + 1) {
        return;
    }
    BusyWhile busy(Invading);
    // Remembered for the Okay press: CoM_Transfer_Done_Click reselects this country even if
    // another was picked meanwhile.
    InvadedCountry = t;
    const bool sea = mode == SeaInvasion;
    // Online, the other players hear of the invasion before anything is shown; a failed send
    // returns before any army or owner changes.
    if (InternetMode == 1 && !SendMoveNotice(AttackNotice(t, t), "Sending Notice Of Invasion...")) return;
    if (isVisible()) repaint();

    // Read before the country is emptied: it counts both the explosions and the new armies spent
    // on the defenders.
    const std::int16_t defenders = Countries[t].Armies;
    FastBlast = 1;
    ContinentMapView& view = CurrentContinentMapView();
    TwipsRect button;
    // The target's 1-based place on the shown continent: with ShownContinentFirst 40, country 42
    // is button 3. Off the map no blast is drawn, but the pauses and counts still run.
    const bool onMap = view.CountryButton(t - ShownContinentFirst + 1, button);
    const TwipsSize frame = view.BlastFrameSize();
    // Centres the blast frame on the button: a button at top 1000 and 300 high under a 600-high
    // frame gives 1000 - 150 = 850.
    const auto top = static_cast<std::int32_t>(
        RoundHalfEven(button.Top - (static_cast<double>(frame.Height) - button.Height) / 2.0));
    const auto left = static_cast<std::int32_t>(
        RoundHalfEven(button.Left - (static_cast<double>(frame.Width) - button.Width) / 2.0));
    // Counts the defenders down to zero, one blast each: 3 defenders show 3, 2, 1 and 0.
    for (int i = defenders; i >= 0; --i) {
        if (onMap) ShowBlast(top, left);
        WaitSeconds(kBlastPause);
        if (Gone()) return;
        ShowBattleArmies(1, static_cast<std::int16_t>(i), 0, 0);
    }
    // Nothing lands once the turn moved on during the explosions.
    if (!TurnStillHere()) {
        FastBlast = 0;
        return;
    }

    CountryState& country = Countries[t];
    country.Armies = 0;
    // Former owner and ideology are kept for the resistance text and the elimination check below.
    const std::int16_t formerOwner = country.Owner;
    const std::int16_t formerIdeology = country.Ideology;
    country.Owner = general;
    country.Ideology = Players[general].Ideology;
    country.Colour = Players[general].Colour;

    // Worked through with 12 new armies and 4 defenders: 8 remain, 4 are counted as liquidated,
    // LandInvasion splits the 8 into landed and lost, NetMoveAmount becomes 4 plus the lost, and
    // the landed armies garrison the country.
    NewArmies = static_cast<std::int16_t>(NewArmies - defenders);
    NetMoveAmount = defenders;
    CountUp(Players[general].Liquidated, defenders);
    const InvasionLanding landing = LandInvasion(NewArmies, mode);
    CountUp(Players[general].Liquidated, landing.Lost);
    NetMoveAmount = static_cast<std::int16_t>(NetMoveAmount + landing.Lost);
    country.Armies = static_cast<std::int16_t>(landing.Landed);
    // Set to zero whatever LandInvasion returned, so the turn's new armies are all spent by the
    // invasion.
    NewArmies = 0;

    CurrentWorldMapView().SetBusyPointer(true);
    Label_Transfer_Inform->show();
    SetLabelPoints(Label_Transfer_Inform, 11);
    Label_Transfer_Inform->setText("Invasion Successful!");
    // Online, the success notice carries the garrison and NetMoveAmount and the world map is not
    // repainted here; offline, it is repainted and the notice shown.
    if (InternetMode == 1) {
        if (!SendMoveNotice(MoveNotice("XJ4_SUCC", t, t, country.Armies, country.Armies, NetMoveAmount),
                            "Sending Notice Of Invasion's Success...")) {
            if (!Gone()) FastBlast = 0;
            return;
        }
    } else {
        CurrentWorldMapView().PaintWorldCountry(t, ColourOf(country.Owner));
        CurrentWorldMapView().RefreshMap();
        CurrentWorldMapView().SetBusyPointer(false);
        std::string text = "General ";
        text += Players[general].Name.Trimmed();
        text += " Has Invaded ";
        text += CountryInfos[t].Name.Trimmed();
        text += sea ? " By Sea!" : " By Air!";
        ShowNotice(kOwnInvasionPicture, TextFromGame(text), kNoticeWait);
        if (Gone()) return;
    }

    // The tune counts RevolutionMode 2 as a welcome; the text below looks only at whom the country
    // supports.
    if (RevolutionMode == 2 || country.SupportedPlayer == general) {
        PlayWelcomeTune();
    } else {
        PlayResistTune();
    }
    CurrentWorldMapView().SetBusyPointer(true);
    WaitSeconds(kTextPause);
    if (Gone()) return;
    Label_Transfer_Inform->setText("");
    SetLabelPoints(Label_Transfer_Inform, 8.25);
    const std::string name = CountryInfos[t].Name.Trimmed();
    std::string text;
    if (country.SupportedPlayer == general) {
        text = "The people of " + name + " welcome you with open arms!";
    } else {
        text = "The ";
        // IdeologyNames is read only for 1 to MaxGenerals; any other former ideology leaves the
        // name blank.
        text += formerIdeology >= 1 && formerIdeology <= MaxGenerals ? IdeologyNames[formerIdeology] : std::string();
        text += "s of " + name + " will resist you!  When you leave you'll need";
        text += NumberText(country.OccupationArmies);
        text += " armies there to prevent a revolution.";
    }
    Label_Transfer_Inform->setText(TextFromGame(text));
    if (VideoOption == 0) FloodFillCountry(t, ColourOf(country.Owner), 0);
    RedrawContinent(1);

    // Eliminated when the former owner was a general and now owns no loaded country; a neutral
    // former owner never starts the check.
    bool eliminated = IsGeneralSlot(formerOwner);
    for (int c = 1; c <= LoadedCountries() && eliminated; ++c) {
        if (Countries[c].Owner == formerOwner) eliminated = false;
    }
    if (eliminated) {
        SurrenderPending = -1;
        SurrenderFrom = formerOwner;
        SurrenderTo = general;
        // Offline the elimination finishes at once; online the surrender notice is sent and
        // SurrenderPending is cleared only after it got through.
        if (InternetMode != 1) {
            MoveMode = 0;
            FinishElimination();
            CurrentWorldMapView().SetBusyPointer(false);
        } else {
            if (!SendMoveNotice(SurrenderNotice(SurrenderFrom, SurrenderTo), "Surrendering...", false)) {
                if (!Gone()) FastBlast = 0;
                return;
            }
            CurrentWorldMapView().SetBusyPointer(false);
            SurrenderPending = 0;
        }
    } else {
        // No elimination: the Okay button waits in acknowledging mode, and its press goes through
        // CoM_Transfer_Done_Click.
        SurrenderPending = 0;
        CoM_Transfer_Done->setText("&Okay");
        CoM_Transfer_Done->show();
        MoveMode = kAcknowledging;
        Attacking = 0;
        if (isVisible()) repaint();
        CurrentWorldMapView().SetBusyPointer(false);
        if (InternetMode == 1 && !GameLinkConnected()) {
            // Nothing is left to acknowledge: the window is emptied with the
            // way back open.
            CoM_Transfer_Done->hide();
            CoM_Transfer_Done->setText("&Done");
            AfterLostNotice();
        }
    }
    if (Gone()) return;
    // A window closed by the elimination keeps no country in its panel.
    if (isVisible()) ShowAttackerInfo(t);
    FastBlast = 0;
    CurrentWorldMapView().SetBusyPointer(false);
}
