#pragma once
#include <cstdint>

#include "computer/computer_state.h"

// How the computer general chooses the country where he masses his new
// armies (his base). Re-basing on a country makes it the base and the sole
// staging entry (entry 1; later entries are left as they were), starts the
// staging list over and forgets the run of repeated attacks.

// What a foreign country promises: the share of its continent whose people
// support him, plus 300, less the earnings of every rival general who owns
// some of that continent.
std::int16_t ExpansionScore(std::int16_t country);

// The base was lost: the first neighbour of it that is his on the same
// continent becomes the base and gets the bank. None: nothing changes.
void RebaseToOwnedNeighbour(ComputerTurn& turn);

// A country of his next to a foreign country, found from up to 300 random
// starts, else from a scan of the whole world; the base is 0 when he
// borders nothing foreign. Places no armies.
void PickRandomBase(ComputerTurn& turn);

// The best-scoring gateway of the continents he holds whole becomes the
// base and gets the bank; with no gateway scoring above 0 the base is 0.
void ExpandFromOwnedContinents(ComputerTurn& turn);

// With his base's continent held whole: gathers its armies at the gateways,
// then the best-scoring gateway becomes the base, gets the bank, and the
// foreign country it faces becomes TargetCountry. Changes nothing when the
// continent is not held or no gateway scores above 0.
void RebaseToBestGateway(ComputerTurn& turn);
