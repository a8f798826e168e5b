#include "computer/army_placement.h"

#include "computer/board_queries.h"
#include "computer/targets_and_routes.h"
#include "rules/army_moves.h"
#include "rules/game_state.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"

namespace {

constexpr int kMostArmies = 99;

// How a step ended.
enum class Step {
    Next,     // go on with the next step
    Return,   // placement returns (a lost link)
    EndTurn,  // the computer turn ends at once
};

bool IsFoe(int country) { return IsOtherGenerals(country); }

bool ShowsStatus() { return BlitzOn == 0 && InternetMode == 0; }

void ShowStatus(const char* text) { SetStatusLabels(text, "", "", "", ""); }

class Placement {
public:
    explicit Placement(ComputerTurn& turn) : Turn_(turn) {}

    bool Run() {
        if (NewArmies < 1) return true;
        OccupationArmies();
        using StepFn = Step (Placement::*)();
        static constexpr StepFn steps[] = {
            &Placement::LostContinent,  &Placement::HeldContinents,    &Placement::BaseContinentFoes,
            &Placement::BaseGateways,   &Placement::BaseForeignBorders, &Placement::OwnBaseGateways,
            &Placement::OtherGateways,  &Placement::StagingEntries,
        };
        for (const StepFn step : steps) {
            if (NewArmies < 1) return true;
            const Step end = (this->*step)();
            if (end == Step::EndTurn) return false;
            if (end == Step::Return || LinkCheckFails()) return true;
        }
        if (NewArmies < 1) return true;
        AllOwnCountries();
        return true;
    }

private:
    void Place(int country, int amount) {
        ComputerMoveArmies(static_cast<std::int16_t>(country), Turn_.TargetCountry, MoveKindAssign,
                           static_cast<std::int16_t>(amount));
    }

    // The staging tables refuse a country or a foe already listed.
    bool Listed(int country, int foe) const {
        for (int e = 1; e <= Turn_.StagingCount; ++e) {
            if (Turn_.StagingList[e] == country || Turn_.StagingFoes[e] == foe) return true;
        }
        return false;
    }

    void Append(int country, int foe) {
        if (Turn_.StagingCount >= MaxStagingEntries) return;  // full tables drop it
        ++Turn_.StagingCount;
        Turn_.StagingList[Turn_.StagingCount] = static_cast<std::int16_t>(country);
        Turn_.StagingFoes[Turn_.StagingCount] = static_cast<std::int16_t>(foe);
    }

    // Appends `country`, makes it the base and puts the whole bank on it.
    void MassOn(int country, int foe) {
        Append(country, foe);
        BaseCountry() = static_cast<std::int16_t>(country);
        Place(country, NewArmies);
    }

    static int BaseContinent() {
        const int base = BaseCountry();
        return base >= 1 && base <= MaxCountries ? CountryInfos[base].Continent : 0;
    }

    // Step 1: countries of his whose people do not support him get their
    // occupation armies while the bank holds more than 7.
    void OccupationArmies() {
        if (!((RevolutionMode == 0 || RevolutionMode == 1) && RealWorldMode == 0)) return;
        if (ShowsStatus()) ShowStatus("Checking Occupation Armies...");
        WaitSeconds(0.5);
        const int countries = LoadedCountries();
        for (int c = 1; c <= countries; ++c) {
            RunPendingEvents();
            const CountryState& state = Countries[c];
            if (!IsHis(c) || state.SupportedPlayer == CurrentPlayer) continue;
            if (state.Armies >= state.OccupationArmies || NewArmies <= 7) continue;
            int amount = state.OccupationArmies - state.Armies;
            if (amount > NewArmies) amount = NewArmies;
            Place(c, amount);
            if (LinkCheckFails()) break;
        }
        if (ShowsStatus()) ShowStatus("Thinking...");
    }

    // Step 2: next to each foe of a continent lost since the last check,
    // an own country of that continent gets the bank and becomes the base;
    // failing that for every foe so far, one two borders away.
    Step LostContinent() {
        std::int16_t lost = 0;
        FindLostContinent(CurrentPlayer, lost);
        if (lost == 0) return Step::Next;
        bool placed = false;
        BoardList ring1{}, ring2{};
        for (int e = Continents[lost].FirstCountry; e <= Continents[lost].LastCountry; ++e) {
            if (!IsFoe(e)) continue;
            RunPendingEvents();
            std::int16_t count1 = 0;
            ListNeighbours(ring1, static_cast<std::int16_t>(e), count1);
            for (int i = 1; i <= count1; ++i) {
                const int n = ring1[i];
                if (n < 1 || !IsHis(n) || CountryInfos[n].Continent != CountryInfos[e].Continent) continue;
                if (NewArmies <= 0 || Listed(n, e)) continue;
                MassOn(n, e);
                placed = true;
                if (LinkCheckFails()) return Step::EndTurn;
            }
            if (!placed) {
                for (int i = 1; i <= count1; ++i) {
                    const int m = ring1[i];
                    std::int16_t count2 = 0;
                    ListNeighbours(ring2, static_cast<std::int16_t>(m), count2);
                    for (int j = 1; j <= count2; ++j) {
                        const int q = ring2[j];
                        if (q < 1 || !IsHis(q) || CountryInfos[q].Continent != CountryInfos[m].Continent) continue;
                        if (NewArmies <= 0 || Listed(q, m)) continue;
                        MassOn(q, m);
                        if (LinkCheckFails()) return Step::Return;
                    }
                }
            }
            if (LinkCheckFails()) return Step::Return;
        }
        return Step::Next;
    }

    // Step 3: gateways of the continents held whole get what they lack
    // against their threat, rated before the consolidation moves.
    Step HeldContinents() {
        RunPendingEvents();
        BoardList held{};
        std::int16_t k = 0;
        ListOwnedContinents(CurrentPlayer, held, k);
        if (k == 0) return Step::Next;
        GatewayTable gateway{}, threat{};
        std::int16_t any = 0;
        RateGatewayThreats(k, held, gateway, threat, any);
        ConsolidateOwnedContinents(CurrentPlayer);
        if (LinkCheckFails()) return Step::Return;
        if (any != -1) return Step::Next;
        for (int i = 1; i <= k; ++i) {
            for (int j = 1; j <= 6; ++j) {
                const int g = gateway[i][j];
                if (g > 0 && Countries[g].Armies < threat[i][j]) {
                    int amount = threat[i][j] - Countries[g].Armies;
                    if (amount > NewArmies) amount = NewArmies;
                    Place(g, amount);
                }
                if (NewArmies <= 0) return Step::Next;
                if (LinkCheckFails()) return Step::Return;
            }
        }
        return Step::Next;
    }

    // Step 4: next to each foe of the base continent, the first own country
    // found within three borders gets the whole bank and becomes the base.
    Step BaseContinentFoes() {
        const int continent = BaseContinent();
        BaseFirst_ = continent >= 1 ? Continents[continent].FirstCountry : 0;
        BaseLast_ = continent >= 1 ? Continents[continent].LastCountry : -1;
        bool placed = false;
        BoardList ring1{}, ring2{}, ring3{};
        for (int e = BaseFirst_; e >= 1 && e <= BaseLast_; ++e) {
            if (!IsFoe(e)) continue;
            RunPendingEvents();
            const int home = CountryInfos[e].Continent;
            std::int16_t count1 = 0;
            ListNeighbours(ring1, static_cast<std::int16_t>(e), count1);
            for (int i = 1; i <= count1; ++i) {
                const int n = ring1[i];
                if (n < 1 || !IsHis(n) || CountryInfos[n].Continent != home) continue;
                if (NewArmies <= 0 || Listed(n, e)) continue;
                MassOn(n, e);
                placed = true;
                if (LinkCheckFails()) return Step::Return;
            }
            if (!placed) {
                // Depth first: both outer rings of one neighbour before the
                // next neighbour.
                for (int i = 1; i <= count1; ++i) {
                    const int m = ring1[i];
                    std::int16_t count2 = 0;
                    ListNeighbours(ring2, static_cast<std::int16_t>(m), count2);
                    for (int j = 1; j <= count2; ++j) {
                        const int q = ring2[j];
                        if (q < 1 || !IsHis(q) || CountryInfos[q].Continent != home || NewArmies <= 0) continue;
                        MassOn(q, 0);
                        placed = true;
                    }
                    if (placed) continue;
                    for (int j = 1; j <= count2; ++j) {
                        std::int16_t count3 = 0;
                        ListNeighbours(ring3, ring2[j], count3);
                        for (int h = 1; h <= count3; ++h) {
                            const int r = ring3[h];
                            if (r < 1 || !IsHis(r) || CountryInfos[r].Continent != home || NewArmies <= 0) continue;
                            MassOn(r, 0);
                            placed = true;
                            if (LinkCheckFails()) return Step::Return;
                        }
                    }
                }
            }
            if (LinkCheckFails()) return Step::Return;
        }
        return Step::Next;
    }

    // Step 5: threatened gateways of the base continent get what they
    // lack, or half the bank when the bank is short.
    Step BaseGateways() {
        if (NewArmies <= 3) return Step::Next;
        BoardList only{};
        only[1] = static_cast<std::int16_t>(BaseContinent());
        GatewayTable gateway{}, threat{};
        std::int16_t any = 0;
        RateGatewayThreats(1, only, gateway, threat, any);
        if (any != -1) return Step::Next;
        for (int j = 1; j <= 6; ++j) {
            const int g = gateway[1][j];
            if (g > 0 && Countries[g].Armies < threat[1][j]) {
                int amount = threat[1][j] - Countries[g].Armies;
                if (amount > NewArmies) amount = NewArmies / 2;
                Place(g, amount);
            }
            if (NewArmies <= 0) return Step::Next;
            if (LinkCheckFails()) return Step::Return;
        }
        return Step::Next;
    }

    // Step 6: own countries next to foreign countries of the base
    // continent get the bank; those then at least twice as strong are
    // listed to attack from.
    Step BaseForeignBorders() {
        BoardList neighbours{};
        for (int e = BaseFirst_; e >= 1 && e <= BaseLast_ && NewArmies > 0; ++e) {
            if (IsHis(e)) continue;
            std::int16_t count = 0;
            ListNeighbours(neighbours, static_cast<std::int16_t>(e), count);
            for (int i = 1; i <= count && NewArmies > 0; ++i) {
                const int n = neighbours[i];
                if (n < 1 || !IsHis(n)) continue;
                const int amount = NewArmies;
                if (amount + Countries[n].Armies >= 2 * Countries[e].Armies) Append(n, 0);
                Place(n, amount);
                if (LinkCheckFails()) return Step::Return;
            }
            if (LinkCheckFails()) return Step::Return;
        }
        return Step::Next;
    }

    // Step 7: the bank shared among his gateways of the base continent; the
    // remainder goes to the first that can take it with its share.
    Step OwnBaseGateways() {
        BoardList gateways{};
        std::int16_t count = 0;
        ListContinentGateways(gateways, static_cast<std::int16_t>(BaseContinent()), count);
        int own = 0;
        for (int k = 1; k <= count; ++k) {
            if (gateways[k] >= 1 && IsHis(gateways[k])) ++own;
        }
        if (own == 0) return Step::Next;
        const int share = NewArmies / own;
        int remainder = NewArmies % own;
        for (int k = 1; k <= count; ++k) {
            const int g = gateways[k];
            if (g < 1 || !IsHis(g)) continue;
            int amount;
            if (share + Countries[g].Armies + remainder <= kMostArmies) {
                amount = share + remainder;
                remainder = 0;
            } else {
                amount = kMostArmies - Countries[g].Armies;
            }
            if (amount > 0) {
                Place(g, amount);
                if (LinkCheckFails()) return Step::Return;
            }
        }
        return Step::Next;
    }

    // Step 8: continent by continent, the bank shared among his gateways
    // off the base continent; remainders stay in the bank.
    Step OtherGateways() {
        const int baseContinent = BaseContinent();
        BoardList gateways{};
        for (int c = 1; c <= MaxContinents; ++c) {
            if (c == baseContinent) continue;
            std::int16_t count = 0;
            ListContinentGateways(gateways, static_cast<std::int16_t>(c), count);
            int own = 0;
            for (int k = 1; k <= count; ++k) {
                if (gateways[k] >= 1 && IsHis(gateways[k])) ++own;
            }
            if (own == 0) continue;
            const int share = NewArmies / own;
            for (int k = 1; k <= count; ++k) {
                const int g = gateways[k];
                if (g < 1 || !IsHis(g)) continue;
                const int amount = share + Countries[g].Armies > kMostArmies ? kMostArmies - Countries[g].Armies : share;
                if (amount > 0) {
                    Place(g, amount);
                    if (LinkCheckFails()) return Step::Return;
                }
            }
            if (LinkCheckFails()) return Step::Return;
        }
        return Step::Next;
    }

    // Step 9: a share for each staging entry, a country listed twice
    // getting two.
    Step StagingEntries() {
        int count = 0;
        for (int e = 1; e <= MaxStagingEntries; ++e) {
            if (Turn_.StagingList[e] != 0) ++count;
        }
        if (count == 0) return Step::Next;
        const int share = NewArmies / count;
        for (int e = 1; e <= count; ++e) {
            const int s = Turn_.StagingList[e];
            if (s < 1) continue;  // a gap in the list holds no country
            const int amount = share + Countries[s].Armies > kMostArmies ? kMostArmies - Countries[s].Armies : share;
            if (amount > 0) {
                Place(s, amount);
                if (LinkCheckFails()) return Step::Return;
            }
        }
        return Step::Next;
    }

    // Step 10: any own country that can take it; the rest is lost.
    void AllOwnCountries() {
        const int countries = LoadedCountries();
        for (int c = 1; c <= countries; ++c) {
            if (!IsHis(c)) continue;
            const int amount = NewArmies + Countries[c].Armies > kMostArmies ? kMostArmies - Countries[c].Armies : NewArmies;
            Place(c, amount);
            if (NewArmies <= 0 || LinkCheckFails()) break;
        }
        // Taken from the computer meanwhile, the bank is his next holder's.
        if (!LinkCheckFails()) NewArmies = 0;
    }

    ComputerTurn& Turn_;
    // The base continent's countries as step 4 found them; step 6 walks
    // the same range.
    int BaseFirst_ = 0;
    int BaseLast_ = -1;
};

}  // namespace

bool PlaceNewArmies(ComputerTurn& turn) { return Placement(turn).Run(); }
