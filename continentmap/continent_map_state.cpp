/*
 * Defines the continent map window's shared values with their starting state: both kept countries
 * are -1 (none) and every flag is off.
 */
#include "continentmap/continent_map_state.h"

std::int16_t NewContinentView = 0;
std::int16_t PreselectButton = 0;
std::int16_t ShowArmyNumbers = 0;
std::int16_t LastSelectedCountry = -1;
std::int16_t LastTargetCountry = -1;
std::int16_t AttackableCount = 0;
std::int16_t Attacking = 0;
std::int16_t MoveMode = 0;
std::int16_t HoverButton = 0;
CursorPoint HoverCursor;
