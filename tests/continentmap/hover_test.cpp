// The continent map's hover panel, highlight, leader lines and the painted
// names and flags as hot spots, on the generated world with the real window
// and an injected pointer position.
#include <gtest/gtest.h>

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <tuple>

#include "continent_fixture.h"
#include "continentmap/map_hot_spots.h"
#include "platform/colour_value.h"
#include "platform/cursor_position.h"
#include "platform/overlay_shapes.h"
#include "platform/twips.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/shell_open.h"
#include "rules/small_window_state.h"

namespace {

// The panel's place: left of half the map's width the panel goes right of
// the button in the left-pointing arrow, at or right of half it goes left.
struct PlaceCase {
    double ButtonLeft;
    int Arrow;
    double ArrowLeft;
    double FrameLeft;
};

TEST(HoverPanelPlace, LeftHalfExactlyHalfAndRightHalf) {
    const double map = 8600;  // half is 4300
    const double top = 2000;
    const PlaceCase cases[] = {
        {0, 2, 225, 825},
        {4299, 2, 4524, 5124},
        {4300, 1, 4300 - 2985, 4300 - 2985 + 75},
        {4301, 1, 4301 - 2985, 4301 - 2985 + 75},
        {8000, 1, 8000 - 2985, 8000 - 2985 + 75},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.ButtonLeft);
        const HoverPanelPlace place = PlaceHoverPanel(c.ButtonLeft, top, 225, 195, map);
        EXPECT_EQ(place.Arrow, c.Arrow);
        EXPECT_DOUBLE_EQ(place.ArrowLeft, c.ArrowLeft);
        EXPECT_DOUBLE_EQ(place.FrameLeft, c.FrameLeft);
        // Centred on the button's height; the panel 5 pixels down in either arrow.
        EXPECT_DOUBLE_EQ(place.ArrowTop, top - 465 + 97.5);
        EXPECT_DOUBLE_EQ(place.FrameTop, place.ArrowTop + 75);
    }
}

TEST(HoverHighlight, RingIsCentredByWholeTwipsHalved) {
    EXPECT_EQ(HalfWhole(345 - 225), 60);
    EXPECT_EQ(HalfWhole(345 - 195), 75);
    EXPECT_EQ(HalfWhole(345), 172);  // the remainder is dropped
    EXPECT_EQ(HalfWhole(2.5), 1);    // 2.5 rounds to 2
    EXPECT_EQ(HalfWhole(3.5), 2);    // 3.5 rounds to 4
}

// The boxes are strict: a point on an edge is outside.
TEST(HotSpotBoxes, EdgesAreOutsideAndOneTwipInIsInside) {
    CountryInfo info;
    info.LabelLeft = 1000;
    info.LabelTop = 2000;
    info.LabelRight = 1600;
    info.LabelBottom = 2200;
    info.PinX = 3000;
    info.PinY = 4000;
    struct Case {
        double X, Y;
        bool Name, Flag;
    };
    const Case cases[] = {
        {1000, 2100, false, false},
        {1001, 2100, true, false},
        {1600, 2100, false, false},
        {1599, 2100, true, false},
        {1300, 2000, false, false},
        {1300, 2001, true, false},
        {1300, 2200, false, false},
        {1300, 2199, true, false},
        // The flag: 7 pixels left, 8 right, 4 up and 6 down of its pin, strictly.
        {2895, 4000, false, false},
        {2896, 4000, false, true},
        {3120, 4000, false, false},
        {3119, 4000, false, true},
        {3000, 3940, false, false},
        {3000, 3941, false, true},
        {3000, 4090, false, false},
        {3000, 4089, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.X << ", " << c.Y);
        EXPECT_EQ(InCountryName(info, c.X, c.Y), c.Name);
        EXPECT_EQ(InCountryFlag(info, c.X, c.Y), c.Flag);
    }
    const TwipsBox outline = FlagOutline(info);
    EXPECT_EQ(std::make_tuple(outline.Left, outline.Top, outline.Width, outline.Height),
              std::make_tuple(2880.0, 3925.0, 255.0, 180.0));
}

class HoverTest : public ContinentWindowTest {
protected:
    void SetUp() override {
        ContinentWindowTest::SetUp();
        InstallModalDriver(&Modal);
        InstallLinkOpener(&Links);
        InstallCursorPosition([this] { return Cursor; });
        SavedDomain = ClubDomain;
        SavedPort = ClubPort;
        ClubDomain = "";
        ClubPort = 77;
        WebLinkOpened = 0;
        HoverButton = 0;
        Attacking = 0;
        MoveMode = 0;
        for (int c = 1; c <= MaxCountries; ++c) {
            Countries[c].Owner = 0;
            Countries[c].Armies = 3;
            Countries[c].SupportedPlayer = static_cast<std::int16_t>(1 + c % MaxGenerals);
        }
    }
    void TearDown() override {
        Attacking = 0;
        MoveMode = 0;
        ClubDomain = SavedDomain;
        ClubPort = SavedPort;
        WebLinkOpened = 0;
        HoverButton = 0;
        InstallCursorPosition({});
        InstallLinkOpener(nullptr);
        InstallModalDriver(nullptr);
        ContinentWindowTest::TearDown();
    }

    int ButtonOf(int country) const { return country - ShownContinentFirst + 1; }
    QLabel* Button(int country) const { return Window->CountryButton(ButtonOf(country)); }

    // Mouse moves as the window system delivers them: no button held.
    static void Move(QWidget* widget, QPointF at) {
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    void HoverButtonOf(int country) { Move(Button(country), QPointF(7, 6)); }
    // A move over the map at a point in twips.
    void MoveOnMap(double x, double y) { Move(Window->Picture1, QPointF(x / Tx, y / Ty)); }
    void ReleaseOnMap(Qt::MouseButton button, double x, double y) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x / Tx, y / Ty),
                            Window->Picture1->mapToGlobal(QPointF(x / Tx, y / Ty)), button,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Window->Picture1, &release);
    }
    static QPointF NameCentre(int c) {
        const CountryInfo& info = CountryInfos[c];
        return {(info.LabelLeft + info.LabelRight) / 2.0, (info.LabelTop + info.LabelBottom) / 2.0};
    }
    static QPointF FlagCentre(int c) {
        return {CountryInfos[c].PinX + 15.0, CountryInfos[c].PinY + 15.0};
    }
    // A pixel of the shown map that is no hot spot.
    static QPointF BareMap() {
        for (int y = 15; y < 6675; y += 150) {
            for (int x = 15; x < 8625; x += 150) {
                if (PointedHotSpot(x, y).Kind == HotSpotKind::None) return {double(x), double(y)};
            }
        }
        return {};
    }
    bool HighlightShown() const {
        return !Window->ShapeInd->isHidden() && !Window->ShapeIndShad->isHidden();
    }
    bool PanelShown() const { return !Window->FrameIndIntel->isHidden(); }
    bool AnyArrowShown() const {
        return !Window->ImageArrowLeft->isHidden() || !Window->ImageArrowRight->isHidden();
    }
    static QColor Back(QWidget* box) { return box->palette().color(QPalette::Window); }
    // First country of the shown continent whose button lies left (or right) of half the map.
    int CountryInHalf(bool left) const {
        for (int c = ShownContinentFirst; c < ShownContinentFirst + ShownContinentCountries; ++c) {
            const int buttonLeft = Button(c)->property("LeftTwips").toInt();
            if ((buttonLeft < 8625 / 2.0) == left) return c;
        }
        return 0;
    }

    QPoint Cursor{400, 300};
    ScriptedModalDriver Modal;
    RecordingLinkOpener Links;
    std::string SavedDomain;
    int SavedPort = 0;
};

TEST_F(HoverTest, RestingShowsThePanelAOnePixelMoveStartsAgainAndLaterMovesChangeNothing) {
    Open(4);
    const int c = First(4) + 2;
    Own(c, 3, 17);
    Countries[c].SupportedPlayer = 5;
    Attacking = -1;  // the hover works while a battle runs
    HoverButtonOf(c);
    EXPECT_TRUE(HighlightShown());
    EXPECT_EQ(HoverButton, ButtonOf(c));
    EXPECT_EQ(Window->LineH->BorderColour(), ColourToQt(Players[5].Colour));
    EXPECT_FALSE(Window->Line1->isHidden());
    EXPECT_EQ(std::make_tuple(Window->Line1->X1(), Window->Line1->Y1(), Window->Line1->X2(),
                              Window->Line1->Y2()),
              std::make_tuple(double(CountryInfos[c].PointerX), double(CountryInfos[c].PointerY),
                              double(CountryInfos[c].ButtonX), double(CountryInfos[c].ButtonY)));
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(Window->Timer1->isActive());
    EXPECT_EQ(Window->Timer1->interval(), 900);

    // The pointer moved by one pixel within the delay: the tick shows nothing.
    Cursor.rx() += 1;
    Window->Timer1_Timer();
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(AnyArrowShown());
    EXPECT_FALSE(Window->Timer1->isActive());

    // The move itself started the delay again from the new place.
    HoverButtonOf(c);
    EXPECT_TRUE(Window->Timer1->isActive());
    EXPECT_EQ(Window->HoverX, Cursor.x());
    Window->Timer1_Timer();
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(AnyArrowShown());
    EXPECT_TRUE(Window->Line1->isHidden());
    EXPECT_TRUE(Window->Line2->isHidden());
    EXPECT_FALSE(Window->Timer1->isActive());
    EXPECT_EQ(Window->LabelIndCountry->text().toStdString(), CountryInfos[c].Name.Trimmed());
    EXPECT_EQ(Window->LabelIndArmies->text(), "17");
    EXPECT_EQ(Back(Window->LabelIndOwner), ColourToQt(Players[3].Colour));
    EXPECT_EQ(Back(Window->LabelIndOriginal), ColourToQt(Players[5].Colour));
    EXPECT_EQ(Window->LabelCurrentArmies->palette().color(QPalette::WindowText),
              QColor(255, 255, 0));

    // Once shown, further moves over the same button change nothing: the
    // armies stay those of the hover.
    Countries[c].Armies = 42;
    Cursor.ry() += 5;
    HoverButtonOf(c);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(Window->LabelIndArmies->text(), "17");
    EXPECT_FALSE(Window->Timer1->isActive());
    EXPECT_TRUE(Window->Line1->isHidden());
}

TEST_F(HoverTest, TheRestDelayTicksOnTheProgramsTimer) {
    Open(4);
    const int c = First(4);
    HoverButtonOf(c);
    Window->Timer1->setInterval(1);  // the same timer, shortened so the test stays fast
    Window->Timer1->start();
    // However long a loaded machine takes to tick: the case's time limit
    // ends a timer that never does.
    while (!PanelShown()) QTest::qWait(5);
    EXPECT_FALSE(Window->Timer1->isActive());
}

TEST_F(HoverTest, ThePanelStandsInTheArrowBesideTheButton) {
    Open(4);
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "left half" : "right half");
        const int c = CountryInHalf(left);
        ASSERT_GT(c, 0);
        HoverButtonOf(c);
        Window->Timer1_Timer();
        QLabel* arrow = left ? Window->ImageArrowLeft : Window->ImageArrowRight;
        QLabel* other = left ? Window->ImageArrowRight : Window->ImageArrowLeft;
        QLabel* b = Button(c);
        EXPECT_FALSE(arrow->isHidden());
        EXPECT_TRUE(other->isHidden());
        EXPECT_EQ(Window->HoverArrow, left ? 2 : 1);
        EXPECT_EQ(arrow->size(), QSize(199, 62));
        if (left) {
            EXPECT_EQ(arrow->x(), b->x() + b->width());
        } else {
            EXPECT_EQ(arrow->x() + arrow->width(), b->x());
        }
        EXPECT_NEAR(Window->FrameIndIntel->x() - arrow->x(), left ? 40 : 5, 1);
        EXPECT_NEAR(Window->FrameIndIntel->y() - arrow->y(), 5, 1);
        EXPECT_NEAR(arrow->y() + 31, b->y() + 6.5, 1);
        // The highlight: 60 twips left of and 75 above the button, 345 across.
        EXPECT_EQ(Window->ShapeInd->LeftTwips(), b->property("LeftTwips").toInt() - 60);
        EXPECT_EQ(Window->ShapeInd->TopTwips(), b->property("TopTwips").toInt() - 75);
        // Away over the bare map before the next one.
        const QPointF bare = BareMap();
        MoveOnMap(bare.x(), bare.y());
    }
}

TEST_F(HoverTest, ACountryNobodyOwnsShowsTheNeutralColour) {
    Open(3);
    const int c = First(3) + 1;
    Countries[c].Owner = 0;
    HoverButtonOf(c);
    EXPECT_EQ(Back(Window->LabelIndOwner), ColourToQt(NeutralColour));
    const int d = First(3) + 2;
    Own(d, 6, 5);
    HoverButtonOf(d);
    EXPECT_EQ(Back(Window->LabelIndOwner), ColourToQt(Players[6].Colour));
    EXPECT_FALSE(HighlightShown() && HoverButton != ButtonOf(d));
}

TEST_F(HoverTest, TheBareMapTakesEverythingAwayALinkArrowOnlyTheHighlightAndPanel) {
    Open(4);
    const int c = First(4) + 1;
    const QPointF bare = BareMap();

    // Onto the bare map from a shown panel.
    HoverButtonOf(c);
    Window->Timer1_Timer();
    ASSERT_TRUE(PanelShown());
    MoveOnMap(NameCentre(c).x(), NameCentre(c).y());
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(AnyArrowShown());
    EXPECT_FALSE(HighlightShown());
    EXPECT_FALSE(Window->LabelSpot->isHidden());
    EXPECT_FALSE(Window->Line1->isHidden());
    MoveOnMap(bare.x(), bare.y());
    for (QWidget* gone : std::initializer_list<QWidget*>{
             Window->Line1, Window->Line2, Window->LabelSpot, Window->LabelFlagSpot,
             Window->ShapeInd, Window->LineH, Window->LineV, Window->FrameIndIntel}) {
        EXPECT_TRUE(gone->isHidden()) << gone->objectName().toStdString();
    }

    // Onto a link arrow: the highlight and the panel go, the lines stay.
    HoverButtonOf(c);
    Window->Timer1_Timer();
    ASSERT_TRUE(PanelShown());
    HoverButtonOf(c + 1);  // the next button: panel hidden, lines shown
    ASSERT_FALSE(Window->Line1->isHidden());
    ASSERT_TRUE(HighlightShown());
    Window->Timer1_Timer();
    ASSERT_TRUE(PanelShown());
    MoveOnMap(NameCentre(c).x(), NameCentre(c).y());  // outline and lines of c
    HoverButtonOf(c + 1);
    Move(Window->Image1, QPointF(3, 3));
    EXPECT_FALSE(HighlightShown());
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(AnyArrowShown());
    EXPECT_FALSE(Window->Line1->isHidden());
    EXPECT_FALSE(Window->LabelSpot->isHidden());
}

TEST_F(HoverTest, TheArrowPicturesHideAsTheyDo) {
    Open(4);
    const int left = CountryInHalf(true);
    HoverButtonOf(left);
    Window->Timer1_Timer();
    ASSERT_FALSE(Window->ImageArrowLeft->isHidden());
    Move(Window->ImageArrowLeft, QPointF(100, 30));
    EXPECT_TRUE(Window->ImageArrowLeft->isHidden());
    EXPECT_FALSE(PanelShown());

    const int right = CountryInHalf(false);
    HoverButtonOf(right);
    Window->Timer1_Timer();
    ASSERT_FALSE(Window->ImageArrowRight->isHidden());
    Move(Window->ImageArrowRight, QPointF(100, 30));
    EXPECT_TRUE(Window->ImageArrowRight->isHidden());
    EXPECT_TRUE(PanelShown());  // it stays until the pointer leaves it over the map
}

TEST_F(HoverTest, NamesAndFlagsAreOutlinedAndTheOutlineFollowsFromNameToName) {
    Open(4);
    const int a = First(4);
    const int b = First(4) + 1;
    MoveOnMap(NameCentre(a).x(), NameCentre(a).y());
    EXPECT_EQ(Window->LabelSpot->LeftTwips(), CountryInfos[a].LabelLeft);
    EXPECT_EQ(Window->LabelSpot->TopTwips(), CountryInfos[a].LabelTop);
    EXPECT_EQ(Window->LabelSpot->WidthTwips(),
              CountryInfos[a].LabelRight - CountryInfos[a].LabelLeft);
    EXPECT_EQ(Window->LabelSpot->HeightTwips(),
              CountryInfos[a].LabelBottom - CountryInfos[a].LabelTop);
    MoveOnMap(NameCentre(b).x(), NameCentre(b).y());
    EXPECT_EQ(Window->LabelSpot->LeftTwips(), CountryInfos[b].LabelLeft);
    EXPECT_EQ(Window->Line1->X1(), CountryInfos[b].PointerX);
    EXPECT_EQ(Window->Line2->Y2(), CountryInfos[b].ButtonY);

    // The leader lines are painted over the map, the yellow one on top.
    const QImage shot = Window->Picture1->grab().toImage();
    const QPointF middle((CountryInfos[b].PointerX + CountryInfos[b].ButtonX) / (2 * Tx),
                         (CountryInfos[b].PointerY + CountryInfos[b].ButtonY) / (2 * Ty));
    bool yellow = false;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint at(int(middle.x()) + dx, int(middle.y()) + dy);
            if (shot.rect().contains(at) && shot.pixelColor(at) == QColor(255, 255, 0))
                yellow = true;
        }
    }
    EXPECT_TRUE(yellow) << middle.x() << ", " << middle.y();

    // A flag outline leaves the name outline as it is.
    MoveOnMap(FlagCentre(a).x(), FlagCentre(a).y());
    EXPECT_FALSE(Window->LabelFlagSpot->isHidden());
    EXPECT_EQ(Window->LabelFlagSpot->LeftTwips(), CountryInfos[a].PinX - 120);
    EXPECT_EQ(Window->LabelFlagSpot->TopTwips(), CountryInfos[a].PinY - 75);
    EXPECT_FALSE(Window->LabelSpot->isHidden());
    EXPECT_EQ(Window->LabelSpot->LeftTwips(), CountryInfos[b].LabelLeft);
}

TEST_F(HoverTest, ReleasesOnANameActAsThePressOfItsButton) {
    Open(4);
    // A source of general 1 and an enemy neighbour on the same map.
    int source = 0, target = 0;
    for (int c = First(4); c <= Last(4) && !target; ++c) {
        for (int s = 1; s <= MaxNeighbours; ++s) {
            const int n = CountryInfos[c].Neighbours[s];
            if (n >= First(4) && n <= Last(4)) {
                source = c;
                target = n;
                break;
            }
        }
    }
    ASSERT_GT(target, 0);
    Own(source, 1, 9);
    Own(target, 2, 4);
    ClubDomain = "club.example.org";  // a name release never opens the flag's page too

    struct Outcome {
        int Tater, Tatee;
        bool AttackShown;
        int Beeps;
        bool operator==(const Outcome&) const = default;
    };
    const auto act = [&](bool onName, Qt::MouseButton button, int country) {
        QTest::mouseClick(Button(source), Qt::LeftButton);  // the same start each time
        Tatee = 0;
        const int beeps = Window->BeepCount();
        if (onName) {
            ReleaseOnMap(button, NameCentre(country).x(), NameCentre(country).y());
        } else {
            QTest::mousePress(Button(country), button);
        }
        return Outcome{Tater, Tatee, !Window->Com_Attack->isHidden(), Window->BeepCount() - beeps};
    };
    const struct {
        Qt::MouseButton Button;
        int Country;
        Outcome Expected;
    } cases[] = {
        {Qt::LeftButton, target, {target, 0, false, 0}},
        {Qt::RightButton, target, {source, target, true, 0}},
        {Qt::RightButton, source, {source, 0, false, 1}},  // the source itself: refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "button " << c.Button << " country " << c.Country);
        const Outcome byName = act(true, c.Button, c.Country);
        const Outcome byButton = act(false, c.Button, c.Country);
        EXPECT_EQ(byName, c.Expected) << byName.Tater << " " << byName.Tatee;
        EXPECT_EQ(byName, byButton);
    }
    EXPECT_TRUE(Links.Requests.empty());

    // A whole click on the name, pressed and released there, as the window system delivers it.
    QTest::mouseClick(Window->Picture1, Qt::LeftButton, {},
                      QPoint(int(NameCentre(target).x() / Tx), int(NameCentre(target).y() / Ty)));
    EXPECT_EQ(Tater, target);
}

TEST_F(HoverTest, AFlagOpensTheClubsCountryPageOnlyWithAClubHostAndPort) {
    Open(4);
    const int c = First(4) + 3;
    const struct {
        const char* Domain;
        int Port;
        const char* Opened;  // nullptr: nothing
    } cases[] = {
        {"club.example.org", 77,
         "http://club.example.org:3577/xjvspecial.htm?action=countrylink&which="},
        {"  club.example.org ", 100,
         "http://club.example.org:3600/xjvspecial.htm?action=countrylink&which="},
        {"", 77, nullptr},
        {"   ", 77, nullptr},
        {"club.example.org", 0, nullptr},
        {"club.example.org", -5, nullptr},
        // Never a command line: a host that is no host name opens nothing.
        {"club.example.org & del *", 77, nullptr},
        {"x\"; rm -rf ~", 77, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << "'" << k.Domain << "' port " << k.Port);
        ClubDomain = k.Domain;
        ClubPort = k.Port;
        Links.Requests.clear();
        WebLinkOpened = 0;
        MoveOnMap(FlagCentre(c).x(), FlagCentre(c).y());
        ASSERT_FALSE(Window->LabelFlagSpot->isHidden());
        ReleaseOnMap(Qt::LeftButton, FlagCentre(c).x(), FlagCentre(c).y());
        if (k.Opened) {
            ASSERT_EQ(Links.Requests.size(), 1u);
            EXPECT_EQ(Links.Requests[0].FileOrAddress, k.Opened + std::to_string(c));
            EXPECT_TRUE(Links.Requests[0].ShowFront);
            EXPECT_EQ(WebLinkOpened, -1);
            EXPECT_TRUE(Window->LabelFlagSpot->isHidden());
        } else {
            EXPECT_TRUE(Links.Requests.empty());
            EXPECT_EQ(WebLinkOpened, 0);
            EXPECT_FALSE(Window->LabelFlagSpot->isHidden());
        }
        EXPECT_EQ(Tater, 0);  // no country was pressed
    }
    // A release on the bare map does nothing.
    ClubDomain = "club.example.org";
    ClubPort = 77;
    Links.Requests.clear();
    const QPointF bare = BareMap();
    ReleaseOnMap(Qt::LeftButton, bare.x(), bare.y());
    EXPECT_TRUE(Links.Requests.empty());
}

TEST_F(HoverTest, OpeningALinkedContinentHidesThePanel) {
    Open(4);
    int image = 0;
    for (int j = 1; j <= MaxContinentLinks && !image; ++j) {
        if (Continents[4].Links[j].GatewayCountry > 0) image = j;
    }
    ASSERT_GT(image, 0);
    HoverButtonOf(First(4));
    Window->Timer1_Timer();
    ASSERT_TRUE(PanelShown());
    Window->LinkArrowMouseUp(image, 1);
    EXPECT_NE(Window->LabelContName->text().toStdString(), NameOf(4));
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(AnyArrowShown());
}

// Every painted name and flag of the generated maps is hit by the pixels
// inside it, and none of them by another country's name.
TEST_F(HoverTest, EveryNameAndFlagOfTheGeneratedMapsIsItsOwnHotSpot) {
    for (int map = 1; map <= MaxContinents; ++map) {
        SCOPED_TRACE(NameOf(map));
        ChooseContinent(map);
        for (int c = First(map); c <= Last(map); ++c) {
            const CountryInfo& info = CountryInfos[c];
            SCOPED_TRACE(info.Name.Trimmed());
            int namePoints = 0;
            int flagPoints = 0;
            for (double y = info.LabelTop + 1; y < info.LabelBottom; y += Ty) {
                for (double x = info.LabelLeft + 1; x < info.LabelRight; x += Tx) {
                    const HotSpot pointed = PointedHotSpot(x, y);
                    const HotSpot released = ReleasedOnName(x, y);
                    ASSERT_TRUE(pointed.Kind == HotSpotKind::Name && pointed.Country == c)
                        << x << ", " << y;
                    ASSERT_EQ(released.Country, c) << x << ", " << y;
                    ++namePoints;
                }
            }
            for (double y = info.PinY - 4 * Ty + 1; y < info.PinY + 6 * Ty; y += Ty) {
                for (double x = info.PinX - 7 * Tx + 1; x < info.PinX + 8 * Tx; x += Tx) {
                    const HotSpot pointed = PointedHotSpot(x, y);
                    ASSERT_TRUE(pointed.Kind == HotSpotKind::Flag && pointed.Country == c)
                        << x << ", " << y;
                    ASSERT_EQ(ReleasedOnName(x, y).Kind, HotSpotKind::None) << x << ", " << y;
                    ++flagPoints;
                }
            }
            EXPECT_GT(namePoints, 0);
            EXPECT_GT(flagPoints, 0);
        }
    }
}

}  // namespace
