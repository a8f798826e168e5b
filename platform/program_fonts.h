#pragma once
#include <QFont>

// The fonts the windows were laid out for: "MS Sans Serif" 8.25 point for
// every control that names no font of its own, and "Arial" where one is
// named. Liberation Sans stands in for both: it has Arial's widths, so every
// caption fits where the design put it, on any desktop and offscreen alike.
class ProgramFonts {
public:
    // Installs the stand-ins and the program's default font; the destructor
    // gives back what was there before.
    ProgramFonts();
    ~ProgramFonts();
    ProgramFonts(const ProgramFonts&) = delete;
    ProgramFonts& operator=(const ProgramFonts&) = delete;

private:
    QFont SavedDefault;
};
