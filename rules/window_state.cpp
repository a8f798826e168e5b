/*
 * Defines the map window values the rules read and set, each starting at zero until a rule or a
 * window changes it.
 */
#include "rules/window_state.h"

std::int16_t BlitzOn = 0;
std::int16_t FastBlast = 0;
std::int16_t Tater = 0;
std::int16_t Tatee = 0;
float ContArrowX = 0.0f;
float ContArrowY = 0.0f;
std::int16_t ShownContinentFirst = 0;
std::int16_t ShownContinentCountries = 0;
std::int16_t VideoOption = 0;
std::int16_t CountMapOpen = 0;
std::int16_t IntroMusicStopped = 0;
std::int16_t MapActivated = 0;
std::int16_t CountMapForceUnload = 0;
