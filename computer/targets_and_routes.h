#pragma once
#include <cstdint>

#include "computer/board_queries.h"

// How the computer general looks past his staging country's own border.

// Picks a country to attack among list(1..count), the neighbours of the
// staging country, into `target` (0 = none). Only countries he does not
// own on the staging country's continent count, or on any continent in
// Normal Mode once he holds that continent whole. Countries whose people
// support him (class A) are weighed against the rest (class B): in Normal
// Mode the weaker side wins, A on a tie; in Real World Simulation the
// side whose owner is stronger wins, B on a tie.
void ChooseTargetAmong(const BoardList& list, std::int16_t count, std::int16_t& target);

// Walks the staging country's gateway paths to the first country of his
// that borders a foreign country of its own continent. That country
// becomes the staging country (`stage` changes in place) and the foreign
// one the target, and the armies above each country's need are carried
// along the path hop by hop. A front on the staging country itself sets
// only the target; no front changes nothing. A lost game link stops the
// hops, keeping those made.
void MarchAlongRoute(std::int16_t& stage, std::int16_t& target);

// On every continent the current general holds whole, sends the surplus
// of each inner country along its gateway path to the most threatened
// gateway (or spreads it toward the last threatened one that still faces
// a foreign country). `player` is the current general. A lost game link
// ends it at once, keeping the moves made.
void ConsolidateOwnedContinents(std::int16_t player);
