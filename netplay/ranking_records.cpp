/*
 * Keeps one ranking record per general slot in the shared RankRecords, GameId and FinishCounter.
 * ResetRankRecords clears them for a new hosted game, RecordGeneralChoice marks a slot as
 * human-taken, and UpdateRankStats counts that general's turns. MarkSurrenderRanking and
 * MarkWinnerRanking set the Winner flag. SendPlayerRanking hands out the next finish position and
 * sends the report that PlayerRankingReport builds from the record and the general's Players
 * entry.
 */
#include "netplay/ranking_records.h"

#include <algorithm>
#include <limits>

#include "rules/fixed_text.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/world_tables.h"

namespace {

constexpr char HumanKind[] = "h";
constexpr char WinnerText[] = "XJV Game Winner";
// After the turn counter is raised it must reach this value before MostHumans is touched: a record
// going from 4 to 5 turns updates MostHumans on that call.
constexpr int CountedTurnsBeforeMostHumans = 5;

// Counts records whose Kind is HumanKind, not Players entries. No function here clears that mark
// except ResetRankRecords, so a slot stays counted even when Players now shows it as a computer
// general.
int HumanTakenGenerals() {
    int h = 0;
    for (int g = 1; g <= MaxGenerals; ++g)
        if (RankRecords[g].Kind.Text() == HumanKind) ++h;
    return h;
}

}  // namespace

void ResetRankRecords() {
    RankRecords.fill(RankInfo{});
    GameId.clear();
    FinishCounter = 0;
}

void RecordGeneralChoice(int g, const std::string& userName) {
    if (!IsGeneralSlot(g)) return;
    RankRecords[g].Kind = HumanKind;
    RankRecords[g].UserName = userName;
}

void UpdateRankStats(int g) {
    if (!IsGeneralSlot(g)) return;
    // A general now played by the computer gets no turn counted, even if a human once took him.
    if (Players[g].Kind.Text() == PlayerKindComputer) return;
    const int h = HumanTakenGenerals();
    if (h < 2) return;
    RankInfo& record = RankRecords[g];
    // The count stops at the int16 maximum rather than wrapping.
    if (record.TurnsPlayed < std::numeric_limits<std::int16_t>::max()) ++record.TurnsPlayed;
    if (record.TurnsPlayed < CountedTurnsBeforeMostHumans) return;
    if (h > record.MostHumans) record.MostHumans = static_cast<std::int16_t>(h);
}

void MarkSurrenderRanking(int g) {
    if (!IsGeneralSlot(g)) return;
    int h = 0;
    for (int j = 1; j <= MaxGenerals; ++j)
        if (Players[j].Kind.Text() != PlayerKindComputer && Players[j].Status == PlayerInPlay) ++h;
    // The count includes `g` himself while he is in play. With `g` and only computer generals
    // left, h is 1 and his record is marked as winner (-1); otherwise Winner is reset to 0.
    RankRecords[g].Winner = h == 1 ? -1 : 0;
}

bool MarkWinnerRanking(int g) {
    if (!IsGeneralSlot(g) || Players[g].Kind.Text() == PlayerKindComputer) return false;
    RankRecords[g].Winner = -1;
    return true;
}

std::string PlayerRankingReport(int g) {
    // Clamping keeps an out-of-range `g` inside the arrays: -3 reads slot 0 and 12 reads slot
    // MaxGenerals.
    const RankInfo& record = RankRecords[static_cast<std::size_t>(std::clamp(g, 0, MaxGenerals))];
    const Player& general = Players[static_cast<std::size_t>(std::clamp(g, 0, MaxGenerals))];
    RankingReportFields report;
    report.GameId = GameId;
    report.UserName = record.UserName.Trimmed();
    report.TurnsPlayed = record.TurnsPlayed;
    report.FinishPosition = record.FinishPosition;
    report.MostHumans = record.MostHumans;
    report.WinnerOrName = record.Winner != 0 ? std::string(WinnerText) : TrimBlanks(general.Name.Text());
    report.Destroyed = general.Liquidated;
    report.Lost = general.Casualties;
    report.Recruited = general.Recruited;
    report.AllConqueredOption = AllConquered;
    report.DifficultyOption = Difficulty;
    report.RevolutionOption = RevolutionMode;
    report.FarTransfersOption = AllowLongTransfers;
    report.SurrendersOption = AllowSurrenders;
    return RankingReport(report);
}

bool SendPlayerRanking(int g, const std::function<void(const std::string& message, int id)>& sendTo) {
    if (!IsGeneralSlot(g) || SendRankings == 0 || RankRecords[g].Kind.Text() != HumanKind) return false;
    // The position is taken before any connection is searched, so it stays spent when no
    // connection receives the report.
    if (FinishCounter < std::numeric_limits<std::int16_t>::max()) ++FinishCounter;
    RankRecords[g].FinishPosition = FinishCounter;
    // Only a player still connected as that general gets it: a freed slot
    // may keep the general of a peer that has gone.
    for (int s = 1; s <= MaxConnections; ++s) {
        const ConnectionSlot& slot = ConnectionSlots[s];
        // Only the first connection holding this general and logging on or logged on receives the
        // report.
        if (slot.PlayerSlot != g || (slot.State != SlotLoggedOn && slot.State != SlotLoggingOn)) continue;
        if (sendTo) sendTo(PlayerRankingReport(g), s);
        return true;
    }
    return false;
}
