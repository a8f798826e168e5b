#pragma once
#include <cstdint>

// Values of the map windows that the rules read or set. They live here so
// the rules need no window to run.

extern std::int16_t BlitzOn;  // flag: computer turns run without pauses or status lines
extern std::int16_t FastBlast;  // 1 while a Blitz! battle loop or an invasion runs: one-frame explosions
extern std::int16_t Tater;  // source country of the action under way on the continent map
extern std::int16_t Tatee;  // target country of that action
extern float ContArrowX;  // centre of the link arrow toward another continent, twips
extern float ContArrowY;
extern std::int16_t ShownContinentFirst;  // first country of the continent on the continent map
extern std::int16_t ShownContinentCountries;  // how many countries that continent has
extern std::int16_t VideoOption;  // map style: 0 Paint, 1 Paint 2, 2 Pins 1, 3 Pins 2
extern std::int16_t CountMapOpen;  // flag: the continent map window is shown
extern std::int16_t IntroMusicStopped;  // 1 once the opening tune is stopped for good: no start hint
extern std::int16_t MapActivated;  // 1 after the world map window's first activation
extern std::int16_t CountMapForceUnload;  // 1 lets the continent map window really unload
