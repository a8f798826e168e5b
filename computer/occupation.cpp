#include "computer/occupation.h"

#include "computer/board_queries.h"

void CountConquest(std::int16_t country) {
    if (!IsGeneralSlot(CurrentPlayer) || country < 1 || country > MaxCountries) return;
    std::int16_t& times = TimesConquered[static_cast<std::size_t>(CurrentPlayer)][static_cast<std::size_t>(country)];
    if (times < INT16_MAX) ++times;
}

bool IsTradedBorder(std::int16_t country) {
    if (!IsGeneralSlot(CurrentPlayer) || country < 1 || country > MaxCountries) return false;
    return TimesConquered[static_cast<std::size_t>(CurrentPlayer)][static_cast<std::size_t>(country)] > TradedBorderConquests;
}

std::int16_t DecideOccupation(ComputerTurn& turn) {
    const std::int16_t target = turn.TargetCountry;
    const std::int16_t stage = StageCountry();
    std::int16_t next = 0;
    BoardList neighbours{};
    std::int16_t count = 0;
    ListNeighbours(neighbours, target, count);
    for (int i = 1; i <= count; ++i) {
        const std::int16_t m = neighbours[i];
        const bool flagged = turn.RebaseFlag != 0;
        if ((!IsHis(m) || flagged) && (CountryInfos[m].Continent == CountryInfos[target].Continent || flagged)) {
            next = target;
            if (flagged) {
                turn.RebaseFlag = 0;
                BaseCountry() = target;
            }
        }
    }
    turn.RebaseFlag = 0;
    // A country he has taken more than thirty times in this game is a border
    // that he and a neighbour take from each other turn after turn. Occupied
    // with its need alone, or while the stage keeps its armies back against
    // another front, it falls again at once, and two generals with nothing
    // else to attack trade it for ever: the game never ends. So all the stage
    // can spare moves in and the attacks go on from it. An ordinary game
    // hardly ever takes one country that often, so little else changes.
    const bool traded = IsTradedBorder(target);
    if (traded) next = target;
    if (next > 0) {
        const int keep = traded ? 0 : ComputeKeepBack();
        int surplus = Countries[stage].Armies - Need(stage) - Need(target);
        surplus = keep > surplus ? 0 : surplus - keep;
        turn.MoveCount = static_cast<std::int16_t>(Need(target) + surplus);
    } else {
        turn.MoveCount = Need(target);
    }
    return next;
}

std::int16_t ComputeKeepBack() {
    int keep = 0;
    BoardList neighbours{};
    std::int16_t count = 0;
    ListNeighbours(neighbours, StageCountry(), count);
    for (int i = 1; i <= count; ++i) {
        const std::int16_t m = neighbours[i];
        if (IsOtherGenerals(m) && Countries[m].Armies > keep) keep = Countries[m].Armies;
    }
    keep -= 2;
    return static_cast<std::int16_t>(keep < 1 ? 0 : keep);
}

void BuildStageList(ComputerTurn& turn) {
    turn.StagingCount = 1;
    turn.StagingIndex = 0;
    for (int k = 1; k <= MaxContinents; ++k) {
        for (int c = Continents[k].FirstCountry; c >= 1 && c <= Continents[k].LastCountry; ++c) {
            if (IsHis(c)) continue;
            // Read in place: the scan lists the neighbours of most countries.
            const auto& neighbours = CountryInfos[c].Neighbours;
            const int count = NeighbourCount(static_cast<std::int16_t>(c));
            RunPendingEvents();
            for (int i = 1; i <= count; ++i) {
                const std::int16_t n = neighbours[i];
                if (n < 1 || !IsHis(n) || Countries[n].Armies <= Need(n) + 3) continue;
                if (CountryInfos[n].Continent != CountryInfos[c].Continent) continue;
                bool refused = false;
                for (int e = 1; e <= turn.StagingCount && !refused; ++e) {
                    refused = turn.StagingList[e] == n || turn.StagingFoes[e] == c;
                }
                // Full tables drop the rest.
                if (refused || turn.StagingCount >= MaxStagingEntries) continue;
                ++turn.StagingCount;
                turn.StagingList[turn.StagingCount] = n;
                turn.StagingFoes[turn.StagingCount] = static_cast<std::int16_t>(c);
            }
        }
    }
}
