#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures, sounds and tunes carried by the program, found by number (or the
// design pictures by name). A missing one is an empty result that callers
// skip: a null image or empty bytes, never a crash.

// Numbered bitmap, e.g. 148 the world map, 311 + f a large flag.
QImage ResourcePicture(int number);
// Bytes of WAVE 101..105 or MIDI 106..123.
QByteArray ResourceSound(int number);
// Unnumbered design picture by file name without extension.
QImage DesignPicture(const QString& name);
