/*
 * Defines the shared game state the header declares. Every value starts at zero, an empty text or
 * default records except NetTimeout, so a fresh program has no game running, local play and no
 * host role until code sets them.
 */
#include "rules/game_state.h"

std::int16_t CurrentPlayer = 0;
std::int16_t PlayerCount = 0;
std::int16_t NewArmies = 0;
std::int16_t TurnStartArmies = 0;
std::int16_t TurnNumber = 0;
std::int16_t Winner = 0;
std::int16_t SurrenderPending = 0;
std::int16_t SurrenderFrom = 0;
std::int16_t SurrenderTo = 0;
std::int16_t DeposePending = 0;
std::int16_t GameRunning = 0;
std::int16_t GameUnderway = 0;

std::int16_t RevolutionMode = 0;
std::int16_t RealWorldMode = 0;
std::int16_t AllConquered = 0;
std::int16_t Difficulty = 0;
std::int16_t AllowAirSea = 0;
std::int16_t AllowSurrenders = 0;
std::int16_t AllowLongTransfers = 0;
std::int16_t PlayerTurns = 0;
std::int16_t ReservedOption = 0;
std::int16_t ReservedWord1 = 0;
std::int16_t ReservedWord2 = 0;
std::int16_t ReservedWord3 = 0;

std::int16_t InternetMode = 0;

std::int16_t IsHosting = 0;
std::int16_t SendRankings = 0;
std::int16_t DenyNewConnections = 0;
// MaxGenerals + 1 records, so generals index from 1 with slot 0 left for the header.
std::array<RankInfo, MaxGenerals + 1> RankRecords;
std::string GameId;
std::int16_t FinishCounter = 0;
std::int16_t OnlineSaveSlot = 0;
std::int16_t ObserverMode = 0;
// Starts at 60 seconds for the host's confirmation of a notice.
std::int16_t NetTimeout = 60;
std::int16_t AckReceived = 0;
std::int16_t NetMoveAmount = 0;
std::int16_t NetBlitzOn = 0;
