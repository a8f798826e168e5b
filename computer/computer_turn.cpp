#include "computer/computer_turn.h"

#include <string>

#include "computer/army_placement.h"
#include "computer/attack_loop.h"
#include "computer/board_queries.h"
#include "computer/computer_state.h"
#include "computer/rebasing.h"
#include "computer/targets_and_routes.h"
#include "rules/app_state.h"
#include "rules/army_moves.h"
#include "rules/game_state.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"

namespace {

void ResetStatus(const std::string& bottom) { SetStatusLabels(bottom, "", "", "", ""); }

bool OwnsBase() {
    const std::int16_t base = BaseCountry();
    return base >= 1 && base <= MaxCountries && IsHis(base);
}

}  // namespace

ComputerTurnOfCurrentGeneral::ComputerTurnOfCurrentGeneral()
    : Act(InternetMode == 1 ? CurrentPlayer : std::int16_t{0}) {}

void PlayComputerTurn(std::int16_t skipA, std::int16_t skipB) {
    if (!IsGeneralSlot(CurrentPlayer)) return;
    const ComputerTurnOfCurrentGeneral thisTurn;

    // 1. The status lines.
    if (InternetMode == 0) {
        ResetStatus(BlitzOn != 0 ? "General " + Players[CurrentPlayer].Name.Trimmed() + "'s turn" : "Thinking...");
    }

    // 2. The turn variables, all 0.
    ComputerTurn turn;

    // A stage carried into this turn that another general took since is no
    // stage: attacking from it would move that general's armies. Step 3
    // drops it only under All Conquered; it is dropped here in every rule
    // set.
    if (StageCountry() > 0 && !IsHis(StageCountry())) StageCountry() = 0;

    // 3. All Conquered: the bank goes to a stage still held.
    if (AllConquered != 0 && StageCountry() > 0) {
        if (IsHis(StageCountry())) {
            ComputerMoveArmies(StageCountry(), 0, MoveKindAssign, NewArmies);
        } else {
            StageCountry() = 0;
        }
        if (LinkCheckFails()) return;
    }

    // 4. A base continent held whole: expand from it, or re-base on its best
    // gateway.
    if (BaseCountry() > 0) {
        OwnsBaseContinent(turn);
        if (turn.BaseContinentHeld != 0) {
            if (NewArmies > 0) {
                ExpandFromOwnedContinents(turn);
            } else {
                RebaseToBestGateway(turn);
            }
        }
        if (LinkCheckFails()) return;
    }

    // 5. and 6. A lost base, or attacks repeated too often: a new base.
    if (!OwnsBase() && StageCountry() == 0) RebaseToOwnedNeighbour(turn);
    if ((AttackRepeatCount > 4 || !OwnsBase()) && StageCountry() == 0) PickRandomBase(turn);

    // 7. Placement, unless a stage was carried into this turn.
    if (StageCountry() == 0) {
        if (!PlaceNewArmies(turn)) return;
        if (LinkCheckFails()) return;
        if (turn.StagingCount == 0 && InternetMode == 0) {
            ResetStatus("");
            return;
        }
    }

    // 8. The attacks.
    AttackLoop(turn);
    if (LinkCheckFails() || AppClosing) return;
    // Online, the host named the winner when the last rival surrendered.
    if (InternetMode == 1 && Winner > 0) return;

    // 9. The closing step.
    if (skipA == 0 && skipB == 0) {
        std::int16_t lost = 0;
        FindLostContinent(CurrentPlayer, lost);
        ConsolidateOwnedContinents(CurrentPlayer);
        if (LinkCheckFails()) return;
    }

    // 10.
    if (InternetMode == 0) ResetStatus("");
}
