#pragma once
#include <cstdint>

// The game options "Sound", "Music Effects" and "Music Score": 1 = off,
// 0 = on. PlayWave and PlayMidi never look at them; every caller does:
// a WAVE sound only while SoundOff is 0, a jingle only while MusicEffectsOff
// is 0, a background piece only while MusicScoreOff is 0.
extern std::int16_t SoundOff;
extern std::int16_t MusicEffectsOff;
extern std::int16_t MusicScoreOff;

// The game option "Tool Tip Help": not 0 while buttons and slot items show
// their hints.
extern std::int16_t ToolTipsOn;
