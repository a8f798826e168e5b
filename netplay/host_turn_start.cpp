#include "netplay/host_turn_start.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "netplay/ranking_records.h"
#include "rules/elimination.h"
#include "rules/game_state.h"
#include "rules/general_counters.h"
#include "rules/internet_state.h"
#include "rules/random.h"
#include "rules/status_log.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {

constexpr int RevoltArmies = 5;
constexpr std::int16_t LastQuietTurn = 16;
constexpr int WeakGeneralArmies = 15;
// The search gives up after this many steps when it only meets the
// current general again, or only generals who are out.
constexpr int StepsBackToCurrent = 20;
constexpr int StepsAmongTheOut = 200;

int Slots() { return std::clamp<int>(PlayerCount, 0, MaxGenerals); }

std::int16_t ClampToInt16(long long value) {
    return static_cast<std::int16_t>(std::clamp<long long>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

int CountriesOwnedBy(int g) {
    int owned = 0;
    for (int i = 1; i <= LoadedCountries(); ++i)
        if (Countries[i].Owner == g) ++owned;
    return owned;
}

int GeneralsInPlay() {
    int n = 0;
    for (int j = 1; j <= Slots(); ++j)
        if (Players[j].Status == PlayerInPlay) ++n;
    return n;
}

}  // namespace

void NextActiveGeneral(std::int16_t& current, std::int16_t& winner, std::int16_t& count) {
    const int slotCount = Slots();
    if (slotCount > 0) {
        int p = current;
        for (int steps = 1;; ++steps) {
            p = p + 1 > slotCount ? 1 : p + 1;
            if (Players[p].Status != PlayerOut) {
                if (p != current) {
                    current = static_cast<std::int16_t>(p);
                    break;
                }
                if (steps > StepsBackToCurrent) break;
            } else if (steps > StepsAmongTheOut) {
                break;
            }
        }
    }
    winner = 0;
    for (int j = 1; j <= slotCount; ++j) {
        if (Players[j].Status == PlayerOut) continue;
        count = ClampToInt16(count + 1);
        winner = static_cast<std::int16_t>(j);
    }
    if (count > 1) winner = 0;
}

void HostRevoltCheck(int g, std::vector<int>& revolted) {
    if (!IsGeneralSlot(g)) return;
    if (RevoltTurns[g] > TurnNumber) return;
    RevoltTurns[g] = 0;
    // Counted once, before any revolt: two countries may both be lost.
    if (CountriesOwnedBy(g) < 2) return;
    WorldMapView& view = CurrentWorldMapView();
    view.ShowStatusLabels(false);
    for (int i = 1; i <= LoadedCountries(); ++i) {
        CountryState& country = Countries[i];
        const int home = country.SupportedPlayer;
        if (country.Owner != g || home <= 0 || home == g || !IsGeneralSlot(home) ||
            country.Armies >= country.OccupationArmies)
            continue;
        revolted.push_back(i);
        Player& supported = Players[home];
        country.Owner = static_cast<std::int16_t>(home);
        country.Colour = supported.Colour;
        country.Ideology = supported.Ideology;
        country.Armies = RevoltArmies;
        view.PaintWorldCountry(i, supported.Colour);
        view.RefreshMap();
        CountUp(supported.Recruited, RevoltArmies);
    }
    view.ShowStatusLabels(true);
}

void ScheduleHostRevoltCheck(int g, int doubleCount) {
    if (!IsGeneralSlot(g)) return;
    Reseed();
    const double r = RandomFraction();
    RevoltTurns[g] =
        ClampToInt16(TurnNumber + static_cast<long long>(std::floor(3.0 * doubleCount * r + 1.0)));
}

bool DecideForcedSurrender(int g, std::int16_t& to) {
    to = 0;
    if (!IsGeneralSlot(g)) return false;
    int owned = 0;
    int last = 0;
    for (int i = 1; i <= LoadedCountries(); ++i) {
        if (Countries[i].Owner != g) continue;
        ++owned;
        last = i;
    }
    const int armies = last > 0 ? Countries[last].Armies : 0;
    if (owned >= 2 || armies >= WeakGeneralArmies) return false;
    // Drawn among the others in play only; with none there is nobody to
    // surrender to and nothing is decided.
    std::vector<int> others;
    for (int j = 1; j <= Slots(); ++j)
        if (j != g && Players[j].Status == PlayerInPlay) others.push_back(j);
    if (others.empty()) return false;
    for (;;) {
        const int drawn = RandomBetween(1, MaxGenerals);
        if (std::find(others.begin(), others.end(), drawn) != others.end()) {
            to = static_cast<std::int16_t>(drawn);
            return true;
        }
    }
}

TurnStart HostComputeTurnStartFields() {
    CurrentWorldMapView().SetBusyPointer(true);
    std::int16_t n = 0;
    NextActiveGeneral(CurrentPlayer, Winner, n);
    TurnNumber = ClampToInt16(TurnNumber + 1);
    UpdateRankStats(CurrentPlayer);
    const int cur = CurrentPlayer;

    TurnStart start;
    start.General = cur;
    start.Turn = TurnNumber;
    if (RevolutionMode != 2 && IsGeneralSlot(cur)) {
        HostRevoltCheck(cur, start.Revolted);
        if (RevoltTurns[cur] == 0) ScheduleHostRevoltCheck(cur, n + GeneralsInPlay());
    }

    int held = 0;
    long long popSum = 0;
    for (int c = 1; c <= MaxContinents; ++c) {
        const ContinentInfo& continent = Continents[c];
        bool whole = true;
        const int first = std::max<int>(continent.FirstCountry, 1);
        const int lastCountry = std::min<int>(continent.LastCountry, LoadedCountries());
        for (int i = first; i <= lastCountry; ++i) {
            if (Countries[i].Owner != cur || RealWorldMode != 0) whole = false;
            if (Countries[i].Owner == cur) {
                ++held;
                if (RealWorldMode != 0) popSum += Countries[i].PopIndex;
            }
        }
        start.ContinentHeld[c - 1] = whole && RealWorldMode == 0 ? 1 : 0;
    }

    if (JustLoaded == 0) {
        const int base = RealWorldMode != 0 ? ClampToInt16(popSum) : held / 2;
        int bonus = 0;
        for (int c = 1; c <= MaxContinents; ++c) {
            if (start.ContinentHeld[c - 1] != 1) continue;
            start.ContinentBonus[c - 1] = Continents[c].Bonus;
            bonus += Continents[c].Bonus;
        }
        start.CountriesHeld = held;
        start.Earned = base;
        start.BonusTotal = bonus;
        NewArmies = ClampToInt16(static_cast<long long>(base) + bonus);
        if (IsGeneralSlot(cur)) {
            ArmiesEarned[cur] = NewArmies;
            CountUp(Players[cur].Recruited, NewArmies);
        }
        TurnStartArmies = NewArmies;
    } else {
        start.Loaded = true;
        start.Earned = NewArmies;
        // A saved game keeps no bank of the turn's start: every client
        // starts the turn afresh with the loaded bank, and so does the host.
        TurnStartArmies = NewArmies;
        JustLoaded = 0;
    }

    // A surrender left pending on the host goes out as it stands, unless it
    // names a general who is not in play: no machine would carry it out.
    if (SurrenderFrom != 0 && !IsSurrenderInPlay(SurrenderFrom, SurrenderTo)) SurrenderFrom = 0;
    if (SurrenderFrom == 0) {
        SurrenderTo = 0;
        std::int16_t to = 0;
        if (TurnNumber > LastQuietTurn && DecideForcedSurrender(cur, to)) {
            SurrenderFrom = static_cast<std::int16_t>(cur);
            SurrenderTo = to;
            SurrenderPending = 0;
        }
    }
    start.SurrenderFrom = SurrenderFrom;
    start.SurrenderTo = SurrenderTo;
    SurrenderFrom = 0;
    SurrenderTo = 0;
    return start;
}

std::string HostComputeTurnStart() { return TurnStartPayload(HostComputeTurnStartFields()); }

// ---- the host's handling of the turn requests ----

namespace {

const ConnectionSlot* LoggedOnSlot(int id) {
    if (id < 1 || id > MaxConnections || ConnectionSlots[id].State != SlotLoggedOn) return nullptr;
    return &ConnectionSlots[id];
}

bool FromCurrentOrOwn(int id, const ConnectionSlot& slot, const HostRequestHooks& hooks) {
    return (IsGeneralSlot(CurrentPlayer) && slot.PlayerSlot == CurrentPlayer) ||
           (hooks.IsOwnConnection && hooks.IsOwnConnection(id));
}

bool InPlay(int g) { return IsGeneralSlot(g) && g <= Slots() && Players[g].Status == PlayerInPlay; }

void Refuse(int id, const std::string& what) {
    const std::string peer =
        id >= 1 && id <= MaxConnections ? ConnectionSlots[id].PeerAddress.Trimmed() : "";
    LogStatus(
        what + " Refused From " + (peer.empty() ? "Connection " + std::to_string(id) : peer) + ".",
        "Host:");
}

void SendRanking(int g, const HostRequestHooks& hooks) {
    SendPlayerRanking(g, [&](const std::string& message, int to) {
        if (hooks.SendTo) hooks.SendTo(message, to);
    });
}

void Broadcast(const HostRequestHooks& hooks, const std::string& message) {
    if (hooks.Broadcast) hooks.Broadcast(message);
}

// The winner's report when he is human, then "XJ4_WINR" to every client.
// The host's tables know him from here on, before its client has applied
// the notice that left him alone.
void AnnounceWinner(int winner, const HostRequestHooks& hooks) {
    Winner = static_cast<std::int16_t>(winner);
    if (MarkWinnerRanking(winner)) SendRanking(winner, hooks);
    Broadcast(hooks, WinnerNoticeMessage(winner));
}

// After general `from` surrendered: the winner, when one general is left.
// Counted as if the surrender were applied already, whichever tables this
// runs on.
void AnnounceWinnerIfOneIsLeft(int from, const HostRequestHooks& hooks) {
    int left = 0;
    int winner = 0;
    for (int g = 1; g <= Slots(); ++g) {
        if (g == from || Players[g].Status != PlayerInPlay) continue;
        ++left;
        winner = g;
    }
    if (left == 1) AnnounceWinner(winner, hooks);
}

}  // namespace

std::string WinnerNoticeMessage(int general) {
    return RelayedMessage("XJ4_WINR", std::to_string(general) + std::string(FieldEnd));
}

bool HandlePassRequest(int id, const HostRequestHooks& hooks) {
    const ConnectionSlot* slot = LoggedOnSlot(id);
    if (!slot || !FromCurrentOrOwn(id, *slot, hooks)) {
        Refuse(id, "A Pass Out Of Turn");
        return false;
    }
    // The game is won: a pass that crossed the winner notice changes nothing.
    if (Winner > 0) return true;
    // The "Start" of a resumed game steps the host's own client back one
    // general before it passes, so the general the game was saved on gets
    // his turn again, with the bank he was saved with; the board takes the
    // same step. When the saved turn is the pass's own general's (the
    // host's, whose program shows it at once, or a player's who took him),
    // he has played it with that bank: the next general's turn starts as
    // every turn does, with its earnings.
    const bool own = hooks.IsOwnConnection && hooks.IsOwnConnection(id);
    if (JustLoaded != 0 && own && CurrentPlayer > 0 && slot->PlayerSlot != CurrentPlayer) {
        --CurrentPlayer;
    } else {
        JustLoaded = 0;
    }
    const TurnStart start = HostComputeTurnStartFields();
    // A forced surrender is a surrender for the rankings too, counted before
    // any machine applies it.
    if (start.SurrenderFrom > 0) {
        MarkSurrenderRanking(start.SurrenderFrom);
        SendRanking(start.SurrenderFrom, hooks);
    }
    Broadcast(hooks, FrameMessage("XJ4_PASS", TurnStartPayload(start) + std::string(FieldEnd)));
    const bool won = Winner > 0;
    if (won) {
        CurrentWorldMapView().SetBusyPointer(false);
        AnnounceWinner(Winner, hooks);
    }
    if (start.SurrenderFrom > 0) {
        if (hooks.ForcedSurrender) hooks.ForcedSurrender(start.SurrenderFrom, start.SurrenderTo);
        // Every client ends the game when the forced surrender leaves one
        // general; the winner notice names him.
        if (!won) AnnounceWinnerIfOneIsLeft(start.SurrenderFrom, hooks);
    }
    return true;
}

bool HandleSurrenderRequest(int id, std::string_view payload, const HostRequestHooks& hooks) {
    const ConnectionSlot* slot = LoggedOnSlot(id);
    const auto pair = ReadSurrenderNotice(payload);
    // A player gives up only his own general, or hands in the general whose
    // last country he has just taken, to himself; the host's own client also
    // sends the computer generals' surrenders.
    const bool own = hooks.IsOwnConnection && hooks.IsOwnConnection(id);
    const bool beatenByHim = slot && pair && slot->PlayerSlot == CurrentPlayer && pair->second == CurrentPlayer &&
                             InPlay(pair->first) && CountriesOwnedBy(pair->first) == 0;
    // Once the game is won nobody is left to surrender to.
    if (Winner > 0 || !slot || !FromCurrentOrOwn(id, *slot, hooks) || !pair || !InPlay(pair->first) ||
        (!own && slot->PlayerSlot != pair->first && !beatenByHim) ||
        !(pair->second == 9 || (pair->second != pair->first && InPlay(pair->second)))) {
        Refuse(id, pair ? "A Surrender Of General " + std::to_string(pair->first) + " To " +
                              std::to_string(pair->second)
                        : std::string("A Surrender"));
        return false;
    }
    MarkSurrenderRanking(pair->first);
    SendRanking(pair->first, hooks);
    return true;
}

void AnnounceWinnerAfterSurrender(std::string_view payload, const HostRequestHooks& hooks) {
    if (const auto pair = ReadSurrenderNotice(payload)) AnnounceWinnerIfOneIsLeft(pair->first, hooks);
}

bool HandleWinnerRequest(int id, std::string_view payload, const HostRequestHooks& hooks) {
    const ConnectionSlot* slot = LoggedOnSlot(id);
    std::int16_t winner = 0;
    std::int16_t count = 0;
    for (int j = 1; j <= Slots(); ++j)
        if (Players[j].Status != PlayerOut) {
            ++count;
            winner = static_cast<std::int16_t>(j);
        }
    const std::optional<int> named = ReadWinnerNotice(payload);
    // Once won, a game is not won again: every client would show it anew.
    if (!slot || !named || Winner != 0 || count != 1 || winner != *named) {
        Refuse(id, "A Winner Notice");
        return false;
    }
    // The host's tables know the game is won from here on.
    Winner = winner;
    if (MarkWinnerRanking(winner)) SendRanking(winner, hooks);
    return true;
}
