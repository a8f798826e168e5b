#pragma once
#include <cstdint>

// Small services that keep the world map window in step with the game. The
// status captions are set with SetStatusLabels (rules/world_map_view.h).

// Empties the labels of the local-turn panel and shows them when `visible`
// is non-zero, else hides them. The frame and its button are left alone.
void ShowLocalTurnPanel(std::int16_t visible);

// Switches the six continent hot spots of the world map on (non-zero) or
// off; the hover marks are hidden either way.
void EnableContinents(std::int16_t enable);

// The country of `player` with the most armies, the first in country order
// among equals; 0 when he holds no country with at least one army.
std::int16_t FindStrongestCountry(std::int16_t player);
