#pragma once

#include "computer/computer_state.h"

// Spends the recruit bank NewArmies by a fixed priority list: occupation
// armies, a continent lost since the last check, threatened gateways of the
// continents held whole, foes on the base continent (making the base and
// the staging list), its threatened gateways, its foreign borders, own
// gateways there and elsewhere, the staging entries, and at last any own
// country. Whatever no step could place is lost: the bank ends at 0 unless
// a lost game link ended placement early.
//
// False when the game link was lost at a point that ends the whole
// computer turn at once; the driver's own link check ends it otherwise.
bool PlaceNewArmies(ComputerTurn& turn);
