#pragma once
#include <QColor>
#include <QImage>
#include <QPoint>
#include <vector>

class PictureBox;

// A run of filled pixels: row Y, columns Left to Right.
struct FillSpan {
    int Y;
    int Left;
    int Right;
};

// Border-mode flood fill: every pixel 4-connected to `seed` that is not of
// the border colour takes the fill colour, whatever colour it had (a region
// that already has the fill colour is walked once and left as it is). A seed
// off the image or on a border pixel fills nothing. Colours are compared on
// red, green and blue only. An image that is not 32-bit is converted first.
// Returns the number of pixels filled; `spans`, when given, receives the
// region filled, run by run.
int FloodFill(QImage& image, QPoint seed, QRgb fill, QRgb border, std::vector<FillSpan>* spans = nullptr);

// Gives the pixels of `spans` the fill colour, as the fill that found them
// would on an image with the same borders.
void PaintSpans(QImage& image, const std::vector<FillSpan>& spans, QRgb fill);

// The same on a picture box's image, as the map painters use it: the seed is
// in the box's scale (rounded to the nearest pixel) and the colour is the
// box's fill colour; with a transparent fill style nothing is filled.
int FloodFillPicture(PictureBox& box, double x, double y, const QColor& border);
