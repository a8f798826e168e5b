#pragma once
#include <cstdint>

// Values of the continent map window that its procedures and handlers share
// (16-bit; flags -1 and 0; -1 for "none" where a country is kept).

extern std::int16_t NewContinentView;  // flag: the view was rebuilt and still has to be painted and preselected
extern std::int16_t PreselectButton;  // country button the window presses when it next becomes active
extern std::int16_t ShowArmyNumbers;  // flag: the army counts are shown on the map
extern std::int16_t LastSelectedCountry;  // the country last picked, -1 none
extern std::int16_t LastTargetCountry;  // the target marked with the pointer images, -1 none
extern std::int16_t AttackableCount;  // neighbour-list rows made at run time beyond row 0
