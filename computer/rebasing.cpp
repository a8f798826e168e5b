/*
 * Chooses a new base for the computer general. The choice is one of three: the first own neighbour
 * of the base on its continent, an own country bordering a foreign one found from random starts,
 * or the gateway of a wholly held continent whose outside neighbour scores best in ExpansionScore.
 * Every choice goes through RebaseOn, which restarts the staging list with the new base as its
 * only entry and clears AttackRepeatCount. All but the random pick then place the bank of new
 * armies there.
 */
#include "computer/rebasing.h"

#include <array>

#include "computer/board_queries.h"
#include "computer/targets_and_routes.h"
#include "rules/army_moves.h"
#include "rules/game_state.h"
#include "rules/random.h"
#include "rules/rounding.h"

namespace {

// Caps the random starts over the whole turn, since turn.RandomStarts is not reset between calls.
constexpr int kRandomStarts = 300;

void RebaseOn(ComputerTurn& turn, std::int16_t country) {
    BaseCountry() = country;
    turn.StagingCount = 1;
    turn.StagingIndex = 0;
    turn.StagingList[1] = country;
    AttackRepeatCount = 0;
}

void PlaceBankOn(std::int16_t country) { ComputerMoveArmies(country, 0, MoveKindAssign, NewArmies); }

int ContinentOf(int country) {
    return country >= 1 && country <= MaxCountries ? CountryInfos[country].Continent : 0;
}

// The first neighbour of gateway g that lies off the base's continent and
// is not his; 0 when there is none.
std::int16_t CandidateNeighbour(std::int16_t g) {
    const int baseContinent = ContinentOf(BaseCountry());
    BoardList neighbours{};
    std::int16_t count = 0;
    ListNeighbours(neighbours, g, count);
    for (int i = 1; i <= count; ++i) {
        const std::int16_t n = neighbours[i];
        // The test uses the base's continent even when g belongs to another continent held whole.
        if (n >= 1 && CountryInfos[n].Continent != baseContinent && !IsHis(n)) return n;
    }
    return 0;
}

// The first neighbour of a that is his; 0 when there is none.
std::int16_t FirstOwnNeighbour(int a) {
    BoardList neighbours{};
    std::int16_t count = 0;
    ListNeighbours(neighbours, static_cast<std::int16_t>(a), count);
    for (int i = 1; i <= count; ++i) {
        if (neighbours[i] >= 1 && IsHis(neighbours[i])) return neighbours[i];
    }
    return 0;
}

}  // namespace

std::int16_t ExpansionScore(std::int16_t country) {
    const int d = ContinentOf(country);
    // A country with no continent scores the bare 300.
    if (d < 1 || d > MaxContinents) return 300;
    const ContinentInfo& continent = Continents[d];
    int home = 0;
    std::array<bool, MaxGenerals + 1> rival{};
    for (int c = continent.FirstCountry; c <= continent.LastCountry; ++c) {
        if (Countries[c].SupportedPlayer == CurrentPlayer) ++home;
        const int owner = Countries[c].Owner;
        // Every owner is marked, him included; the sum below skips him.
        if (owner >= 1 && owner <= MaxGenerals) rival[owner] = true;
    }
    // The divisor is one less than the number of countries; a continent of
    // one country has no share at all.
    const int span = continent.LastCountry - continent.FirstCountry;
    // Countries 10..14 give a span of 4. With 2 of them supporting him, the share is
    // round-half-even(200 / 4) = 50. Rivals who earned 3 and 5 armies then leave 300 + 50 - 8 =
    // 342.
    const int share = span != 0 ? static_cast<int>(RoundHalfEven(static_cast<std::int16_t>(home * 100) / static_cast<double>(span))) : 0;
    int rivals = 0;
    const int generals = PlayerCount < MaxGenerals ? PlayerCount : MaxGenerals;
    for (int p = 1; p <= generals; ++p) {
        if (p != CurrentPlayer && rival[p]) rivals += ArmiesEarned[p];
    }
    return static_cast<std::int16_t>(share + 300 - rivals);
}

void RebaseToOwnedNeighbour(ComputerTurn& turn) {
    const std::int16_t base = BaseCountry();
    BoardList neighbours{};
    std::int16_t count = 0;
    ListNeighbours(neighbours, base, count);
    for (int i = 1; i <= count; ++i) {
        RunPendingEvents();
        const std::int16_t m = neighbours[i];
        // A base of 0 or out of range gives an empty list, so nothing changes.
        if (m >= 1 && IsHis(m) && CountryInfos[m].Continent == CountryInfos[base].Continent) {
            const std::int16_t bank = NewArmies;
            RebaseOn(turn, m);
            if (bank > 0) PlaceBankOn(m);
            return;
        }
    }
}

void PickRandomBase(ComputerTurn& turn) {
    // Clearing the base first leaves it 0 when no country qualifies.
    BaseCountry() = 0;
    AttackRepeatCount = 0;
    const int countries = LoadedCountries();
    if (countries < 1) return;
    bool found = false;
    while (!found && turn.RandomStarts < kRandomStarts) {
        const int r = RandomBetween(1, static_cast<std::int16_t>(countries));
        // Up to the last country of r's continent, never wrapping round.
        const int continent = CountryInfos[r].Continent;
        const int last = continent >= 1 && continent <= MaxContinents ? Continents[continent].LastCountry : r;
        // A start ends at the first foreign country in its range that has an own neighbour, and
        // that neighbour becomes the base.
        for (int a = r; a <= last && a <= countries && !found; ++a) {
            if (IsHis(a)) continue;
            RunPendingEvents();
            const std::int16_t own = FirstOwnNeighbour(a);
            if (own != 0) {
                RebaseOn(turn, own);
                found = true;
            }
        }
        ++turn.RandomStarts;
    }
    if (found) return;
    // The whole world: the last foreign country that borders one of his
    // decides.
    for (int a = 1; a <= countries; ++a) {
        if (IsHis(a)) continue;
        RunPendingEvents();
        const std::int16_t own = FirstOwnNeighbour(a);
        if (own != 0) RebaseOn(turn, own);
    }
}

void ExpandFromOwnedContinents(ComputerTurn& turn) {
    std::int16_t best = 0;
    std::int16_t chosen = 0;
    BoardList gateways{};
    for (int c = 1; c <= MaxContinents; ++c) {
        if (!HoldsContinentWhole(c, CurrentPlayer)) continue;
        std::int16_t count = 0;
        ListContinentGateways(gateways, static_cast<std::int16_t>(c), count);
        for (int k = 1; k <= count; ++k) {
            RunPendingEvents();
            const std::int16_t g = gateways[k];
            const std::int16_t n = CandidateNeighbour(g);
            // A gateway with no candidate scores 0. Since best starts at 0, it is never chosen,
            // and neither is a gateway whose score rival earnings pull to 0 or below.
            const std::int16_t score = n != 0 ? ExpansionScore(n) : std::int16_t{0};
            // Strictly greater: the first of equals stays.
            if (score > best) {
                best = score;
                chosen = g;
            }
        }
    }
    // With no gateway chosen, the base is cleared, so the turn's later re-basing steps can pick a
    // new one.
    if (chosen == 0) {
        BaseCountry() = 0;
        return;
    }
    RebaseOn(turn, chosen);
    PlaceBankOn(chosen);
}

void RebaseToBestGateway(ComputerTurn& turn) {
    // Checked again here, so the rebase runs only while the base's continent is held whole.
    OwnsBaseContinent(turn);
    if (turn.BaseContinentHeld == 0) return;
    ConsolidateOwnedContinents(CurrentPlayer);
    const int c = ContinentOf(BaseCountry());
    BoardList gateways{};
    std::int16_t count = 0;
    ListContinentGateways(gateways, static_cast<std::int16_t>(c), count);
    std::int16_t best = 0, chosen = 0, chosenTarget = 0;
    for (int k = 1; k <= count; ++k) {
        RunPendingEvents();
        const std::int16_t g = gateways[k];
        const std::int16_t n = CandidateNeighbour(g);
        if (n == 0) continue;
        const std::int16_t score = ExpansionScore(n);
        if (score > best) {
            best = score;
            chosen = g;
            chosenTarget = n;
        }
    }
    // Unlike ExpandFromOwnedContinents, finding nothing keeps the current base. When a gateway is
    // chosen, TargetCountry is also set to its outside neighbour.
    if (chosen == 0) return;
    turn.TargetCountry = chosenTarget;
    RebaseOn(turn, chosen);
    PlaceBankOn(chosen);
}
