#pragma once
// The generated world map's mask, as the world generator wrote it beside the
// picture.
#include <QImage>
#include <QString>
#include <vector>

#include "rules/world_tables.h"

inline constexpr int WorldMaskWidth = 784;
inline constexpr int WorldMaskHeight = 416;

// Per pixel of the world map picture, row by row, the country number; 0 for
// anything else. Empty when the mask does not read.
inline std::vector<int> WorldMask() {
    const QImage image(QString(ZARVANIA_SOURCE_DIR) + "/tests/data/world_map_mask.png");
    std::vector<int> owner;
    if (image.format() != QImage::Format_Grayscale16) return owner;
    owner.resize(static_cast<size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const quint16*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int value = line[x];
            owner[static_cast<size_t>(y) * image.width() + x] = value >= 1 && value <= MaxCountries ? value : 0;
        }
    }
    return owner;
}
