#include "rules/new_world_deal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "rules/game_state.h"
#include "rules/random.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {

constexpr std::int16_t MaxArmies = 99;
// Rejection draws before a base is picked straight from the eligible list.
// Never reached in practice: at least one country in 205 is eligible.
constexpr int MaxBaseDraws = 100000;

bool InPlay(int slot) { return Players[static_cast<std::size_t>(slot)].Status != PlayerOut; }

// Int(range × Rnd + lowest).
int DrawInt(int range, int lowest) {
    return static_cast<int>(std::floor(range * RandomFraction() + lowest));
}

void DealCountry(int b) {
    CountryState& country = Countries[static_cast<std::size_t>(b)];
    int r;
    do {
        r = std::clamp(DrawInt(MaxGenerals, 1), 1, MaxGenerals);
    } while (!InPlay(r));
    country.Ideology = Players[static_cast<std::size_t>(r)].Ideology;
    country.SupportedPlayer = static_cast<std::int16_t>(r);
    if (AllConquered) country.Owner = static_cast<std::int16_t>(r);

    if (Difficulty == 2) {
        country.Armies = static_cast<std::int16_t>(DrawInt(8, 1));
        country.OccupationArmies = static_cast<std::int16_t>(DrawInt(4, 2));
    } else {
        country.Armies = static_cast<std::int16_t>(DrawInt(4, 1));
        country.OccupationArmies = static_cast<std::int16_t>(DrawInt(2, 2));
    }
    if (AllConquered) country.Armies = 1;

    if (RealWorldMode) {
        if (CountryInfos[static_cast<std::size_t>(b)].Name.Trimmed() == "China") country.PopIndex = MaxArmies;
        // A country never holds more than 99 armies, however many people it has.
        country.Armies = std::min(country.PopIndex, MaxArmies);
        country.OccupationArmies = std::max<std::int16_t>(country.PopIndex / 4, 2);
    }
    country.Colour = NeutralColour;
}

// The base draw of one deal: which country each slot stands on, and where.
struct BaseDraw {
    std::array<std::int16_t, MaxGenerals + 1> Taken{};
    std::array<std::int16_t, MaxGenerals + 1> Continent{};
    int Placed = 0;
    int Drawable = 0;  // countries 1..Drawable can be drawn

    bool TakenByAnySlot(int c) const {
        for (int k = 1; k <= MaxGenerals; ++k)
            if (Taken[static_cast<std::size_t>(k)] == c || Players[static_cast<std::size_t>(k)].BaseCountry == c)
                return true;
        return false;
    }
    bool TakenBeforeSlot(int c, int slot) const {
        for (int k = 1; k < slot; ++k)
            if (Taken[static_cast<std::size_t>(k)] == c) return true;
        return false;
    }
    bool ContinentHasBase(int c) const {
        const std::int16_t continent = CountryInfos[static_cast<std::size_t>(c)].Continent;
        for (int k = 1; k <= MaxGenerals; ++k)
            if (Continent[static_cast<std::size_t>(k)] == continent) return true;
        return false;
    }
    bool Acceptable(int c, bool wealthRule, bool continentRule) const {
        if (TakenByAnySlot(c)) return false;
        if (wealthRule) {
            const std::int16_t wealth = Countries[static_cast<std::size_t>(c)].Wealth;
            if (wealth < 20 || wealth > 40) return false;
        }
        if (continentRule && ContinentHasBase(c)) return false;
        return true;
    }

    // A drawn base, 0 when every country is taken. A rule that no country
    // can meet any more (a chosen base used up a continent's only wealthy
    // country, say) is dropped, the free-continent rule first, so the draw
    // always ends; otherwise every eligible country is equally likely.
    int Draw() const {
        const bool wealthRuleApplies = RealWorldMode != 0;
        const bool continentRuleApplies = Placed <= 5;
        struct Rules {
            bool Wealth, Continent;
        };
        const Rules levels[] = {{wealthRuleApplies, continentRuleApplies},
                                {wealthRuleApplies, false},
                                {false, false}};
        for (const Rules& rules : levels) {
            std::array<bool, MaxCountries + 1> eligible{};
            std::vector<int> list;
            for (int c = 1; c <= Drawable; ++c) {
                eligible[static_cast<std::size_t>(c)] = Acceptable(c, rules.Wealth, rules.Continent);
                if (eligible[static_cast<std::size_t>(c)]) list.push_back(c);
            }
            if (list.empty()) continue;
            for (int draw = 0; draw < MaxBaseDraws; ++draw) {
                const int c = DrawInt(Drawable, 1);
                if (c >= 1 && c <= Drawable && eligible[static_cast<std::size_t>(c)]) return c;
            }
            const int pick = std::clamp(DrawInt(static_cast<int>(list.size()), 0), 0,
                                        static_cast<int>(list.size()) - 1);
            return list[static_cast<std::size_t>(pick)];
        }
        return 0;
    }
};

void PlaceBase(int s, int base) {
    Player& general = Players[static_cast<std::size_t>(s)];
    CountryState& country = Countries[static_cast<std::size_t>(base)];
    country.Owner = static_cast<std::int16_t>(s);
    country.Ideology = general.Ideology;
    country.SupportedPlayer = static_cast<std::int16_t>(s);
    if (general.Kind.Text() == PlayerKindComputer) ComputerStage[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(base);
    const std::int16_t armies = Difficulty == 2 ? 30 : 56;
    country.Armies = armies;
    general.Recruited = armies;
    // Another ideology has no colour: both colours stay as they were.
    if (general.Ideology >= 1 && general.Ideology <= MaxGenerals) {
        country.Colour = IdeologyColours[static_cast<std::size_t>(general.Ideology)];
        general.Colour = country.Colour;
    }
}

}  // namespace

void SetUpNewWorld() {
    bool anyInPlay = false;
    for (int s = 1; s <= MaxGenerals; ++s) anyInPlay = anyInPlay || InPlay(s);
    // No supporter could ever be drawn; the dialog never deals such a game.
    if (!anyInPlay) return;
    const int countries = LoadedCountries();

    TurnNumber = 0;
    NewArmies = 0;
    PlayerTurns = 0;
    CurrentWorldMapView().ShowArmiesPointer(false);
    PlayerCount = MaxGenerals;
    Reseed();

    for (int b = 1; b <= countries; ++b) DealCountry(b);

    ComputerStage.fill(0);
    ComputerBase.fill(0);
    BaseDraw bases;
    bases.Drawable = countries;
    Reseed();

    for (int s = 1; s <= MaxGenerals; ++s) {
        if (!InPlay(s)) continue;
        const int chosen = Players[static_cast<std::size_t>(s)].BaseCountry;
        // A chosen base that is no country, or that an earlier general already
        // stands on, is drawn instead: nobody may start without a country.
        int base = chosen >= 1 && chosen <= countries && !bases.TakenBeforeSlot(chosen, s) ? chosen : 0;
        if (base == 0) base = bases.Draw();
        if (base == 0) continue;
        bases.Taken[static_cast<std::size_t>(s)] = static_cast<std::int16_t>(base);
        bases.Continent[static_cast<std::size_t>(s)] = CountryInfos[static_cast<std::size_t>(base)].Continent;
        ++bases.Placed;
        PlaceBase(s, base);
    }

    if (AllConquered) {
        for (int c = 1; c <= countries; ++c) {
            CountryState& country = Countries[static_cast<std::size_t>(c)];
            if (country.Owner >= 1 && country.Owner <= MaxGenerals)
                country.Colour = Players[static_cast<std::size_t>(country.Owner)].Colour;
        }
    }

    if (InternetMode) return;
    for (int s = 1; s <= MaxGenerals; ++s) {
        if (InPlay(s)) {
            CurrentPlayer = static_cast<std::int16_t>(s);
            break;
        }
    }
}
