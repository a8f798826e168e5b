#pragma once
#include <functional>
#include <string>

// The splash's timer ticks as plain state: the logo shake, then the cycle of
// captions that slide in from the left, hold in the middle and slide out to
// the right. Distances are pixels of the logo box.
struct SplashAnimation {
    int ShakeTick = 0;  // 1 when the timer starts, up to 61 in the shake, then 0
    int CaptionTicks = 0;
    int CaptionHeld = 0;
    int SlideOutStep = 0;
    int CaptionNumber = 0;  // 0 the opening caption, then 1..8, after 8 back to 0
    int ShownCaption = 0;  // the number whose text Label1 shows: 0..8

    int LogoDx = 0;  // the logo's offset from where it started
    int LogoDy = 0;
    int CaptionLeft = 0;
    int CaptionWidth = 0;
    bool CaptionItalic = true;
    bool CaptionWhite = false;  // else light grey
    bool CaptionChanged = false;  // the last tick started the next caption

    // One tick of the 30-ms timer. `boxWidth` is the logo box's width in
    // whole pixels; `captionWidth` measures a caption by number when a new
    // one starts.
    void Tick(int boxWidth, const std::function<int(int)>& captionWidth);
};

// The caption of a number 0..8.
std::string SplashCaption(int number);
