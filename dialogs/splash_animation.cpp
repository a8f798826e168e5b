/*
 * Animates the splash screen as plain arithmetic on SplashAnimation's fields, one Tick per timer
 * tick. The caller draws from the fields and fetches a new caption's text with SplashCaption
 * whenever CaptionChanged is set.
 */
#include "dialogs/splash_animation.h"

#include <array>

namespace {
constexpr int ShakeEnd = 60;
constexpr int HoldTicks = 120;
constexpr int LastCaption = 8;
}  // namespace

std::string SplashCaption(int number) {
    static const std::array<const char*, LastCaption + 1> captions = {
        "Zarvania - A Game Of World Conquest",
        "Eight Generals, Six Continents, One World",
        "Command Your Armies From The World Map",
        "Play Against The Computer Or Your Friends",
        "Meet Other Generals In Orbalon",
        "Made With Free Tools And Free Art",
        "May You Always Occupy Fully... HAIL!",
        "Ruvu Vudador Says: Click This Window To Start!",
        "Zarvania - A Game Of World Conquest",
    };
    return number >= 0 && number <= LastCaption ? captions[static_cast<std::size_t>(number)] : "";
}

void SplashAnimation::Tick(int boxWidth, const std::function<int(int)>& captionWidth) {
    CaptionChanged = false;
    // In the shake, each tick moves the logo by one step of a four-step pattern that adds up to
    // zero. Ticks 2 to 61 are 60 steps, which is 15 full rounds, so the logo ends where it
    // started.
    if (ShakeTick >= 1) {
        ++ShakeTick;
        switch (ShakeTick % 4) {
            case 1: LogoDx += 3; LogoDy -= 2; break;
            case 2: LogoDx -= 3; LogoDy += 2; break;
            case 3: LogoDx += 3; LogoDy += 2; break;
            default: LogoDx -= 3; LogoDy -= 2; break;
        }
        if (ShakeTick > ShakeEnd) ShakeTick = 0;
        return;
    }
    const int centre = (boxWidth - CaptionWidth) / 2;
    ++CaptionTicks;
    // The caption slides in faster each tick: it moves 2, 4, 6 pixels and so on, until it reaches
    // the centre.
    if (CaptionLeft < centre && CaptionHeld == 0) {
        CaptionLeft += 2 * CaptionTicks;
    } else if (SlideOutStep == 0) {
        CaptionItalic = false;
        CaptionWhite = true;
        CaptionLeft = centre;
        CaptionHeld = 1;
        SlideOutStep = CaptionTicks;
    } else if (CaptionLeft < boxWidth && SlideOutStep > 0 && CaptionTicks > HoldTicks) {
        ++SlideOutStep;
        CaptionLeft += 2 * SlideOutStep;
        CaptionItalic = true;
        CaptionWhite = false;
    } else if (CaptionLeft >= boxWidth) {
        CaptionTicks = SlideOutStep = CaptionHeld = 0;
        // After caption 7, caption 8 is shown and the count is reset to 0, so the next caption is
        // 1.
        CaptionNumber = CaptionNumber >= LastCaption ? 1 : CaptionNumber + 1;
        ShownCaption = CaptionNumber;
        CaptionWidth = captionWidth ? captionWidth(ShownCaption) : 0;
        // Caption 8 repeats the opening line and starts the count again.
        if (CaptionNumber == LastCaption) CaptionNumber = 0;
        CaptionLeft = -CaptionWidth;
        CaptionChanged = true;
    }
}
