#include "mapdraw/flood_fill.h"

#include <QPointer>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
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
    // Returns the mark of this walk.
    std::uint8_t StartWalk(std::size_t pixels) {
        if (Marks.size() < pixels) Marks.resize(pixels, 0);
        if (Walk == kLastWalk) {
            std::fill(Marks.begin(), Marks.end(), 0);
            Walk = 0;
        }
        return ++Walk;
    }
    std::uint8_t* Row(std::size_t first) { return Marks.data() + first; }

private:
    static constexpr std::uint8_t kLastWalk = 255;
    std::vector<std::uint8_t> Marks;
    std::uint8_t Walk = 0;
};

// The fills work on 32-bit pixels; other images are converted first.
void MakeThirtyTwoBit(QImage& image) {
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    }
}

// Pixels Left..Right of row Y + Dy are to be looked at; row Y holds the span
// they were reached from.
struct Segment {
    int Y;
    int Left;
    int Right;
    int Dy;
};
}  // namespace

int FloodFill(QImage& image, QPoint seed, QRgb fill, QRgb border, std::vector<FillSpan>* spans) {
    if (image.isNull() || !image.rect().contains(seed)) return 0;
    MakeThirtyTwoBit(image);
    const int width = image.width();
    const int height = image.height();
    const qsizetype bytesPerLine = image.bytesPerLine();
    uchar* bits = image.bits();
    const auto line = [&](int y) { return reinterpret_cast<QRgb*>(bits + y * bytesPerLine); };
    const QRgb borderRgb = border & kRgbBits;
    const QRgb fillPixel = 0xFF000000u | (fill & kRgbBits);
    if ((line(seed.y())[seed.x()] & kRgbBits) == borderRgb) return 0;

    // Pixels already filled by this walk, so that a region that has the fill
    // colour before, or partly, is still walked exactly once. A pixel of
    // another colour cannot have been filled yet, so the marks are read only
    // for pixels of the fill colour. The painters run on one thread; each
    // thread keeps its own marks all the same.
    thread_local FillMarks marks;
    thread_local std::vector<Segment> pending;
    const std::uint8_t walk = marks.StartWalk(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const QRgb fillRgb = fill & kRgbBits;
    const auto open = [=](const QRgb* pixels, const std::uint8_t* filled, int x) {
        const QRgb rgb = pixels[x] & kRgbBits;
        return rgb != borderRgb && (rgb != fillRgb || filled[x] != walk);
    };
    const auto push = [&](int y, int left, int right, int dy) {
        if (y + dy >= 0 && y + dy < height) pending.push_back({y, left, right, dy});
    };
    int count = 0;

    // Spans of one row at a time, each looking only at the row beyond it and
    // at the parts of the row it came from that reach past its parent span
    // (Heckbert's seed fill): every pixel is read a few times at most. Only
    // 4-connected neighbours count, so a diagonal gap in a border does not
    // leak. The seed's own row comes first; its row below is explored from
    // there as well.
    pending.clear();
    push(seed.y(), seed.x(), seed.x(), 1);
    push(seed.y() + 1, seed.x(), seed.x(), -1);
    while (!pending.empty()) {
        const Segment parent = pending.back();
        pending.pop_back();
        const int dy = parent.Dy;
        const int y = parent.Y + dy;
        QRgb* pixels = line(y);
        std::uint8_t* filled = marks.Row(static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
        int x = parent.Left;
        for (; x >= 0 && open(pixels, filled, x); --x) {
            pixels[x] = fillPixel;
            filled[x] = walk;
        }
        int left = x + 1;
        count += parent.Left - x;
        if (spans && x < parent.Left) spans->push_back({y, x + 1, parent.Left});
        // Where the span starts left of its parent, the parent's row is
        // explored there too.
        const bool startsOpen = x < parent.Left;
        if (startsOpen) {
            if (left < parent.Left) push(y, left, parent.Left - 1, -dy);
            x = parent.Left + 1;
        }
        bool inSpan = startsOpen;
        do {
            if (inSpan) {
                const int from = x;
                for (; x < width && open(pixels, filled, x); ++x) {
                    pixels[x] = fillPixel;
                    filled[x] = walk;
                }
                count += x - from;
                if (spans && x > from) spans->push_back({y, from, x - 1});
                push(y, left, x - 1, dy);
                if (x > parent.Right + 1) push(y, parent.Right + 1, x - 1, -dy);
            }
            for (++x; x <= parent.Right && !open(pixels, filled, x); ++x) {
            }
            left = x;
            inSpan = true;
        } while (x <= parent.Right);
    }
    return count;
}

void PaintSpans(QImage& image, const std::vector<FillSpan>& spans, QRgb fill) {
    if (image.isNull()) return;
    MakeThirtyTwoBit(image);
    const QRgb fillPixel = 0xFF000000u | (fill & kRgbBits);
    const int width = image.width();
    const int height = image.height();
    const qsizetype bytesPerLine = image.bytesPerLine();
    uchar* bits = image.bits();
    for (const FillSpan& span : spans) {
        if (span.Y < 0 || span.Y >= height) continue;
        const int left = std::max(span.Left, 0);
        const int right = std::min(span.Right, width - 1);
        if (left > right) continue;
        QRgb* pixels = reinterpret_cast<QRgb*>(bits + span.Y * bytesPerLine);
        std::fill(pixels + left, pixels + right + 1, fillPixel);
    }
}

namespace {
// The regions the fills on one picture box took, by seed, kept for as long
// as the box shows the picture they were found on with nothing drawn since
// but these fills in colours other than the border's. Then the borders are
// the picture's own, so a fill from a seed takes the region it took before,
// and the region is painted straight from what was kept: a repaint of a map
// reloads its bitmap and fills every owned country again, most of its time
// before. Anything else drawn on the box, or another picture, and the fills
// walk again.
struct KeptRegions {
    struct Region {
        std::vector<FillSpan> Spans;
        int Count = 0;
    };
    QPointer<PictureBox> Box;
    // What the regions were found on: the picture, the box's size and back.
    qint64 PictureKey = 0;
    QSize Size;
    QRgb Back = 0;
    // The box's change count after the last kept fill.
    quint64 Changes = 0;
    std::unordered_map<quint64, Region> BySeed;
};

KeptRegions& KeptFor(PictureBox& box) {
    // A program has its two maps; a few boxes more are dropped oldest first.
    constexpr std::size_t kBoxes = 4;
    static std::vector<KeptRegions> kept;
    for (KeptRegions& entry : kept)
        if (entry.Box == &box) return entry;
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const KeptRegions& entry) { return !entry.Box; }),
               kept.end());
    if (kept.size() >= kBoxes) kept.erase(kept.begin());
    kept.emplace_back();
    kept.back().Box = &box;
    return kept.back();
}

quint64 SeedKey(QPoint seed) {
    return (static_cast<quint64>(static_cast<quint32>(seed.x())) << 32) | static_cast<quint32>(seed.y());
}
}  // namespace

int FloodFillPicture(PictureBox& box, double x, double y, const QColor& border) {
    if (box.CurrentFillStyle() != FillStyle::Solid) return 0;
    const QPoint seed(RoundToEven(box.ScaleToPixels(x)), RoundToEven(box.ScaleToPixels(y)));
    const QRgb fill = box.FillColor().rgb();
    const QSize size = box.Image().size();
    KeptRegions& kept = KeptFor(box);
    const qint64 pictureKey = box.Picture().cacheKey();
    const QRgb back = box.BackColor().rgb();
    if (kept.PictureKey != pictureKey || kept.Size != size || kept.Back != back) {
        kept.BySeed.clear();
        kept.PictureKey = pictureKey;
        kept.Size = size;
        kept.Back = back;
    }
    const bool nothingElseDrawn = box.Changes() == box.ChangesAtReset() || box.Changes() == kept.Changes;
    int count = 0;
    if (!nothingElseDrawn || (fill & kRgbBits) == (border.rgb() & kRgbBits)) {
        box.DrawIntoImage([&](QImage& image) { count = FloodFill(image, seed, fill, border.rgb()); });
        return count;
    }
    const auto found = kept.BySeed.find(SeedKey(seed));
    if (found != kept.BySeed.end()) {
        box.DrawIntoImage([&](QImage& image) { PaintSpans(image, found->second.Spans, fill); });
        count = found->second.Count;
    } else {
        KeptRegions::Region region;
        box.DrawIntoImage([&](QImage& image) { region.Count = FloodFill(image, seed, fill, border.rgb(), &region.Spans); });
        count = region.Count;
        kept.BySeed.emplace(SeedKey(seed), std::move(region));
    }
    kept.Changes = box.Changes();
    return count;
}
