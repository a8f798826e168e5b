#include "rules/world_validator.h"

#include <cmath>
#include <string_view>

namespace {

constexpr std::string_view ContinentNames[MaxContinents + 1] = {
    "", "North America", "South America", "Africa", "Europe", "Asia", "Oceania"};

WorldCheck Fault(const char* fileName, std::string fault) { return {false, fileName, std::move(fault)}; }

std::string Country(int n, const CountryInfo& info) {
    return "country " + std::to_string(n) + " (\"" + info.Name.Trimmed() + "\")";
}

bool IsCountryOrNone(std::int16_t number) { return number >= 0 && number <= MaxCountries; }

WorldCheck CheckContinents(const WorldData& world) {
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
        if (info.LastCountry < info.FirstCountry || info.LastCountry > MaxCountries) {
            return Fault(ContinentDataFileName, which + " ends at country " + std::to_string(info.LastCountry) +
                                                    ", outside " + std::to_string(info.FirstCountry) + ".." +
                                                    std::to_string(MaxCountries));
        }
        for (int k = 1; k <= MaxContinentLinks; ++k) {
            const ContinentLink& link = info.Links[k];
            const std::string slot = which + ", link " + std::to_string(k);
            if (!IsCountryOrNone(link.GatewayCountry) || !IsCountryOrNone(link.FarCountry)) {
                return Fault(ContinentDataFileName, slot + " names country " +
                                                        std::to_string(!IsCountryOrNone(link.GatewayCountry)
                                                                           ? link.GatewayCountry
                                                                           : link.FarCountry) +
                                                        ", outside 0.." + std::to_string(MaxCountries));
            }
            if (link.GatewayCountry == 0) continue;
            if (link.Direction < 1 || link.Direction > 4) {
                return Fault(ContinentDataFileName,
                             slot + " has arrow direction " + std::to_string(link.Direction) + ", not 1..4");
            }
            if (link.ArrowX < 0 || link.ArrowY < 0) {
                return Fault(ContinentDataFileName, slot + " has a negative arrow position");
            }
        }
        expectedFirst = info.LastCountry + 1;
    }
    if (expectedFirst != MaxCountries + 1) {
        return Fault(ContinentDataFileName, "the continents end at country " + std::to_string(expectedFirst - 1) +
                                                ", not " + std::to_string(MaxCountries));
    }
    return {};
}

WorldCheck CheckCountry(int n, const CountryInfo& info, const WorldData& world) {
    const std::string which = Country(n, info);
    if (info.Continent < 1 || info.Continent > MaxContinents) {
        return Fault(CountryDataFileName,
                     which + " is on continent " + std::to_string(info.Continent) + ", not 1..6");
    }
    const ContinentInfo& continent = world.Continents[info.Continent];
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
    if (!std::isfinite(info.Population) || !std::isfinite(info.GDP)) {
        return Fault(CountryDataFileName, which + " has a population or gross product that is not a number");
    }
    const std::pair<const char*, std::int16_t> points[] = {
        {"ButtonX", info.ButtonX},     {"ButtonY", info.ButtonY},     {"LabelLeft", info.LabelLeft},
        {"LabelTop", info.LabelTop},   {"LabelRight", info.LabelRight}, {"LabelBottom", info.LabelBottom},
        {"PointerX", info.PointerX},   {"PointerY", info.PointerY},   {"PinX", info.PinX},
        {"PinY", info.PinY},
    };
    for (const auto& [name, value] : points) {
        if (value < 0) return Fault(CountryDataFileName, which + " has a negative " + name + " (" +
                                                             std::to_string(value) + ")");
    }
    for (const auto* seeds : {&info.ContinentSeeds, &info.WorldSeeds}) {
        for (int i = 1; i <= MaxSeedPoints; ++i) {
            if (seeds->X[i] < 0 || seeds->Y[i] < 0) {
                return Fault(CountryDataFileName, which + " has a negative " +
                                                      (seeds == &info.WorldSeeds ? "world" : "continent") +
                                                      " map seed point " + std::to_string(i));
            }
        }
    }
    return {};
}

}  // namespace

WorldCheck CheckWorldFileSizes(std::uintmax_t countryFileSize, std::uintmax_t continentFileSize) {
    auto sizeFault = [](const char* fileName, std::uintmax_t size, std::size_t expected) {
        return Fault(fileName, "it is " + std::to_string(size) + " bytes long, not " + std::to_string(expected));
    };
    if (countryFileSize != CountryDataFileSize)
        return sizeFault(CountryDataFileName, countryFileSize, CountryDataFileSize);
    if (continentFileSize != ContinentDataFileSize)
        return sizeFault(ContinentDataFileName, continentFileSize, ContinentDataFileSize);
    return {};
}

WorldCheck ValidateWorld(const WorldData& world) {
    // Continents first: a country is checked against their ranges.
    if (WorldCheck check = CheckContinents(world); !check.Ok) return check;
    for (int n = 1; n <= MaxCountries; ++n) {
        if (WorldCheck check = CheckCountry(n, world.CountryInfos[n], world); !check.Ok) return check;
    }
    return {};
}
