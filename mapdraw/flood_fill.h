#pragma once
#include <QColor>
#include <QImage>
#include <QPoint>

class PictureBox;

// Border-mode flood fill: every pixel 4-connected to `seed` that is not of
// the border colour takes the fill colour, whatever colour it had (a region
// that already has the fill colour is walked once and left as it is). A seed
// off the image or on a border pixel fills nothing. Colours are compared on
// red, green and blue only. An image that is not 32-bit is converted first.
// Returns the number of pixels filled.
int FloodFill(QImage& image, QPoint seed, QRgb fill, QRgb border);

// The same on a picture box's image, as the map painters use it: the seed is
// in the box's scale (rounded to the nearest pixel) and the colour is the
// box's fill colour; with a transparent fill style nothing is filled.
int FloodFillPicture(PictureBox& box, double x, double y, const QColor& border);
