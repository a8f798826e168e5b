/*
 * All sounds start on (0), and tool tips start shown (-1).
 */
#include "rules/sound_options.h"

std::int16_t SoundOff = 0;
std::int16_t MusicEffectsOff = 0;
std::int16_t MusicScoreOff = 0;
std::int16_t ToolTipsOn = -1;
