#pragma once
// The program-wide values one whole-program test may leave behind for the
// next: every fixture that starts the assembled program resets them first.
// Header only.
#include "rules/app_state.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/sound_options.h"
#include "rules/window_state.h"

inline void ResetSharedProgramState() {
    SoundOff = MusicEffectsOff = MusicScoreOff = 1;
    ResetInternetState();
    InternetMode = 0;
    GameRunning = 0;
    Winner = 0;
    BlitzOn = 0;
    AppClosing = false;
    MapActivated = 0;
    IntroMusicStopped = 0;
    CountMapForceUnload = 0;
    // A computer general's turn leaves its last pick behind.
    Tater = Tatee = 0;
}
