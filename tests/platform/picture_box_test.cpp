/*
 * Exercises PictureBox, a widget that keeps its drawing in an image. Each test draws through its
 * methods and reads pixels back through Image(), or through a grab of the widget when what is
 * shown matters. Coordinates follow the current scale mode, pixels or twips, and corners and line
 * ends are inclusive. The picture set with SetPicture lies under the drawing and outlasts Clear,
 * and resizing keeps what was drawn.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QRegion>
#include <QTest>

#include "platform/picture_box.h"
#include "support/on_screen.h"
#include "support/paint_counter.h"

namespace {
// The fixture's back colour; any pixel nothing was drawn on reads as this.
const QColor kBack(55, 104, 34);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);

QImage Filled(QSize size, const QColor& colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Reads the kept image rather than the screen, so no window has to be shown.
QColor At(const PictureBox& box, int x, int y) { return box.Image().pixelColor(x, y); }

// A 40 × 30 pixel box on the dialogs' back colour, drawing in pixels.
struct PictureBoxTest : ::testing::Test {
    PictureBoxTest() {
        Box.resize(40, 30);
        Box.SetBackColor(kBack);
        Box.SetScaleMode(ScaleMode::Pixels);
    }
    PictureBox Box;
};
}  // namespace

TEST_F(PictureBoxTest, PictureSitsUnstretchedAtTheTopLeftOnTheBackColour) {
    Box.SetPicture(Filled({10, 5}, kRed));
    EXPECT_EQ(At(Box, 9, 4), kRed);
    // The 10 × 5 picture covers x 0..9 and y 0..4, so the first pixel past each edge is back
    // colour.
    EXPECT_EQ(At(Box, 10, 4), kBack);
    EXPECT_EQ(At(Box, 9, 5), kBack);
    EXPECT_EQ(Box.size(), QSize(40, 30));

    // Turning AutoSize on shrinks the box to the current picture at once, and each later picture
    // resizes it again.
    Box.SetAutoSize(true);
    EXPECT_EQ(Box.size(), QSize(10, 5));
    Box.SetPicture(Filled({12, 7}, kBlue));
    EXPECT_EQ(Box.size(), QSize(12, 7));
    EXPECT_EQ(Box.Image().size(), QSize(12, 7));
}

TEST_F(PictureBoxTest, ClearKeepsThePictureAndForgetsTheDrawing) {
    Box.SetPicture(Filled({10, 5}, kRed));
    Box.DrawBox(0, 0, 39, 29, kWhite, BoxKind::Filled);
    Box.SetCurrentX(20);
    Box.SetCurrentY(10);
    Box.Clear();
    EXPECT_EQ(At(Box, 0, 0), kRed);
    // (20, 20) lay under the white box drawn over the whole area; after Clear it shows back
    // colour, not white.
    EXPECT_EQ(At(Box, 20, 20), kBack);
    EXPECT_EQ(Box.CurrentX(), 0.0);
    EXPECT_EQ(Box.CurrentY(), 0.0);
}

TEST_F(PictureBoxTest, BoxesIncludeBothCornersInPixelsAndInTwips) {
    Box.DrawBox(2, 3, 5, 6, kRed, BoxKind::Filled);
    EXPECT_EQ(At(Box, 2, 3), kRed);
    EXPECT_EQ(At(Box, 5, 6), kRed);
    // The filled box (2, 3)-(5, 6) is 4 × 4 pixels: both corners are drawn, and the pixels just
    // past them are not.
    EXPECT_EQ(At(Box, 6, 6), kBack);
    EXPECT_EQ(At(Box, 5, 7), kBack);

    // The status squares of the country panel: (100, 30)-(250, 170) twips
    // are the pixels (7, 2)-(17, 11).
    Box.SetScaleMode(ScaleMode::Twips);
    // At 15 twips to the pixel (4 pixels read as 60 twips below), 100 / 15 ≈ 6.7 rounds to 7 and
    // 170 / 15 ≈ 11.3 to 11, so each corner goes to the nearest pixel.
    Box.DrawBox(100, 30, 250, 170, kBlue, BoxKind::Filled);
    EXPECT_EQ(At(Box, 7, 2), kBlue);
    EXPECT_EQ(At(Box, 17, 11), kBlue);
    EXPECT_EQ(At(Box, 18, 11), kBack);
    EXPECT_EQ(At(Box, 17, 12), kBack);

    Box.SetScaleMode(ScaleMode::Pixels);
    Box.DrawBox(20, 20, 30, 25, kWhite, BoxKind::Outline);
    for (QPoint edge : {QPoint(20, 20), QPoint(30, 20), QPoint(20, 25), QPoint(30, 25), QPoint(25, 20),
                        QPoint(25, 25), QPoint(20, 22), QPoint(30, 22)}) {
        EXPECT_EQ(At(Box, edge.x(), edge.y()), kWhite) << edge.x() << "," << edge.y();
    }
    // An outline draws only the edge pixels; the middle of the box keeps the back colour.
    EXPECT_EQ(At(Box, 25, 22), kBack);
    EXPECT_EQ(At(Box, 31, 22), kBack);
}

TEST_F(PictureBoxTest, LinesCoverBothEndsInTheLineWidth) {
    Box.DrawLine(3, 4, 12, 4, kRed);
    EXPECT_EQ(At(Box, 3, 4), kRed);
    EXPECT_EQ(At(Box, 12, 4), kRed);
    EXPECT_EQ(At(Box, 13, 4), kBack);
    EXPECT_EQ(At(Box, 8, 5), kBack);

    Box.DrawLine(20, 5, 20, 15, kBlue);
    EXPECT_EQ(At(Box, 20, 5), kBlue);
    EXPECT_EQ(At(Box, 20, 15), kBlue);
    EXPECT_EQ(At(Box, 20, 16), kBack);

    Box.SetDrawWidth(3);
    Box.DrawLine(5, 20, 15, 20, kWhite);
    // Width 3 centred on y = 20 covers rows 19 to 21; row 23 stays back colour.
    EXPECT_EQ(At(Box, 10, 19), kWhite);
    EXPECT_EQ(At(Box, 10, 21), kWhite);
    EXPECT_EQ(At(Box, 10, 23), kBack);
}

TEST_F(PictureBoxTest, CirclesAreOutlinedAndFilledByTheFillStyle) {
    Box.SetFillColor(kRed);
    Box.SetFillStyle(FillStyle::Solid);
    Box.DrawCircle(10, 10, 3, kRed);
    // Points exactly 3 pixels from the centre count as inside, while (13, 13), about 4.2 pixels
    // away, is outside.
    for (QPoint inside : {QPoint(10, 10), QPoint(10, 7), QPoint(10, 13), QPoint(7, 10), QPoint(13, 10)}) {
        EXPECT_EQ(At(Box, inside.x(), inside.y()), kRed) << inside.x() << "," << inside.y();
    }
    for (QPoint outside : {QPoint(10, 5), QPoint(10, 15), QPoint(5, 10), QPoint(15, 10), QPoint(13, 13)}) {
        EXPECT_EQ(At(Box, outside.x(), outside.y()), kBack) << outside.x() << "," << outside.y();
    }

    // Transparent fill style: the outline only.
    Box.SetFillStyle(FillStyle::Transparent);
    Box.DrawCircle(28, 15, 5, kWhite);
    EXPECT_EQ(At(Box, 28, 10), kWhite);
    EXPECT_EQ(At(Box, 28, 15), kBack);

    // Radius 0 is one pixel; a negative radius draws nothing.
    Box.DrawCircle(35, 3, 0, kBlue);
    EXPECT_EQ(At(Box, 35, 3), kBlue);
    EXPECT_EQ(At(Box, 36, 3), kBack);
    // Neither call below may change the image: a negative radius draws nothing, and a one-pixel
    // circle far off the image is clipped away.
    const QImage before = Box.Image();
    Box.DrawCircle(20, 20, -2, kBlue);
    Box.DrawCircle(500, 500, 0, kBlue);
    EXPECT_EQ(Box.Image(), before);
}

TEST_F(PictureBoxTest, StretchedPictureKeepsExactColoursAndCopiesReplace) {
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixelColor(0, 0, kRed);
    picture.setPixelColor(1, 0, kBlue);
    // Stretching the 2 × 1 picture to 40 × 30 makes each source pixel a 20 × 30 block; the colours
    // on either side of the seam at x = 19/20 stay exact, so no smoothing blends them.
    Box.PaintPicture(picture, 0, 0, 40, 30);
    EXPECT_EQ(At(Box, 0, 0), kRed);
    EXPECT_EQ(At(Box, 19, 29), kRed);
    EXPECT_EQ(At(Box, 20, 0), kBlue);
    EXPECT_EQ(At(Box, 39, 29), kBlue);

    // The 16 × 11 copy at (3, 4) covers x 3..18 and y 4..14 and replaces the stretched red there;
    // just past it the red remains.
    Box.CopyPicture(Filled({16, 11}, kWhite), 3, 4);
    EXPECT_EQ(At(Box, 3, 4), kWhite);
    EXPECT_EQ(At(Box, 18, 14), kWhite);
    EXPECT_EQ(At(Box, 19, 14), kRed);
    EXPECT_EQ(At(Box, 18, 15), kRed);
}

TEST_F(PictureBoxTest, PrintAdvancesThePositionAndTabsByAverageCharacterWidth) {
    Box.resize(400, 60);
    Box.SetForeColor(kWhite);
    Box.SetFontSize(8.25);
    Box.PrintText("Sweden");
    const double afterName = Box.CurrentX();
    EXPECT_GT(afterName, 0.0);
    EXPECT_EQ(Box.CurrentY(), 0.0);

    const QImage printed = Box.Image();
    // Ink lies only where the text went.
    int inked = 0;
    for (int y = 0; y < printed.height(); ++y) {
        for (int x = 0; x < printed.width(); ++x) {
            if (printed.pixelColor(x, y) == kBack) continue;
            ++inked;
            // Every inked pixel lies within the printed run: no further right than one pixel past
            // the position after the text, and within the top 20 rows.
            EXPECT_LE(x, static_cast<int>(afterName) + 1);
            EXPECT_LT(y, 20);
        }
    }
    EXPECT_GT(inked, 10);

    Box.Tab(28);
    const double column = QFontMetricsF(Box.PrintFont(), &printed).averageCharWidth();
    // Tab columns count from 1, so Tab(28) puts the position 27 average character widths from the
    // left edge.
    EXPECT_NEAR(Box.CurrentX(), 27 * column, 1e-9);
    Box.PrintText(" 7 ");
    Box.NewLine();
    EXPECT_EQ(Box.CurrentX(), 0.0);
    EXPECT_GT(Box.CurrentY(), 0.0);

    // The print position is kept in pixels and read in the current scale.
    Box.SetCurrentX(4);
    Box.SetScaleMode(ScaleMode::Twips);
    EXPECT_DOUBLE_EQ(Box.CurrentX(), 60.0);
}

TEST_F(PictureBoxTest, DrawingSurvivesAResizeAndEveryRepaint) {
    Box.DrawBox(1, 1, 5, 5, kRed, BoxKind::Filled);
    Box.resize(60, 50);
    // The kept image grows with the box; the old drawing stays, and the new area is back colour.
    EXPECT_EQ(Box.Image().size(), QSize(60, 50));
    EXPECT_EQ(At(Box, 3, 3), kRed);
    EXPECT_EQ(At(Box, 50, 40), kBack);

    Box.SetAutoRedraw(true);
    Box.DrawBox(10, 10, 12, 12, kBlue, BoxKind::Filled);
    Box.SetAutoRedraw(false);
    // grab() runs the widget's paint, so these pixels show what it paints, and that must include
    // drawing made with AutoRedraw on as well as off.
    const QImage shown = Box.grab().toImage();
    EXPECT_EQ(shown.pixelColor(3, 3), kRed);
    EXPECT_EQ(shown.pixelColor(11, 11), kBlue);
    EXPECT_EQ(shown.pixelColor(30, 30), kBack);
}

TEST_F(PictureBoxTest, ShowsItsWholeImageAroundOpaqueControlsOnIt) {
    // Every pixel its own colour, so that a piece painted in the wrong place
    // shows.
    Box.resize(60, 50);
    Box.DrawIntoImage([](QImage& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(4 * x, 5 * y, 128));
    });
    // Two opaque controls leave the box a paint region of several rectangles.
    QRegion covered;
    for (const QRect& place : {QRect(10, 10, 15, 10), QRect(35, 20, 10, 20)}) {
        auto* control = new PictureBox(&Box);
        control->setGeometry(place);
        control->SetBackColor(kBlue);
        covered += place;
    }
    const PaintCounter paints(Box);
    Box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Box));
    Box.update();
    QCoreApplication::processEvents();
    // This stops here unless some paint came with a region of more than one rectangle, the case
    // the comparison below is meant to reach.
    ASSERT_GT(paints.MostRectangles(), 1);

    const QImage shown = OnScreen(Box, Box);
    const QImage drawn = Box.Image();
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            // Pixels under a child must show its blue; every other pixel must match the box's own
            // image at the same place.
            const QRgb want = covered.contains(QPoint(x, y)) ? kBlue.rgb() : drawn.pixel(x, y);
            wrong += shown.pixel(x, y) == want ? 0 : 1;
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PictureBoxTest, DrawIntoImageWorksInPixelsOnTheKeptImage) {
    Box.SetScaleMode(ScaleMode::Twips);
    // DrawIntoImage ignores the scale mode: (39, 29) is the last pixel of the image, not a point
    // in twips.
    Box.DrawIntoImage([](QImage& image) { image.setPixelColor(39, 29, kRed); });
    EXPECT_EQ(At(Box, 39, 29), kRed);
}

TEST_F(PictureBoxTest, DrawingFarOffTheImageIsClippedWithoutOverflow) {
    // Coordinates no int holds: what falls on the image is drawn, the rest
    // is clipped, and nothing overflows on the way.
    Box.DrawBox(-1e300, 2, 1e300, 3, kRed, BoxKind::Filled);
    Box.DrawBox(-1e300, -1e300, 1e300, 1e300, kBlue, BoxKind::Outline);
    Box.DrawLine(-1e300, 10, 1e300, 10, kWhite);
    Box.DrawCircle(1e300, 1e300, 1e300, kWhite);
    // A picture placed at 1e300 lies wholly off the image and must leave it unchanged, as the back
    // colour at (0, 0) shows.
    Box.PaintPicture(Filled({2, 2}, kWhite), 1e300, 1e300, 1e300, 1e300);
    Box.CopyPicture(Filled({2, 2}, kWhite), -1e300, -1e300);
    EXPECT_EQ(At(Box, 0, 2), kRed);
    EXPECT_EQ(At(Box, 39, 3), kRed);
    EXPECT_EQ(At(Box, 20, 10), kWhite);
    EXPECT_EQ(At(Box, 20, 20), kBack);
    EXPECT_EQ(At(Box, 0, 0), kBack);
}
