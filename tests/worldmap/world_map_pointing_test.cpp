#include <QMouseEvent>
#include <QTest>

#include "mapdraw/world_map_lands.h"
#include "platform/push_button.h"
#include "platform/twips.h"
#include "rules/internet_state.h"
#include "rules/shell_open.h"
#include "rules/small_window_state.h"
#include "rules/sound_options.h"
#include "rules/world_map_hits.h"
#include "dialogs/dialog_chrome.h"
#include "world_map_fixture.h"
#include "worldmap/command_bar.h"
#include "worldmap/world_map_pointing.h"

namespace {
int Px(int twips) { return TwipsToPixelsRounded(twips); }

class WorldMapPointingTest : public WorldMapWindowTest {
protected:
    void SetUp() override {
        WorldMapWindowTest::SetUp();
        LoadFixtureWorld();
        // Every country off the map, but for those a test places.
        for (int c = 1; c <= MaxCountries; ++c) SetSpot(c, 30000, 30000);
        InstallLinkOpener(&Links);
        Window->Pointing->ShowContinent = [this](const std::string& name, std::int32_t bitmap, std::int16_t quiet) {
            Opened.push_back({name, bitmap, quiet});
        };
        GameRunning = 0;
        ClubDomain = "club.example";
        ClubPort = 77;
        WebLinkOpened = 0;
        ToolTipsOn = -1;
        Window->show();
        // The mouse starts off every control: a move to where it already is
        // would raise no event.
        QTest::mouseMove(Window->windowHandle(), QPoint(1, 1));
    }
    void TearDown() override {
        InstallLinkOpener(nullptr);
        SetScreenPointerNormal();
        GameRunning = 0;
        ClubDomain.clear();
        ClubPort = 0;
        WebLinkOpened = 0;
        ToolTipsOn = -1;
        WorldMapWindowTest::TearDown();
    }

    // Every event goes to the window through the window system and reaches
    // a control only as the window's own routing lets it.
    QPoint InWindow(QWidget* widget, QPoint at) const { return widget->mapTo(Window.get(), at); }
    void Move(QWidget* widget, QPoint at) { QTest::mouseMove(Window->windowHandle(), InWindow(widget, at)); }
    void MoveOnMap(int x, int y) { Move(Window->Picture1, QPoint(Px(x), Px(y))); }
    void ClickOnMap(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(Window->windowHandle(), button, {}, InWindow(Window->Picture1, QPoint(Px(x), Px(y))));
    }
    void Click(QWidget* widget) {
        QTest::mouseClick(Window->windowHandle(), Qt::LeftButton, {}, InWindow(widget, widget->rect().center()));
    }
    // The country hints under the hot spots: as between turns, when the
    // hot spots are disabled and the map picture gets the mouse.
    void DisableHotSpots() {
        for (int n = 1; n <= 6; ++n) Window->ContinentImages[static_cast<std::size_t>(n)]->setEnabled(false);
    }
    // A point of the window's own background (never 0,0, which reads as none).
    QPoint Background() const {
        for (int y = 1; y < Window->height(); ++y)
            for (int x = 1; x < Window->width(); ++x)
                if (!Window->childAt(x, y)) return QPoint(x, y);
        return {};
    }
    // A point of the map (twips) where the picture itself gets the mouse and
    // no country lies.
    QPoint Sea() const {
        for (int y = Px(3000); y < Window->Picture1->height(); ++y)
            for (int x = 1; x < Px(900); ++x)
                if (Window->childAt(InWindow(Window->Picture1, QPoint(x, y))) == Window->Picture1 &&
                    CountryAtWorldPoint(x * 15, y * 15) == 0)
                    return QPoint(x * 15, y * 15);
        return {};
    }
    // A point of `widget` that no other control covers.
    QPoint Uncovered(QWidget* widget) const {
        for (int y = 0; y < widget->height(); ++y)
            for (int x = 0; x < widget->width(); ++x) {
                const QWidget* at = Window->childAt(InWindow(widget, QPoint(x, y)));
                if (at == widget || (at && widget->isAncestorOf(at))) return QPoint(x, y);
            }
        ADD_FAILURE() << widget->objectName().toStdString() << " is covered";
        return {};
    }
    QString Hint() const { return Window->LabelStatusTop->text(); }

    struct Opening {
        std::string Name;
        std::int32_t Bitmap;
        std::int16_t Quiet;
        bool operator==(const Opening&) const = default;
    };
    std::vector<Opening> Opened;
    RecordingLinkOpener Links;
};

TEST_F(WorldMapPointingTest, HitBoxReachesSeventyFiveBeforeAndSixtyAfterThePointExclusive) {
    SetSpot(10, 3000, 2000);
    struct Case {
        int x, y, country;
    };
    const std::vector<Case> cases{{3000, 2000, 10}, {2926, 1926, 10}, {3059, 2059, 10}, {2925, 2000, 0},
                                  {3000, 1925, 0},  {3060, 2000, 0},  {3000, 2060, 0}};
    for (const Case& c : cases) EXPECT_EQ(CountryAtWorldPoint(c.x, c.y), c.country) << c.x << "," << c.y;
    // Overlapping boxes: the lower number wins.
    SetSpot(9, 3050, 2000);
    EXPECT_EQ(CountryAtWorldPoint(3020, 2000), 9);
    // A count beyond the table scans no further than the table.
    CountryCount = 9999;
    EXPECT_EQ(CountryAtWorldPoint(3020, 2000), 9);
    CountryCount = MaxCountries;
}

TEST_F(WorldMapPointingTest, CountryHintNamesTheArmiesOnlyDuringAGameAndRingsThePoint) {
    SetSpot(10, 3000, 2000);
    CountryInfos[10].Name = "France";
    DisableHotSpots();
    MoveOnMap(3000, 2000);
    EXPECT_EQ(Hint(), "France");
    EXPECT_TRUE(Window->LabelSpot->isVisible());
    EXPECT_EQ(Window->LabelSpot->pos(), QPoint(Px(2910), Px(1910)));
    EXPECT_EQ(Window->LabelSpotS->pos(), QPoint(Px(2925), Px(1925)));
    // In a game the hint carries the armies, so it never equals the name.
    GameRunning = -1;
    MoveOnMap(Sea().x(), Sea().y());
    int x = 3000;
    for (const auto& [armies, text] : std::vector<std::pair<int, QString>>{
             {0, "France - 0 Army"}, {1, "France - 1 Army"}, {2, "France - 2 Armies"}, {12, "France - 12 Armies"}}) {
        Countries[10].Armies = static_cast<std::int16_t>(armies);
        // A pixel further each time, still in the country's box.
        x += 15;
        MoveOnMap(x - 60, 2000);
        EXPECT_EQ(Hint(), text);
    }
    // Onto the sea: the hint and both rings go.
    const QPoint sea = Sea();
    ASSERT_FALSE(sea.isNull());
    MoveOnMap(sea.x(), sea.y());
    EXPECT_EQ(Hint(), "");
    EXPECT_FALSE(Window->LabelSpot->isVisible());
    EXPECT_FALSE(Window->LabelSpotS->isVisible());
}

TEST_F(WorldMapPointingTest, AnEnabledHotSpotNamesItsContinentAndOpensItADisabledOneLeavesTheMapToTheMouse) {
    SetSpot(10, 3000, 2000);  // under North America's hot spot
    CountryInfos[10].Name = "France";
    MoveOnMap(3000, 2000);
    EXPECT_EQ(Hint(), "- North America -");
    ClickOnMap(3000, 2000);
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], (Opening{"North America", 149, 0}));
    EXPECT_TRUE(Links.Requests.empty());

    DisableHotSpots();
    Opened.clear();
    Move(Window.get(), Background());
    MoveOnMap(3000, 2000);
    EXPECT_EQ(Hint(), "France");
    ClickOnMap(3000, 2000);
    EXPECT_TRUE(Opened.empty());
    // The release reached the map picture: the country's page.
    ASSERT_EQ(Links.Requests.size(), 1u);
    EXPECT_EQ(Links.Requests[0].FileOrAddress, "http://club.example:3577/xjvspecial.htm?action=countrylink&which=10");
}

TEST_F(WorldMapPointingTest, ReleasedClickOpensTheClubsCountryPageOnlyWithAClubServer) {
    SetSpot(12, 3000, 2000);
    DisableHotSpots();
    MoveOnMap(3000, 2000);
    ClubDomain = "   ";
    ClickOnMap(3000, 2000);
    EXPECT_TRUE(Links.Requests.empty());
    EXPECT_TRUE(Window->LabelSpot->isVisible());
    ClubDomain = " club.example ";
    ClickOnMap(3000, 2000, Qt::RightButton);
    ASSERT_EQ(Links.Requests.size(), 1u);
    EXPECT_EQ(Links.Requests[0].FileOrAddress, "http://club.example:3577/xjvspecial.htm?action=countrylink&which=12");
    EXPECT_TRUE(Links.Requests[0].ShowFront);
    EXPECT_EQ(WebLinkOpened, -1);
    EXPECT_FALSE(Window->LabelSpot->isVisible());
}

TEST_F(WorldMapPointingTest, ContinentClickSetsTheShownContinentAndOpensItWithItsBitmap) {
    Click(Window->ImageEurope);
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], (Opening{"Europe", 152, 0}));
    EXPECT_EQ(ShownContinentFirst, Continents[4].FirstCountry);
    EXPECT_EQ(ShownContinentCountries, Continents[4].LastCountry - Continents[4].FirstCountry + 1);
    EXPECT_EQ(GameUnderway, -1);
    EXPECT_FALSE(Window->LabelPoint->isVisible());
    // Over a country's land, that country's continent opens even under
    // another continent's hot spot (as Arabia lies under Africa's).
    const int asian = Continents[5].FirstCountry;
    SetSpot(asian, 5000, 4000);
    const QPoint inMap(Px(5000), Px(4000));
    ASSERT_EQ(Window->childAt(InWindow(Window->Picture1, inMap)), Window->ImageAfrica);
    ASSERT_EQ(CountryAtWorldPixel(inMap.x(), inMap.y()), asian);
    ClickOnMap(5000, 4000);
    EXPECT_EQ(Opened.back(), (Opening{"Asia", 153, 0}));
    // Its coast or border line, east of the point, is its own too.
    QPoint border = inMap;
    while (border.x() < inMap.x() + 200 && CountryAtWorldPixel(border.x(), border.y()) == asian) border.rx() += 1;
    ASSERT_EQ(CountryAtWorldPixel(border.x(), border.y()), 0);
    ASSERT_EQ(CountryBoundedAtWorldPixel(border.x(), border.y()), asian);
    ASSERT_EQ(Window->childAt(InWindow(Window->Picture1, border)), Window->ImageAfrica);
    ClickOnMap(border.x() * 15, border.y() * 15);
    EXPECT_EQ(Opened.back(), (Opening{"Asia", 153, 0}));
    // Off its land and line, in the box around its point; beyond, the hot
    // spot's own continent.
    QPoint sea = border;
    while (sea.x() < border.x() + 10 && CountryBoundedAtWorldPixel(sea.x(), sea.y()) == asian) sea.rx() += 1;
    ASSERT_EQ(CountryBoundedAtWorldPixel(sea.x(), sea.y()), 0);
    SetSpot(asian, (border.x() - 2) * 15, border.y() * 15);
    ASSERT_EQ(CountryAtWorldPixel(border.x() - 2, border.y()), asian);
    ASSERT_LT(sea.x() * 15, (border.x() - 2) * 15 + 60) << "the line is too thick for the box";
    ASSERT_EQ(Window->childAt(InWindow(Window->Picture1, sea)), Window->ImageAfrica);
    ClickOnMap(sea.x() * 15, sea.y() * 15);
    EXPECT_EQ(Opened.back(), (Opening{"Asia", 153, 0}));
    const QPoint away(sea.x() + 1, sea.y() + 30);
    ASSERT_EQ(CountryBoundedAtWorldPixel(away.x(), away.y()), 0);
    ASSERT_EQ(Window->childAt(InWindow(Window->Picture1, away)), Window->ImageAfrica);
    ClickOnMap(away.x() * 15, away.y() * 15);
    EXPECT_EQ(Opened.back(), (Opening{"Africa", 151, 0}));
}

TEST_F(WorldMapPointingTest, ArmyPointerOpensItsContinentAndAnyOtherTagOnlyHidesIt) {
    for (const auto& [tag, opens] : std::vector<std::pair<QString, bool>>{
             {"5", true}, {"0", false}, {"7", false}, {"", false}, {"x2", false}}) {
        Opened.clear();
        Window->LabelPoint->setProperty("Tag", tag);
        Window->LabelPoint->show();
        // Over it, the hint names the continent it opens, whatever the map
        // beside left there.
        Move(Window.get(), Background());
        Window->LabelStatusTop->setText("- Africa -");
        Move(Window->LabelPoint, Window->LabelPoint->rect().center());
        EXPECT_EQ(Hint(), opens ? "- Asia -" : "") << tag.toStdString();
        Click(Window->LabelPoint);
        EXPECT_EQ(Opened.size(), opens ? 1u : 0u) << tag.toStdString();
        if (opens) {
            EXPECT_EQ(Opened[0], (Opening{"Asia", 153, 0}));
        }
        EXPECT_FALSE(Window->LabelPoint->isVisible());
    }
}

TEST_F(WorldMapPointingTest, ButtonHintsAndTipsFollowTheTableAndTipsOffBlanksDesignTipsForGood) {
    const QPoint background = Background();
    ASSERT_FALSE(background.isNull());
    // The mouse onto the button, in a bar that shows it: Connect, Hot Line
    // and WWW in internet play, the others in a local turn.
    auto over = [&](PushButton* button) {
        const bool internetBar = button == Window->ComConnect || button == Window->ComHotLine || button == Window->ComWeb;
        SetMainButtons(*Window, internetBar ? ButtonsInternetIdle : ButtonsLocalTurn);
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
        Move(Window.get(), background);
        Move(button, Uncovered(button));
        return Hint();
    };
    BlitzOn = 0;
    EXPECT_EQ(over(Window->ComBlitz), "Click to HIDE Computer Player Army Status during play");
    BlitzOn = -1;
    EXPECT_EQ(over(Window->ComBlitz), "Click to SHOW Computer Player Army Status during play");
    EXPECT_EQ(Window->ComBlitz->toolTip(), Hint());
    EXPECT_EQ(over(Window->ComConnect), "Connect To Another Player's Host Game");
    EXPECT_EQ(over(Window->ComGameMode), "Click Here To Enter Orbalon Mode (Internet Play)");
    EXPECT_EQ(Window->ComGameMode->toolTip(), "Sets the game to Orbalon Game Mode");
    InternetMode = 1;
    EXPECT_EQ(over(Window->ComGameMode), "Returns the game to Local Game Mode");
    EXPECT_EQ(over(Window->ComNewLocalGame), "Start A New Game");
    EXPECT_EQ(Window->ComNewLocalGame->toolTip(), "Click this button to Start A New Game");
    EXPECT_EQ(over(Window->ComPass), "Press This Button To Begin Game Play");
    CurrentPlayer = 2;
    EXPECT_EQ(over(Window->ComPass), "Pass Your Turn To The Next Player");
    EXPECT_EQ(over(Window->ComHotLine), "Talk To Other On-line Players");
    EXPECT_EQ(over(Window->ComHelp), "Display the Zarvania Help File!");
    EXPECT_EQ(over(Window->ComSurrender), "Surrender Your Armies To Another Player");
    EXPECT_EQ(over(Window->ComWeb), "Activates Web Browser");

    ToolTipsOn = 0;
    for (PushButton* button : {Window->ComBlitz, Window->ComConnect, Window->ComGameMode, Window->ComNewLocalGame,
                               Window->ComHotLine, Window->ComHelp, Window->ComSurrender}) {
        over(button);
        EXPECT_EQ(button->toolTip(), "") << button->objectName().toStdString();
    }
    over(Window->ComWeb);
    EXPECT_EQ(Window->ComWeb->toolTip(), "Launches Your Browser For Internet Browsing.");
    // Tips on again: those set on every pass come back, design tips do not.
    ToolTipsOn = -1;
    over(Window->ComNewLocalGame);
    EXPECT_EQ(Window->ComNewLocalGame->toolTip(), "Click this button to Start A New Game");
    over(Window->ComHelp);
    over(Window->ComHotLine);
    over(Window->ComSurrender);
    EXPECT_EQ(Window->ComHelp->toolTip(), "");
    EXPECT_EQ(Window->ComHotLine->toolTip(), "");
    EXPECT_EQ(Window->ComSurrender->toolTip(), "");

    // Labels and the background.
    Move(Window->FrameWhoHolder, Uncovered(Window->FrameWhoHolder));
    EXPECT_EQ(Hint(), "Picture Of The Current Player.");
    // The bottom line lets the mouse through to the map, which knows where
    // its text shows.
    Window->LabelStatusBottom->setText("General Alpha's turn");
    Window->LabelStatusBottom->show();
    Move(Window->LabelStatusBottom, Window->LabelStatusBottom->rect().center());
    EXPECT_EQ(Hint(), "");
    Move(Window->ImageAustralia, Uncovered(Window->ImageAustralia));
    EXPECT_EQ(Hint(), "- Oceania -");
    Move(Window.get(), background);
    EXPECT_EQ(Hint(), "");
}
}  // namespace
