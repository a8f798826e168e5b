#include <gtest/gtest.h>

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "mapdraw/flood_fill.h"
#include "platform/picture_box.h"

namespace {
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kFill = qRgb(200, 30, 40);
const QRgb kOther = qRgb(10, 120, 10);

// A picture drawn as rows of characters: '#' border (black), '.' white,
// 'o' another colour, 'f' already the fill colour.
QImage FromRows(const std::vector<const char*>& rows) {
    QImage image(static_cast<int>(strlen(rows[0])), static_cast<int>(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const char c = rows[y][x];
            image.setPixel(x, y, c == '#' ? kBlack : c == 'o' ? kOther : c == 'f' ? kFill : kWhite);
        }
    }
    return image;
}

std::vector<std::string> ToRows(const QImage& image) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y) | 0xFF000000u;
            row += p == kBlack ? '#' : p == kFill ? 'f' : p == kOther ? 'o' : p == kWhite ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}
}  // namespace

TEST(FloodFill, FillsTheBorderedRegionExactly) {
    struct Case {
        const char* Name;
        std::vector<const char*> Before;
        QPoint Seed;
        std::vector<std::string> After;
        int Count;
    };
    const std::vector<Case> cases = {
        {"region with another colour inside is filled whole",
         {"#######.",
          "#..o..#.",
          "#.###.#.",
          "#.#.#.#.",
          "#######."},
         {1, 1},
         {"#######.",
          "#fffff#.",
          "#f###f#.",
          "#f#.#f#.",
          "#######."},
         9},
        {"a diagonal gap in the border does not leak",
         {"....#",
          "...#.",
          "..#..",
          ".#...",
          "#...."},
         {0, 0},
         {"ffff#",
          "fff#.",
          "ff#..",
          "f#...",
          "#...."},
         10},
        {"a U-shaped region is reached round its bends",
         {"#########",
          "#.#...#.#",
          "#.#.#.#.#",
          "#...#...#",
          "#########"},
         {1, 1},
         {"#########",
          "#f#fff#f#",
          "#f#f#f#f#",
          "#fff#fff#",
          "#########"},
         15},
        {"a region partly of the fill colour is filled beyond it",
         {"#####",
          "#.f.#",
          "#.f.#",
          "#####"},
         {1, 1},
         {"#####",
          "#fff#",
          "#fff#",
          "#####"},
         6},
        {"a seed on a border pixel fills nothing",
         {"###",
          "#.#",
          "###"},
         {0, 1},
         {"###",
          "#.#",
          "###"},
         0},
        {"the fill runs to the image edge",
         {"..",
          ".."},
         {1, 1},
         {"ff",
          "ff"},
         4},
    };
    for (const Case& c : cases) {
        QImage image = FromRows(c.Before);
        EXPECT_EQ(FloodFill(image, c.Seed, kFill, kBlack), c.Count) << c.Name;
        EXPECT_EQ(ToRows(image), c.After) << c.Name;
    }
}

TEST(FloodFill, SeedsOffTheImageAndNullImagesFillNothing) {
    QImage image = FromRows({"...", "..."});
    const QImage before = image;
    for (QPoint seed : {QPoint(-1, 0), QPoint(3, 0), QPoint(0, 2), QPoint(0, -5)}) {
        EXPECT_EQ(FloodFill(image, seed, kFill, kBlack), 0);
    }
    EXPECT_EQ(image, before);
    QImage none;
    EXPECT_EQ(FloodFill(none, QPoint(0, 0), kFill, kBlack), 0);
}

TEST(FloodFill, ARegionThatAlreadyHasTheColourEndsUnchanged) {
    QImage image = FromRows({"#####", "#fff#", "#fff#", "#####"});
    const QImage before = image;
    EXPECT_EQ(FloodFill(image, QPoint(2, 1), kFill, kBlack), 6);
    EXPECT_EQ(image, before);
}

TEST(FloodFill, ComparesColoursWithoutAlphaAndConvertsOtherFormats) {
    QImage image(4, 1, QImage::Format_RGB888);
    image.fill(Qt::white);
    image.setPixel(2, 0, qRgb(0, 0, 0));
    // A border given with a transparent alpha still stops the fill.
    EXPECT_EQ(FloodFill(image, QPoint(0, 0), kFill, qRgba(0, 0, 0, 0)), 2);
    EXPECT_EQ(image.pixel(1, 0) | 0xFF000000u, kFill);
    EXPECT_EQ(image.pixel(3, 0) | 0xFF000000u, kWhite);
}

TEST(FloodFill, FillAfterFillStartsCleanWhateverCameBefore) {
    // Fills keep their bookkeeping from one to the next: images of other
    // sizes in between, and far more fills than one round of it holds, must
    // not leave a pixel counted as filled already.
    const std::vector<const char*> wide = {"#######.", "#..o..#.", "#.###.#.", "#.#.#.#.", "#######."};
    const std::vector<const char*> tall = {"#####", "#.f.#", "#.f.#", "#...#", "#####"};
    for (int round = 0; round < 700; ++round) {
        QImage first = FromRows(wide);
        ASSERT_EQ(FloodFill(first, QPoint(1, 1), kFill, kBlack), 9) << round;
        QImage second = FromRows(tall);
        ASSERT_EQ(FloodFill(second, QPoint(3, 3), round % 2 ? kOther : kFill, kBlack), 9) << round;
        // The same image again: its region has the fill colour already.
        ASSERT_EQ(FloodFill(first, QPoint(5, 3), kFill, kBlack), 9) << round;
    }
}

// The region a border-mode fill must take, found the plainest way: every
// pixel 4-connected to the seed through pixels that are not border.
int ReferenceFill(QImage& image, QPoint seed, QRgb fill, QRgb border) {
    const auto isBorder = [&](QPoint p) { return (image.pixel(p) & 0xFFFFFFu) == (border & 0xFFFFFFu); };
    if (!image.rect().contains(seed) || isBorder(seed)) return 0;
    std::vector<bool> seen(static_cast<std::size_t>(image.width() * image.height()), false);
    const auto index = [&](QPoint p) { return static_cast<std::size_t>(p.y() * image.width() + p.x()); };
    std::vector<QPoint> queue{seed};
    seen[index(seed)] = true;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const QPoint p = queue[next];
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + step;
            if (image.rect().contains(q) && !seen[index(q)] && !isBorder(q)) {
                seen[index(q)] = true;
                queue.push_back(q);
            }
        }
    }
    for (const QPoint p : queue) image.setPixel(p, fill);
    return static_cast<int>(queue.size());
}

TEST(FloodFill, AgreesWithAPlainWalkOnRandomPictures) {
    // Mazes of border, pixels already of the fill colour and other colours,
    // on odd sizes, seeded anywhere: the walk over spans must take exactly
    // the region the plain walk takes.
    std::mt19937 random(50);
    for (int round = 0; round < 400; ++round) {
        const int width = 1 + static_cast<int>(random() % 29);
        const int height = 1 + static_cast<int>(random() % 19);
        // From one border pixel in ten to one in two.
        const unsigned borders = 1 + random() % 5;
        QImage picture(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned kind = random() % 10;
                picture.setPixel(x, y, kind < borders          ? kBlack
                                       : kind < borders + 1 ? kFill
                                       : kind < borders + 3 ? kOther
                                                            : kWhite);
            }
        }
        const QPoint seed(static_cast<int>(random() % static_cast<unsigned>(width)),
                          static_cast<int>(random() % static_cast<unsigned>(height)));
        QImage expected = picture.copy();
        const int expectedCount = ReferenceFill(expected, seed, kFill, kBlack);
        QImage filled = picture.copy();
        ASSERT_EQ(FloodFill(filled, seed, kFill, kBlack), expectedCount) << "round " << round;
        ASSERT_EQ(ToRows(filled), ToRows(expected)) << "round " << round;
    }
}

qint64 ThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

TEST(FloodFill, AWholeWorldMapFillsInAFewMilliseconds) {
    // A 784 × 416 map crossed by a border grid, with one gap in every wall:
    // one seed reaches all of it through many narrow passages.
    QImage map(784, 416, QImage::Format_RGB32);
    map.fill(kWhite);
    for (int x = 16; x < 784; x += 16) {
        for (int y = 0; y < 416; ++y) {
            if (y % 64 != 8) map.setPixel(x, y, kBlack);
        }
    }
    for (int y = 16; y < 416; y += 16) {
        for (int x = 0; x < 784; ++x) {
            if (x % 16 != 8) map.setPixel(x, y, kBlack);
        }
    }
    std::vector<qint64> times;
    for (int round = 0; round < 5; ++round) {
        QImage copy = map.copy();
        const qint64 before = ThreadCpuNanoseconds();
        const int count = FloodFill(copy, QPoint(1, 1), round % 2 ? kOther : kFill, kBlack);
        times.push_back(ThreadCpuNanoseconds() - before);
        EXPECT_GT(count, 784 * 416 * 8 / 10);
        EXPECT_EQ(copy.pixel(783, 415), round % 2 ? kOther : kFill);
    }
    std::sort(times.begin(), times.end());
    // A few milliseconds in a release build, on the processor: the time spent
    // waiting for one on a loaded machine does not count. The bound leaves
    // room for the sanitizers and a machine busy with memory; a fill that
    // revisits pixels takes seconds here.
    EXPECT_LT(times[2], 400'000'000);
}

TEST(FloodFill, OnAPictureBoxUsesItsScaleAndFillColour) {
    PictureBox box;
    box.resize(30, 20);
    box.SetBackColor(Qt::white);
    box.SetScaleMode(ScaleMode::Pixels);
    box.DrawBox(10, 0, 10, 19, Qt::black, BoxKind::Filled);
    box.SetFillColor(QColor(kFill));

    // The default fill style is transparent: nothing is filled.
    EXPECT_EQ(FloodFillPicture(box, 2, 2, Qt::black), 0);
    EXPECT_EQ(box.Image().pixel(2, 2), kWhite);

    box.SetFillStyle(FillStyle::Solid);
    box.SetScaleMode(ScaleMode::Twips);
    // 300 twips is pixel 20: the right-hand side of the border.
    EXPECT_EQ(FloodFillPicture(box, 300, 150, Qt::black), 19 * 20);
    EXPECT_EQ(box.Image().pixel(29, 19), kFill);
    EXPECT_EQ(box.Image().pixel(2, 2), kWhite);
}

TEST(FloodFill, OnAPictureBoxARepeatedFillTakesWhatAPlainFillWouldWhateverWasDrawn) {
    // Fills on a box keep the regions they found while the box shows its
    // picture with nothing else drawn; each step below is checked against a
    // plain fill of the box's image as it stood.
    const QImage maze = FromRows({"..........#.........",
                                  "..........#....#....",
                                  "#######...#....#....",
                                  "......#........#####",
                                  "......#.............",
                                  "......##########....",
                                  "....................",
                                  ".........#.........."});
    PictureBox box;
    box.resize(maze.size());
    box.SetBackColor(Qt::white);
    box.SetScaleMode(ScaleMode::Pixels);
    box.SetFillStyle(FillStyle::Solid);
    struct Step {
        const char* Name;
        std::function<void()> Before;
        QPoint Seed;
        QRgb Colour;
    };
    const QImage other = FromRows({"....................",
                                   "....................",
                                   "....................",
                                   "##########..........",
                                   "....................",
                                   "....................",
                                   "....................",
                                   "...................."});
    const std::vector<Step> steps = {
        {"first fill on the loaded picture", [&] { box.SetPicture(maze); }, {1, 1}, kFill},
        {"the same seed again", [] {}, {1, 1}, kOther},
        {"another region", [] {}, {18, 7}, kFill},
        {"the picture loaded again", [&] { box.SetPicture(maze); }, {1, 1}, kOther},
        {"a border drawn across the region",
         [&] { box.DrawLine(0, 1, 9, 1, Qt::black); }, {1, 0}, kFill},
        {"the seed once more after the drawing", [] {}, {1, 0}, kOther},
        {"the picture loaded again after the drawing", [&] { box.SetPicture(maze); }, {1, 0}, kFill},
        {"another picture", [&] { box.SetPicture(other); }, {1, 1}, kOther},
        {"a fill in the border colour", [] {}, {1, 6}, kBlack},
        {"after the border-coloured fill", [] {}, {1, 1}, kFill},
    };
    for (const Step& step : steps) {
        step.Before();
        QImage expected = box.Image().copy();
        const int expectedCount = FloodFill(expected, step.Seed, step.Colour, kBlack);
        box.SetFillColor(QColor(step.Colour));
        EXPECT_EQ(FloodFillPicture(box, step.Seed.x(), step.Seed.y(), Qt::black), expectedCount) << step.Name;
        EXPECT_EQ(ToRows(box.Image()), ToRows(expected)) << step.Name;
    }
}
