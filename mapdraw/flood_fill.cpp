#include "mapdraw/flood_fill.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/picture_box.h"
#include "platform/twips.h"

namespace {
constexpr QRgb kRgbBits = 0x00FFFFFF;

// The pixels a walk has filled, kept from fill to fill: a mark holds the
// number of the walk that set it, so a new walk starts with a clean slate by
// taking the next number instead of clearing the whole buffer. Only when the
// numbers run out is the buffer cleared. A repaint of the world map makes
// some 230 fills; clearing a whole-image buffer for each was most of its time.
class FillMarks {
public:
    // Ready for a walk over `pixels` pixels; every mark reads as not filled.
    void StartWalk(std::size_t pixels) {
        if (Marks.size() < pixels) Marks.resize(pixels, 0);
        if (Walk == kLastWalk) {
            std::fill(Marks.begin(), Marks.end(), 0);
            Walk = 0;
        }
        ++Walk;
    }
    bool Filled(std::size_t at) const { return Marks[at] == Walk; }
    void Fill(std::size_t at) { Marks[at] = Walk; }

private:
    static constexpr std::uint8_t kLastWalk = 255;
    std::vector<std::uint8_t> Marks;
    std::uint8_t Walk = 0;
};
}  // namespace

int FloodFill(QImage& image, QPoint seed, QRgb fill, QRgb border) {
    if (image.isNull() || !image.rect().contains(seed)) return 0;
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
    const int width = image.width();
    const int height = image.height();
    const qsizetype bytesPerLine = image.bytesPerLine();
    uchar* bits = image.bits();
    const auto line = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * bytesPerLine); };
    const QRgb borderRgb = border & kRgbBits;
    const QRgb fillPixel = 0xFF000000u | (fill & kRgbBits);
    if ((line(seed.y())[seed.x()] & kRgbBits) == borderRgb) return 0;

    // Pixels already filled by this walk, so that a region that has the fill
    // colour before, or partly, is still walked exactly once. The painters
    // run on one thread; each thread keeps its own marks all the same.
    thread_local FillMarks marks;
    thread_local std::vector<QPoint> pending;
    marks.StartWalk(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto open = [&](const QRgb* pixels, std::size_t row, int x) {
        return !marks.Filled(row + static_cast<std::size_t>(x)) && (pixels[x] & kRgbBits) != borderRgb;
    };
    const auto rowStart = [&](int y) { return static_cast<std::size_t>(y) * static_cast<std::size_t>(width); };

    pending.assign(1, seed);
    int count = 0;
    while (!pending.empty()) {
        const QPoint point = pending.back();
        pending.pop_back();
        const int y = point.y();
        QRgb* pixels = line(y);
        const std::size_t row = rowStart(y);
        if (!open(pixels, row, point.x())) continue;

        int left = point.x();
        while (left > 0 && open(pixels, row, left - 1)) --left;
        int right = point.x();
        while (right < width - 1 && open(pixels, row, right + 1)) ++right;
        for (int x = left; x <= right; ++x) {
            pixels[x] = fillPixel;
            marks.Fill(row + static_cast<std::size_t>(x));
        }
        count += right - left + 1;

        // One seed for every run of open pixels straight above and below the
        // span: 4-connected, so a diagonal gap in a border does not leak.
        for (const int next : {y - 1, y + 1}) {
            if (next < 0 || next >= height) continue;
            const QRgb* nextPixels = line(next);
            const std::size_t nextRow = rowStart(next);
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                if (open(nextPixels, nextRow, x)) {
                    if (!inRun) pending.emplace_back(x, next);
                    inRun = true;
                } else {
                    inRun = false;
                }
            }
        }
    }
    return count;
}

int FloodFillPicture(PictureBox& box, double x, double y, const QColor& border) {
    if (box.CurrentFillStyle() != FillStyle::Solid) return 0;
    const QPoint seed(RoundToEven(box.ScaleToPixels(x)), RoundToEven(box.ScaleToPixels(y)));
    const QRgb fill = box.FillColor().rgb();
    int count = 0;
    box.DrawIntoImage([&](QImage& image) { count = FloodFill(image, seed, fill, border.rgb()); });
    return count;
}
