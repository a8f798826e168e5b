#pragma once
#include <cstdint>

#include "rules/window_state.h"

// Values of the continent map window that its procedures and handlers share
// (16-bit; flags -1 and 0; -1 for "none" where a country is kept).

extern std::int16_t NewContinentView;  // flag: the view was rebuilt and still has to be painted and preselected
extern std::int16_t PreselectButton;  // country button the window presses when it next becomes active
extern std::int16_t ShowArmyNumbers;  // flag: the army counts are shown on the map
extern std::int16_t LastSelectedCountry;  // the country last picked, -1 none
extern std::int16_t LastTargetCountry;  // the target marked with the pointer images, -1 none
extern std::int16_t AttackableCount;  // neighbour-list rows made at run time beyond row 0
extern std::int16_t Attacking;  // -1 while a battle runs on the continent map
extern std::int16_t MoveMode;  // 0 none, 1 occupation, 2 transfer, 3 assignment, 10 invasion acknowledgement
// The hover on the continent map.
extern std::int16_t HoverButton;  // country button that last got the highlight; above 0: it may be showing
struct CursorPoint {
    std::int32_t X = 0;  // screen pixels
    std::int32_t Y = 0;
    bool operator==(const CursorPoint&) const = default;
};
extern CursorPoint HoverCursor;  // the pointer where the hover last looked
// CountMapForceUnload (set around a close that must really unload the window)
// lives with the other window values in rules/window_state.h.
