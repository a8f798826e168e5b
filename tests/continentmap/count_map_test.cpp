// The continent map window opening, switching and closing, on the real
// widgets and the generated world.
#include <gtest/gtest.h>

#include <QTest>

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "continent_fixture.h"
#include "continentmap/count_map_view.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/battle_round.h"

namespace {

// Both images are converted to RGB32 before comparing, so the result depends on pixel colours and
// not on how each image is stored.
bool SamePicture(const QImage& a, const QImage& b) {
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

class CountMapTest : public ContinentWindowTest {
protected:
    // Counts the country buttons that exist right now. The window creates them for the shown
    // continent, so the count equals that continent's country count after an opening and 0 after a
    // clear.
    int LoadedButtons() const {
        int n = 0;
        for (int i = 1; i <= MaxCountries; ++i) n += Window->CountryButton(i) != nullptr;
        return n;
    }
    // Counts neighbour rows from 1 upward and leaves out row 0. Row 0 still exists, hidden, after
    // a clear (the open/switch/close test reads it then), while the higher rows are created for
    // each pick.
    int LoadedRows() const {
        int n = 0;
        for (int k = 1; k <= MaxNeighbours; ++k) n += Window->Box_Attackables(k) != nullptr;
        return n;
    }
};

// A pacer that notes the map's shown height whenever a wait lets events run.
class RollWatcher : public InstantPacer {
public:
    // Holds a reference to the caller's pointer, not a copy, so it always reads whatever window
    // that variable points at; a null pointer makes Slice record nothing.
    explicit RollWatcher(const CountMap*& window) : Window(window) {}
    // Runs the base pacer's wait first so events are delivered, then samples the height. It
    // records a height only when it differs from the last one, so Heights lists each distinct
    // height once, with the Clock at which it first appeared.
    void Slice(double seconds, bool deliverEvents) override {
        InstantPacer::Slice(seconds, deliverEvents);
        if (!Window) return;
        const double height = Window->Picture1Height();
        if (Heights.empty() || Heights.back().first != height) Heights.push_back({height, Clock});
    }
    const CountMap*& Window;
    std::vector<std::pair<double, double>> Heights;  // height, clock when first seen
};

TEST_F(CountMapTest, OpeningAfricaShowsItRollsItDownAndPreselectsTheStrongestCountry) {
    // Country first + 2 is button 3. Its 3000/1500 twip anchor gives geometry (3000 - 90) / 15 =
    // 194 and (1500 - 75) / 15 = 95, with 225 x 195 twips becoming 15 x 13 pixels.
    const int first = First(3);
    CountryInfos[first + 2].ButtonX = 3000;
    CountryInfos[first + 2].ButtonY = 1500;
    // Button numbers are country - first + 1, so first + 1 with 9 armies becomes button 2, ahead
    // of first + 4 with the same count.
    Own(first + 1, 1, 9);
    Own(first + 4, 1, 9);  // ties go to the lower number
    Own(first + 3, 2, 30);  // another general's
    Own(first + 5, 1, 4);
    const CountMap* watched = Window.get();
    RollWatcher pacer(watched);
    // The watcher replaces the fixture's pacer for the whole opening, so every wait inside Open is
    // sampled.
    InstallPacer(&pacer);

    Open(3);

    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(WorldMap->isEnabled());
    EXPECT_EQ(CountMapOpen, -1);
    EXPECT_EQ(NewContinentView, 0);
    EXPECT_EQ(Window->LabelContName->text().toStdString(), "Africa");
    EXPECT_TRUE(SamePicture(Window->Picture1->Picture(), ResourcePicture(151)));
    EXPECT_TRUE(SamePicture(Window->ImageTitleBar->Picture(), ResourcePicture(132)));
    EXPECT_EQ(Window->ImageTitleBar->size(), QSize(584, 27));
    EXPECT_EQ(LoadedButtons(), Last(3) - first + 1);
    ASSERT_NE(Window->CountryButton(3), nullptr);
    EXPECT_EQ(Window->CountryButton(3)->geometry(), QRect(194, 95, 15, 13));
    EXPECT_EQ(PreselectButton, 2);
    EXPECT_TRUE(WorldView.Busy);  // until the window becomes active

    // The roll-down: one pixel, 0.2 s, ten steps of 667 twips 0.03 s apart,
    // then the full height.
    std::vector<double> heights;
    // Only the heights are compared; their clocks are dropped.
    for (const auto& [height, at] : pacer.Heights) heights.push_back(height);
    std::vector<double> expected;
    // Ten steps give 15, 682, 1349, and so on up to 15 + 667 * 9 = 6018. No wait follows the jump
    // to 6675, so the full height is checked only through Picture1Height.
    for (int step = 0; step < 10; ++step) expected.push_back(15 + 667 * step);
    EXPECT_EQ(heights, expected);
    // The clock is a sum of floating waits, 0.2 + 0.3 = 0.5 s, hence the tolerance.
    EXPECT_NEAR(pacer.Clock, 0.2 + 10 * 0.03, 1e-9);
    EXPECT_EQ(Window->Picture1Height(), 6675);
    EXPECT_TRUE(Window->Picture1->mask().isEmpty());
    EXPECT_TRUE(Window->Picture1->isVisible());
    // The local watcher dies at the end of the test, so the fixture's own pacer must be installed
    // again before that.
    InstallPacer(&Pacer);
}

TEST_F(CountMapTest, BecomingActivePressesThePreselectedButtonOnce) {
    // First(2) + 3 is button 4, the only country with armies, so it is the preselection.
    Own(First(2) + 3, 1, 6);
    Open(2);
    std::vector<int> pressed;
    // A press with any mouse button other than the left one is recorded as -1, so a wrong button
    // would show in the vector.
    QObject::connect(Window.get(), &CountMap::CountryButtonPressed,
                     [&](int button, Qt::MouseButton mouse) { pressed.push_back(mouse == Qt::LeftButton ? button : -1); });
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(Window.get(), &activate);
    // A second activation must not press again, because the first one reset PreselectButton to 0.
    QCoreApplication::sendEvent(Window.get(), &activate);
    EXPECT_EQ(pressed, std::vector<int>{4});
    EXPECT_EQ(PreselectButton, 0);
    EXPECT_FALSE(WorldView.Busy);
}

TEST_F(CountMapTest, TheLastContinentRecordOfATrimmedNameWins) {
    // After trimming, records 3 and 6 both read "Africa"; the lookup must end on the later one.
    Continents[6].Name = "  Africa";
    ChooseContinent(3);
    Window->ShowContinent("Africa", 151, 0);
    EXPECT_EQ(Window->ShownContinent(), 6);
    // The title strip is compared with the resource Africa shows when opened normally, and Image1
    // is placed at the later record's first exit arrow, converted at 15 twips per pixel and
    // rounded to even.
    EXPECT_TRUE(SamePicture(Window->ImageTitleBar->Picture(), ResourcePicture(132)));
    // The exits are the later record's.
    EXPECT_EQ(Window->Image1->pos(), QPoint(RoundToEven(Continents[6].Links[1].ArrowX / 15.0),
                                            RoundToEven(Continents[6].Links[1].ArrowY / 15.0)));
    Window->CloseContinentMap(0);
    // A name no record has: the empty record, no title strip change.
    ChooseContinent(1);
    // With no matching name, ShownContinent is 0 and the title strip keeps picture 132 from the
    // previous case.
    Window->ShowContinent("Atlantis", 149, 0);
    EXPECT_EQ(Window->ShownContinent(), 0);
    EXPECT_TRUE(SamePicture(Window->ImageTitleBar->Picture(), ResourcePicture(132)));
    EXPECT_TRUE(Window->Image1->isHidden());
}

TEST_F(CountMapTest, PreselectKeepsItsValueWhenTheGeneralHasNoArmiesThere) {
    PreselectButton = 7;
    // The only country of general 1 here has zero armies, so the preselection search finds nothing
    // and leaves the earlier 7 alone.
    Own(First(4), 1, 0);
    Open(4);
    EXPECT_EQ(PreselectButton, 7);
}

TEST_F(CountMapTest, OpenSwitchAndCloseLeaveTheWindowAndTheWorldMapInStep) {
    Open(3);
    const double opened = Pacer.Clock;

    // A quiet switch: content rebuilt, nothing shown, painted or rolled.
    SwitchQuietly(5);
    // Deferred deletions run first, so buttons from Africa do not inflate the count for Asia.
    FlushDeletes();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(WorldMap->isEnabled());
    EXPECT_EQ(CountMapOpen, -1);
    EXPECT_EQ(NewContinentView, -1);
    EXPECT_EQ(Pacer.Clock, opened);
    EXPECT_EQ(Window->LabelContName->text().toStdString(), "Asia");
    // Image() still equals the raw resource, which shows that the quiet switch did not paint over
    // it.
    EXPECT_TRUE(SamePicture(Window->Picture1->Image(), ResourcePicture(153)));  // not painted
    EXPECT_TRUE(SamePicture(Window->ImageTitleBar->Picture(), ResourcePicture(134)));
    EXPECT_EQ(LoadedButtons(), Last(5) - First(5) + 1);

    // Cleared but kept open.
    Tater = 4;
    // Tater, Tatee and a pick give the partial close something to clear; the ASSERT makes sure the
    // pick really built a neighbour list.
    Tatee = 5;
    Window->SelectCountry(static_cast<std::int16_t>(First(5)));
    ASSERT_GT(AttackableCount, 0);
    // The argument 1 clears the content but keeps the window open and the world map disabled,
    // while 0 (below) closes the window.
    Window->CloseContinentMap(1);
    FlushDeletes();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(WorldMap->isEnabled());
    EXPECT_EQ(CountMapOpen, -1);
    EXPECT_EQ(LoadedButtons(), 0);
    EXPECT_EQ(LoadedRows(), 0);
    EXPECT_EQ(AttackableCount, 0);
    EXPECT_TRUE(Window->Box_Attackables(0)->isHidden());
    EXPECT_TRUE(Window->Label_Inform->isHidden());
    EXPECT_EQ(Tater, 0);
    EXPECT_EQ(Tatee, 0);
    EXPECT_EQ(NewContinentView, -1);
    EXPECT_FALSE(WorldView.Busy);

    // Closed.
    Window->CloseContinentMap(0);
    // Only the full close shows the world map again and resets CountMapOpen to 0.
    EXPECT_FALSE(Window->isVisible());
    EXPECT_TRUE(WorldMap->isEnabled());
    EXPECT_EQ(CountMapOpen, 0);
}

TEST_F(CountMapTest, TheHotLineAndTheChatFollowTheLink) {
    struct Case {
        std::int16_t Internet;
        bool Connected;
        bool HotLine;
        bool Chat;
    };
    // Offline, both controls are off. When connected, they are on in either internet mode.
    for (const Case& test : {Case{0, false, false, false}, Case{0, true, true, true}, Case{1, true, true, true}}) {
        SCOPED_TRACE(::testing::Message() << test.Internet << " " << test.Connected);
        InternetMode = test.Internet;
        Link.IsConnected = test.Connected;
        Open(1);
        EXPECT_TRUE(Window->isVisible());
        EXPECT_EQ(Window->ComHotLine->isEnabled(), test.HotLine);
        EXPECT_EQ(!Window->Frame3->isHidden(), test.Chat);
        Window->CloseContinentMap(0);
    }
    // Internet play tells the host where the player looks.
    EXPECT_EQ(Link.Sent, std::vector<std::string>{"XZARVAN50.0:XJ4_THIN~!In North America~@~@"});
    // Across three openings only one message was sent, from the case with InternetMode 1. The log
    // must also hold the notice and the host's reply.
    EXPECT_NE(std::find(Log.Lines.begin(), Log.Lines.end(), "Revu: Notifying Host..."), Log.Lines.end());
    EXPECT_NE(std::find(Log.Lines.begin(), Log.Lines.end(), "Host: Okay."), Log.Lines.end());
}

TEST_F(CountMapTest, TheHotLineButtonOpensTheRoom) {
    InternetMode = 1;
    Link.IsConnected = true;
    Open(1);
    // With no ShowRoomForm set, the click must do nothing rather than fail.
    QTest::mouseClick(Window->ComHotLine, Qt::LeftButton);  // no room yet: nothing
    int opened = 0;
    Window->ShowRoomForm = [&opened] { ++opened; };
    QTest::mouseClick(Window->ComHotLine, Qt::LeftButton);
    EXPECT_EQ(opened, 1);
    Window->CloseContinentMap(0);
}

TEST_F(CountMapTest, ALinkLostOverTheNoticeLeavesTheWindowUnshown) {
    InternetMode = 1;
    Link.IsConnected = true;
    // The host never confirms, so the notice waits out NetTimeout, which passes through the pacer
    // clock (hence Clock >= 5) before the link is dropped.
    Link.Confirms = FakeGameLink::Confirm::Never;
    NetTimeout = 5;
    Open(2);
    EXPECT_EQ(Link.Disconnects, std::vector<std::string>{"Message Did Not Transfer Properly.  Disconnecting."});
    EXPECT_FALSE(Window->isVisible());
    EXPECT_TRUE(WorldMap->isEnabled());
    EXPECT_EQ(CountMapOpen, 0);
    // The failed opening is rolled back: no buttons remain, the picture is hidden and the world
    // map is enabled again.
    EXPECT_EQ(LoadedButtons(), 0);
    EXPECT_TRUE(Window->Picture1->isHidden());
    EXPECT_GE(Pacer.Clock, 5.0);
}

TEST_F(CountMapTest, TheFourthExitShowsOnlyWhereItsLinkIsThere) {
    for (int continent = 1; continent <= MaxContinents; ++continent) {
        SCOPED_TRACE(NameOf(continent));
        const bool fourth = Continents[continent].Links[4].GatewayCountry > 0;
        // In the generated world only continents 3 and 5 have a fourth link; this pins down that
        // data for the checks below.
        EXPECT_EQ(fourth, continent == 3 || continent == 5);
        Open(continent);
        EXPECT_EQ(!Window->Image4->isHidden(), fourth);
        for (int j = 1; j <= 3; ++j) {
            EXPECT_EQ(!Window->findChild<QLabel*>(QString("Image%1").arg(j))->isHidden(),
                      Continents[continent].Links[j].GatewayCountry > 0);
        }
        EXPECT_EQ(Window->Image1->pos(), QPoint(RoundToEven(Continents[continent].Links[1].ArrowX / 15.0),
                                                RoundToEven(Continents[continent].Links[1].ArrowY / 15.0)));
        // With 0 the navigation is disabled and the fourth exit is hidden regardless of its link.
        // With -1 both are restored as the link decides.
        Window->EnableContinentNav(0);
        EXPECT_TRUE(Window->Image4->isHidden());
        EXPECT_FALSE(Window->Com_To_World_Map->isEnabled());
        EXPECT_FALSE(Window->ComHelp->isEnabled());
        Window->EnableContinentNav(-1);
        EXPECT_EQ(!Window->Image4->isHidden(), fourth);
        EXPECT_TRUE(Window->Com_To_World_Map->isEnabled());
        // A quiet switch to the same continent decides it the same way.
        SwitchQuietly(continent);
        EXPECT_EQ(!Window->Image4->isHidden(), fourth);
        Window->CloseContinentMap(0);
    }
}

TEST_F(CountMapTest, OpeningEveryContinentInTurnLeavesNoWidgetBehind) {
    FlushDeletes();
    // Deletions are flushed before both counts, so the counts compare settled widget trees.
    const qsizetype before = Window->findChildren<QObject*>().size();
    Open(1);
    for (int continent = 2; continent <= MaxContinents; ++continent) {
        // A pick before each switch builds a neighbour list, so every switch also has to tear rows
        // down.
        Window->SelectCountry(static_cast<std::int16_t>(First(continent - 1)));
        SwitchQuietly(continent);
    }
    Window->SelectCountry(static_cast<std::int16_t>(First(6)));
    Window->CloseContinentMap(0);
    for (int continent = 1; continent <= MaxContinents; ++continent) {
        Open(continent);
        Window->CloseContinentMap(0);
    }
    FlushDeletes();
    EXPECT_EQ(Window->findChildren<QObject*>().size(), before);
}

TEST_F(CountMapTest, TheClosingSeamDoesNothingWhileTheWindowIsClosed) {
    // The view wraps the same window. Its close must not touch a world map that was disabled
    // elsewhere while the window is closed.
    CountMapView view(*Window);
    WorldMap->setEnabled(false);  // disabled by someone else
    view.CloseContinentMap(0);
    EXPECT_FALSE(WorldMap->isEnabled());
    Open(3);
    // Through the view, 1 clears the buttons and keeps the window visible, while 0 closes it and
    // enables the world map.
    view.CloseContinentMap(1);
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(LoadedButtons(), 0);
    view.CloseContinentMap(0);
    EXPECT_FALSE(Window->isVisible());
    EXPECT_TRUE(WorldMap->isEnabled());
}

TEST_F(CountMapTest, ABattleRoundIsSeenOnTheWindow) {
    CountMapView view(*Window);
    // The rules code reaches the window only through an installed view, so the round below is
    // drawn on it.
    InstallContinentMapView(&view);
    Open(3);
    // Two bordering countries of Africa.
    const int attacker = First(3);
    const int defender = CountryInfos[attacker].Neighbours[1];
    ASSERT_TRUE(IsLoadedCountry(defender));
    Own(attacker, 1, 20);
    Own(defender, 2, 5);
    std::int16_t outcome = 0, eliminated = 0;
    // One round with 20 against 5 costs exactly one army on one side, so the test accepts either
    // loser but checks the exact caption of that side.
    FightRound(static_cast<std::int16_t>(defender), static_cast<std::int16_t>(attacker), outcome, eliminated);
    // The side that lost an army shows its new count; the blast is over.
    if (Countries[attacker].Armies == 19) {
        EXPECT_EQ(Window->Label_Attacker_Armies->text().toStdString(), BattleArmiesCaption(19, 0, 0));
    } else {
        EXPECT_EQ(Countries[defender].Armies, 4);
        EXPECT_EQ(Window->Label_Attackee_Armies->text().toStdString(), BattleArmiesCaption(4, 0, 0));
    }
    EXPECT_TRUE(Window->Box_Blast->isHidden());

    TwipsRect rect;
    // Button 1 is First(3), the attacker. Its rect is its anchor shifted by -90/-75 twips, at a
    // fixed 225 x 195.
    ASSERT_TRUE(view.CountryButton(1, rect));
    EXPECT_EQ(rect, (TwipsRect{RoundToEven(CountryInfos[attacker].ButtonX - 90.0),
                               RoundToEven(CountryInfos[attacker].ButtonY - 75.0), 225, 195}));
    // The index one past the last button has no button, so the call reports false.
    EXPECT_FALSE(view.CountryButton(Last(3) - First(3) + 2, rect));
    view.ShowBlastFrame(1500, 3000, 2);
    // At 15 twips per pixel, 3000 and 1500 twips are 200 and 100 pixels, the expected left and top
    // of the frame.
    EXPECT_TRUE(Window->Box_Blast->isVisible());
    EXPECT_EQ(Window->Box_Blast->pos(), QPoint(200, 100));
    // The view is a local object, so it is uninstalled before it goes out of scope.
    InstallContinentMapView(nullptr);
}

}  // namespace
