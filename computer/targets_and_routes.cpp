#include "computer/targets_and_routes.h"

#include "computer/computer_state.h"
#include "rules/army_moves.h"
#include "rules/game_state.h"
#include "rules/owner_strength.h"
#include "rules/rounding.h"

namespace {

constexpr int kMostArmies = 99;

struct ClassPick {
    std::int16_t Country = 0;
    std::int32_t Value = 0;
};


// Carries `amount` from country `from` along its gateway path `slot`, hop
// by hop, until a step is not his or is full. False when the game link
// was lost.
bool WalkGatewayPath(std::int16_t from, int slot, int amount) {
    const CountryPath& path = CountryInfos[from].GatewayPaths[slot];
    int steps = 0;
    for (int j = 1; j <= MaxPathSteps; ++j) {
        if (path.Steps[j] != 0) ++steps;
    }
    std::int16_t s = from;
    for (int j = 1; j <= steps; ++j) {
        const std::int16_t step = path.Steps[j];
        if (step == 0 || !IsHis(step) || Countries[step].Armies >= kMostArmies) break;
        // A nearly full country on the way caps what goes on from it too.
        if (Countries[step].Armies + amount > kMostArmies) amount = kMostArmies - Countries[step].Armies;
        if (amount > 0) {
            ComputerMoveArmies(s, step, MoveKindTransfer, static_cast<std::int16_t>(amount));
            if (LinkCheckFails()) return false;
        }
        s = step;
    }
    return true;
}

bool FacesForeignCountry(std::int16_t country) {
    BoardList neighbours{};
    std::int16_t count = 0;
    ListNeighbours(neighbours, country, count);
    for (int i = 1; i <= count; ++i) {
        if (neighbours[i] >= 1 && !IsHis(neighbours[i])) return true;
    }
    return false;
}

// One country `a` of the wholly held continent `c`: an inner country with
// armies above its occupation armies sends them toward a threatened
// gateway. False when the game link was lost.
bool SendSurplus(int a, int c, const BoardList& gateways, std::int16_t gatewayCount) {
    if (Countries[a].Armies <= Countries[a].OccupationArmies) return true;
    for (int j = 1; j <= gatewayCount; ++j) {
        if (gateways[j] == a) return true;
    }
    // Rated afresh for every country: the moves of the one before may have
    // changed the gateways.
    BoardList only{};
    only[1] = static_cast<std::int16_t>(c);
    GatewayTable gateway{};
    GatewayTable threat{};
    std::int16_t any = 0;
    RateGatewayThreats(1, only, gateway, threat, any);
    if (any == 0) return true;

    int most = 0, mostSlot = 0;
    for (int j = 1; j <= 6; ++j) {
        if (threat[1][j] > most) {
            most = threat[1][j];
            mostSlot = j;
        }
    }
    const std::int16_t g = gateway[1][mostSlot];
    const int surplus = Countries[a].Armies - Countries[a].OccupationArmies;
    std::int16_t destination = 0;
    int amount = 0;
    if (g >= 1 && Countries[g].Armies < kMostArmies && Countries[g].Armies < most) {
        destination = g;
        amount = most < surplus ? most : surplus;
    } else {
        // The most threatened gateway is full or strong enough: spread
        // toward the last threatened one that still faces a foreign country.
        for (int j = 1; j <= 6; ++j) {
            if (gateway[1][j] >= 1 && FacesForeignCountry(gateway[1][j])) destination = gateway[1][j];
        }
        if (destination != 0 && gatewayCount > 0) {
            amount = static_cast<int>(RoundHalfEven(static_cast<double>(Countries[a].Armies) / gatewayCount));
        }
    }
    if (destination == 0 || amount <= 0) return true;
    int slot = 0;
    for (int j = gatewayCount; j >= 1; --j) {
        if (gateways[j] == destination) slot = j;
    }
    if (slot < 1 || slot > MaxGatewayPaths) return true;
    return WalkGatewayPath(static_cast<std::int16_t>(a), slot, amount);
}

}  // namespace

void ChooseTargetAmong(const BoardList& list, std::int16_t count, std::int16_t& target) {
    const int stage = StageCountry();
    const int stageContinent = stage >= 1 && stage <= MaxCountries ? CountryInfos[stage].Continent : 0;
    const bool normal = RealWorldMode == 0;
    bool wide = false;
    if (normal && stageContinent > 0) {
        BoardList owned{};
        std::int16_t ownedCount = 0;
        ListOwnedContinents(CurrentPlayer, owned, ownedCount);
        for (int i = 1; i <= ownedCount; ++i) wide = wide || owned[i] == stageContinent;
    }

    ClassPick a, b;
    bool anyA = false, anyB = false;
    // Normal Mode looks for the fewest armies below 100, Real World for the
    // strongest owner above 0; the first of equals stays either way.
    if (normal) a.Value = b.Value = 100;
    const int n = count < 0 ? 0 : count > MaxNeighbours ? MaxNeighbours : count;
    for (int i = 1; i <= n; ++i) {
        const std::int16_t c = list[i];
        if (c < 1 || c > MaxCountries || IsHis(c)) continue;
        if (CountryInfos[c].Continent != stageContinent && !wide) continue;
        const CountryState& state = Countries[c];
        const bool classA = state.SupportedPlayer == CurrentPlayer;
        (classA ? anyA : anyB) = true;
        ClassPick& pick = classA ? a : b;
        if (normal) {
            const std::int32_t value = classA ? state.Armies : state.Armies + state.OccupationArmies;
            if (value < pick.Value) pick = {c, value};
        } else {
            // The first and third bars: what its owner fights with.
            const std::int32_t value = BattleStrength(c);
            if (value > pick.Value) pick = {c, value};
        }
    }
    if (!anyA && !anyB) {
        target = 0;
        return;
    }
    // A class without a pick weighs 0.
    if (a.Country == 0) a = {};
    if (b.Country == 0) b = {};

    target = 0;
    if (a.Value == 0) {
        target = b.Country;
    } else if (b.Value == 0) {
        target = a.Country;
    }
    if (target == 0) {
        if (normal) {
            target = a.Value <= b.Value ? a.Country : b.Country;
        } else {
            target = a.Value > b.Value ? a.Country : b.Country;
        }
    }
}

void MarchAlongRoute(std::int16_t& stage, std::int16_t& target) {
    if (stage < 1 || stage > MaxCountries) return;
    const CountryInfo& info = CountryInfos[stage];
    BoardList gateways{};
    std::int16_t paths = 0;
    ListContinentGateways(gateways, info.Continent, paths);

    // The route: the staging country, then the path countries walked.
    std::array<std::int16_t, MaxPathSteps + 2> route{};
    int length = 0;
    std::int16_t front = 0, frontTarget = 0;
    BoardList neighbours{};
    for (int k = 1; k <= paths && k <= MaxGatewayPaths && front == 0; ++k) {
        route[1] = stage;
        length = 1;
        const CountryPath& path = info.GatewayPaths[k];
        for (int j = 1; j <= MaxPathSteps; ++j) {
            const std::int16_t e = path.Steps[j];
            if (e == 0) continue;
            if (!IsHis(e)) break;
            std::int16_t count = 0;
            ListNeighbours(neighbours, e, count);
            std::int16_t foreign = 0;
            for (int i = 1; i <= count && foreign == 0; ++i) {
                const std::int16_t m = neighbours[i];
                if (m >= 1 && !IsHis(m) && CountryInfos[m].Continent == CountryInfos[e].Continent) foreign = m;
            }
            route[++length] = e;
            RunPendingEvents();
            if (foreign != 0) {
                front = e;
                frontTarget = foreign;
                break;
            }
        }
        if (front == 0) RunPendingEvents();
    }
    if (front == 0) return;
    target = frontTarget;
    if (front == stage) return;

    stage = front;
    for (int h = 1; h < length; ++h) {
        const std::int16_t from = route[h];
        const int amount = Countries[from].Armies - Need(from);
        if (amount > 0) ComputerMoveArmies(from, route[h + 1], MoveKindTransfer, static_cast<std::int16_t>(amount));
        if (LinkCheckFails()) return;
    }
}

void ConsolidateOwnedContinents(std::int16_t player) {
    (void)player;  // every caller passes the current general
    BoardList gateways{};
    for (int c = 1; c <= MaxContinents; ++c) {
        const bool whole = HoldsContinentWhole(c, CurrentPlayer);
        RunPendingEvents();
        if (whole) {
            std::int16_t gatewayCount = 0;
            ListContinentGateways(gateways, static_cast<std::int16_t>(c), gatewayCount);
            for (int a = Continents[c].FirstCountry; a <= Continents[c].LastCountry; ++a) {
                if (!SendSurplus(a, c, gateways, gatewayCount)) return;
                if (LinkCheckFails()) return;
            }
        }
        if (LinkCheckFails()) return;
    }
}
