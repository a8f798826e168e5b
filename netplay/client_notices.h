#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "rules/game_messages.h"

// What the game host relays of a general's moves, surrenders and the winner,
// applied on a player's program. Every client applies every notice, its own
// included, once it comes back from the host. The fields have been checked
// by the dispatch before these run.

// The windows these notices open. Each hook may be missing (tests, a
// program without windows): its step is then left out.
struct ClientNoticeWindows {
    // The "Flash!" notice with picture `mode` (3 surrender, 4 another
    // general's invasion) and `text`, shown modeless; returns once it has
    // closed or `limitSeconds` have passed, letting events run meanwhile.
    std::function<void(std::int16_t mode, const std::string& text, double limitSeconds)> ShowNotice;
    // The winner screen (TurnForm) in the face TurnFormMode, modal.
    std::function<void()> ShowWinnerScreen;
    // The open continent map after a surrender: its continent repainted,
    // Com_To_World_Map enabled, CoM_Transfer_Done, Label_Inform and
    // Label_Transfer_Inform hidden (a move being prepared is abandoned).
    std::function<void()> ContinentMapSurrendered;
};

// Kinds of the five move notices.
enum class MoveKind : std::int16_t { Conquest = 0, Withdrawal = 1, Transfer = 2, Occupation = 3, Assignment = 4 };

// What a move notice changes in the tables, credited to CurrentPlayer: the
// armies of both countries and, on a conquest, the owner of A. No statistic,
// no window.
void SetMoveTables(const MoveNoticeFields& move, MoveKind kind);
// What a surrender changes in the tables: the countries and supporters of
// `from` handed over (or shared out by 9), his ideology, his status out and
// Winner when one general is left. `afterCountry` runs after each country a
// share-out deals. Returns the receiver chosen last.
int SetSurrenderTables(int from, int to, const std::function<void()>& afterCountry = {});

// "XJ4_ATAC": the status line and the attack arrows.
void ShowAttackNotice(int target, int source);

// A move notice credited to CurrentPlayer. `ownEcho`: this program sent the
// notice itself, whose battle rounds have counted its losses already, or
// whose bank gave the armies it assigned.
void ApplyRemoteMove(const MoveNoticeFields& move, MoveKind kind, bool ownEcho, const ClientNoticeWindows& windows);

// "XJ4_SURR": general `from` (1..8) surrenders to `to` (1..8, or 9 shared
// by all the others); finds the winner when one general is left. A
// surrender that names a general not in play changes nothing and is logged.
void ApplySurrender(int from, int to, const ClientNoticeWindows& windows);

// "XJ4_WINR": the game ends on this program with `winner` (1..8).
void ShowGameWinner(int winner, const ClientNoticeWindows& windows);
