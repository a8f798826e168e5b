#pragma once
#include <cstdint>
#include <functional>
#include <string>

// The ranking records of a hosted game (RankRecords, GameId and
// FinishCounter of rules/game_state.h): one record per general a human has
// taken, filled and counted in every hosted game; reports go out, and the
// records are saved with the internet game, only while SendRankings is set.

// A new hosted game starts from empty records, finish counter 0 and no game
// identifier. A game loaded with its rank file keeps what the load read.
void ResetRankRecords();

// A human took general `g` (1..8) under `userName`.
void RecordGeneralChoice(int g, const std::string& userName);

// Counts one turn of `g` when two or more generals were taken by humans and
// he is not a computer general now; from his fifth counted turn on,
// MostHumans follows the number of human-taken generals. Nothing for a
// general outside 1..8.
void UpdateRankStats(int g);

// The surrender of `g`, before it is applied anywhere: he is reported as the
// game's winner when he is the only general of a kind other than computer
// still in play.
void MarkSurrenderRanking(int g);
// `g` was named winner: his record is marked when he is not a computer
// general. True when a report is due.
bool MarkWinnerRanking(int g);

// The "XJ4_RANK" report of `g` as it stands (without handing out a finish
// position).
std::string PlayerRankingReport(int g);

// Gives `g` the next finish position and sends him his report through
// `sendTo` (message, connection id): to the first connection that holds his
// general and is logging on or logged on; with none the report is lost and
// the position stays used. Nothing while SendRankings is off, for a general
// no human took, or for a general outside 1..8. True when a report went out.
bool SendPlayerRanking(int g, const std::function<void(const std::string& message, int id)>& sendTo);
