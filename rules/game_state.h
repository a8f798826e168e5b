#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "rules/fixed_text.h"
#include "rules/world_tables.h"

// The game state values every part of the game shares. 16-bit each; flags
// are -1 (true) and 0 (false). InitWorldData leaves them alone; closing a
// game sets the ones a new game needs. (saved) marks the saved-game values.

extern std::int16_t CurrentPlayer;  // general 1..8 whose turn it is, 0 before the first hand-over (saved)
extern std::int16_t PlayerCount;  // general slots of the game, 8; bound of per-general loops (saved)
extern std::int16_t NewArmies;  // the recruit bank still to place this turn (saved)
extern std::int16_t TurnStartArmies;  // NewArmies as it stood when the turn started
extern std::int16_t TurnNumber;  // player turns played (saved, as at least 1)
extern std::int16_t Winner;  // the only general still in play, else 0
extern std::int16_t SurrenderPending;  // flag: the last round took a general's last country
extern std::int16_t SurrenderFrom;  // the general who surrenders or lost his last country
extern std::int16_t SurrenderTo;  // who receives his countries, 9 = shared by all the others
extern std::int16_t DeposePending;  // flag: a deposition in mode 0 waits for the local-turn button
extern std::int16_t GameRunning;  // flag: a game, local or internet, is in progress
extern std::int16_t GameUnderway;  // flag: play of the current game has started

// New-game options (saved).
extern std::int16_t RevolutionMode;  // 0 on, 1 on showing occupation armies, 2 off
extern std::int16_t RealWorldMode;  // 0 Normal Mode, -1 Real World Simulation
extern std::int16_t AllConquered;  // 0 all neutral, -1 all conquered
extern std::int16_t Difficulty;  // 1 Normal (56 armies), 2 Expert (30 armies)
extern std::int16_t AllowAirSea;  // flag
extern std::int16_t AllowSurrenders;  // flag: -1 a general may surrender to one chosen general
extern std::int16_t AllowLongTransfers;  // flag
extern std::int16_t PlayerTurns;  // turns this machine's general has had online (saved)
extern std::int16_t ReservedOption;  // only saved and loaded
extern std::int16_t ReservedWord1;
extern std::int16_t ReservedWord2;
extern std::int16_t ReservedWord3;

extern std::int16_t InternetMode;  // 1 internet play, 0 local play

// Internet play.

// Ranking record of one general of a hosted game; record 0 is the header.
struct RankInfo {
    FixedText<12> UserName;
    FixedText<1> Kind;  // "h" once a human took the general
    std::int16_t TurnsPlayed = 0;  // in the header: the finish counter
    std::int16_t MostHumans = 0;
    std::int16_t FinishPosition = 0;
    std::int16_t Winner = 0;  // flag
    FixedText<20> GameId;  // header only
    FixedText<78> ReservedText;
    bool operator==(const RankInfo&) const = default;
};

extern std::int16_t IsHosting;  // flag: this machine is the game host
extern std::int16_t SendRankings;  // flag: host option, post the rankings
extern std::int16_t DenyNewConnections;  // flag: host option, refuse new logons
extern std::array<RankInfo, MaxGenerals + 1> RankRecords;  // 0 header, 1..8 the generals
extern std::string GameId;  // the hosted game's identifier
extern std::int16_t FinishCounter;  // last finish position handed out
extern std::int16_t OnlineSaveSlot;  // save slot 1..8 of the internet game
extern std::int16_t ObserverMode;  // flag: this machine only watches
extern std::int16_t NetTimeout;  // seconds a sender waits for the host's confirmation
extern std::int16_t AckReceived;  // flag: the host confirmed the last notice
extern std::int16_t NetMoveAmount;  // armies reported by the last field of a move notice
extern std::int16_t NetBlitzOn;  // flag: shorter pauses after confirmed notices
