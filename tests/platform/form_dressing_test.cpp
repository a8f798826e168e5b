/*
 * Tests the platform's form dressing helpers by reading pixels and widget geometry: colour
 * splitting, the bevel drawn by DrawFormBevel, the top strip chosen by form name, picture loading
 * that stretches when LargeScreen is -1 and only assigns when it is 0, and SkinAndPlaceForm, which
 * places a dialog against a registered world map window and dresses it with strip bitmaps. Pixels
 * come either from a PictureBox's persistent Image() or from a grab of what is painted, and
 * regions are compared with Differences. The fixtures reset the shared globals LargeScreen and the
 * registered world map window on teardown, so each test starts from none.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <algorithm>

#include "platform/colour_value.h"
#include "platform/form_dressing.h"
#include "platform/picture_box.h"
#include "platform/resource_store.h"
#include "support/on_screen.h"
#include "support/paint_counter.h"

namespace {
// The dialog back colour used throughout; with a bevel amount of 85 it gives light (140, 189, 119)
// and dark (0, 19, 0), the values checked in the dressing tests.
const QColor kDialogBack(55, 104, 34);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// A 2 × 1 picture, red then blue, so a stretched copy shows as two halves and an unstretched one
// as two single pixels.
QImage TwoColours() {
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixelColor(0, 0, kRed);
    picture.setPixelColor(1, 0, kBlue);
    return picture;
}

// A committed bitmap, which must be there at its size for the checks to mean
// anything.
QImage Bitmap(int number, QSize size) {
    // The size check is EXPECT rather than ASSERT, so callers also ASSERT that the picture is not
    // null before relying on it.
    const QImage picture = ResourcePicture(number);
    EXPECT_EQ(picture.size(), size) << "bitmap " << number;
    return picture;
}

// The pixels of `area` of `expected` that `shown` does not show at `offset`
// from where they are in `expected`.
int Differences(const QImage& shown, QPoint offset, const QImage& expected, const QRect& area) {
    int differences = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // pixel() returns AARRGGBB; forcing the alpha byte to FF makes images of formats with
            // and without alpha compare by colour only. The area is inclusive, since QRect's
            // right() and bottom() are the last column and row.
            if ((shown.pixel(x + offset.x(), y + offset.y()) | 0xFF000000u) !=
                (expected.pixel(x, y) | 0xFF000000u)) {
                ++differences;
            }
        }
    }
    return differences;
}
}  // namespace

TEST(SplitColor, GivesTheLowestByteAsRed) {
    struct Case {
        int32_t Colour;
        int16_t Red, Green, Blue;
    };
    // The first case packs (55, 104, 34), the dialog back colour, with red in the lowest byte; the
    // last shows 0x80123456 splitting into red 0x56, green 0x34, blue 0x12.
    const Case cases[] = {{55 + 256 * 104 + 65536 * 34, 55, 104, 34},
                          {65536 * 5, 0, 0, 5},
                          {255, 255, 0, 0},
                          {0xFFFFFF, 255, 255, 255},
                          {0, 0, 0, 0},
                          // Bits above the colour are ignored.
                          {static_cast<int32_t>(0x80123456), 0x56, 0x34, 0x12}};
    for (const Case& c : cases) {
        // Starting at -1 makes an output that SplitColor leaves unset fail, as no case expects a
        // negative value.
        int16_t red = -1, green = -1, blue = -1;
        SplitColor(c.Colour, red, green, blue);
        EXPECT_EQ(red, c.Red) << c.Colour;
        EXPECT_EQ(green, c.Green) << c.Colour;
        EXPECT_EQ(blue, c.Blue) << c.Colour;
        // The round trip through QColor keeps only the low 24 bits, so 0x80123456 comes back as
        // 0x123456.
        EXPECT_EQ(ColourFromQt(ColourToQt(c.Colour)), c.Colour & 0xFFFFFF);
    }
}

TEST(DrawFormBevel, LightensTopAndLeftDarkensRightAndBottomWithinRange) {
    struct Case {
        QColor Back, Light, Dark;
    };
    // Light is the back colour plus 85 per channel and dark minus 85, clamped to 0..255: 41 + 85 =
    // 126, 28 - 85 gives 0, 200 + 85 gives 255.
    const Case cases[] = {
        {kDialogBack, QColor(140, 189, 119), QColor(0, 19, 0)},
        {QColor(41, 89, 28), QColor(126, 174, 113), QColor(0, 4, 0)},
        {QColor(200, 90, 171), QColor(255, 175, 255), QColor(115, 5, 86)},
    };
    for (const Case& c : cases) {
        PictureBox form;
        form.resize(100, 60);
        form.SetBackColor(c.Back);
        form.SetScaleMode(ScaleMode::Pixels);
        form.SetAutoRedraw(true);
        // With the form at 100 × 60, the lit edges are checked one pixel in (row 1, column 1) and
        // the dark ones on the last column 99 and last row 59.
        DrawFormBevel(form, 85);
        const QImage image = form.Image();
        EXPECT_EQ(image.pixelColor(50, 1), c.Light) << "top";
        EXPECT_EQ(image.pixelColor(1, 30), c.Light) << "left";
        EXPECT_EQ(image.pixelColor(99, 30), c.Dark) << "right";
        EXPECT_EQ(image.pixelColor(50, 59), c.Dark) << "bottom";
        // The outermost top row and left column keep the back colour, as does the middle.
        EXPECT_EQ(image.pixelColor(0, 0), c.Back);
        EXPECT_EQ(image.pixelColor(50, 0), c.Back);
        EXPECT_EQ(image.pixelColor(50, 30), c.Back);
        // The call leaves the form in twips with persistent drawing off, whatever it was set to
        // before.
        EXPECT_EQ(form.CurrentScale(), ScaleMode::Twips);
        EXPECT_FALSE(form.AutoRedraw());
    }
}

TEST(FormTopStripNumber, LargeWindowsTakeTheWideStrip) {
    // Names match case-sensitively: "newgameform" and the empty name fall to 789 in the next loop.
    for (const char* name : {"ContMap", "CountMap", "NewGameForm", "RoomForm", "HQRoomForm"}) {
        EXPECT_EQ(FormTopStripNumber(name), 105) << name;
    }
    for (const char* name : {"SetupForm", "StatusForm", "OrbalGameForm", "RestrictForm", "newgameform", ""}) {
        EXPECT_EQ(FormTopStripNumber(name), 789) << name;
    }
}

namespace {
struct LoadPictureFitTest : ::testing::Test {
    LoadPictureFitTest() {
        Box.resize(40, 30);
        Box.SetBackColor(Qt::white);
    }
    // LargeScreen is a shared global; resetting it keeps one test's screen size from reaching the
    // next.
    ~LoadPictureFitTest() override { LargeScreen = 0; }
    PictureBox Box;
};
}  // namespace

TEST_F(LoadPictureFitTest, SmallScreenOnlyAssignsThePicture) {
    LargeScreen = 0;
    Box.SetScaleMode(ScaleMode::Pixels);
    Box.SetAutoRedraw(true);
    LoadPictureFit(TwoColours(), Box);
    // On a small screen the 2 × 1 picture is shown at its own size at the top left: pixel (1, 0)
    // is blue, and pixels right of and below it keep the white back colour.
    EXPECT_EQ(Box.Picture(), TwoColours());
    EXPECT_EQ(Box.Image().pixelColor(1, 0), kBlue);
    EXPECT_EQ(Box.Image().pixelColor(2, 0), QColor(Qt::white));
    EXPECT_EQ(Box.Image().pixelColor(0, 1), QColor(Qt::white));
    EXPECT_EQ(Box.CurrentScale(), ScaleMode::Pixels);
    EXPECT_TRUE(Box.AutoRedraw());
}

TEST_F(LoadPictureFitTest, LargeScreenStretchesIntoThePersistentImage) {
    LargeScreen = -1;
    Box.SetScaleMode(ScaleMode::Pixels);
    LoadPictureFit(TwoColours(), Box);
    EXPECT_EQ(Box.Picture(), TwoColours());
    // Stretched to 40 × 30, columns 0 to 19 are red and 20 to 39 blue over every row.
    EXPECT_EQ(Box.Image().pixelColor(0, 29), kRed);
    EXPECT_EQ(Box.Image().pixelColor(19, 0), kRed);
    EXPECT_EQ(Box.Image().pixelColor(20, 0), kBlue);
    EXPECT_EQ(Box.Image().pixelColor(39, 29), kBlue);
    EXPECT_EQ(Box.CurrentScale(), ScaleMode::Twips);
    EXPECT_FALSE(Box.AutoRedraw());
    // A repaint shows the stretched copy, not the picture.
    EXPECT_EQ(Box.grab().toImage().pixelColor(39, 29), kBlue);
}

TEST_F(LoadPictureFitTest, APictureShownAtTheRefreshWaitsForItWithPersistentDrawingOn) {
    Box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
    QCoreApplication::processEvents();
    for (int16_t large : {int16_t{0}, int16_t{-1}}) {
        SCOPED_TRACE(large);
        LargeScreen = large;
        // Clearing the picture and flushing events first, so no paint left over from setup or the
        // previous pass is counted.
        Box.SetPicture({});
        QCoreApplication::processEvents();
        const PaintCounter paints(Box);
        Box.SetAutoRedraw(true);
        LoadPictureFit(TwoColours(), Box, PictureShown::AtRefresh);
        EXPECT_TRUE(Box.AutoRedraw());
        EXPECT_EQ(Box.Image().pixelColor(0, 0), kRed);
        QCoreApplication::processEvents();
        // The image already holds the picture, but nothing is painted until Refresh, for both
        // screen sizes.
        EXPECT_EQ(paints.Paints(), 0);
        Box.Refresh();
        EXPECT_EQ(OnScreen(Box, Box).pixelColor(0, 0), kRed);
        // Persistent drawing is switched back off before the next pass sets it again.
        Box.SetAutoRedraw(false);
    }
}

TEST_F(LoadPictureFitTest, TheNumberedBitmapIsAssignedOrStretched) {
    const QImage strip = Bitmap(107, {1024, 57});
    ASSERT_FALSE(strip.isNull());
    const QRect box(0, 0, 40, 30);

    LargeScreen = 0;
    LoadResPictureFit(107, Box);
    EXPECT_EQ(Box.Picture(), strip);
    // Unstretched, the 40 × 30 box shows the top-left corner of the 1024 × 57 strip pixel for
    // pixel.
    EXPECT_EQ(Differences(Box.Image(), {}, strip, box), 0);

    LargeScreen = -1;
    LoadResPictureFit(107, Box);
    EXPECT_EQ(Box.Picture(), strip);
    // Scaled with the same fast, aspect-ignoring transform, so the stretched image must match it
    // exactly, and the last check shows it no longer matches the unscaled strip.
    const QImage stretched = strip.scaled(box.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    EXPECT_EQ(Differences(Box.Image(), {}, stretched, box), 0);
    EXPECT_NE(Differences(Box.Image(), {}, strip, box), 0);
}

TEST_F(LoadPictureFitTest, AMissingBitmapLeavesThePictureAsItWas) {
    for (int16_t large : {int16_t{0}, int16_t{-1}}) {
        LargeScreen = large;
        Box.SetPicture(TwoColours());
        // No bitmap has this number, so for either screen size the picture and the image keep the
        // two colours set just before.
        LoadResPictureFit(99999, Box);
        EXPECT_EQ(Box.Picture(), TwoColours()) << large;
        EXPECT_EQ(Box.Image().pixelColor(1, 0), kBlue) << large;
    }
}

namespace {
// A borderless world map window at (100, 50), 797 × 600 pixels, with its map
// picture at (7, 57), 784 × 416, and its top status line.
struct SkinAndPlaceFormTest : ::testing::Test {
    SkinAndPlaceFormTest() {
        Main.setWindowFlag(Qt::FramelessWindowHint);
        Main.setGeometry(100, 50, 797, 600);
        Map = new QWidget(&Main);
        Map->setGeometry(7, 57, 784, 416);
        Status = new QLabel("Welcome", &Main);
        Status->setObjectName("LabelStatusTop");
        Main.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Main));
        RegisterWorldMapWindow(&Main, Map);
    }
    // Unregisters the window so later tests, including those outside this fixture, find no world
    // map window.
    ~SkinAndPlaceFormTest() override { RegisterWorldMapWindow(nullptr, nullptr); }

    // A borderless dialog with a bottom strip image and a bottom picture.
    static void MakeDialog(PictureBox& form, const QString& name, QSize size) {
        form.setObjectName(name);
        form.setWindowFlag(Qt::FramelessWindowHint);
        form.resize(size);
        form.SetBackColor(kDialogBack);
        auto* button = new QWidget(&form);
        button->setObjectName("ComOkay");
        // The button sits 40 pixels above the bottom, inside the 57-pixel band the bottom strip
        // moves to, so its stacking order matters.
        button->setGeometry(10, size.height() - 40, 60, 30);
        auto* bottom = new PictureBox(&form);
        bottom->setObjectName("ImageBots");
        // Placed away from the bottom so the test can see that dressing moves it to the bottom
        // edge.
        bottom->setGeometry(0, 10, 300, 20);
        auto* strip = new PictureBox(&form);
        strip->setObjectName("PicBots");
        strip->setGeometry(2, 100, 50, 30);
    }

    QWidget Main;
    QWidget* Map = nullptr;
    QLabel* Status = nullptr;
};
}  // namespace

TEST_F(SkinAndPlaceFormTest, DressesAndPlacesADialogOverTheWorldMap) {
    // Wider than strip 789, so that its end shows, and narrower than 105.
    const QSize size(760, 300);
    const QImage bottomStrip = Bitmap(107, {1024, 57});
    ASSERT_FALSE(bottomStrip.isNull());
    struct Case {
        const char* Name;
        int Strip;
        QSize StripSize;
        QPoint Expected;
    };
    // With the map at (107, 107) and 784 × 416, the 760 × 300 dialog gets x = 107 + (784 - 760) /
    // 2 + 3 = 122, and y = 107 + (416 - 300) / 2 = 165 for SetupForm or 50 + (600 - 300) / 2 = 200
    // for NewGameForm.
    const Case cases[] = {
        // Centred over the map picture, three pixels to the right.
        {"SetupForm", 789, {700, 65}, {100 + 7 + 12 + 3, 50 + 57 + 58}},
        // A large window takes the wide strip; it is centred on the window.
        {"NewGameForm", 105, {1024, 65}, {100 + 7 + 12 + 3, 50 + 150}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage top = Bitmap(c.Strip, c.StripSize);
        ASSERT_FALSE(top.isNull());
        Status->setText("Welcome");
        PictureBox form;
        MakeDialog(form, c.Name, size);
        SkinAndPlaceForm(form, 1);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

        EXPECT_EQ(form.geometry().topLeft(), c.Expected);
        EXPECT_EQ(Status->text(), "");
        EXPECT_EQ(form.Picture(), top);
        auto* bottom = form.findChild<PictureBox*>("ImageBots");
        EXPECT_EQ(bottom->Picture(), bottomStrip);
        // Beneath every other control of the dialog (a button made before it
        // near the bottom edge stays visible).
        EXPECT_EQ(form.children().indexOf(bottom), 0);
        EXPECT_EQ(bottom->geometry(), QRect(QPoint(0, size.height() - 57), bottomStrip.size()));
        // The strip control takes the world map window's width less 3: 797 - 3 = 794.
        EXPECT_EQ(form.findChild<QWidget*>("PicBots")->width(), 797 - 3);

        // On screen: the top strip unstretched at the top left inside the
        // bevel, the back colour beside and below it, the bottom strip along
        // the bottom edge.
        const QImage shown = form.grab().toImage();
        // The strip is cut at the form's last column: 700 for strip 789, 759 for the 1024-wide
        // strip 105.
        const int topWidth = std::min(top.width(), size.width() - 1);
        // Starting at (2, 2) skips the two-pixel bevel band on the top and left; 63 rows reach row
        // 64, the strip's last.
        EXPECT_EQ(Differences(shown, {}, top, QRect(2, 2, topWidth - 2, 63)), 0);
        EXPECT_EQ(shown.pixelColor(300, 65), kDialogBack);
        if (top.width() < size.width() - 1) {
            EXPECT_EQ(shown.pixelColor(top.width(), 30), kDialogBack);
        }
        // The bottom strip starts at row 300 - 57 = 243 and covers the full width of 760.
        EXPECT_EQ(Differences(shown, {0, size.height() - 57}, bottomStrip, QRect(0, 0, size.width(), 57)), 0);

        // The bevel is in the form's own image, beneath the strips' controls.
        const QImage image = form.Image();
        EXPECT_EQ(image.pixelColor(200, 1), QColor(140, 189, 119));
        EXPECT_EQ(image.pixelColor(1, 150), QColor(140, 189, 119));
        EXPECT_EQ(image.pixelColor(759, 150), QColor(0, 19, 0));
        EXPECT_EQ(image.pixelColor(200, 299), QColor(0, 19, 0));
        // The right and left edges at row 150 lie between the two strips, so the bevel shows on
        // screen there.
        EXPECT_EQ(shown.pixelColor(759, 150), QColor(0, 19, 0));
        EXPECT_EQ(shown.pixelColor(1, 150), QColor(140, 189, 119));
    }
}

TEST_F(SkinAndPlaceFormTest, TopDependsOnTheFormAndWideFormsOverhangEqually) {
    struct Case {
        const char* Name;
        QSize Size;
        QPoint Expected;
    };
    // Against the same map, a 400 × 300 form gets x = 107 + 192 + 3 = 302; y is 107 + 58 = 165
    // over the map, 650 - 300 = 350 at the window's bottom, or 200 centred on the window. For 900
    // × 500 the offsets are (784 - 900) / 2 = -58 and (416 - 500) / 2 = -42.
    const Case cases[] = {
        {"StatusForm", {400, 300}, {302, 165}},
        // Its bottom level with the world map window's bottom.
        {"HQRoomForm", {400, 300}, {302, 350}},
        // Centred on the world map window.
        {"NewGameForm", {400, 300}, {302, 200}},
        // Wider and taller than the picture: a negative offset.
        {"OrbalGameForm", {900, 500}, {100 + 7 - 58 + 3, 50 + 57 - 42}},
        // Half pixels go to the even neighbour: 301.5 -> 302, 164.5 -> 164.
        {"SetupForm", {401, 301}, {302, 164}},
    };
    for (const Case& c : cases) {
        PictureBox form;
        MakeDialog(form, c.Name, c.Size);
        SkinAndPlaceForm(form, 1);
        EXPECT_EQ(form.pos(), c.Expected) << c.Name;
    }
}

TEST_F(SkinAndPlaceFormTest, ModeZeroPlacesAndBevelsWithoutStrips) {
    PictureBox form;
    MakeDialog(form, "TurnForm", {400, 300});
    QImage own(5, 5, QImage::Format_RGB32);
    own.fill(kRed);
    form.SetPicture(own);
    SkinAndPlaceForm(form, 0);
    EXPECT_EQ(form.Picture(), own);
    // Mode 0 keeps the form's own picture, leaves the bottom picture where it was and keeps the
    // status text, but still places the form, widens the strip control to 794 and draws the bevel.
    EXPECT_EQ(form.findChild<QWidget*>("ImageBots")->y(), 10);
    EXPECT_EQ(Status->text(), "Welcome");
    EXPECT_EQ(form.pos(), QPoint(302, 165));
    EXPECT_EQ(form.findChild<QWidget*>("PicBots")->width(), 794);
    EXPECT_EQ(form.Image().pixelColor(399, 150), QColor(0, 19, 0));
    // The own picture is still at the top-left corner of the image.
    EXPECT_EQ(form.Image().pixelColor(0, 0), kRed);
}

TEST_F(SkinAndPlaceFormTest, FormsWithoutTheStripsOrTheDressAreStillPlaced) {
    PictureBox bare;
    bare.setObjectName("InfoForm");
    bare.resize(200, 100);
    bare.SetBackColor(kDialogBack);
    SkinAndPlaceForm(bare, 1);
    // With no strip controls the form is placed by the map arithmetic, (784 - 200) / 2 = 292 and
    // (416 - 100) / 2 = 158, and still gets its dark right edge at column 199.
    EXPECT_EQ(bare.pos(), QPoint(100 + 7 + 292 + 3, 50 + 57 + 158));
    EXPECT_EQ(bare.Image().pixelColor(199, 50), QColor(0, 19, 0));

    // A window that is not a picture box is placed only.
    QWidget plain;
    plain.resize(200, 100);
    SkinAndPlaceForm(plain, 1);
    // The same position, 402, 265, as the picture box of that size.
    EXPECT_EQ(plain.pos(), QPoint(402, 265));
}

TEST(SkinAndPlaceFormAlone, WithoutAWorldMapWindowOnlyTheDressIsDrawn) {
    RegisterWorldMapWindow(nullptr, nullptr);
    PictureBox form;
    form.setObjectName("SetupForm");
    form.resize(120, 80);
    form.move(5, 6);
    form.SetBackColor(kDialogBack);
    SkinAndPlaceForm(form, 1);
    // With no registered window the form stays where it was moved, but the bevel is still drawn.
    EXPECT_EQ(form.pos(), QPoint(5, 6));
    EXPECT_EQ(form.Image().pixelColor(60, 1), QColor(140, 189, 119));

    // A map picture that is not inside the registered window is not trusted.
    QWidget main;
    QWidget stray;
    stray.resize(784, 416);
    RegisterWorldMapWindow(&main, &stray);
    // The map widget has no parent inside the registered window, so even mode 0 leaves the
    // position at (5, 6).
    SkinAndPlaceForm(form, 0);
    EXPECT_EQ(form.pos(), QPoint(5, 6));
    // Unregistered again, as this test has no fixture to do it.
    RegisterWorldMapWindow(nullptr, nullptr);
}
