/*
 * Holds the fixed table of arrows that lead from each continent map to its neighbours, looked up
 * by the shown continent's name and the arrow image number.
 */
#include "continentmap/link_arrows.h"

const char* const ContinentNames[7] = {"",       "North America", "South America", "Africa",
                                       "Europe", "Asia",          "Oceania"};

namespace {

constexpr int kNorthAmerica = 1;
constexpr int kSouthAmerica = 2;
constexpr int kAfrica = 3;
constexpr int kEurope = 4;
constexpr int kAsia = 5;
constexpr int kOceania = 6;

// Row n: the arrows of continent n, images 1..4.
const LinkArrow kArrows[7][4] = {
    {},
    {{"To Asia (Japan)", kAsia}, {"To Europe (Iceland)", kEurope}, {"To South America (Colombia)", kSouthAmerica}, {}},
    {{"To North America (Panama)", kNorthAmerica},
     {"To Africa (Liberia)", kAfrica},
     {"To Oceania (French Polynesia)", kOceania},
     {}},
    {{"To Europe (Gibralter)", kEurope},
     {"To Asia (Israel)", kAsia},
     {"To Oceania (Australia)", kOceania},
     {"To South America (Brazil)", kSouthAmerica}},
    {{"To North America (Greenland)", kNorthAmerica}, {"To Asia (Russia)", kAsia}, {"To Africa (Morocco)", kAfrica}, {}},
    {{"To Europe (Ukraine)", kEurope},
     {"To North America (United States)", kNorthAmerica},
     {"To Oceania (Papua New Guinea)", kOceania},
     {"To Africa (Egypt)", kAfrica}},
    {{"To Asia (Indonesia)", kAsia}, {"To South America (Peru)", kSouthAmerica}, {"To Africa (Mauritus)", kAfrica}, {}},
};

}  // namespace

// The image range is checked before indexing, and only rows 1..6 are searched, so the empty row 0
// is never returned. For example, "Africa" with image 4 gives row 3, column 3: "To South America
// (Brazil)" with Destination 2. Image 4 on a three-arrow continent hits the empty entry, whose
// tool tip is null.
LinkArrow FindLinkArrow(const std::string& shown, int image) {
    if (image < 1 || image > 4) return {};
    for (int n = 1; n <= 6; ++n) {
        if (shown == ContinentNames[n]) return kArrows[n][image - 1];
    }
    return {};
}
