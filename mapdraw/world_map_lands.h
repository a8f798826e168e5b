#pragma once

// Which country's land lies under a pixel of the world map picture: the
// pixels a fill from the country's world seeds reaches on the bare map, as
// the painters fill them. Worked out from the loaded countries when first
// asked, and again whenever their seeds have changed.

// Works the lands out now, if the loaded countries' are not worked out
// yet: the program does it while it loads, before the world map's tune
// plays and anyone points at the map.
void WorkOutWorldLands();
// Whether the loaded countries' lands are worked out already; asking works
// nothing out.
bool WorldLandsWorkedOut();

// The country whose land holds pixel (x, y) of the world map picture; 0 for
// the sea, the borders and coasts, and land no country's fill reaches.
int CountryAtWorldPixel(int x, int y);

// The same, and a pixel of the drawn coast and border lines belongs to the
// land it bounds: the country of the land nearest to it along the lines.
// 0 for the sea, islets drawn all in line, and land no country's fill
// reaches.
int CountryBoundedAtWorldPixel(int x, int y);
