// The world map window's painters and status controls, on the real window.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <algorithm>

#include "mapdraw/flood_fill.h"
#include "platform/colour_value.h"
#include "platform/resource_store.h"
#include "platform/twips.h"
#include "event_pacer.h"
#include "rules/turn_panel.h"
#include "support/on_screen.h"
#include "support/paint_counter.h"
#include "support/world_mask.h"
#include "world_map_fixture.h"

namespace {

// Fixture for painting tests on the real window. `TwoGeneralsHoldTheWorld` loads the generated
// world and lays the window out from its bitmaps. It then enters a human general 1 and a computer
// general 2 and splits every country between them.
class WorldMapPainting : public WorldMapWindowTest {
protected:
    // The committed world on the laid-out window, its countries held by two
    // generals in turn.
    void TwoGeneralsHoldTheWorld() {
        LoadGeneratedWorld();
        Window->LayOutFromBitmaps();
        Enter(1, PlayerKindHuman, 1, 1);
        Enter(2, PlayerKindComputer, 2, 2);
        // Owner is 1 + c % 2, so odd countries go to general 2 and even ones to general 1: country
        // 1 gets 2, country 2 gets 1, country 3 gets 2.
        for (int c = 1; c <= CountryCount; ++c) Countries[c].Owner = static_cast<std::int16_t>(1 + c % 2);
    }
};

// The map picture's size in pixels matches the world mask, so mask indices and picture pixels line
// up one to one.
constexpr int MapWidth = WorldMaskWidth;
constexpr int MapHeight = WorldMaskHeight;

TEST_F(WorldMapPainting, WindowIsLaidOutFromItsBitmaps) {
    Window->LayOutFromBitmaps();
    EXPECT_EQ(Window->width(), 797);  // 11955 twips
    // The window's height is set by its lowest control: it ends two pixels below the bottom bar
    // picture.
    EXPECT_EQ(Window->height(), Window->PicBots->y() + Window->PicBots->height() + 2);
    EXPECT_EQ(Window->Picture1->geometry(), QRect(7, 57, MapWidth, MapHeight));
    EXPECT_EQ(LargeScreen, -1);
    // QImage equality also compares format, so the resource is first converted to the format the
    // picture box holds.
    EXPECT_EQ(Window->Picture1->Picture(), ResourcePicture(148).convertToFormat(Window->Picture1->Picture().format()));
    EXPECT_EQ(Window->Picture3->size(), QSize(634, 27));
    // QRect::bottom() is top + height - 1, so the +1 makes the bottom status line end exactly on
    // the map's last row.
    EXPECT_EQ(Window->LabelStatusBottom->geometry().bottom() + 1, MapHeight);
    EXPECT_EQ(Window->LabelStatusTop->width(), MapWidth);
    EXPECT_TRUE(Window->LabelStatusTop->isVisibleTo(Window.get()));
    EXPECT_TRUE(Window->LabelStatusBottom->isVisibleTo(Window.get()));
    // Rows 0..8 of both columns, 240 twips apart.
    for (int i = 1; i < LocalTurnPanelRows; ++i) {
        // 240 twips at 15 twips per pixel gives 16 pixels between rows; each number label shares
        // its name label's row.
        EXPECT_EQ(Window->LabelLocalContList[i]->y() - Window->LabelLocalContList[i - 1]->y(), 16) << i;
        EXPECT_EQ(Window->LabelLocalContNum[i]->y(), Window->LabelLocalContList[i]->y()) << i;
    }
    // The bar's buttons at their places.
    EXPECT_EQ(Window->ComNewLocalGame->geometry(), QRect(702, 482, 89, 52));
    EXPECT_EQ(Window->ComPass->geometry(), QRect(686, 140, 74, 31));
    EXPECT_EQ(Window->ImageAsia->geometry(), QRect(431, 14, 240, 260));
    // The map shows in the window as a player sees it.
    Window->show();
    // The grab is only taken after the window is exposed, so it reflects painted pixels rather
    // than an unpainted surface.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    const QImage shot = Window->grab().toImage();
    const QImage map = ResourcePicture(148);
    // The map picture sits at (7, 57) in the window, so map pixel (20, 300) appears at window
    // pixel (27, 357).
    EXPECT_EQ(shot.pixel(7 + 20, 57 + 300), map.pixel(20, 300));
}

// The map as plain fills from every seed of every owned country make it on
// `start`, country by country.
QImage FilledByHand(QImage start) {
    for (int c = 1; c <= CountryCount; ++c) {
        if (Countries[c].Owner < 1) continue;
        const SeedPoints& seeds = CountryInfos[c].WorldSeeds;
        // Seed lists are indexed from 1, and a zero X ends a country's list before MaxSeedPoints.
        for (int k = 1; k <= MaxSeedPoints && seeds.X[k] != 0; ++k)
            FloodFill(start, QPoint(TwipsToPixelsRounded(seeds.X[k]), TwipsToPixelsRounded(seeds.Y[k])),
                      ColourToQt(Players[Countries[c].Owner].Colour).rgb(), ColourToQt(BorderColour).rgb());
    }
    return start.convertToFormat(QImage::Format_RGB32);
}

TEST_F(WorldMapPainting, PaintStyleFillsEveryOwnedCountryAndNothingElse) {
    LoadGeneratedWorld();
    Window->LayOutFromBitmaps();
    const std::vector<int> mask = WorldMask();
    ASSERT_EQ(mask.size(), static_cast<size_t>(MapWidth * MapHeight));
    Enter(1, PlayerKindHuman, 1, 1);
    Enter(2, PlayerKindComputer, 2, 2);
    // One country in three is unowned, and the rest alternate between the generals: c=1 gets 2,
    // c=2 gets 1, c=3 gets 0, c=4 gets 1.
    for (int c = 1; c <= CountryCount; ++c) Countries[c].Owner = static_cast<std::int16_t>(c % 3 == 0 ? 0 : 1 + c % 2);
    View->RedrawWorldMap();
    const QImage painted = Window->Picture1->Image().convertToFormat(QImage::Format_RGB32);
    const QImage bare = ResourcePicture(148).convertToFormat(QImage::Format_RGB32);
    int wrong = 0;
    for (int y = 0; y < MapHeight; ++y) {
        for (int x = 0; x < MapWidth; ++x) {
            // The mask is row-major with one entry per pixel, and 0 marks a pixel that belongs to
            // no country.
            const int country = mask[static_cast<size_t>(y) * MapWidth + x];
            const int owner = country ? Countries[country].Owner : 0;
            const QRgb want = owner ? ColourToQt(Players[owner].Colour).rgb() : bare.pixel(x, y);
            // Alpha is masked off before comparing. Every wrong pixel is counted, but only the
            // first five are reported, which keeps the output readable.
            if ((painted.pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF) && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") of country " << country;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(Window->LabelStatusTop->isVisibleTo(Window.get()));
    EXPECT_FALSE(Window->LabelPoint->isVisibleTo(Window.get()));

    // Another repaint, and conquests after it, paint the regions the first
    // repaint found: they come out as plain fills make them.
    for (int c = 1; c <= CountryCount; ++c)
        Countries[c].Owner = static_cast<std::int16_t>(c % 3 == 1 ? 0 : 1 + (c + 1) % 2);
    View->RedrawWorldMap();
    // Comparing with fills on the bare picture proves the repaint starts from the unpainted map
    // rather than layering over the previous colours.
    EXPECT_TRUE(Window->Picture1->Image().convertToFormat(QImage::Format_RGB32) == FilledByHand(bare));
    // copy() detaches the snapshot, so the conquest paints that follow cannot alter it.
    const QImage before = Window->Picture1->Image().copy();
    for (int c : {4, 5, 6}) {
        // Flips between generals 1 and 2, and an unowned country becomes general 1's: country 4
        // goes from 0 to 1, country 5 from 1 to 2, country 6 from 2 to 1.
        Countries[c].Owner = static_cast<std::int16_t>(Countries[c].Owner == 1 ? 2 : 1);
        View->PaintWorldCountry(c, Players[Countries[c].Owner].Colour);
    }
    // The expected image is the previous picture with only the three conquered countries refilled,
    // so each country paint touches its own regions only.
    EXPECT_TRUE(Window->Picture1->Image().convertToFormat(QImage::Format_RGB32) == FilledByHand(before));
}

TEST_F(WorldMapPainting, AFillStopsAtWhateverBorderWasDrawnSinceTheMapWasLoaded) {
    TwoGeneralsHoldTheWorld();
    View->RedrawWorldMap();
    // A border-coloured line drawn across the map after the load: the next
    // fills must walk the picture as it is now.
    PictureBox& map = *Window->Picture1;
    // The line is drawn in pixel units so that row 200 and the map's width are exact. The twips
    // scale is then restored.
    map.SetScaleMode(ScaleMode::Pixels);
    map.SetDrawWidth(1);
    // A one-pixel border-coloured line across the whole width acts as a wall for any fill that
    // reaches row 200.
    map.DrawLine(0, 200, MapWidth - 1, 200, ColourToQt(BorderColour));
    map.SetScaleMode(ScaleMode::Twips);
    // The hand-filled reference starts from the picture with the line on it, so both sides see the
    // same walls.
    QImage expected = map.Image().copy();
    for (int c = 1; c <= CountryCount; ++c) {
        // Owners are 1 + (c + 1) % 2, the opposite of the fixture's split, so every country
        // changes colour.
        Countries[c].Owner = static_cast<std::int16_t>(1 + (c + 1) % 2);
        const SeedPoints& seeds = CountryInfos[c].WorldSeeds;
        for (int k = 1; k <= MaxSeedPoints && seeds.X[k] != 0; ++k)
            FloodFill(expected, QPoint(TwipsToPixelsRounded(seeds.X[k]), TwipsToPixelsRounded(seeds.Y[k])),
                      ColourToQt(Players[Countries[c].Owner].Colour).rgb(), ColourToQt(BorderColour).rgb());
        // The hand fill and the window's paint run country by country in the same order, so each
        // starts from the same picture state.
        View->PaintWorldCountry(static_cast<std::int16_t>(c), Players[Countries[c].Owner].Colour);
    }
    EXPECT_TRUE(map.Image().convertToFormat(QImage::Format_RGB32) == expected.convertToFormat(QImage::Format_RGB32));
}

// One pin style (a VideoOption value) and the pixels expected around the country's spot for it.
struct PinCase {
    int Style;
    std::vector<std::pair<QPoint, char>> Pixels;  // offset from the spot: 'k' black, 'c' colour, 'w' white, '.' bare
};

TEST_F(WorldMapPainting, PinsAreThreeStackedDiscsAndPaintTwoDrawsNothing) {
    LoadFixtureWorld();
    Enter(1, PlayerKindHuman, 1, 1);
    const QColor colour(200, 30, 40);
    // Style 3's discs reach one pixel further than style 2's: colour at (3,-1) versus (2,-1), and
    // bare from 6 pixels versus 5. Style 1 leaves every checked pixel bare.
    const std::vector<PinCase> cases = {
        {2, {{{0, 3}, 'k'}, {{0, 2}, 'k'}, {{0, -1}, 'c'}, {{2, -1}, 'c'}, {{-1, -2}, 'w'}, {{0, 5}, '.'},
             {{5, 0}, '.'}}},
        {3, {{{0, 4}, 'k'}, {{0, 3}, 'k'}, {{0, -1}, 'c'}, {{3, -1}, 'c'}, {{-1, -2}, 'w'}, {{-1, -1}, 'w'},
             {{0, 6}, '.'}, {{6, 0}, '.'}}},
        {1, {{{0, 0}, '.'}, {{0, 3}, '.'}, {{0, -1}, '.'}}},
    };
    SetSpot(7, 1500, 1500);  // pixel (100, 100)
    // A uniform grey base makes any pixel a pin touches differ from the bare value.
    QImage grey(MapWidth, MapHeight, QImage::Format_RGB32);
    grey.fill(qRgb(90, 90, 90));
    for (const PinCase& pin : cases) {
        SCOPED_TRACE(pin.Style);
        // The picture is reset for each case, so one style's pin cannot leak into the next case's
        // checks.
        Window->Picture1->SetPicture(grey);
        VideoOption = static_cast<std::int16_t>(pin.Style);
        View->PaintWorldCountry(7, ColourFromQt(colour));
        const QImage image = Window->Picture1->Image();
        for (const auto& [offset, kind] : pin.Pixels) {
            const QRgb want = kind == 'k' ? qRgb(0, 0, 0)
                              : kind == 'c' ? colour.rgb()
                              : kind == 'w' ? qRgb(255, 255, 255)
                                            : qRgb(90, 90, 90);
            const QPoint at = QPoint(100, 100) + offset;
            EXPECT_EQ(image.pixel(at) & 0xFFFFFF, want & 0xFFFFFF) << at.x() << ", " << at.y();
        }
        // After painting a pin, the box is back in twips scale and AutoRedraw is off.
        EXPECT_EQ(Window->Picture1->CurrentScale(), ScaleMode::Twips);
        EXPECT_FALSE(Window->Picture1->AutoRedraw());
    }
}

TEST_F(WorldMapPainting, PaintingYieldsAroundEveryCountryInLocalPlayAndNeverInInternetPlay) {
    LoadFixtureWorld();
    for (int mode : {0, 1}) {
        InternetMode = static_cast<std::int16_t>(mode);
        for (int style : {0, 1, 2}) {
            VideoOption = static_cast<std::int16_t>(style);
            Pacer.Steps.clear();
            // Painting one country yields twice in local play and not at all in internet play, for
            // each of styles 0 to 2.
            View->PaintWorldCountry(3, RgbColour(1, 2, 3));
            EXPECT_EQ(Pacer.Steps.size(), mode == 0 ? 2u : 0u) << mode << " " << style;
            // Every recorded yield lets events through.
            for (const auto& step : Pacer.Steps) EXPECT_TRUE(step.DeliverEvents);
        }
    }
    // A whole repaint lets events run before the first country and after
    // every country, locally.
    Enter(1, PlayerKindHuman, 1, 1);
    int owned = 0;
    for (int c = 1; c <= CountryCount; ++c) {
        // Odd countries go to general 1 and even ones stay unowned. `owned` counts the odd ones.
        Countries[c].Owner = static_cast<std::int16_t>(c % 2);
        owned += c % 2;
    }
    // With more than one owned country, owned + 1 yields cannot be confused with a fixed count of
    // one or two.
    ASSERT_GT(owned, 1);
    for (int mode : {0, 1}) {
        InternetMode = static_cast<std::int16_t>(mode);
        for (int style : {0, 2}) {
            VideoOption = static_cast<std::int16_t>(style);
            Pacer.Steps.clear();
            View->RedrawWorldMap();
            // One yield comes before the first country and one after each owned country: with 3
            // owned countries that makes 4 steps.
            EXPECT_EQ(Pacer.Steps.size(), mode == 0 ? owned + 1u : 0u) << mode << " " << style;
        }
    }
}

TEST_F(WorldMapPainting, ArrowPairFollowsWhichSideTheTargetLies) {
    LoadFixtureWorld();
    // Spots in pixels: country 1 at (200, 100), 2 at (100, 100), 3 at (300, 140), 4 at (200, 40).
    SetSpot(1, 3000, 1500);
    SetSpot(2, 1500, 1500);
    SetSpot(3, 4500, 2100);
    SetSpot(4, 3000, 600);
    struct Case {
        int From, To;
        bool LeftPair;  // the Left2/Right2 pair
        QPoint Left, Right;  // pixel places of the pair's left-arrow and right-arrow images
    };
    // Images 480 twips (32 px), centred vertically: 240 twips up.
    const Case cases[] = {
        {1, 2, true, {200, 84}, {68, 84}},   // target left: Left2 at the attacker, Right2 ends at the target
        {1, 3, false, {300, 124}, {168, 84}},  // target right: Left at the target, Right ends at the attacker
        {1, 4, false, {200, 24}, {168, 84}},   // same X counts as right
    };
    // Worked case 1 -> 3: Left sits at the target, (300, 140 - 16) = (300, 124). Right ends at the
    // attacker, 200 - 32 = 168, at y 100 - 16 = 84.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " -> " + std::to_string(c.To));
        // Hiding first makes each case start with all four arrows hidden, so the check that the
        // other pair stays hidden means something.
        View->HideAttackArrows();
        View->ShowAttackArrows(c.From, c.To);
        QLabel* left = c.LeftPair ? Window->ImageAttackLeft2 : Window->ImageAttackLeft;
        QLabel* right = c.LeftPair ? Window->ImageAttackRight2 : Window->ImageAttackRight;
        QLabel* otherLeft = c.LeftPair ? Window->ImageAttackLeft : Window->ImageAttackLeft2;
        QLabel* otherRight = c.LeftPair ? Window->ImageAttackRight : Window->ImageAttackRight2;
        EXPECT_TRUE(left->isVisibleTo(Window.get()));
        EXPECT_TRUE(right->isVisibleTo(Window.get()));
        EXPECT_FALSE(otherLeft->isVisibleTo(Window.get()));
        EXPECT_FALSE(otherRight->isVisibleTo(Window.get()));
        EXPECT_EQ(left->pos(), c.Left);
        EXPECT_EQ(right->pos(), c.Right);
        EXPECT_EQ(left->size(), QSize(32, 32));
    }
    View->HideAttackArrows();
    for (QLabel* arrow : {Window->ImageAttackLeft, Window->ImageAttackRight, Window->ImageAttackLeft2,
                          Window->ImageAttackRight2})
        EXPECT_FALSE(arrow->isVisibleTo(Window.get()));
}

TEST_F(WorldMapPainting, PointerLeadsFromTheCentredCaptionToTheStrongestCountry) {
    LoadFixtureWorld();
    Enter(1, PlayerKindHuman, 1, 1);
    Enter(2, PlayerKindComputer, 2, 2);
    // The name is padded with spaces, and the caption shows it trimmed.
    CountryInfos[60].Name = "  Peru  ";
    SetSpot(60, 3000, 2250);
    // Country 58 is reset before use. Countries 60 and 61 tie at 9 armies and the pointer picks
    // 60. Country 62's 30 armies belong to general 2 and are ignored.
    Countries[58] = {};
    Countries[58].Owner = 1;
    Countries[58].Armies = 4;
    Countries[60].Owner = 1;
    Countries[60].Armies = 9;
    Countries[61].Owner = 1;
    Countries[61].Armies = 9;
    Countries[62].Owner = 2;
    Countries[62].Armies = 30;
    View->PointToArmies(1);
    QLabel* point = Window->LabelPoint;
    EXPECT_EQ(point->text(), "Armies Are Massed In Peru");
    // The pointer's tag holds the target country's continent number as text.
    EXPECT_EQ(point->property(PointerTagProperty).toString(), QString::number(CountryInfos[60].Continent));
    EXPECT_NEAR(point->x(), (MapWidth - point->width()) / 2.0, 0.5);
    EXPECT_TRUE(point->isVisibleTo(Window.get()));
    EXPECT_EQ(Window->LabelPoints->text(), point->text());
    // LabelPoints repeats the caption one pixel down and right of LabelPoint.
    EXPECT_EQ(Window->LabelPoints->pos(), point->pos() + QPoint(1, 1));
    const MapLine& line1 = Window->Lines->Line1;
    const MapLine& line2 = Window->Lines->Line2;
    EXPECT_TRUE(line1.Visible && line2.Visible);
    EXPECT_EQ(QPointF(line1.X2, line1.Y2), QPointF(3000, 2250));
    EXPECT_EQ(QPointF(line2.X2, line2.Y2), QPointF(3015, 2250));
    EXPECT_DOUBLE_EQ(line1.Y1, point->y() * 15.0 - 45);
    EXPECT_DOUBLE_EQ(line1.X1, (point->x() + point->width() / 2.0) * 15.0);
    EXPECT_DOUBLE_EQ(line2.X1, line1.X1 + 90);

    // A computer general moves nothing.
    const QPoint before = point->pos();
    View->ShowArmiesPointer(false);
    // The pointer is hidden first. A request for the computer general then leaves text and
    // position unchanged, and the pointer stays hidden.
    View->PointToArmies(2);
    EXPECT_EQ(point->text(), "Armies Are Massed In Peru");
    EXPECT_EQ(point->pos(), before);
    EXPECT_FALSE(point->isVisibleTo(Window.get()));

    // No armies anywhere: the pointer hides instead of leading to the corner.
    View->PointToArmies(1);
    for (int c : {58, 60, 61}) Countries[c].Armies = 0;
    View->PointToArmies(1);
    EXPECT_FALSE(point->isVisibleTo(Window.get()));
    EXPECT_FALSE(Window->Lines->Line1.Visible);
}

// The map's on-screen image and its drawn image, blacked out where a
// control that shows something lies over the map. The continent hot spots
// and the pointer lines (while hidden) show nothing.
struct MapPixels {
    QImage Shown;
    QImage Drawn;
};
// Only visible direct children of the map are blacked out, and identically in both images, so the
// comparison covers just the map's own pixels. The continent hot spots and the Lines control are
// left in place.
MapPixels UncoveredMapPixels(ContMap& window) {
    PictureBox& map = *window.Picture1;
    MapPixels pixels{OnScreen(window, map), map.Image().convertToFormat(QImage::Format_RGB32)};
    {
        // The painters are scoped so they finish with both images before the struct is returned.
        QPainter shown(&pixels.Shown);
        QPainter drawn(&pixels.Drawn);
        for (QWidget* control : map.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const auto* spot = qobject_cast<QLabel*>(control);
            const bool hotSpot = spot && std::find(window.ContinentImages.begin(), window.ContinentImages.end(),
                                                   spot) != window.ContinentImages.end();
            if (!control->isVisible() || hotSpot || control == window.Lines) continue;
            shown.fillRect(control->geometry(), Qt::black);
            drawn.fillRect(control->geometry(), Qt::black);
        }
    }
    return pixels;
}

TEST_F(WorldMapPainting, AWholeRepaintShowsTheMapOnceAsDrawnInEveryStyle) {
    TwoGeneralsHoldTheWorld();
    CurrentPlayer = 1;
    // Window events run in every yield, as the program's own pacer runs them.
    EventPacer events;
    InstallPacer(&events);
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    PictureBox& map = *Window->Picture1;
    const qint64 area = static_cast<qint64>(map.width()) * map.height();
    for (int style : {0, 1, 2, 3}) {
        SCOPED_TRACE(style);
        VideoOption = static_cast<std::int16_t>(style);
        // A first repaint and event pass settle the window. The counter is created after them, so
        // it sees only the second repaint.
        View->RedrawWorldMap();
        QCoreApplication::processEvents();
        const PaintCounter paints(map);
        View->RedrawWorldMap();
        QCoreApplication::processEvents();
        // Shown whole (but for the photo and the flag over it), once: not
        // bare once more before the countries, nor again where the status
        // lines come back.
        EXPECT_GT(paints.PaintedPixels(), area * 9 / 10);
        EXPECT_LT(paints.PaintedPixels(), 2 * area);
        const MapPixels pixels = UncoveredMapPixels(*Window);
        // Once controls are masked out, the screen must hold exactly the pixels drawn into the
        // picture, in every style.
        EXPECT_TRUE(pixels.Shown == pixels.Drawn) << "the screen shows other pixels than were drawn";
    }
}

TEST_F(WorldMapPainting, ThePointerLeavesNoTraceWhereItPointedBefore) {
    LoadFixtureWorld();
    Window->LayOutFromBitmaps();
    Enter(1, PlayerKindHuman, 1, 1);
    SetSpot(58, 1500, 5000);
    SetSpot(60, 9000, 1200);
    for (int c : {58, 60}) Countries[c].Owner = 1;
    Window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    QCoreApplication::processEvents();
    const MapPixels before = UncoveredMapPixels(*Window);
    // The baseline must already match what was drawn, or the later comparisons would say nothing.
    ASSERT_TRUE(before.Shown == before.Drawn);

    // Aimed at one country, then at the other, then hidden.
    Countries[58].Armies = 9;
    View->PointToArmies(1);
    QCoreApplication::processEvents();
    // The screen has to change once the pointer shows, or the final check could pass with no line
    // ever drawn.
    ASSERT_FALSE(UncoveredMapPixels(*Window).Shown == before.Shown) << "no pointer line shows";
    Countries[60].Armies = 20;
    View->PointToArmies(1);
    QCoreApplication::processEvents();
    View->ShowArmiesPointer(false);
    QCoreApplication::processEvents();
    // After aiming at two places and hiding, the screen matches the baseline, so neither line
    // position leaves pixels behind.
    EXPECT_TRUE(UncoveredMapPixels(*Window).Shown == before.Shown) << "a line stays on the screen";
}

TEST_F(WorldMapPainting, NoCurrentGeneralShowsGeneralOneLocallyAndBlanksOnline) {
    LoadFixtureWorld();
    Enter(1, PlayerKindHuman, 5, 40);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        InternetMode = static_cast<std::int16_t>(mode);
        CurrentPlayer = 0;
        View->RedrawWorldMap();
        // Locally, the expected pictures depend on the numbers general 1 was entered with (5 and
        // 40). Online, they are fixed resources.
        const int photo = mode == 0 ? 737 + 5 : 147;
        const int flag = mode == 0 ? 311 + 40 : 119;
        EXPECT_EQ(Window->ImageWhoseTurn->Picture(), ResourcePicture(photo));
        EXPECT_EQ(Window->PicFlag->Picture(), ResourcePicture(flag));
        // The flag box takes the size of its picture.
        EXPECT_EQ(Window->PicFlag->size(), ResourcePicture(flag).size());
        EXPECT_TRUE(Window->ImageWhoseTurn->isVisibleTo(Window.get()));
    }
}

TEST_F(WorldMapPainting, StatusCaptionsArePlainTextAndFollowXX) {
    SetStatusLabels("<b>Alpha</b>", "Peru", "Chile", " 3", " 7");
    // An exact "XX" keeps a label's current text, an empty string clears it, and lowercase "xx" is
    // set as written.
    SetStatusLabels("XX", "", "xx", "XX", "XX");
    EXPECT_EQ(Window->LabelStatusBottom->text(), "<b>Alpha</b>");
    EXPECT_EQ(Window->Label_Comp_Attackee->text(), "");
    EXPECT_EQ(Window->Label_Comp_Attacker->text(), "xx");
    EXPECT_EQ(Window->Label_Attackee_Armies->text(), " 3");
    EXPECT_EQ(Window->Label_Attacker_Armies->text(), " 7");
    // Every non-image label uses plain text, so markup such as <b> shows literally instead of
    // being rendered.
    for (QLabel* label : Window->findChildren<QLabel*>()) {
        if (label->objectName().startsWith("Image")) continue;
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
    }
}

TEST_F(WorldMapPainting, TurnPanelEmptiesAllTwentyThreeLabelsAndLeavesFrameAndButton) {
    Window->show();
    View->ShowLocalTurnFrame(true);
    View->ShowLocalTurnButton();
    View->ShowLocalTurnPanel(true);
    View->SetLocalTurnTop("Your turn, General Alpha.");
    View->SetLocalArmiesHeading("New Armies");
    View->SetLocalCountriesRow("Countries", " 3", " 1");
    for (int row = 0; row < LocalTurnPanelRows; ++row) View->SetLocalContinentRow(row, "Row", " 1");
    // Row 9 is past the panel's rows and is ignored, so it adds no label and no text.
    View->SetLocalContinentRow(9, "beyond", " 1");  // skipped
    QList<QLabel*> panel{Window->LabelLocalTurnTop, Window->LabelLocalArmiesHeading, Window->LabelLocalCountries,
                         Window->LabelLocalCountriesNum, Window->LabelLocalCountryArmies};
    for (int row = 0; row < LocalTurnPanelRows; ++row)
        panel << Window->LabelLocalContList[row] << Window->LabelLocalContNum[row];
    // Five fixed labels plus two per continent row make up the panel's label count.
    ASSERT_EQ(panel.size(), LocalTurnPanelLabels);
    for (QLabel* label : panel) EXPECT_FALSE(label->text().isEmpty());
    // Clearing the panel empties and hides every one of its labels, while the frame and its button
    // stay visible.
    ShowLocalTurnPanel(0);
    for (QLabel* label : panel) {
        EXPECT_TRUE(label->text().isEmpty());
        EXPECT_TRUE(label->isHidden());
    }
    EXPECT_TRUE(Window->FrameLocalTurn->isVisible());
    EXPECT_TRUE(Window->ComLocalTurn->isVisible());
}

TEST_F(WorldMapPainting, ContinentsSwitchTogetherAndTheHoverMarksHide) {
    Window->LabelSpot->show();
    Window->LabelSpotS->show();
    // Disabling continents turns off all six hot spots (indexed 1 to 6) and also hides both hover
    // rings.
    EnableContinents(0);
    for (int n = 1; n <= 6; ++n) EXPECT_FALSE(Window->ContinentImages[n]->isEnabled()) << n;
    EXPECT_TRUE(Window->LabelSpot->isHidden());
    EXPECT_TRUE(Window->LabelSpotS->isHidden());
    EnableContinents(1);
    for (int n = 1; n <= 6; ++n) EXPECT_TRUE(Window->ContinentImages[n]->isEnabled()) << n;
}

}  // namespace
