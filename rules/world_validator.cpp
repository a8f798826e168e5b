/*
 * Checks the loaded country and continent records for consistency and returns the first fault
 * found as a WorldCheck naming the data file and describing the problem in words. ValidateWorld
 * runs the checks in a fixed order. Range checks on each continent and country come first, because
 * the shape checks that follow use numbers from the records as table indexes. Every check returns
 * a default WorldCheck on success and stops at its first fault, so one call reports at most one
 * problem.
 */
#include "rules/world_validator.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace {

// Indexed by continent number; a continent's trimmed name in the file must equal its entry
// exactly, which also fixes the order of the six continents. Entry 0 is only padding.
constexpr std::string_view ContinentNames[MaxContinents + 1] = {
    "", "North America", "South America", "Africa", "Europe", "Asia", "Oceania"};

// The pictures the coordinates stand on, in twips: the continent map and
// the world map.
constexpr int ContinentPictureWidth = 8625;
constexpr int ContinentPictureHeight = 6675;
// Only WorldSeeds are checked against the world picture; every other coordinate is checked against
// the continent picture.
constexpr int WorldPictureWidth = 11760;
constexpr int WorldPictureHeight = 6240;

// The raw air statistic of the country file; the derived index then runs 1..101.
constexpr int MaxRawAirIndex = 14720;

// Builds a failing result; success is a default-constructed WorldCheck, returned as {} throughout.
WorldCheck Fault(const char* fileName, std::string fault) { return {false, fileName, std::move(fault)}; }

// Half-open on both axes: (0, 0) passes, but x equal to the width fails, e.g. x = 8625 on the
// continent map.
bool OnPicture(std::int16_t x, std::int16_t y, int width, int height) {
    return x >= 0 && x < width && y >= 0 && y < height;
}

std::string PictureSize(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height) + " twips";
}

// Message label: the number followed by the trimmed name in quotes.
std::string Country(int n, const CountryInfo& info) {
    return "country " + std::to_string(n) + " (\"" + info.Name.Trimmed() + "\")";
}

// 0 is accepted as none; a negative number or one above 205 is not.
bool IsCountryOrNone(std::int16_t number) { return number >= 0 && number <= MaxCountries; }

WorldCheck CheckContinents(const WorldData& world) {
    // Carries the country each continent must start at, so each begins right after the previous
    // one ends. If continent 1 is 1..23, continent 2 must start at 24; after continent 6 the
    // running value must be 206, so together they cover 1..205 with no gap or overlap.
    int expectedFirst = 1;
    for (int c = 1; c <= MaxContinents; ++c) {
        const ContinentInfo& info = world.Continents[c];
        const std::string which = "continent " + std::to_string(c);
        if (info.Name.Trimmed() != ContinentNames[c]) {
            return Fault(ContinentDataFileName, which + " is named \"" + info.Name.Trimmed() + "\", not \"" +
                                                    std::string(ContinentNames[c]) + "\"");
        }
        if (info.FirstCountry != expectedFirst) {
            return Fault(ContinentDataFileName,
                         which + " starts at country " + std::to_string(info.FirstCountry) + ", not " +
                             std::to_string(expectedFirst) + ": the continents must follow one another without "
                             "overlap or gap");
        }
        // Only the upper bound 205 is tested here; the test after the loop ties the whole sequence
        // to 1..205.
        if (info.LastCountry < info.FirstCountry || info.LastCountry > MaxCountries) {
            return Fault(ContinentDataFileName, which + " ends at country " + std::to_string(info.LastCountry) +
                                                    ", outside " + std::to_string(info.FirstCountry) + ".." +
                                                    std::to_string(MaxCountries));
        }
        // A continent pays at most one army for each of its countries.
        const int countries = info.LastCountry - info.FirstCountry + 1;
        // With countries 1..23, for instance, the bonus may be 0..23.
        if (info.Bonus < 0 || info.Bonus > countries) {
            return Fault(ContinentDataFileName, which + " has a bonus of " + std::to_string(info.Bonus) +
                                                    ", not 0.." + std::to_string(countries));
        }
        for (int k = 1; k <= MaxContinentLinks; ++k) {
            const ContinentLink& link = info.Links[k];
            const std::string slot = which + ", link " + std::to_string(k);
            // Both numbers are range-checked in every slot, empty or not, before CheckLinks uses
            // them as indexes into CountryInfos.
            if (!IsCountryOrNone(link.GatewayCountry) || !IsCountryOrNone(link.FarCountry)) {
                return Fault(ContinentDataFileName, slot + " names country " +
                                                        std::to_string(!IsCountryOrNone(link.GatewayCountry)
                                                                           ? link.GatewayCountry
                                                                           : link.FarCountry) +
                                                        ", outside 0.." + std::to_string(MaxCountries));
            }
            // An empty slot needs no arrow, so its direction and position are not checked.
            if (link.GatewayCountry == 0) continue;
            if (link.Direction < 1 || link.Direction > 4) {
                return Fault(ContinentDataFileName,
                             slot + " has arrow direction " + std::to_string(link.Direction) + ", not 1..4");
            }
            if (!OnPicture(link.ArrowX, link.ArrowY, ContinentPictureWidth, ContinentPictureHeight)) {
                return Fault(ContinentDataFileName,
                             slot + " has its arrow at (" + std::to_string(link.ArrowX) + ", " +
                                 std::to_string(link.ArrowY) + "), off the continent map of " +
                                 PictureSize(ContinentPictureWidth, ContinentPictureHeight));
            }
        }
        expectedFirst = info.LastCountry + 1;
    }
    // Fails when the last continent stops short of 205, e.g. at 200, which leaves expectedFirst at
    // 201.
    if (expectedFirst != MaxCountries + 1) {
        return Fault(ContinentDataFileName, "the continents end at country " + std::to_string(expectedFirst - 1) +
                                                ", not " + std::to_string(MaxCountries));
    }
    return {};
}

WorldCheck CheckCountry(int n, const CountryInfo& info, const WorldData& world) {
    const std::string which = Country(n, info);
    // Continent is range-checked before it indexes world.Continents on the next lines.
    if (info.Continent < 1 || info.Continent > MaxContinents) {
        return Fault(CountryDataFileName,
                     which + " is on continent " + std::to_string(info.Continent) + ", not 1..6");
    }
    const ContinentInfo& continent = world.Continents[info.Continent];
    // The country must also lie inside its continent's FirstCountry..LastCountry span, so the
    // continent field and the continent file agree.
    if (n < continent.FirstCountry || n > continent.LastCountry) {
        return Fault(CountryDataFileName, which + " is on continent " + std::to_string(info.Continent) +
                                              ", whose countries are " + std::to_string(continent.FirstCountry) +
                                              ".." + std::to_string(continent.LastCountry));
    }
    auto badNumber = [&](const std::string& where, std::int16_t number) {
        return Fault(CountryDataFileName,
                     which + ": " + where + " is " + std::to_string(number) + ", outside 0.." +
                         std::to_string(MaxCountries));
    };
    // Every country number in the record is kept to 0..205 here, so the later shape checks can use
    // them as indexes without further tests.
    if (!IsCountryOrNone(info.OverseasNeighbour)) return badNumber("the overseas neighbour", info.OverseasNeighbour);
    for (int i = 1; i <= MaxNeighbours; ++i) {
        if (!IsCountryOrNone(info.Neighbours[i]))
            return badNumber("neighbour " + std::to_string(i), info.Neighbours[i]);
    }
    for (int k = 1; k <= MaxGatewayPaths; ++k) {
        for (int s = 1; s <= MaxPathSteps; ++s) {
            const std::int16_t step = info.GatewayPaths[k].Steps[s];
            if (!IsCountryOrNone(step))
                return badNumber("step " + std::to_string(s) + " of gateway path " + std::to_string(k), step);
        }
    }
    // NaN or infinity in either float fails; negative or zero values are accepted.
    if (!std::isfinite(info.Population) || !std::isfinite(info.GDP)) {
        return Fault(CountryDataFileName, which + " has a population or gross product that is not a number");
    }
    // This is the raw value from the file; the loaded AirIndex holds the derived index instead.
    if (info.AirIndex < 0 || info.AirIndex > MaxRawAirIndex) {
        return Fault(CountryDataFileName, which + " has the air statistic " + std::to_string(info.AirIndex) +
                                              ", not 0.." + std::to_string(MaxRawAirIndex));
    }
    struct Point {
        const char* Name;
        std::int16_t X, Y;
    };
    // All five of these map points are measured on the continent picture, and each is checked on
    // its own.
    const Point points[] = {
        {"button point", info.ButtonX, info.ButtonY},
        {"label rectangle's top left", info.LabelLeft, info.LabelTop},
        {"label rectangle's bottom right", info.LabelRight, info.LabelBottom},
        {"pointer start", info.PointerX, info.PointerY},
        {"pin point", info.PinX, info.PinY},
    };
    const auto offPicture = [&](const std::string& what, std::int16_t x, std::int16_t y, bool world) {
        return Fault(CountryDataFileName,
                     which + " has its " + what + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                         "), off the " + (world ? "world map of " : "continent map of ") +
                         (world ? PictureSize(WorldPictureWidth, WorldPictureHeight)
                                : PictureSize(ContinentPictureWidth, ContinentPictureHeight)));
    };
    for (const Point& point : points) {
        if (!OnPicture(point.X, point.Y, ContinentPictureWidth, ContinentPictureHeight))
            return offPicture(point.Name, point.X, point.Y, false);
    }
    // Pass false checks ContinentSeeds against the continent picture; pass true checks WorldSeeds
    // against the world picture, which has a different size.
    for (const bool world : {false, true}) {
        const SeedPoints& seeds = world ? info.WorldSeeds : info.ContinentSeeds;
        const int width = world ? WorldPictureWidth : ContinentPictureWidth;
        const int height = world ? WorldPictureHeight : ContinentPictureHeight;
        // Unused points are (0, 0), which lies on the picture too.
        for (int i = 1; i <= MaxSeedPoints; ++i) {
            // All 20 slots are checked, including those after the list's terminating X of 0.
            if (!OnPicture(seeds.X[i], seeds.Y[i], width, height))
                return offPicture("seed point " + std::to_string(i), seeds.X[i], seeds.Y[i], world);
        }
    }
    return {};
}

// Slots 1..15 are searched in order; callers pass only nonzero numbers, since 0 would match an
// empty slot.
bool ListsNeighbour(const CountryInfo& info, int other) {
    for (int i = 1; i <= MaxNeighbours; ++i) {
        if (info.Neighbours[i] == other) return true;
    }
    return false;
}

// The fourth link arrow exists on the Africa and Asia maps only.
bool MayUseLinkSlot(int continent, int slot) { return slot < 4 || continent == 3 || continent == 5; }

// The links join continents: each gateway lies on its own continent and
// reaches its far country, its overseas neighbour, on another one.
WorldCheck CheckLinks(const WorldData& world) {
    // Indexing CountryInfos below relies on CheckContinents having kept GatewayCountry and
    // FarCountry in 0..205.
    for (int c = 1; c <= MaxContinents; ++c) {
        for (int k = 1; k <= MaxContinentLinks; ++k) {
            const ContinentLink& link = world.Continents[c].Links[k];
            const std::string slot = "continent " + std::to_string(c) + ", link " + std::to_string(k);
            if (link.GatewayCountry == 0) {
                if (link.FarCountry != 0) {
                    return Fault(ContinentDataFileName, slot + " reaches country " + std::to_string(link.FarCountry) +
                                                            " but has no gateway country");
                }
                continue;
            }
            // Slot 4 is allowed only for continents 3 and 5, Africa and Asia in ContinentNames;
            // slots 1..3 are open to every continent.
            if (!MayUseLinkSlot(c, k)) {
                return Fault(ContinentDataFileName, slot + " is used: only Africa and Asia have a fourth link");
            }
            const CountryInfo& gateway = world.CountryInfos[link.GatewayCountry];
            if (gateway.Continent != c) {
                return Fault(ContinentDataFileName, slot + " starts at " + Country(link.GatewayCountry, gateway) +
                                                        ", which is on continent " +
                                                        std::to_string(gateway.Continent));
            }
            // A FarCountry of 0 is rejected before it can be used as an index; otherwise its
            // continent must differ from c.
            if (link.FarCountry == 0 || world.CountryInfos[link.FarCountry].Continent == c) {
                return Fault(ContinentDataFileName, slot + " does not reach a country of another continent");
            }
            // Ties the link to the country file: the gateway's OverseasNeighbour must name this
            // same far country.
            if (gateway.OverseasNeighbour != link.FarCountry) {
                return Fault(ContinentDataFileName,
                             slot + " reaches country " + std::to_string(link.FarCountry) + ", but the overseas " +
                                 "neighbour of its gateway " + Country(link.GatewayCountry, gateway) + " is " +
                                 std::to_string(gateway.OverseasNeighbour));
            }
        }
    }
    return {};
}

// Neighbours: used slots first, each a different country, listed both ways,
// on the same continent unless it is the overseas neighbour.
WorldCheck CheckNeighbours(int n, const WorldData& world) {
    const CountryInfo& info = world.CountryInfos[n];
    const std::string which = Country(n, info);
    // Records the first empty slot seen; any used slot after it breaks the used-first rule. With
    // neighbours 5, 0, 7 in slots 1..3, slot 3 fails because slot 2 is empty.
    int firstEmpty = 0;
    for (int i = 1; i <= MaxNeighbours; ++i) {
        const int other = info.Neighbours[i];
        if (other == 0) {
            if (firstEmpty == 0) firstEmpty = i;
            continue;
        }
        const CountryInfo& otherInfo = world.CountryInfos[other];
        if (firstEmpty != 0) {
            return Fault(CountryDataFileName, which + ": neighbour slot " + std::to_string(firstEmpty) +
                                                  " is empty but slot " + std::to_string(i) + " is used");
        }
        if (other == n) return Fault(CountryDataFileName, which + " lists itself as a neighbour");
        // Duplicates are found by comparing with earlier slots only, so the second occurrence is
        // the one reported.
        for (int j = 1; j < i; ++j) {
            if (info.Neighbours[j] == other) {
                return Fault(CountryDataFileName, which + " lists " + Country(other, otherInfo) + " twice");
            }
        }
        // Symmetry: if 12 lists 14, then 14 must list 12.
        if (!ListsNeighbour(otherInfo, n)) {
            return Fault(CountryDataFileName, which + " lists " + Country(other, otherInfo) +
                                                  " as a neighbour, but not the other way round");
        }
        // A neighbour on another continent is allowed only when it is this country's overseas
        // neighbour.
        if (otherInfo.Continent != info.Continent && other != info.OverseasNeighbour) {
            return Fault(CountryDataFileName, which + " has the neighbour " + Country(other, otherInfo) +
                                                  " on another continent, which is not its overseas neighbour");
        }
    }
    // An overseas neighbour must be on another continent and must also appear in Neighbours, where
    // the loop above accepts it as the one allowed cross-continent entry.
    if (info.OverseasNeighbour != 0) {
        const CountryInfo& overseas = world.CountryInfos[info.OverseasNeighbour];
        if (overseas.Continent == info.Continent) {
            return Fault(CountryDataFileName, which + ": its overseas neighbour " +
                                                  Country(info.OverseasNeighbour, overseas) +
                                                  " is on its own continent");
        }
        if (!ListsNeighbour(info, info.OverseasNeighbour)) {
            return Fault(CountryDataFileName, which + ": its overseas neighbour " +
                                                  Country(info.OverseasNeighbour, overseas) +
                                                  " is not among its neighbours");
        }
    }
    return {};
}

// Gateway path k: a walk of neighbours on the country's continent, with no
// empty step between used ones, ending at the gateway of link k; empty for
// the gateway itself and for an unused link.
WorldCheck CheckGatewayPaths(int n, const WorldData& world) {
    const CountryInfo& info = world.CountryInfos[n];
    const std::string which = Country(n, info);
    // Path k pairs with link k of the country's own continent; indexing Continents by
    // info.Continent is valid because CheckCountry ran first.
    for (int k = 1; k <= MaxGatewayPaths; ++k) {
        const CountryPath& path = info.GatewayPaths[k];
        const std::string name = "gateway path " + std::to_string(k);
        const int gateway = world.Continents[info.Continent].Links[k].GatewayCountry;
        int length = 0;
        while (length < MaxPathSteps && path.Steps[length + 1] != 0) ++length;
        for (int s = length + 1; s <= MaxPathSteps; ++s) {
            if (path.Steps[s] != 0) {
                return Fault(CountryDataFileName, which + ": step " + std::to_string(length + 1) + " of " + name +
                                                      " is empty but step " + std::to_string(s) + " is used");
            }
        }
        if (gateway == 0 || gateway == n) {
            if (length != 0) {
                return Fault(CountryDataFileName,
                             which + ": " + name + " has steps, but " +
                                 (gateway == 0 ? "link " + std::to_string(k) + " of its continent is not used"
                                               : std::string("the country is that link's gateway")));
            }
            continue;
        }
        // The walk starts at the country itself, and each step must be a listed neighbour of the
        // previous position on the same continent. For country 10 with gateway 14 and steps 11,
        // 14, it checks 10 to 11 and 11 to 14 and ends at 14.
        int at = n;
        for (int s = 1; s <= length; ++s) {
            const int step = path.Steps[s];
            const CountryInfo& stepInfo = world.CountryInfos[step];
            if (!ListsNeighbour(world.CountryInfos[at], step) || stepInfo.Continent != info.Continent) {
                return Fault(CountryDataFileName, which + ": step " + std::to_string(s) + " of " + name + ", " +
                                                      Country(step, stepInfo) + ", is no neighbour of " +
                                                      Country(at, world.CountryInfos[at]) + " on its continent");
            }
            at = step;
        }
        // An empty path for a used link also fails here when the country is not the gateway, since
        // at is still n.
        if (at != gateway) {
            return Fault(CountryDataFileName, which + ": " + name + " ends at country " + std::to_string(at) +
                                                  ", not at its gateway " +
                                                  Country(gateway, world.CountryInfos[gateway]));
        }
    }
    return {};
}

// Every country of a continent can be reached from its first one by land.
WorldCheck CheckConnected(int c, const WorldData& world) {
    const ContinentInfo& continent = world.Continents[c];
    std::vector<bool> reached(MaxCountries + 1, false);
    // Depth-first search with an explicit stack, seeded with FirstCountry, which CheckContinents
    // has kept in 1..205.
    std::vector<int> open{continent.FirstCountry};
    reached[continent.FirstCountry] = true;
    while (!open.empty()) {
        const int at = open.back();
        open.pop_back();
        for (int i = 1; i <= MaxNeighbours; ++i) {
            const int next = world.CountryInfos[at].Neighbours[i];
            // Only same-continent neighbours are followed, so an overseas link cannot make a
            // continent look connected.
            if (next == 0 || reached[next] || world.CountryInfos[next].Continent != c) continue;
            reached[next] = true;
            open.push_back(next);
        }
    }
    // Reports the lowest-numbered country the search did not reach.
    for (int n = continent.FirstCountry; n <= continent.LastCountry; ++n) {
        if (!reached[n]) {
            return Fault(CountryDataFileName,
                         "continent " + std::to_string(c) + " (\"" + continent.Name.Trimmed() +
                             "\") is not connected: " + Country(n, world.CountryInfos[n]) +
                             " cannot be reached from " +
                             Country(continent.FirstCountry, world.CountryInfos[continent.FirstCountry]));
        }
    }
    return {};
}

}  // namespace

// Each stage returns the first fault it finds and ends the whole validation; the default result
// means every stage passed.
WorldCheck ValidateWorld(const WorldData& world) {
    // Continents first: a country is checked against their ranges.
    if (WorldCheck check = CheckContinents(world); !check.Ok) return check;
    for (int n = 1; n <= MaxCountries; ++n) {
        if (WorldCheck check = CheckCountry(n, world.CountryInfos[n], world); !check.Ok) return check;
    }
    // Every number is in range from here on: the world's shape.
    if (WorldCheck check = CheckLinks(world); !check.Ok) return check;
    for (int n = 1; n <= MaxCountries; ++n) {
        if (WorldCheck check = CheckNeighbours(n, world); !check.Ok) return check;
    }
    // Connectivity follows only Neighbours, whose symmetry and continents CheckNeighbours has just
    // confirmed.
    for (int c = 1; c <= MaxContinents; ++c) {
        if (WorldCheck check = CheckConnected(c, world); !check.Ok) return check;
    }
    // Gateway paths come last because their walks rely on the neighbour lists and link gateways
    // that the earlier stages have checked.
    for (int n = 1; n <= MaxCountries; ++n) {
        if (WorldCheck check = CheckGatewayPaths(n, world); !check.Ok) return check;
    }
    return {};
}
