/*
 * Hands the turn on in a local game and plays computer generals' turns one after another. It stops
 * at a human's turn, a winner, the program closing or nobody left in play. Each step that can wait
 * or run events is followed by an AppClosing check. A computer general's turn ends with the
 * forced-surrender test.
 */
#include "computer/pass_loop.h"

#include "computer/computer_turn.h"
#include "rules/app_state.h"
#include "rules/elimination.h"
#include "rules/game_state.h"
#include "rules/random.h"
#include "rules/turn_cycle.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {

constexpr int kLastTurnWithoutSurrender = 8;

bool IsComputer(int general) {
    return IsGeneralSlot(general) && Players[general].Kind.Text() == PlayerKindComputer;
}

bool AnyoneInPlay(int besides) {
    for (int g = 1; g <= MaxGenerals; ++g) {
        if (g != besides && Players[g].Status == PlayerInPlay) return true;
    }
    return false;
}

int CountriesOf(int general) {
    int owned = 0;
    const int countries = LoadedCountries();
    for (int c = 1; c <= countries; ++c) {
        if (Countries[c].Owner == general) ++owned;
    }
    return owned;
}

// Past turn 8 a computer general down to one country gives up to a random
// general still in play.
void ForcedSurrender() {
    const std::int16_t loser = CurrentPlayer;
    // A general who holds no country at all also falls under this test.
    if (TurnNumber <= kLastTurnWithoutSurrender || CountriesOf(loser) >= 2) return;
    // Nobody to give up to would make the draw below endless.
    if (!AnyoneInPlay(loser)) return;
    std::int16_t winner = 0;
    // Redraws until it hits a general in play other than the loser. The AnyoneInPlay test above
    // ensures such a general exists.
    do {
        winner = RandomBetween(1, MaxGenerals);
    } while (Players[winner].Status != PlayerInPlay || winner == loser);
    SurrenderFrom = loser;
    SurrenderTo = winner;
    SurrenderPending = 0;
    DeposeGeneral(SurrenderFrom, SurrenderTo, 1);
    Players[loser].Status = PlayerOut;
}

}  // namespace

PassResult PlayNextTurn(const std::function<void()>& onComputerGeneral) {
    if (!AnyoneInPlay(0)) return PassResult::NobodyInPlay;
    NextPlayer();
    if (AppClosing) return PassResult::Closing;
    // Read once, before the callback runs, and used for the rest of this round.
    const bool computer = IsComputer(CurrentPlayer);
    if (computer && onComputerGeneral) onComputerGeneral();
    if (AppClosing) return PassResult::Closing;
    if (Winner > 0) return PassResult::GameWon;
    if (!computer) return PassResult::HumanTurn;

    if (BlitzOn == 0) WaitSeconds(3.5);
    if (AppClosing) return PassResult::Closing;
    WorldMapView& view = CurrentWorldMapView();
    view.ShowLocalTurnFrame(false);
    view.ShowLocalTurnPanel(false);
    // The menus and status lines are on only while PlayComputerTurn runs. They are turned off
    // again before the closing check.
    view.ShowStatusLabels(true);
    view.EnableMainMenus(true);
    PlayComputerTurn(0, 0);
    view.EnableMainMenus(false);
    view.ShowStatusLabels(false);
    if (AppClosing) return PassResult::Closing;
    ForcedSurrender();
    return PassResult::ComputerTurnPlayed;
}

PassResult RunLocalPass(const std::function<void()>& onFirstComputerGeneral) {
    bool reached = false;
    // reached makes the caller's callback run only for the first computer general of the pass,
    // however many rounds follow.
    const std::function<void()> first = [&] {
        if (reached) return;
        reached = true;
        if (onFirstComputerGeneral) onFirstComputerGeneral();
    };
    for (;;) {
        const PassResult result = PlayNextTurn(first);
        if (result != PassResult::ComputerTurnPlayed) return result;
    }
}
