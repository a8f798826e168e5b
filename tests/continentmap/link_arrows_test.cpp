// The link arrows of the continent window: tool tips, openings of the
// neighbouring continent and the target across a link, on the generated
// world with the real window.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include "continent_fixture.h"
#include "continentmap/count_map_view.h"
#include "rules/continent_map_view.h"
#include "rules/game_messages.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/sound_options.h"

namespace {

class LinkArrowsTest : public ContinentWindowTest {
protected:
    // SetUp runs the base SetUp first because the view is built on `*Window`. It then installs the
    // scripted modal driver and the count-map view, and clears the owner of every country from 1
    // to MaxCountries. Each test therefore starts with no owned country and gives out only the
    // ones it needs through Own.
    void SetUp() override {
        ContinentWindowTest::SetUp();
        InstallModalDriver(&Modal);
        View = std::make_unique<CountMapView>(*Window);
        InstallContinentMapView(View.get());
        for (int c = 1; c <= MaxCountries; ++c) Countries[c].Owner = 0;
        Attacking = 0;
        MoveMode = 0;
        MyPlayer = 1;
        // Tool tips start switched off, so the first test proves that the arrows name their way
        // even then.
        ToolTipsOn = 0;
    }
    // The view is uninstalled before it is destroyed, so nothing holds it while `View.reset()`
    // runs. ToolTipsOn goes back to -1, the same value GameOptionsTest's TearDown leaves.
    void TearDown() override {
        InstallContinentMapView(nullptr);
        View.reset();
        InstallModalDriver(nullptr);
        MoveMode = 0;
        Attacking = 0;
        InternetMode = 0;
        ToolTipsOn = -1;
        ContinentWindowTest::TearDown();
    }

    // Image numbers 1 to 4 map onto Image1 to Image4 through index `image - 1`, so any other
    // number reads outside the array.
    QLabel* Arrow(int image) const {
        QLabel* arrows[] = {Window->Image1, Window->Image2, Window->Image3, Window->Image4};
        return arrows[image - 1];
    }
    // A mouse move over the arrow, as the window system delivers it.
    void Hover(int image) {
        // The Enter event comes first and the move follows it. The move's local point (3, 3) is
        // mapped to global coordinates, so the two positions agree as a real pointer's would.
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(Arrow(image), &enter);
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), Arrow(image)->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Arrow(image), &move);
    }
    // `QTest::mouseClick` presses and releases the given button at the label's centre, so each
    // call is one whole click.
    void Release(int image, Qt::MouseButton button) { QTest::mouseClick(Arrow(image), button); }
    // Country buttons are numbered from 1 within the shown continent. For example, with
    // ShownContinentFirst 10, country 12 is button 3. Only a country of the shown continent gives
    // a real button.
    void PickCountry(int country) {
        QTest::mouseClick(Window->CountryButton(country - ShownContinentFirst + 1), Qt::LeftButton);
    }
    // Rows 0 to AttackableCount inclusive are scanned, and the first row holding `c` is returned,
    // or -1 when none does. The result indexes Box_Attackables.
    int RowOf(int c) const {
        for (int k = 0; k <= AttackableCount; ++k) {
            if (AttackableList[k] == c) return k;
        }
        return -1;
    }

    // Both members live for the whole test. The driver and the view are installed by address in
    // SetUp and uninstalled in TearDown before they go away.
    ScriptedModalDriver Modal;
    std::unique_ptr<CountMapView> View;
};

// Each row names the shown continent, an arrow from 1 to 4, the tip a hover must set and the
// continent a left click must open. Destination is nullptr exactly when Tip is.
struct ArrowCase {
    const char* Shown;
    int Image;
    const char* Tip;  // nullptr: the image does not show
    const char* Destination;
};

// There are four rows for each of the six continents, 24 in all. Only image 4 is ever expected
// hidden: on North America, South America, Europe and Oceania.
const ArrowCase kArrows[] = {
    {"North America", 1, "To Asia (Japan)", "Asia"},
    {"North America", 2, "To Europe (Iceland)", "Europe"},
    {"North America", 3, "To South America (Colombia)", "South America"},
    {"North America", 4, nullptr, nullptr},
    {"South America", 1, "To North America (Panama)", "North America"},
    {"South America", 2, "To Africa (Liberia)", "Africa"},
    {"South America", 3, "To Oceania (French Polynesia)", "Oceania"},
    {"South America", 4, nullptr, nullptr},
    {"Africa", 1, "To Europe (Gibralter)", "Europe"},
    {"Africa", 2, "To Asia (Israel)", "Asia"},
    {"Africa", 3, "To Oceania (Australia)", "Oceania"},
    {"Africa", 4, "To South America (Brazil)", "South America"},
    {"Europe", 1, "To North America (Greenland)", "North America"},
    {"Europe", 2, "To Asia (Russia)", "Asia"},
    {"Europe", 3, "To Africa (Morocco)", "Africa"},
    {"Europe", 4, nullptr, nullptr},
    {"Asia", 1, "To Europe (Ukraine)", "Europe"},
    {"Asia", 2, "To North America (United States)", "North America"},
    {"Asia", 3, "To Oceania (Papua New Guinea)", "Oceania"},
    {"Asia", 4, "To Africa (Egypt)", "Africa"},
    {"Oceania", 1, "To Asia (Indonesia)", "Asia"},
    {"Oceania", 2, "To South America (Peru)", "South America"},
    {"Oceania", 3, "To Africa (Mauritus)", "Africa"},
    {"Oceania", 4, nullptr, nullptr},
};

// Stored names are trimmed before the exact comparison against `name`. Indices run from 1 to
// MaxContinents, so 0 means no match, and callers assert against it.
int ContinentNamed(const std::string& name) {
    for (int n = 1; n <= MaxContinents; ++n) {
        if (Continents[n].Name.Trimmed() == name) return n;
    }
    return 0;
}

// For each row the continent is opened and hidden arrows are checked. The tip is cleared and then
// hovered twice, and a left click must show the destination with exactly its own country buttons,
// no source or target picked, and the world map disabled.
TEST_F(LinkArrowsTest, EveryArrowNamesItsWayEvenWithToolTipsOffAndOpensItsDestination) {
    for (const ArrowCase& c : kArrows) {
        SCOPED_TRACE(std::string(c.Shown) + " Image" + std::to_string(c.Image));
        const int shown = ContinentNamed(c.Shown);
        ASSERT_GT(shown, 0);
        Open(shown);
        ASSERT_EQ(Window->LabelContName->text(), c.Shown);
        if (!c.Tip) {
            EXPECT_TRUE(Arrow(c.Image)->isHidden());
            continue;
        }
        ASSERT_FALSE(Arrow(c.Image)->isHidden());
        // Clearing the tip first shows that the hover itself sets it, not the opening.
        Arrow(c.Image)->setToolTip("");
        Hover(c.Image);
        EXPECT_EQ(Arrow(c.Image)->toolTip(), c.Tip);
        Hover(c.Image);  // every move sets it again
        EXPECT_EQ(Arrow(c.Image)->toolTip(), c.Tip);

        const int to = ContinentNamed(c.Destination);
        Release(c.Image, Qt::LeftButton);
        FlushDeletes();
        EXPECT_EQ(Window->LabelContName->text(), c.Destination);
        EXPECT_EQ(Window->ShownContinent(), to);
        EXPECT_EQ(ShownContinentFirst, First(to));
        // The button count follows the destination's range. For example, First 10 and Last 14 give
        // 5 countries, so button 5 exists and button 6 is nullptr.
        EXPECT_EQ(ShownContinentCountries, Last(to) - First(to) + 1);
        EXPECT_NE(Window->CountryButton(Last(to) - First(to) + 1), nullptr);
        EXPECT_EQ(Window->CountryButton(Last(to) - First(to) + 2), nullptr);
        EXPECT_TRUE(Window->isVisible());
        EXPECT_TRUE(Window->Picture1->isVisible());
        // Nothing is owned after SetUp, so the opening finds no own country to pick as source.
        EXPECT_EQ(Tater, 0);
        EXPECT_EQ(Tatee, 0);
        EXPECT_FALSE(WorldMap->isEnabled());
        // The fourth way out only on Africa and Asia, also after a battle or
        // a move hid and restored the arrows.
        const bool fourth = to == 3 || to == 5;
        EXPECT_EQ(!Window->Image4->isHidden(), fourth);
        // EnableContinentNav(0) hides the arrows as a battle or move does, and -1 brings them
        // back. After that, Image4 must again follow the continent rather than be shown by
        // default.
        Window->EnableContinentNav(0);
        EXPECT_TRUE(Window->Image1->isHidden());
        Window->EnableContinentNav(-1);
        EXPECT_EQ(!Window->Image4->isHidden(), fourth);
        EXPECT_FALSE(Window->Image1->isHidden());
    }
}

// Opening North America from Europe picks the own country with the most armies. Mexico's 9 beats
// Greenland's 4, and Canada's 30 belongs to player 2, so it is not counted.
TEST_F(LinkArrowsTest, AnOpeningPicksTheStrongestOwnCountryThereWithTwoArmiesOrMore) {
    const int europe = ContinentNamed("Europe");
    const int northAmerica = ContinentNamed("North America");
    const int greenland = CountryNamed("Greenland");
    const int mexico = CountryNamed("Mexico");
    Own(greenland, 1, 4);
    Own(mexico, 1, 9);
    Own(CountryNamed("Canada"), 2, 30);
    Open(europe);
    Release(1, Qt::LeftButton);
    EXPECT_EQ(Window->ShownContinent(), northAmerica);
    EXPECT_EQ(Tater, mexico);
    EXPECT_EQ(Window->Label_Attacker_Name->text(), "Mexico");

    // Only single armies there: nothing is picked and the panel stays empty.
    Own(greenland, 1, 1);
    Own(mexico, 1, 1);
    // Going away and back makes the opening run again with the new army counts.
    Release(2, Qt::LeftButton);  // to Europe
    Release(1, Qt::LeftButton);  // and back
    EXPECT_EQ(Tater, 0);
    EXPECT_EQ(Window->Label_Attacker_Name->text(), "");
}

// Every case must beep exactly once and leave the source unchanged, the target at 0, and
// Com_Attack and ImageOtherAtt hidden. InitWorldData runs each round because the DropJapan case
// edits the neighbour lists.
TEST_F(LinkArrowsTest, TheRightButtonRefusesWithABeepUnlessTheGatewayIsTheSource) {
    const int northAmerica = ContinentNamed("North America");
    const int usa = CountryNamed("United States");
    const int mexico = CountryNamed("Mexico");
    const int canada = CountryNamed("Canada");
    const int japan = CountryNamed("Japan");
    // The United States is the gateway of link 1, whose arrow tip reads "To Asia (Japan)".
    ASSERT_EQ(Continents[northAmerica].Links[1].GatewayCountry, usa);
    struct Case {
        const char* Name;
        int Source;  // picked first, 0 none
        int SourceOwner;
        int Image;
        int MoveModeMeanwhile;
        bool DropJapan;  // the gateway's neighbours do not list the far country
    };
    // Each case breaks one condition that the next test's accepted right click needs. These are: a
    // source, owned by player 1, being link 1's gateway, using arrow 1, no pending move, and Japan
    // among its neighbours.
    const Case cases[] = {
        {"no source", 0, 1, 1, 0, false},
        {"another general's source", usa, 2, 1, 0, false},
        {"not the gateway", mexico, 1, 1, 0, false},
        {"the gateway of another link", usa, 1, 2, 0, false},
        {"a move waits for Done", usa, 1, 1, 3, false},
        {"the far country is no neighbour", usa, 1, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(InitWorldData().Ok);
        Own(usa, c.SourceOwner, 6);
        Own(mexico, 1, 6);
        Own(canada, 1, 6);
        Own(japan, 2, 3);
        // Replacing Japan with Canada in the United States' neighbour list keeps the link naming
        // Japan while the neighbour check fails.
        if (c.DropJapan) {
            auto& neighbours = CountryInfos[usa].Neighbours;
            for (auto& n : neighbours) {
                if (n == japan) n = static_cast<std::int16_t>(canada);
            }
        }
        Open(northAmerica);
        if (c.Source) PickCountry(c.Source);
        // MoveMode is set only after the pick, so the pick itself runs with no move pending.
        MoveMode = static_cast<std::int16_t>(c.MoveModeMeanwhile);
        const int beeps = Window->BeepCount();
        const std::int16_t source = Tater;
        Release(c.Image, Qt::RightButton);
        EXPECT_EQ(Window->BeepCount(), beeps + 1);
        EXPECT_EQ(Tater, source);
        EXPECT_EQ(Tatee, 0);
        EXPECT_TRUE(Window->Com_Attack->isHidden());
        EXPECT_TRUE(Window->ImageOtherAtt->isHidden());
        MoveMode = 0;
    }
}

// Right-clicking arrow 1 from the United States must give the same result as clicking Japan's row
// in the neighbour list. That means Japan as target, attack buttons for an enemy or transfer
// buttons for an own country, and the same arrow image at the same place.
TEST_F(LinkArrowsTest, FromTheGatewayTheFarCountryBecomesTheTargetAsFromTheList) {
    const int northAmerica = ContinentNamed("North America");
    const int usa = CountryNamed("United States");
    const int japan = CountryNamed("Japan");
    const ContinentLink& link = Continents[northAmerica].Links[1];
    struct Case {
        const char* Name;
        int JapanOwner;
        bool Attack;
        int ArrowElement;
    };
    // The expected image depends on the link's Direction. For example, Direction 2 gives
    // ImageArrowStraight1 for an attack and ImageArrowStraight5 for a transfer.
    const Case cases[] = {
        {"an enemy across", 2, true, link.Direction - 1},
        {"an own country across", 1, false, link.Direction + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Own(usa, 1, 6);
        Own(japan, c.JapanOwner, 3);
        Open(northAmerica);
        PickCountry(usa);
        // What the neighbour list does with Japan's row.
        QTest::mouseClick(Window->Box_Attackables(RowOf(japan)), Qt::LeftButton);
        // The list click's arrow name and position are recorded as the reference. The United
        // States is then picked again, so the right click starts from the source alone.
        const QString listArrow = Window->ImageOtherAtt->property("Shows").toString();
        const QPoint listPlace = Window->ImageOtherAtt->pos();
        PickCountry(usa);
        const int beeps = Window->BeepCount();
        Release(1, Qt::RightButton);
        // An unchanged beep count marks the accepted case.
        EXPECT_EQ(Window->BeepCount(), beeps);
        EXPECT_EQ(Tater, usa);
        EXPECT_EQ(Tatee, japan);
        EXPECT_EQ(Window->Label_Attackee_Name->text(), "Japan");
        EXPECT_EQ(!Window->Com_Attack->isHidden(), c.Attack);
        EXPECT_EQ(!Window->ComBlitz->isHidden(), c.Attack);
        EXPECT_EQ(!Window->Command9->isHidden(), c.Attack);
        EXPECT_EQ(!Window->Com_Transfer->isHidden(), !c.Attack);
        EXPECT_EQ(!Window->ComTranCancel->isHidden(), !c.Attack);
        EXPECT_FALSE(Window->ImageOtherAtt->isHidden());
        EXPECT_EQ(Window->ImageOtherAtt->property("Shows").toString(),
                  QString("ImageArrowStraight%1").arg(c.ArrowElement));
        EXPECT_EQ(Window->ImageOtherAtt->property("Shows").toString(), listArrow);
        EXPECT_EQ(Window->ImageOtherAtt->pos(), listPlace);
    }
}

// Each arrow opening while online sends exactly one ThinkingNotice naming the new continent. If
// the host never confirms, the link disconnects once, the window hides, CountMapOpen drops to 0
// and the world map is enabled again.
TEST_F(LinkArrowsTest, OnlineEachOpeningTellsTheHostAndALostLinkGoesBackToTheWorldMap) {
    InternetMode = 1;
    Link.IsConnected = true;
    Open(ContinentNamed("Europe"));
    // Sent is cleared after the first Open, so only the arrow's own notice is counted.
    Link.Sent.clear();
    Release(2, Qt::LeftButton);  // to Asia
    EXPECT_EQ(Window->LabelContName->text(), "Asia");
    ASSERT_EQ(Link.Sent.size(), 1u);
    EXPECT_EQ(Link.Sent[0], ThinkingNotice("In Asia"));

    // The host never answers the next one: the session ends, and the window
    // does not stay open with nothing in it.
    Link.Sent.clear();
    Link.Confirms = FakeGameLink::Confirm::Never;
    Release(4, Qt::LeftButton);  // to Africa
    ASSERT_EQ(Link.Sent.size(), 1u);
    EXPECT_EQ(Link.Sent[0], ThinkingNotice("In Africa"));
    ASSERT_EQ(Link.Disconnects.size(), 1u);
    EXPECT_FALSE(Window->isVisible());
    EXPECT_EQ(CountMapOpen, 0);
    EXPECT_TRUE(WorldMap->isEnabled());
}

}  // namespace
