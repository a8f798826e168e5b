#include "computer/attack_loop.h"

#include <array>
#include <string>

#include "computer/board_queries.h"
#include "computer/occupation.h"
#include "computer/rebasing.h"
#include "computer/targets_and_routes.h"
#include "rules/app_state.h"
#include "rules/army_moves.h"
#include "rules/battle_round.h"
#include "rules/elimination.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/number_text.h"
#include "rules/status_log.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_map_view.h"

namespace {

constexpr int kMostArmies = 99;

std::string NameOf(int country) { return CountryInfos[country].Name.Trimmed(); }

// The stage given up becomes the base.
void GiveUpStage() {
    std::int16_t& stage = StageCountry();
    if (stage > 0) BaseCountry() = stage;
    stage = 0;
}

std::int16_t StagingEntry(const ComputerTurn& turn, int index) {
    return index >= 1 && index <= MaxStagingEntries ? turn.StagingList[index] : std::int16_t{0};
}

}  // namespace

void RecordAttack(std::int16_t target, std::int16_t stage) {
    const int r = AttackRepeatCount + 1;
    AttackRepeatCount = static_cast<std::int16_t>(r);
    if (r > AttackHistoryTable::LastRow) {
        AttackRepeatCount = 0;
        return;
    }
    AttackHistory(r, 1) = target;
    AttackHistory(r, 2) = stage;
    if (r > 1 && (AttackHistory(r, 1) != AttackHistory(r - 1, 1) || AttackHistory(r, 2) != AttackHistory(r - 1, 2))) {
        AttackRepeatCount = 0;
    }
}

namespace {

enum class Pass { Next, End };

// A battle took a general's last country. False when the loop must end.
bool HandleDeposition() {
    if (InternetMode == 0) {
        if (AppClosing) return false;
        WorldMapView& view = CurrentWorldMapView();
        view.EnableMainMenus(false);
        DeposeGeneral(SurrenderFrom, SurrenderTo, 1);
        view.EnableMainMenus(true);
        if (IsGeneralSlot(SurrenderFrom)) Players[SurrenderFrom].Status = PlayerOut;
        SurrenderFrom = 0;
        SurrenderTo = 0;
        SurrenderPending = 0;
        return true;
    }
    const std::string notice =
        SurrenderNotice(SurrenderFrom, SurrenderTo);
    if (!SendConfirmed(notice, "Surrendering...", false)) return false;
    CurrentWorldMapView().SetBusyPointer(false);
    SurrenderPending = 0;
    // The host names the winner with the surrender's relay: the game is over
    // and the turn ends here.
    return Winner == 0;
}

// The armies the stage lost in the battle it began with `before`: counted
// from the battle's own start, whatever the notices sent meanwhile left in
// NetMoveAmount.
std::int16_t StageLosses(std::int16_t before) {
    NetMoveAmount = static_cast<std::int16_t>(before - Countries[StageCountry()].Armies);
    return NetMoveAmount;
}

// TargetCountry has just fallen to the stage, which began the battle with
// `stageBefore` armies. False when the loop must end.
bool HandleConquest(ComputerTurn& turn, std::int16_t stageBefore) {
    AttackRepeatCount = 0;
    const std::int16_t target = turn.TargetCountry;
    CountConquest(target);
    if (InternetMode == 0) {
        if (AppClosing) return false;
        WorldMapView& view = CurrentWorldMapView();
        view.PaintWorldCountry(target, Players[CurrentPlayer].Colour);
        view.RefreshMap();
    } else {
        const std::int16_t stage = StageCountry();
        const std::string notice = MoveNotice("XJ4_SUCC", target, stage, Countries[target].Armies,
                                              Countries[stage].Armies, StageLosses(stageBefore));
        if (!SendConfirmed(notice, "Sending Notice Of Success...", true, [] { NetMoveAmount = 0; })) return false;
        PauseUnlessHandedBack(NetBlitzOn != 0 ? 0.4 : 1.5);
        // Taken back by his player meanwhile: the occupation and the rest of
        // the turn are his player's.
        if (HandedBack()) return false;
    }
    const std::int16_t next = DecideOccupation(turn);
    if (AppClosing) return false;
    ComputerMoveArmies(StageCountry(), target, MoveKindOccupy, turn.MoveCount);
    if (LinkCheckFails() || AppClosing) return false;
    if (next > 0) {
        StageCountry() = next;
        BaseCountry() = next;
    }
    OwnsBaseContinent(turn);
    if (turn.BaseContinentHeld != 0 && NewArmies > 0) ExpandFromOwnedContinents(turn);
    return true;
}

// A battle that took nothing is told like the continent map tells one, so
// every machine, the game host's tables included, holds what it cost. False
// when the loop must end.
bool AnnounceWithdrawal(const ComputerTurn& turn, std::int16_t stageBefore) {
    if (InternetMode == 0) return true;
    const std::int16_t target = turn.TargetCountry;
    const std::int16_t stage = StageCountry();
    const std::string notice = MoveNotice("XJ4_WITH", target, stage, Countries[target].Armies,
                                          Countries[stage].Armies, StageLosses(stageBefore));
    return SendConfirmed(notice, "Sending Notice Of Withdrawel...", true, [] { NetMoveAmount = 0; });
}

Pass OnePass(ComputerTurn& turn) {
    std::int16_t& stage = StageCountry();
    // 1. A stage from the list: entry after entry up to the first 0.
    if (stage == 0) {
        ++turn.StagingIndex;
        stage = StagingEntry(turn, turn.StagingIndex);
        if (stage == 0 && turn.ListRebuilt == 0) {
            BuildStageList(turn);
            turn.ListRebuilt = 1;
            ++turn.StagingIndex;
            stage = StagingEntry(turn, turn.StagingIndex);
        }
        // Past the third re-basing the stage just taken is kept for next turn.
        if (stage == 0 || turn.RebaseCount > 2) return Pass::End;
    }

    // 2. and 3. A target, else a route to a front, else a re-basing.
    ChooseTarget(turn);
    if (turn.TargetCountry == 0) {
        const std::int16_t saved = stage;
        MarchAlongRoute(stage, turn.TargetCountry);
        if (LinkCheckFails()) return Pass::End;
        bool rebased = false;
        if (stage > 0 && turn.TargetCountry == 0) {
            if (BaseCountry() == 0) BaseCountry() = stage;
            RebaseToBestGateway(turn);
            ++turn.RebaseCount;
            if (turn.TargetCountry > 0 && turn.RebaseCount < 3) {
                stage = BaseCountry();
                turn.RebaseFlag = -1;
                rebased = true;
            } else {
                stage = saved;
            }
            if (LinkCheckFails()) return Pass::End;
        }
        // A stage that went nowhere is dropped. A re-basing that chose the
        // stage itself as the best gateway found a target all the same, so
        // the attack goes ahead: dropping that stage too, as the bare test
        // of stage against saved would, leaves a general who holds a
        // continent sitting on its gateway for ever (more than half of the
        // two-general Real World games then never end).
        if (stage == saved && !rebased) stage = 0;
    }

    // 5. Nothing to attack.
    if (stage <= 0 || turn.TargetCountry <= 0) {
        GiveUpStage();
        return Pass::Next;
    }

    // 4. The attack.
    if (!ShouldAttack(turn)) {
        GiveUpStage();
        return Pass::Next;
    }
    std::int16_t outcome = 0;
    const std::int16_t stageBefore = Countries[stage].Armies;
    if (InternetMode == 1) NetMoveAmount = stageBefore;
    if (!DoAttack(turn, outcome) || AppClosing) return Pass::End;
    if (InternetMode == 1 && !GameLinkConnected()) return Pass::End;
    // Taken back while it was fought: it is his player's turn from the game
    // the host sent him, which never heard of this battle, and the game
    // host gave this machine that game back the moment he took it. Untold,
    // the battle was never fought.
    if (HandedBack()) {
        SurrenderPending = 0;
        return Pass::End;
    }
    RecordAttack(turn.TargetCountry, StageCountry());
    if (SurrenderPending != 0 && !HandleDeposition()) return Pass::End;
    if (outcome == 1) return HandleConquest(turn, stageBefore) ? Pass::Next : Pass::End;
    if (!AnnounceWithdrawal(turn, stageBefore) || HandedBack()) return Pass::End;
    GiveUpStage();
    return Pass::Next;
}

}  // namespace

bool ShouldAttack(const ComputerTurn& turn) {
    const std::int16_t stage = StageCountry();
    const int armies = Countries[stage].Armies;
    return armies > Need(stage) + Need(turn.TargetCountry) + 1 && armies > 0;
}

void ChooseTarget(ComputerTurn& turn) {
    turn.TargetCountry = 0;
    const std::int16_t stage = StageCountry();
    BoardList neighbours{};
    std::int16_t count = 0;
    ListNeighbours(neighbours, stage, count);
    std::array<std::int16_t, MaxNeighbours + 1> armies{};
    bool found = false;
    bool baseHeldKnown = false;
    for (int i = 1; i <= count; ++i) {
        const std::int16_t m = neighbours[i];
        if (m < 1 || !IsOtherGenerals(m)) continue;
        // The tables do not change while the neighbours are weighed, so one
        // look at the base continent serves them all.
        if (!baseHeldKnown) {
            OwnsBaseContinent(turn);
            baseHeldKnown = true;
        }
        if (CountryInfos[m].Continent == CountryInfos[stage].Continent || CurrentPlayer == 4 ||
            turn.BaseContinentHeld != 0 || RealWorldMode != 0) {
            armies[i] = Countries[m].Armies;
            found = true;
        }
    }
    if (found) {
        int best = kMostArmies, slot = 0;
        for (int i = 1; i <= count; ++i) {
            if (armies[i] < best && armies[i] > 0) {
                best = armies[i];
                slot = i;
            }
        }
        if (slot > 0) turn.TargetCountry = neighbours[slot];
    }
    if (turn.TargetCountry == 0) ChooseTargetAmong(neighbours, count, turn.TargetCountry);
    // In Real World two rich generals can face each other across a
    // continent border with nothing but full countries on it, and would
    // retake the same border countries from each other for ever: with no
    // other target, a full stage takes on the first full enemy it may attack.
    if (turn.TargetCountry == 0 && RealWorldMode != 0 && Countries[stage].Armies >= kMostArmies) {
        for (int i = 1; i <= count; ++i) {
            if (armies[i] >= kMostArmies) {
                turn.TargetCountry = neighbours[i];
                break;
            }
        }
    }
}

bool DoAttack(ComputerTurn& turn, std::int16_t& outcome) {
    const std::int16_t target = turn.TargetCountry;
    const std::int16_t stage = StageCountry();
    WorldMapView& view = CurrentWorldMapView();
    if (BlitzOn == 0) {
        if (InternetMode == 0) {
            SetStatusLabels("Attacking " + NameOf(target) + " From " + NameOf(stage), "", "", "", "");
        } else {
            NetMoveAmount = Countries[stage].Armies;
            const std::string notice = AttackNotice(target, stage);
            if (!SendConfirmed(notice, "Sending Notice Of Attack...", true)) return false;
        }
    }
    // A general taken back before the first round is his player's to fight.
    if (LinkCheckFails()) return false;
    if (InternetMode == 0) view.ShowAttackArrows(stage, target);
    bool goOn = true;
    // Online, no round is fought once the general has been taken back: the
    // game on this machine is the host's again from then on.
    do {
        FightRound(target, stage, outcome, SurrenderPending);
        RunPendingEvents();
        if (HandedBack()) break;
        if (BlitzOn == 0 && InternetMode == 0) {
            SetStatusLabels("XX", "XX", "XX", NumberText(Countries[target].Armies), NumberText(Countries[stage].Armies));
        }
        RunPendingEvents();
        if (AppClosing || HandedBack()) break;
        view.Refresh();
        goOn = ShouldAttack(turn);
        RunPendingEvents();
    } while (goOn && outcome == 0 && !HandedBack());
    if (AppClosing) return true;
    if (InternetMode == 1) {
        PauseUnlessHandedBack(NetBlitzOn != 0 ? 0.5 : 1.5);
    } else if (BlitzOn == 0) {
        WaitSeconds(1.3);
        SetStatusLabels("", "", "", "", "");
    } else {
        WaitSeconds(0.9);
    }
    view.HideAttackArrows();
    return true;
}

void AttackLoop(ComputerTurn& turn) {
    while (OnePass(turn) == Pass::Next) {
    }
}
