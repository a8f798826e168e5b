#include "platform/program_fonts.h"

#include <QApplication>

namespace {
const char* const kDesignFamilies[] = {"MS Sans Serif", "Arial"};
constexpr char kStandIn[] = "Liberation Sans";
constexpr double kDefaultPoints = 8.25;
}  // namespace

ProgramFonts::ProgramFonts() : SavedDefault(QApplication::font()) {
    for (const char* family : kDesignFamilies) QFont::insertSubstitution(family, kStandIn);
    QFont font("MS Sans Serif");
    font.setPointSizeF(kDefaultPoints);
    QApplication::setFont(font);
}

ProgramFonts::~ProgramFonts() {
    QApplication::setFont(SavedDefault);
    for (const char* family : kDesignFamilies) QFont::removeSubstitutions(family);
}
