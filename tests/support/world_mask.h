#pragma once
// The generated world map's mask, as the world generator wrote it beside the
// picture.
#include <QImage>
#include <QPoint>
#include <QString>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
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

// Squared distance along a line of samples to the nearest finite one, each
// sample adding its own value: the lower envelope of parabolas.
inline std::vector<double> SquaredDistancesAlong(const std::vector<double>& f) {
    const int n = static_cast<int>(f.size());
    constexpr double None = std::numeric_limits<double>::infinity();
    std::vector<double> d(f.size(), None);
    std::vector<int> v(f.size());
    std::vector<double> z(f.size() + 1);
    int first = 0;
    while (first < n && f[static_cast<size_t>(first)] == None) ++first;
    if (first == n) return d;
    const auto meet = [&f](int q, int r) {
        return (f[static_cast<size_t>(q)] + q * q - (f[static_cast<size_t>(r)] + r * r)) / (2.0 * q - 2.0 * r);
    };
    int k = 0;
    v[0] = first;
    z[0] = -None;
    z[1] = None;
    for (int q = first + 1; q < n; ++q) {
        if (f[static_cast<size_t>(q)] == None) continue;
        double s = meet(q, v[static_cast<size_t>(k)]);
        while (s <= z[static_cast<size_t>(k)]) s = meet(q, v[static_cast<size_t>(--k)]);
        ++k;
        v[static_cast<size_t>(k)] = q;
        z[static_cast<size_t>(k)] = s;
        z[static_cast<size_t>(k) + 1] = None;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[static_cast<size_t>(k) + 1] < q) ++k;
        const int r = v[static_cast<size_t>(k)];
        d[static_cast<size_t>(q)] = (q - r) * (q - r) + f[static_cast<size_t>(r)];
    }
    return d;
}

// Per continent 1..6 (element 0 empty), each pixel's distance in pixels to
// the nearest land of that continent's countries, row by row, from the
// mask's values: the map is a band round the world, its left and right
// edges meeting. Infinite where the continent has no land.
inline std::array<std::vector<double>, 7> WorldLandDistances(const std::vector<int>& values) {
    std::array<std::vector<double>, 7> distances;
    if (values.size() != static_cast<size_t>(WorldMaskWidth) * WorldMaskHeight) return distances;
    constexpr double None = std::numeric_limits<double>::infinity();
    for (int k = 1; k <= 6; ++k) {
        std::vector<double> down(values.size());
        std::vector<double> column(WorldMaskHeight);
        for (int x = 0; x < WorldMaskWidth; ++x) {
            for (int y = 0; y < WorldMaskHeight; ++y) {
                const int c = values[static_cast<size_t>(y) * WorldMaskWidth + x];
                column[static_cast<size_t>(y)] = c >= 1 && c <= MaxCountries && CountryInfos[c].Continent == k ? 0 : None;
            }
            const std::vector<double> d = SquaredDistancesAlong(column);
            for (int y = 0; y < WorldMaskHeight; ++y)
                down[static_cast<size_t>(y) * WorldMaskWidth + x] = d[static_cast<size_t>(y)];
        }
        std::vector<double>& out = distances[static_cast<size_t>(k)];
        out.resize(values.size());
        // Each row three times over, so that the middle one sees across both edges.
        std::vector<double> row(3 * static_cast<size_t>(WorldMaskWidth));
        for (int y = 0; y < WorldMaskHeight; ++y) {
            for (size_t x = 0; x < row.size(); ++x)
                row[x] = down[static_cast<size_t>(y) * WorldMaskWidth + x % WorldMaskWidth];
            const std::vector<double> d = SquaredDistancesAlong(row);
            for (int x = 0; x < WorldMaskWidth; ++x)
                out[static_cast<size_t>(y) * WorldMaskWidth + x] = std::sqrt(d[static_cast<size_t>(WorldMaskWidth + x)]);
        }
    }
    return distances;
}
