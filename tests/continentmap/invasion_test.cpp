// Air and sea invasions on the continent window, through the real order
// buttons, with the scripted boxes and the recording seams.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "continent_fixture.h"
#include "continentmap/count_map_view.h"
#include "dialogs/notice_form.h"
#include "rules/continent_map_view.h"
#include "rules/game_messages.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/small_window_state.h"
#include "rules/sound.h"
#include "rules/sound_options.h"

namespace {

// Notes what the windows show whenever a wait lets events run, and can act
// once while an invasion runs.
class WatchingPacer : public InstantPacer {
public:
    // Runs the base pacer's wait first, then looks at the window. It records each new attacker
    // army text, keeping only changes, so "3","3","2" is stored as "3","2". It remembers the title
    // and text of the last visible notice it finds. It fires WhileRunning at most once, and only
    // while an invasion is in progress.
    void Slice(double seconds, bool deliverEvents) override {
        InstantPacer::Slice(seconds, deliverEvents);
        if (!Window) return;
        const QString armies = Window->Label_Attacker_Armies->text();
        if (Armies.empty() || Armies.back() != armies) Armies.push_back(armies);
        // Closed notices linger until their deletion comes round.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* notice = qobject_cast<NoticeForm*>(window);
            if (!notice || !notice->isVisible()) continue;
            NoticeTitle = notice->windowTitle();
            NoticeText = notice->Label1->text();
        }
        if (WhileRunning && Window->InvasionRunning()) {
            // The action is copied and cleared before it is called. If the action's own clicks
            // lead to another wait, the nested Slice then finds WhileRunning empty and cannot fire
            // it a second time.
            const auto act = WhileRunning;
            WhileRunning = nullptr;
            act();
        }
    }
    // Stays null until the fixture's SetUp points it at the window; until then Slice only advances
    // the base pacer.
    CountMap* Window = nullptr;
    // Holds successive distinct label texts, including empty ones, which the tests filter out
    // themselves.
    std::vector<QString> Armies;
    QString NoticeTitle, NoticeText;
    std::function<void()> WhileRunning;
};

// Drives the continent window through its real buttons. The modal driver, sound player, map view
// and pacer are replaced with recording or scripted versions, and the game globals are reset to a
// known local state before every test.
class InvasionTest : public ContinentWindowTest {
protected:
    // Seams are installed before any click can reach them. Every country starts unowned, every
    // general is of kind "h" with nothing liquidated, and player 1 ("Nero") is the one at the
    // keyboard. The tests expect the invasion buttons to be offered once AllowAirSea is -1.
    void SetUp() override {
        ContinentWindowTest::SetUp();
        InstallModalDriver(&Modal);
        InstallSoundPlayer(&Sound);
        View = std::make_unique<CountMapView>(*Window);
        InstallContinentMapView(View.get());
        Watch.Window = Window.get();
        InstallPacer(&Watch);
        for (int c = 1; c <= MaxCountries; ++c) Countries[c].Owner = 0;
        for (int g = 1; g <= MaxGenerals; ++g) {
            Players[g].Kind.Assign("h");
            Players[g].Liquidated = 0;
        }
        Players[1].Name.Assign("Nero");
        Attacking = 0;
        MoveMode = 0;
        FastBlast = 0;
        SurrenderPending = 0;
        SoundOff = 0;
        MusicEffectsOff = 0;
        NoticeFormOpen = 0;
        MyPlayer = 1;
        AllowAirSea = -1;
        Own(Home, 1, 5);  // the general keeps a country elsewhere
    }
    // The fixture's plain Pacer is reinstalled first, because Watch is a member and dies with the
    // fixture. The seams are then removed in reverse order of installation, and the modes a test
    // may have switched on are cleared before the base teardown.
    void TearDown() override {
        InstallPacer(&Pacer);
        InstallContinentMapView(nullptr);
        View.reset();
        InstallSoundPlayer(nullptr);
        InstallModalDriver(nullptr);
        Attacking = 0;
        MoveMode = 0;
        InternetMode = 0;
        AllowAirSea = 0;
        ContinentWindowTest::TearDown();
    }

    // Sets both the spendable and the turn-start new-army counts to the same value, narrowed to 16
    // bits.
    void Bank(int armies) {
        NewArmies = static_cast<std::int16_t>(armies);
        TurnStartArmies = NewArmies;
    }
    // Opens the target's continent and picks it.
    void Pick(int target) {
        // Opens the continent only when the window is hidden or showing another one, so repeated
        // picks on one continent keep the window as it is.
        const int continent = CountryInfos[target].Continent;
        if (!Window->isVisible() || Window->ShownContinent() != continent) Open(continent);
        // Country buttons are numbered from 1 within the continent. If the continent's first
        // country were 40, country 42 would be button 3.
        QTest::mouseClick(Window->CountryButton(target - First(continent) + 1), Qt::LeftButton);
    }
    // The OK/Cancel answer is queued before the click, so the scripted driver has a reply ready
    // for the cost warning. A failed ASSERT here only leaves this helper, and the calling test
    // then carries on.
    void Invade(int target, QPushButton* CountMap::*button, bool ok = true) {
        Pick(target);
        ASSERT_FALSE((Window.get()->*button)->isHidden());
        Modal.OkCancelAnswers.push_back(ok);
        QTest::mouseClick(Window.get()->*button, Qt::LeftButton);
    }
    // Clicks Done/Okay only when it is shown. After a last-country surrender the button is hidden,
    // and calling this is then a no-op.
    void Acknowledge() {
        if (!Window->CoM_Transfer_Done->isHidden()) QTest::mouseClick(Window->CoM_Transfer_Done, Qt::LeftButton);
    }

    ScriptedModalDriver Modal;
    RecordingSoundPlayer Sound;
    std::unique_ptr<CountMapView> View;
    WatchingPacer Watch;
    // SetUp gives Peru to player 1, so the invader never runs out of countries during a test.
    const int Home = CountryNamed("Peru");
};

// The new armies must exceed the defenders by at least one. Here 5 new armies against France's 5
// are refused by a one-button query with no warning. At 6 the cost warning appears, quoting a
// quarter lost by air and a tenth by sea, and cancelling it leaves everything untouched.
TEST_F(InvasionTest, TooFewNewArmiesAreRefusedOneMoreAsksAndCancelChangesNothing) {
    const int france = CountryNamed("France");
    Own(france, 2, 5);
    Bank(5);
    Invade(france, &CountMap::ComAirBorne);
    ASSERT_EQ(Modal.Queries.size(), 1u);
    EXPECT_EQ(Modal.Queries[0].Message,
              "You don't have enough New Armies (5) to launch an Airborne Invasion!  You need at least one more "
              "than France has.");
    EXPECT_EQ(Modal.Queries[0].TrueCaption, "Okay");
    EXPECT_TRUE(Modal.Queries[0].FalseCaption.empty());
    EXPECT_TRUE(Modal.Queries[0].MovedAside);
    EXPECT_TRUE(Modal.Messages.empty());  // no warning asked
    QTest::mouseClick(Window->ComSeaborne, Qt::LeftButton);
    ASSERT_EQ(Modal.Queries.size(), 2u);
    EXPECT_EQ(Modal.Queries[1].Message,
              "You don't have enough New Armies (5) to launch a Seaborne Invasion!  You need at least one more "
              "than France has.");

    Bank(6);
    // The refusal above went through Queries and left the queued true unused. It is cleared here
    // so that the Cancel queued by this Invade is the answer actually taken.
    Modal.OkCancelAnswers.clear();
    Invade(france, &CountMap::ComAirBorne, false);
    ASSERT_EQ(Modal.Messages.size(), 1u);
    EXPECT_EQ(Modal.Messages[0].Title, "Zarvania");
    EXPECT_EQ(Modal.Messages[0].Text,
              "Warning: Airborne Invasions are costly. You have 6 New Armies to assign. You will lose as many of "
              "your new Armies as currently occupy this country, AND 25% of your remaining new Armies (and any new "
              "Armies left over the limit of 99).  Are you sure you want to continue? ");
    Modal.OkCancelAnswers.push_back(false);
    QTest::mouseClick(Window->ComSeaborne, Qt::LeftButton);
    ASSERT_EQ(Modal.Messages.size(), 2u);
    EXPECT_EQ(Modal.Messages[1].Text,
              "Warning: Seaborne Invasions are costly. You have 6 New Armies to assign. You will lose as many of "
              "your new Armies as currently occupy this country, AND 10% of your remaining new Armies (and any new "
              "Armies left over the limit of 99).  Are you sure you want to continue? ");
    EXPECT_EQ(Countries[france].Owner, 2);
    EXPECT_EQ(Countries[france].Armies, 5);
    EXPECT_EQ(NewArmies, 6);
    EXPECT_FALSE(Window->ComAirBorne->isHidden());
    EXPECT_FALSE(Window->ComSeaborne->isHidden());
    EXPECT_TRUE(Window->Com_To_World_Map->isEnabled());
    EXPECT_FALSE(Window->InvasionRunning());
    EXPECT_FALSE(WorldView.Busy);

    // With tool tips off, pointing at a button blanks its own tip only.
    EXPECT_EQ(Window->ComAirBorne->toolTip(), "Click here to launch an Airborne Attack on the selected Country");
    // Tool tips are switched off only while the Enter event is delivered, then switched back on.
    // The checks that follow show that only the pointed-at button lost its tip.
    ToolTipsOn = 0;
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(Window->ComAirBorne, &enter);
    ToolTipsOn = -1;
    EXPECT_EQ(Window->ComAirBorne->toolTip(), "");
    EXPECT_EQ(Window->ComSeaborne->toolTip(), "Click here to launch a Seaborne Invasion of the selected Country");
}

TEST_F(InvasionTest, TheSeaCannotReachALandLockedCountryTheAirCan) {
    const int swiss = CountryNamed("Switzerland");
    // The test expects the refusal message below to show the stored name with its trailing blanks
    // trimmed.
    ASSERT_NE(CountryInfos[swiss].Name.Text(), "Switzerland");  // stored with trailing blanks
    Own(swiss, 2, 2);
    Bank(10);
    Invade(swiss, &CountMap::ComSeaborne);
    ASSERT_EQ(Modal.Queries.size(), 1u);
    EXPECT_EQ(Modal.Queries[0].Message,
              "That country is land-locked!  Switzerland has no coastline to support a Seaborne Invasion.");
    EXPECT_TRUE(Modal.Messages.empty());
    EXPECT_EQ(Countries[swiss].Owner, 2);
    ASSERT_FALSE(Window->ComAirBorne->isHidden());
    // The refused sea attempt did not use up the queued answer, so the queue is replaced by a
    // single acceptance for the air click.
    Modal.OkCancelAnswers = {true};
    QTest::mouseClick(Window->ComAirBorne, Qt::LeftButton);
    EXPECT_EQ(Countries[swiss].Owner, 1);
    EXPECT_EQ(Countries[swiss].Armies, 6);  // 8 after the defenders, a quarter lost
}

// N counts the new armies left after the 3 defenders are removed, and the bank is N+3. The table
// matches N times 3/4 by air, or 9/10 by sea, rounded half to even and then capped at 99. Lost is
// N minus that rounded count, so armies over the cap do not show in Liquidated. For example, 6 by
// air gives 4.5, which lands 4 with 2 lost. 150 by air gives 112.5, which becomes 112, so 38 are
// lost and 99 land.
TEST_F(InvasionTest, TheLandingFollowsTheWorkedNumbers) {
    struct Case {
        int N;
        bool Sea;
        int Landed, Lost;
    };
    const Case cases[] = {
        {1, false, 1, 0},   {3, false, 2, 1},   {5, false, 4, 1},    {6, false, 4, 2},   {10, false, 8, 2},
        {15, false, 11, 4}, {150, false, 99, 38}, {1, true, 1, 0},   {3, true, 3, 0},    {5, true, 4, 1},
        {6, true, 5, 1},    {10, true, 9, 1},   {15, true, 14, 1},   {150, true, 99, 15},
    };
    const int france = CountryNamed("France");
    Own(CountryNamed("Italy"), 2, 4);  // the defender keeps a country
    constexpr int kDefenders = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.N) + (c.Sea ? " by sea" : " by air"));
        Own(france, 2, kDefenders);
        // Liquidated accumulates, so it is cleared for each case to compare against defenders plus
        // losses alone.
        Players[1].Liquidated = 0;
        Bank(c.N + kDefenders);
        Invade(france, c.Sea ? &CountMap::ComSeaborne : &CountMap::ComAirBorne);
        EXPECT_EQ(Countries[france].Owner, 1);
        EXPECT_EQ(Countries[france].Armies, c.Landed);
        EXPECT_EQ(Players[1].Liquidated, kDefenders + c.Lost);
        EXPECT_EQ(NewArmies, 0);
        EXPECT_EQ(MoveMode, 10);
        EXPECT_EQ(Window->CoM_Transfer_Done->text(), "&Okay");
        EXPECT_EQ(Watch.NoticeText.toStdString(),
                  std::string("General Nero Has Invaded France By ") + (c.Sea ? "Sea!" : "Air!"));
        // Okay is clicked to end move mode, so the next case starts from the usual state.
        Acknowledge();
    }
}

// With 3 defenders the label counts down 3, 2, 1, 0, and wave 102 plays once per step. The bank of
// 13 leaves 10 after the defenders, and a quarter lost gives 7.5, which lands as 8. The occupation
// armies of 7 appear in the resistance text, and the conquered country takes the invader's colour
// and ideology.
TEST_F(InvasionTest, ALocalInvasionBlowsTheDefendersAwayAnnouncesItAndOffersOkay) {
    const int france = CountryNamed("France");
    Own(france, 2, 3);
    Countries[france].Ideology = 2;
    Countries[france].SupportedPlayer = 2;
    Countries[france].OccupationArmies = 7;
    Own(CountryNamed("Italy"), 2, 4);  // the defender keeps a country
    Bank(13);
    Watch.Armies.clear();
    const double before = Watch.Clock;
    Invade(france, &CountMap::ComAirBorne);
    int blasts = 0;
    for (int wave : Sound.Waves) blasts += wave == 102;
    EXPECT_EQ(blasts, 4);
    std::vector<QString> counts;
    // Empty label texts and repeats are dropped, so only the visible countdown is compared.
    for (const QString& armies : Watch.Armies) {
        if (armies.isEmpty()) continue;
        if (counts.empty() || counts.back() != armies) counts.push_back(armies);
    }
    const std::vector<QString> expected = {"Armies      : 3", "Armies      : 2", "Armies      : 1", "Armies      : 0"};
    ASSERT_GE(counts.size(), expected.size());
    EXPECT_EQ(std::vector<QString>(counts.begin(), counts.begin() + 4), expected);
    EXPECT_EQ(Watch.NoticeTitle, "Flash!");
    EXPECT_EQ(Watch.NoticeText, "General Nero Has Invaded France By Air!");
    EXPECT_EQ(NoticeMode, 2);
    EXPECT_LE(Watch.Clock - before, 8.0 + 2.0);  // the notice waits 8 seconds at most
    EXPECT_EQ(WorldView.PaintedColours[france], Players[1].Colour);
    ASSERT_EQ(Sound.Tunes.size(), 1u);
    EXPECT_GE(Sound.Tunes[0], 118);  // the people resist
    EXPECT_LE(Sound.Tunes[0], 120);
    EXPECT_EQ(Window->Label_Transfer_Inform->text(),
              "The Militarists of France will resist you!  When you leave you'll need 7 armies there to prevent a "
              "revolution.");
    EXPECT_EQ(Countries[france].Armies, 8);  // 10 left, a quarter lost: 7.5 lands as 8
    EXPECT_EQ(Countries[france].Ideology, Players[1].Ideology);
    EXPECT_EQ(Window->Label_Attacker_Armies->text(), "Armies      : 8");
    EXPECT_FALSE(Window->CoM_Transfer_Done->isHidden());
    EXPECT_FALSE(Window->Com_To_World_Map->isEnabled());
    EXPECT_TRUE(Window->Image1->isHidden());
    EXPECT_EQ(FastBlast, 0);
    EXPECT_FALSE(WorldView.Busy);

    // Neither Assign nor an invasion is offered again this turn.
    Acknowledge();
    EXPECT_EQ(MoveMode, 0);
    EXPECT_EQ(Window->CoM_Transfer_Done->text(), "&Done");
    EXPECT_TRUE(Window->Com_To_World_Map->isEnabled());
    Pick(france);
    EXPECT_TRUE(Window->Com_Assign->isHidden());
    Pick(CountryNamed("Italy"));
    EXPECT_TRUE(Window->ComAirBorne->isHidden());
    EXPECT_TRUE(Window->ComSeaborne->isHidden());
}

TEST_F(InvasionTest, WelcomedByThePeopleEvenWithRevolutionsOff) {
    const int france = CountryNamed("France");
    // France is supported by the invader, so both revolution settings give the welcome text and a
    // tune numbered 121 or above. France is neutral and empty, so a bank of 4 is enough.
    for (int revolutions : {0, 2}) {
        SCOPED_TRACE(revolutions);
        RevolutionMode = static_cast<std::int16_t>(revolutions);
        Own(france, 0, 0);
        Countries[france].Ideology = 3;
        Countries[france].SupportedPlayer = 1;
        Sound.Tunes.clear();
        Bank(4);
        Invade(france, &CountMap::ComSeaborne);
        EXPECT_EQ(Window->Label_Transfer_Inform->text(), "The people of France welcome you with open arms!");
        ASSERT_EQ(Sound.Tunes.size(), 1u);
        EXPECT_GE(Sound.Tunes[0], 121);
        Acknowledge();
    }
    // Revolutions off: the welcome tune, but the text still follows the people.
    RevolutionMode = 2;
    Own(france, 0, 0);
    Countries[france].Ideology = 3;
    Countries[france].SupportedPlayer = 4;
    Countries[france].OccupationArmies = 5;
    Sound.Tunes.clear();
    Bank(4);
    Invade(france, &CountMap::ComSeaborne);
    EXPECT_EQ(Window->Label_Transfer_Inform->text(),
              "The Socialists of France will resist you!  When you leave you'll need 5 armies there to prevent a "
              "revolution.");
    ASSERT_EQ(Sound.Tunes.size(), 1u);
    EXPECT_GE(Sound.Tunes[0], 121);
    Acknowledge();
}

// In an internet game the attack notice goes out, followed by a move notice. The last field, 3+2,
// is the 3 defenders plus the 2 armies lost by air from 10. The relay shows the notice, so no
// local notice window is seen.
TEST_F(InvasionTest, InternetInvasionsSendTheirNoticesAndTheLastCountrySurrenders) {
    InternetMode = 1;
    Link.IsConnected = true;
    const int france = CountryNamed("France");
    Own(france, 2, 3);
    Own(CountryNamed("Italy"), 2, 4);
    Open(CountryInfos[france].Continent);
    Link.Sent.clear();
    Bank(13);
    Invade(france, &CountMap::ComAirBorne);
    ASSERT_EQ(Link.Sent.size(), 2u);
    EXPECT_EQ(Link.Sent[0], AttackNotice(france, france));
    EXPECT_EQ(Link.Sent[1], MoveNotice("XJ4_SUCC", france, france, 8, 8, 3 + 2));
    EXPECT_EQ(Watch.NoticeTitle, "");  // the relay shows the notice here
    EXPECT_EQ(MoveMode, 10);
    Acknowledge();

    // The defender's last country: the surrender goes out and no Okay is offered.
    const int italy = CountryNamed("Italy");
    // France now belongs to the invader, so Italy is the defender's only country. By sea 20-4=16
    // leaves 14.4, which lands 14 with 2 lost. The surrender notice follows the move notice, and
    // no Okay is offered.
    Own(france, 1, 8);
    Link.Sent.clear();
    Bank(20);
    Invade(italy, &CountMap::ComSeaborne);
    ASSERT_EQ(Link.Sent.size(), 3u);
    EXPECT_EQ(Link.Sent[0], AttackNotice(italy, italy));
    EXPECT_EQ(Link.Sent[1], MoveNotice("XJ4_SUCC", italy, italy, 14, 14, 4 + 2));
    EXPECT_EQ(Link.Sent[2], SurrenderNotice(2, 1));
    EXPECT_EQ(Link.Sent[2], std::string(ProtocolHeader) + "XJ4_SURR~!2~!1~!~@~@");
    EXPECT_EQ(SurrenderPending, 0);
    EXPECT_EQ(MoveMode, 0);
    EXPECT_TRUE(Window->CoM_Transfer_Done->isHidden());
    EXPECT_EQ(FastBlast, 0);
}

TEST_F(InvasionTest, ATurnThatMovesOnDuringTheExplosionsLandsNothing) {
    InternetMode = 1;
    Link.IsConnected = true;
    const int france = CountryNamed("France");
    Own(france, 2, 3);
    Open(CountryInfos[france].Continent);
    Link.Sent.clear();
    Bank(13);
    // The turn passes to player 2 while the explosions run. Only the attack notice is sent,
    // nothing lands, the bank stays at 13, and the session is not dropped.
    Watch.WhileRunning = [] { CurrentPlayer = 2; };
    Invade(france, &CountMap::ComAirBorne);
    EXPECT_EQ(Countries[france].Owner, 2);
    EXPECT_EQ(Countries[france].Armies, 3);
    EXPECT_EQ(NewArmies, 13);
    ASSERT_EQ(Link.Sent.size(), 1u);
    EXPECT_EQ(Link.Sent[0], AttackNotice(france, france));
    EXPECT_TRUE(Link.Disconnects.empty());
    EXPECT_FALSE(Window->InvasionRunning());
    EXPECT_TRUE(Window->Com_To_World_Map->isEnabled());
    EXPECT_EQ(FastBlast, 0);
}

TEST_F(InvasionTest, ALastCountryTakenWhenTheTurnMovedOnEndsTheSessionWithoutItsSurrender) {
    InternetMode = 1;
    Link.IsConnected = true;
    const int france = CountryNamed("France");
    Own(france, 2, 3);  // the defender's last country
    Open(CountryInfos[france].Continent);
    Link.Sent.clear();
    Bank(13);
    // With the tag set to the move notice's code, the test expects the move notice to be sent and
    // then the session to end with the turn-ended message. The third, surrender message is absent.
    Link.Tag = "XJ4_SUCC";
    Invade(france, &CountMap::ComAirBorne);
    ASSERT_EQ(Link.Sent.size(), 2u);
    EXPECT_EQ(Link.Sent[1], MoveNotice("XJ4_SUCC", france, france, 8, 8, 3 + 2));
    EXPECT_EQ(Link.Disconnects, std::vector<std::string>{"Your Turn Ended Before This Move Was Sent.  Disconnecting."});
    EXPECT_FALSE(Window->InvasionRunning());
    EXPECT_EQ(MoveMode, 0);
    EXPECT_EQ(FastBlast, 0);
}

TEST_F(InvasionTest, TheLastNeutralCountryEliminatesNobodyALocalLastCountryDeposes) {
    const int france = CountryNamed("France");
    // Countries alternate between players 1 and 2, and France is neutral. Taking it removes no
    // general, so move mode 10 and Okay follow.
    for (int c = 1; c <= MaxCountries; ++c) Own(c, 1 + c % 2, 1);
    Own(france, 0, 2);
    Bank(5);
    Invade(france, &CountMap::ComAirBorne);
    EXPECT_EQ(SurrenderPending, 0);
    EXPECT_EQ(MoveMode, 10);
    EXPECT_FALSE(Window->CoM_Transfer_Done->isHidden());
    Acknowledge();

    // Every country belongs to the invader except France, which is the only country of player 3.
    // In a local game taking it closes the window and offers no Okay.
    for (int c = 1; c <= MaxCountries; ++c) Own(c, 1, 1);
    Own(france, 3, 2);
    Bank(5);
    Invade(france, &CountMap::ComAirBorne);
    EXPECT_EQ(SurrenderPending, 0);
    EXPECT_EQ(MoveMode, 0);
    EXPECT_TRUE(Window->isHidden());
    EXPECT_TRUE(Window->CoM_Transfer_Done->isHidden());
    EXPECT_EQ(Countries[france].Owner, 1);
}

TEST_F(InvasionTest, TheWindowIsBusyForTheWholeInvasionAndOkayAnnouncesTheInvadedCountry) {
    InternetMode = 1;
    Link.IsConnected = true;
    const int france = CountryNamed("France");
    const int italy = CountryNamed("Italy");
    Own(france, 2, 3);
    Own(italy, 1, 6);
    Own(CountryNamed("Spain"), 2, 3);  // the defender keeps a country
    Open(CountryInfos[france].Continent);
    Bank(13);
    int beeps = -1;
    // Each control is clicked or called directly, and the window is closed, while the invasion
    // runs. That makes 12 clicks plus the close, and every one of them is expected to beep and
    // change nothing.
    Watch.WhileRunning = [&] {
        CountMap& w = *Window;
        const int before = w.BeepCount();
        QTest::mouseClick(w.CountryButton(italy - First(CountryInfos[italy].Continent) + 1), Qt::LeftButton);
        QTest::mouseClick(w.Box_Attackables(0), Qt::LeftButton);
        w.Command9_Click();
        w.ComTranCancel_Click();
        w.Com_Attack_Click();
        w.ComBlitz_Click();
        w.Com_Assign_Click();
        w.Com_Transfer_Click();
        w.CoM_Transfer_Done_Click();
        w.ComAirBorne_Click();
        w.ComSeaborne_Click();
        w.Command1_Click();
        w.close();
        beeps = w.BeepCount() - before;
    };
    Invade(france, &CountMap::ComAirBorne);
    EXPECT_EQ(beeps, 13);  // every click above, the close included
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Countries[france].Armies, 8);
    EXPECT_EQ(Countries[italy].Armies, 6);
    EXPECT_EQ(NewArmies, 0);
    EXPECT_EQ(MoveMode, 10);
    EXPECT_EQ(Tater, france);
    Link.Sent.clear();
    // Okay sends a single transfer notice that names France as the country acted from.
    Acknowledge();
    EXPECT_EQ(MoveMode, 0);
    EXPECT_EQ(Tater, france);
    EXPECT_EQ(Window->Label_Attacker_Name->text(), "France");
    ASSERT_EQ(Link.Sent.size(), 1u);
    EXPECT_NE(Link.Sent[0].find("XJ4_TRAN"), std::string::npos);
    EXPECT_NE(Link.Sent[0].find(" " + std::to_string(france) + "~!"), std::string::npos);
}

TEST_F(InvasionTest, AHostThatNeverConfirmsStopsTheInvasionBeforeItHappens) {
    InternetMode = 1;
    Link.IsConnected = true;
    const int france = CountryNamed("France");
    Own(france, 2, 3);
    Open(CountryInfos[france].Continent);
    // The host never confirms, so the session is dropped before anything happens. Ownership,
    // armies and the bank are untouched, and no wave plays.
    Link.Confirms = FakeGameLink::Confirm::Never;
    Bank(13);
    Invade(france, &CountMap::ComAirBorne);
    EXPECT_EQ(Countries[france].Owner, 2);
    EXPECT_EQ(Countries[france].Armies, 3);
    EXPECT_EQ(NewArmies, 13);
    ASSERT_EQ(Link.Disconnects.size(), 1u);
    EXPECT_TRUE(Window->Com_To_World_Map->isEnabled());
    EXPECT_FALSE(Window->InvasionRunning());
    EXPECT_EQ(Sound.Waves.size(), 0u);
}

}  // namespace
