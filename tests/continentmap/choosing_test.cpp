// Closing the continent window, the army-number overlay, and choosing
// source and target, driven through the real controls.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "continent_fixture.h"
#include "platform/push_button.h"
#include "platform/twips.h"
#include "rules/modal_driver.h"
#include "rules/shell_open.h"
#include "rules/sound_options.h"
#include "support/on_screen.h"

namespace {

// Fixture for closing, the army-number overlay and source and target choice. It starts from an
// unowned map with long transfers off and no action under way.
class ChoosingTest : public ContinentWindowTest {
protected:
    void SetUp() override {
        ContinentWindowTest::SetUp();
        InstallModalDriver(&Modal);
        AllowLongTransfers = 0;
        Attacking = 0;
        MoveMode = 0;
        for (int c = 1; c <= MaxCountries; ++c) Countries[c].Owner = 0;
    }
    void TearDown() override {
        InstallModalDriver(nullptr);
        Attacking = 0;
        MoveMode = 0;
        ContinentWindowTest::TearDown();
    }

    // Country button of country c on the shown continent.
    QLabel* ButtonOf(int c) const { return Window->CountryButton(c - ShownContinentFirst + 1); }
    // Clicks the button of country c on the shown continent with the given mouse button. Left
    // chooses a source and right chooses a target.
    void Press(int c, Qt::MouseButton button) { QTest::mouseClick(ButtonOf(c), button); }
    int RowOf(int c) const {
        // The list is read from 0 up to AttackableCount inclusive. A result of -1 means c is not
        // listed.
        for (int k = 0; k <= AttackableCount; ++k) {
            if (AttackableList[k] == c) return k;
        }
        return -1;
    }
    void ClickRow(int k) { QTest::mouseClick(Window->Box_Attackables(k), Qt::LeftButton); }

    // Two bordering countries of North America, and one of it that borders neither.
    struct Trio {
        // All three stay 0 when the search finds nothing, and tests check Far before relying on
        // them.
        int A = 0, B = 0, Far = 0;
    };
    // Returns the first a in North America with a neighbour b inside the continent, plus a country
    // f of that continent that is neither a nor b nor one of a's neighbours. The loops stop at the
    // first such trio.
    static Trio FindTrio() {
        Trio t;
        for (int a = First(1); a <= Last(1) && t.Far == 0; ++a) {
            for (int s = 1; s <= MaxNeighbours && t.Far == 0; ++s) {
                const int b = CountryInfos[a].Neighbours[s];
                if (b < First(1) || b > Last(1)) continue;
                for (int f = First(1); f <= Last(1); ++f) {
                    bool borders = f == a || f == b;
                    for (int n = 1; n <= MaxNeighbours; ++n) borders = borders || CountryInfos[a].Neighbours[n] == f;
                    if (!borders) {
                        t = {a, b, f};
                        break;
                    }
                }
            }
        }
        return t;
    }
    // True only when exactly the listed buttons among these five are visible. Offers({}) therefore
    // means all five are hidden.
    bool Offers(std::initializer_list<QPushButton*> shown) const {
        for (QPushButton* b : {Window->Com_Attack, Window->ComBlitz, Window->Command9, Window->Com_Transfer,
                               Window->ComTranCancel}) {
            const bool want = std::find(shown.begin(), shown.end(), b) != shown.end();
            if (b->isHidden() == want) return false;
        }
        return true;
    }

    ScriptedModalDriver Modal;
};

TEST_F(ChoosingTest, OpeningSelectsTheStrongestOwnCountryOnceEvenWithOneArmy) {
    const int c = First(1) + 3;
    Own(c, 1, 1);
    Open(1);
    // The last country's button has the small size of 15 by 13 pixels.
    EXPECT_EQ(Window->CountryButton(Last(1) - First(1) + 1)->size(), QSize(15, 13));
    // The world map is disabled while the continent window is open.
    EXPECT_FALSE(WorldMap->isEnabled());
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(Window.get(), &activate);
    // The first activation selects the strongest own country even when it has a single army, and
    // no button is remembered for preselection.
    EXPECT_EQ(Tater, c);
    EXPECT_EQ(PreselectButton, 0);
    Tater = 0;
    // A second activation selects nothing, so the choice on opening happens only once.
    QCoreApplication::sendEvent(Window.get(), &activate);
    EXPECT_EQ(Tater, 0);
}

TEST_F(ChoosingTest, TheFirstNeighbourRowShowsTheNewSourcesFirstNeighbour) {
    Open(1);
    const Trio t = FindTrio();
    ASSERT_GT(t.Far, 0);
    // Another window active, as after a box or on a desktop that gave the
    // continent window no focus: no focus change repaints the row.
    WorldMap->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(WorldMap.get()));
    // For a source with neighbours and a source bordering none of them, the first list row is
    // checked on screen against its own picture. The row must be repainted without any focus
    // change.
    for (const int source : {t.A, t.Far}) {
        Press(source, Qt::LeftButton);
        QCoreApplication::processEvents();
        PictureBox& row = *Window->Box_Attackables(0);
        EXPECT_EQ(OnScreen(*Window, row), row.Image().convertToFormat(QImage::Format_RGB32))
            << CountryInfos[source].Name.Trimmed();
    }
}

TEST_F(ChoosingTest, ClosePathsFollowTheGameAndTheLink) {
    struct Case {
        const char* Name;
        int Mode;
        bool Linked;
        bool Busy;
        bool Hidden;
        size_t Sent;
        int Beeps;
    };
    // Local play simply closes. A linked internet game also sends the thinking notice. An internet
    // game whose link is down keeps the window open. A window whose navigation is disabled beeps
    // and stays open, with the world map still disabled.
    const Case cases[] = {
        {"local", 0, false, false, true, 0, 0},
        {"internet linked", 1, true, false, true, 1, 0},
        {"internet link down", 1, false, false, false, 0, 0},
        {"busy", 0, false, true, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        InternetMode = 0;
        Link.IsConnected = false;
        Open(1);
        ASSERT_TRUE(Window->isVisible());
        InternetMode = static_cast<std::int16_t>(c.Mode);
        Link.IsConnected = c.Linked;
        Link.Sent.clear();
        if (c.Busy) Window->EnableContinentNav(0);
        const int beeps = Window->BeepCount();
        QTest::mouseClick(Window->ComControlExit, Qt::LeftButton);
        EXPECT_EQ(Window->isHidden(), c.Hidden);
        EXPECT_EQ(WorldMap->isEnabled(), !c.Busy);
        ASSERT_EQ(Link.Sent.size(), c.Sent);
        if (c.Sent == 1) {
            EXPECT_EQ(Link.Sent[0], std::string(ProtocolHeader) + "XJ4_THIN~!~@~@");
        }
        EXPECT_EQ(Window->BeepCount() - beeps, c.Beeps);
        // Re-enables navigation and closes the window for good, so each case opens a fresh one.
        Window->EnableContinentNav(-1);
        Window->CloseContinentMap(0);
        FlushDeletes();
    }
}

TEST_F(ChoosingTest, StatusSwitchesTheCountsAndRebuildsQuietlyButNeverUnderAnAction) {
    const Trio t = FindTrio();
    Own(t.A, 1, 5);
    Own(t.B, 1, 9);
    Open(1);
    Press(t.A, Qt::LeftButton);
    // Turning the counts on keeps the chosen source.
    QTest::mouseClick(Window->Command1, Qt::LeftButton);
    EXPECT_EQ(ShowArmyNumbers, -1);
    EXPECT_EQ(Tater, t.A);  // on: the selection stays
    QTest::mouseClick(Window->Command1, Qt::LeftButton);
    // Turning them off rebuilds the window, and the flush removes the old parts. The rebuild
    // reselects the strongest country, so B with 9 replaces A with 5.
    FlushDeletes();
    EXPECT_EQ(ShowArmyNumbers, 0);
    EXPECT_EQ(Tater, t.B);  // off: the strongest again
    EXPECT_TRUE(Window->isVisible());

    // The unary plus turns both lambdas into plain function pointers, giving the list one element
    // type. Each one makes the window busy, in a battle or a move, and the toggle then beeps and
    // changes nothing.
    for (auto busy : {+[] { Attacking = -1; }, +[] { MoveMode = 2; }}) {
        busy();
        const int beeps = Window->BeepCount();
        QTest::mouseClick(Window->Command1, Qt::LeftButton);
        EXPECT_EQ(Window->BeepCount(), beeps + 1);
        EXPECT_EQ(ShowArmyNumbers, 0);
        EXPECT_EQ(Tater, t.B);
        Attacking = 0;
        MoveMode = 0;
    }
}

TEST_F(ChoosingTest, TheStateTableOffersAndRefuses) {
    const Trio t = FindTrio();
    ASSERT_NE(t.Far, 0);
    Open(1);
    // No source: a right press beeps.
    Own(t.A, 1, 5);
    Own(t.B, 2, 3);
    int beeps = Window->BeepCount();
    // With no source chosen, a right press cannot pick a target.
    Press(t.B, Qt::RightButton);
    EXPECT_EQ(Window->BeepCount(), beeps + 1);

    // Attack offered by a right press on a listed enemy; the source itself beeps.
    Press(t.A, Qt::LeftButton);
    ASSERT_EQ(Tater, t.A);
    Press(t.A, Qt::RightButton);
    EXPECT_EQ(Window->BeepCount(), beeps + 2);
    Press(t.B, Qt::RightButton);
    EXPECT_EQ(Tatee, t.B);
    EXPECT_TRUE(Offers({Window->Com_Attack, Window->ComBlitz, Window->Command9}));
    EXPECT_EQ(Window->Com_Attack->text(), "Attack!");
    // Command9 is offered with the attack and cancels it, hiding all five buttons.
    QTest::mouseClick(Window->Command9, Qt::LeftButton);
    EXPECT_TRUE(Offers({}));

    // A single army: target only.
    Countries[t.A].Armies = 1;
    Window->SelectCountry(t.A);
    ClickRow(RowOf(t.B));
    EXPECT_EQ(Tatee, t.B);
    EXPECT_TRUE(Offers({}));
    Countries[t.A].Armies = 5;

    // Own neighbour: transfer; own non-neighbour: refused, or offered with long transfers.
    Own(t.B, 1, 3);
    Own(t.Far, 1, 2);
    Window->SelectCountry(t.A);
    ClickRow(RowOf(t.B));
    EXPECT_TRUE(Offers({Window->Com_Transfer, Window->ComTranCancel}));
    QTest::mouseClick(Window->ComTranCancel, Qt::LeftButton);
    Press(t.Far, Qt::RightButton);
    ASSERT_EQ(Modal.Queries.size(), 1u);
    // With long transfers off, the far own country is refused with a single query naming the
    // source.
    EXPECT_EQ(Modal.Queries[0], (QueryRequest{"Skip Transfers are off in this game. You can only transfer armies to "
                                              "countries belonging to you that have borders with " +
                                                  CountryInfos[t.A].Name.Trimmed() + ".",
                                              "Okay", "", true}));
    // Turning long transfers on lets the same press pick the far country as a transfer target.
    AllowLongTransfers = -1;
    Press(t.Far, Qt::RightButton);
    EXPECT_EQ(Tatee, t.Far);
    EXPECT_TRUE(Offers({Window->Com_Transfer, Window->ComTranCancel}));

    // A foreign country not in the list: beep and the not-allowed pointer.
    Own(t.Far, 2, 2);
    Window->SelectCountry(t.A);
    beeps = Window->BeepCount();
    Press(t.Far, Qt::RightButton);
    EXPECT_EQ(Window->BeepCount(), beeps + 1);
    // TargetSide -1 puts the target end on the right pointer, otherwise on the left one. A refused
    // foreign country shows the not-allowed image there.
    const QLabel* end = Window->TargetSide == -1 ? Window->ImagePointRight : Window->ImagePointLeft;
    EXPECT_EQ(end->property("Shows").toString(), Window->TargetSide == -1 ? "ImageNotRight" : "ImageNotLeft");

    // Busy: presses and the attack Cancel beep.
    MoveMode = 3;
    beeps = Window->BeepCount();
    Press(t.B, Qt::LeftButton);
    // The Cancel handler is called directly, since its button is hidden while a move mode is set.
    Window->Command9_Click();
    EXPECT_EQ(Window->BeepCount(), beeps + 2);
    MoveMode = 0;
}

TEST_F(ChoosingTest, RefusalNoticesAreSilentInTheListOfInternetGames) {
    const Trio t = FindTrio();
    const std::string name = CountryInfos[t.A].Name.Trimmed();
    const std::string cantAttack = "You can't attack from " + name +
                                   ", it doesn't belong to you. The countries you've conquered are the same color as "
                                   "your Ideology.";
    // Runs in local and internet mode. The window is opened locally each time, and the mode is
    // switched afterwards.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        InternetMode = 0;
        Open(1);
        InternetMode = static_cast<std::int16_t>(mode);
        Modal.Queries.clear();
        Own(t.A, 2, 5);  // a foreign source
        Own(t.B, 3, 5);
        Press(t.A, Qt::LeftButton);
        Press(t.B, Qt::RightButton);  // the right press always speaks
        ClickRow(RowOf(t.B));
        Own(t.A, 1, 5);
        Window->SelectCountry(t.A);
        Window->CoM_Transfer_Done->show();  // a move waits for Done
        ClickRow(RowOf(t.B));
        Window->CoM_Transfer_Done->hide();
        // The right press speaks in both modes. The two list clicks, one from a foreign source and
        // one while a move waits for Done, speak only in local play.
        std::vector<QueryRequest> expected = {{cantAttack, "Okay", "", true}};
        if (mode == 0) {
            expected.push_back({cantAttack, "Okay", "", true});
            expected.push_back({"Finish assigning to \r\n" + name + "\r\nfirst!", "Okay", "", true});
        }
        EXPECT_EQ(Modal.Queries, expected);
        InternetMode = 0;
        Window->CloseContinentMap(0);
        FlushDeletes();
    }
}

TEST_F(ChoosingTest, PointersStandBesideSourceAndTargetOnEitherSide) {
    Open(1);
    // Two countries of different x, both ways round, and a country with itself (level).
    int west = First(1), east = First(1);
    // Finds the countries with the smallest and largest ButtonX. Ties keep the lower-numbered
    // country.
    for (int c = First(1); c <= Last(1); ++c) {
        if (CountryInfos[c].ButtonX < CountryInfos[west].ButtonX) west = c;
        if (CountryInfos[c].ButtonX > CountryInfos[east].ButtonX) east = c;
    }
    // Centre of a country's button in twips, at 15 twips per pixel, taken from the same geometry
    // the pointers use.
    const auto centre = [this](int c) {
        std::int32_t l = 0, t = 0, w = 0, h = 0;
        Window->CountryButtonTwips(c - ShownContinentFirst + 1, l, t, w, h);
        return QPointF(l + w / 2.0, t + h / 2.0);
    };
    struct Case {
        int Source, Target, Kind, Side;
        const char* TargetEnd;
    };
    // East to west is an attack with the target on the left. A country to itself counts as level
    // and also takes side -1. West to east is a transfer with the target on the right, side 0.
    for (const Case& c : {Case{east, west, 0, -1, "ImageAttRight"}, Case{west, west, 1, -1, "ImageTranRight"},
                          Case{west, east, 1, 0, "ImageTranLeft"}}) {
        Window->SetPointerArrows(static_cast<std::int16_t>(c.Source), static_cast<std::int16_t>(c.Target),
                                 static_cast<std::int16_t>(c.Kind));
        EXPECT_EQ(Window->TargetSide, c.Side);
        const QPointF s = centre(c.Source), t = centre(c.Target);
        QLabel* left = Window->ImagePointLeft;
        QLabel* right = Window->ImagePointRight;
        const QPointF leftAt = c.Side == -1 ? s : t;  // left edge of ImagePointLeft
        const QPointF rightAt = c.Side == -1 ? t : s;  // right edge of ImagePointRight
        EXPECT_EQ(left->x(), RoundToEven(leftAt.x() / 15));
        // The left pointer stands 240 twips above the centre point, and the right one ends 480
        // twips to its left. All positions are rounded half to even.
        EXPECT_EQ(left->y(), RoundToEven((leftAt.y() - 240) / 15));
        EXPECT_EQ(right->x(), RoundToEven((rightAt.x() - 480) / 15));
        EXPECT_EQ((c.Side == -1 ? right : left)->property("Shows").toString(), c.TargetEnd);
        EXPECT_EQ((c.Side == -1 ? left : right)->property("Shows").toString(),
                  c.Side == -1 ? "ImageAttLeft" : "ImageAttRight");
        EXPECT_FALSE(left->isHidden());
        EXPECT_TRUE(Window->ImageOtherAtt->isHidden());
    }
}

TEST_F(ChoosingTest, TheOverseasNeighbourShowsTheStraightArrowOfItsLink) {
    int gateway = 0, link = 0;
    // Looks for a link of North America whose gateway's overseas neighbour is the link's far
    // country. Links are read from 1 up to MaxContinentLinks.
    for (int j = 1; j <= MaxContinentLinks && gateway == 0; ++j) {
        const ContinentLink& l = Continents[1].Links[j];
        if (l.GatewayCountry > 0 && CountryInfos[l.GatewayCountry].OverseasNeighbour == l.FarCountry) {
            gateway = l.GatewayCountry;
            link = j;
        }
    }
    ASSERT_NE(gateway, 0);
    const ContinentLink& l = Continents[1].Links[link];
    Own(gateway, 1, 5);
    Open(1);
    Press(gateway, Qt::LeftButton);
    // The far country is tried first as an enemy and then as an own country. Each time the gateway
    // is reselected so the list is rebuilt.
    for (int owner : {2, 1}) {
        Own(l.FarCountry, owner, 3);
        Window->SelectCountry(static_cast<std::int16_t>(gateway));
        const int row = RowOf(l.FarCountry);
        ASSERT_GE(row, 0);
        ClickRow(row);
        EXPECT_EQ(Window->LinkDirection, l.Direction);
        // An own far country shows the arrow element four above the one shown for an enemy. For
        // example, direction 2 gives element 1 for an enemy and 5 for an own country.
        const int element = owner == 1 ? l.Direction + 3 : l.Direction - 1;
        EXPECT_EQ(Window->ImageOtherAtt->property("Shows").toString(), QString("ImageArrowStraight%1").arg(element));
        EXPECT_FALSE(Window->ImageOtherAtt->isHidden());
        EXPECT_TRUE((Window->TargetSide == -1 ? Window->ImagePointRight : Window->ImagePointLeft)->isHidden());
        // The arrow is centred half of 315 twips to the right of the link's ArrowX, converted to
        // pixels.
        EXPECT_EQ(Window->ImageOtherAtt->x() + Window->ImageOtherAtt->width() / 2,
                  RoundToEven((l.ArrowX + 315 / 2.0) / 15) + 0 * link);
    }
    // A link without a direction shows no arrow.
    Window->SetNewContinentArrow(0, Tater, Tatee);
    EXPECT_TRUE(Window->ImageOtherAtt->isHidden());
}

TEST_F(ChoosingTest, StrongestCountryTiesGoLowAndASingleArmyIsOnlyRemembered) {
    Open(1);
    Own(First(1) + 2, 1, 1);
    // A single army is not made the source, but its button, number 3 for the continent's third
    // country, is remembered for preselection.
    Window->SelectStrongestCountry();
    EXPECT_EQ(Tater, 0);
    EXPECT_EQ(PreselectButton, 3);
    Own(First(1) + 4, 1, 6);
    Own(First(1) + 1, 1, 6);
    // Two countries tie at 6 armies, and the lower-numbered one wins.
    Window->SelectStrongestCountry();
    EXPECT_EQ(Tater, First(1) + 1);
}

TEST_F(ChoosingTest, HelpOpensItsPageAndTipsBlankForGoodWhileTheyAreOff) {
    RecordingLinkOpener opener;
    InstallLinkOpener(&opener);
    Open(1);
    QTest::mouseClick(Window->ComHelp, Qt::LeftButton);
    ASSERT_EQ(opener.Requests.size(), 1u);
    // The help page is a quoted path under the program folder, with its slashes converted for the
    // platform, and is asked to come to the front.
    std::string page = "\"" + AppPath + "/help/help3.htm\"";
    ConvertSlashes(page, true);
    EXPECT_EQ(opener.Requests[0].FileOrAddress, page);
    EXPECT_TRUE(opener.Requests[0].ShowFront);
    InstallLinkOpener(nullptr);

    const std::int16_t saved = ToolTipsOn;
    ToolTipsOn = 0;
    QEvent enter(QEvent::Enter);
    // While tips are off, entering a button blanks its own tip only, so ComAirBorne keeps its tip.
    QCoreApplication::sendEvent(Window->Com_Assign, &enter);
    EXPECT_TRUE(Window->Com_Assign->toolTip().isEmpty());
    EXPECT_FALSE(Window->ComAirBorne->toolTip().isEmpty());
    ToolTipsOn = -1;
    QCoreApplication::sendEvent(Window->Com_Assign, &enter);
    // Turning tips back on does not restore the tip that was blanked.
    EXPECT_TRUE(Window->Com_Assign->toolTip().isEmpty());
    ToolTipsOn = saved;
}

// A link that ends the session the way internet play does: it unloads the
// continent window.
class UnloadingLink : public FakeGameLink {
public:
    // Records the disconnect like the plain fake link, then unloads the continent window, as the
    // session's end does in internet play.
    void DisconnectSession(const std::string& prompt) override {
        FakeGameLink::DisconnectSession(prompt);
        UnloadCountMap();
    }
};

TEST_F(ChoosingTest, AForcedUnloadUnderAWaitingHandlerLeavesNothingDangling) {
    UnloadingLink link;
    InstallGameLink(&link);
    CountMap& window = LoadCountMap(WorldMap.get());
    QPointer<CountMap> old = &window;
    ChooseContinent(1);
    window.ShowContinent(NameOf(1), 149, 0);
    InternetMode = 1;
    link.IsConnected = true;
    link.Confirms = FakeGameLink::Confirm::Never;
    // Leaving for the world map sends a notice that is never confirmed. The timeout then
    // disconnects, and the disconnect unloads the window while its handler is still waiting.
    QTest::mouseClick(window.Com_To_World_Map, Qt::LeftButton);
    EXPECT_EQ(link.Disconnects.size(), 1u);
    EXPECT_EQ(LoadedCountMap(), nullptr);
    FlushDeletes();
    EXPECT_TRUE(old.isNull());
    // A fresh load is a new, hidden window that is not marked unloaded and has no country buttons
    // until a continent is shown.
    CountMap& fresh = LoadCountMap();
    EXPECT_FALSE(fresh.Unloaded());
    EXPECT_EQ(fresh.CountryButton(1), nullptr);
    EXPECT_TRUE(fresh.isHidden());
    UnloadCountMap();
    FlushDeletes();
    InstallGameLink(&Link);
}

}  // namespace
