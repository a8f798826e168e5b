#include "mapdraw/flood_fill.h"

#include <cstdint>
#include <vector>

#include "platform/picture_box.h"
#include "platform/twips.h"

namespace {
constexpr QRgb kRgbBits = 0x00FFFFFF;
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
    // colour before, or partly, is still walked exactly once.
    std::vector<uint8_t> filled(static_cast<size_t>(width) * height, 0);
    const auto open = [&](const QRgb* pixels, const uint8_t* marks, int x) {
        return marks[x] == 0 && (pixels[x] & kRgbBits) != borderRgb;
    };

    std::vector<QPoint> pending{seed};
    int count = 0;
    while (!pending.empty()) {
        const QPoint point = pending.back();
        pending.pop_back();
        const int y = point.y();
        QRgb* pixels = line(y);
        uint8_t* marks = &filled[static_cast<size_t>(y) * width];
        if (!open(pixels, marks, point.x())) continue;

        int left = point.x();
        while (left > 0 && open(pixels, marks, left - 1)) --left;
        int right = point.x();
        while (right < width - 1 && open(pixels, marks, right + 1)) ++right;
        for (int x = left; x <= right; ++x) {
            pixels[x] = fillPixel;
            marks[x] = 1;
        }
        count += right - left + 1;

        // One seed for every run of open pixels straight above and below the
        // span: 4-connected, so a diagonal gap in a border does not leak.
        for (const int next : {y - 1, y + 1}) {
            if (next < 0 || next >= height) continue;
            const QRgb* nextPixels = line(next);
            const uint8_t* nextMarks = &filled[static_cast<size_t>(next) * width];
            bool inRun = false;
            for (int x = left; x <= right; ++x) {
                if (open(nextPixels, nextMarks, x)) {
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
