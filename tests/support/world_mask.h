#pragma once
// The generated world map's mask, as the world generator wrote it beside the
// picture.
#include <QImage>
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

#include "rules/world_tables.h"

inline constexpr int WorldMaskWidth = 784;
inline constexpr int WorldMaskHeight = 416;
// The mask's value of a pixel of the black coast and border lines.
inline constexpr int WorldMaskLine = 65534;

// Per pixel of the world map picture, row by row, the mask's own value: a
// country number 1..205, 0 for the sea, WorldMaskLine for the lines, more for
// land no country's fill reaches. Empty when the mask does not read.
inline std::vector<int> WorldMaskValues() {
    const QImage image(QString(ZARVANIA_SOURCE_DIR) + "/tests/data/world_map_mask.png");
    std::vector<int> values;
    if (image.format() != QImage::Format_Grayscale16 || image.width() != WorldMaskWidth ||
        image.height() != WorldMaskHeight)
        return values;
    values.resize(static_cast<size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint16*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) values[static_cast<size_t>(y) * image.width() + x] = line[x];
    }
    return values;
}

// Per pixel of the world map picture, row by row, the country number; 0 for
// anything else. Empty when the mask does not read.
inline std::vector<int> WorldMask() {
    std::vector<int> owner = WorldMaskValues();
    for (int& value : owner)
        if (value < 1 || value > MaxCountries) value = 0;
    return owner;
}

// A pixel of the coast and border lines beside a country's land, with the
// countries whose land lies nearest: beside it, else corner to corner.
struct WorldLinePixel {
    QPoint At;
    std::vector<int> Nearest;
};

// Every line pixel of the mask that touches a country's land: the mask's
// own, or the land `landAt` gives for a pixel of the picture.
inline std::vector<WorldLinePixel> WorldLinePixels(const std::function<int(QPoint)>& landAt = {}) {
    const std::vector<int> values = WorldMaskValues();
    std::vector<WorldLinePixel> lines;
    if (values.empty()) return lines;
    const auto country = [&values, &landAt](int x, int y) {
        if (x < 0 || y < 0 || x >= WorldMaskWidth || y >= WorldMaskHeight) return 0;
        if (landAt) return landAt(QPoint(x, y));
        const int value = values[static_cast<size_t>(y) * WorldMaskWidth + x];
        return value >= 1 && value <= MaxCountries ? value : 0;
    };
    for (int y = 0; y < WorldMaskHeight; ++y)
        for (int x = 0; x < WorldMaskWidth; ++x) {
            if (values[static_cast<size_t>(y) * WorldMaskWidth + x] != WorldMaskLine) continue;
            WorldLinePixel pixel{QPoint(x, y), {}};
            for (const bool corners : {false, true}) {
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        if ((dx == 0 && dy == 0) || (dx != 0 && dy != 0) != corners) continue;
                        if (const int c = country(x + dx, y + dy)) pixel.Nearest.push_back(c);
                    }
                if (!pixel.Nearest.empty()) break;
            }
            if (!pixel.Nearest.empty()) lines.push_back(pixel);
        }
    return lines;
}
