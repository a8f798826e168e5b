#pragma once
#include <string>

#include "rules/world_records.h"

// The verdict on a world: Ok, or the file at fault (CountryDataFileName or
// ContinentDataFileName) and what is wrong with it, for a person to read.
struct WorldCheck {
    bool Ok = true;
    std::string FileName;
    std::string Fault;
};

// Checks a world as read from its files: continents 1..6 with their names
// and contiguous ranges covering countries 1..205, every country in the
// continent whose range holds it, every country number (neighbours, overseas
// neighbour, paths, links) within 0..205, link arrows 1..4, population and
// gross product numbers, the raw air statistic within 0..14720, each
// continent's bonus within 0..its number of countries, and every point on
// its picture (the continent map or the world map). Then its shape:
// neighbours in the used slots first, each listed once and both ways, on the
// same continent unless it is the overseas neighbour; every continent
// connected by land; each link from a gateway of its continent to that
// gateway's overseas neighbour, the fourth link on Africa and Asia only; and
// every gateway path a walk of neighbours that ends at its gateway.
WorldCheck ValidateWorld(const WorldData& world);
