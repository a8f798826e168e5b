#pragma once
#include <QImage>

// The small numbered pictures the painters draw again and again (flags and
// photos), decoded from the resource store once and kept for the program's
// life: a continent repaint draws a flag for every country, and decoding
// each from PNG again was a good part of its time. A number without a
// picture stays a null image. For the painters' thread only.
const QImage& KeptPicture(int number);
