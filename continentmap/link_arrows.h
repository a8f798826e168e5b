#pragma once
#include <string>

// The arrows at the edges of each continent map, one for every link to a
// neighbouring continent. Where an arrow leads is fixed here, by the shown
// continent's name and the arrow image 1..4, not read from the world data.

// The six continents in the order of the continent table (1..6); continent
// n is opened by this name with map bitmap 148 + n.
extern const char* const ContinentNames[7];

struct LinkArrow {
    const char* ToolTip = nullptr;  // "To <continent> (<country across>)"
    int Destination = 0;  // continent 1..6
};

// The arrow `image` (1..4) of the continent named `shown`; an arrow with no
// tool tip (nullptr) for an image that does not show there or a name that
// is not one of the six.
LinkArrow FindLinkArrow(const std::string& shown, int image);
