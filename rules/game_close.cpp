#include "rules/game_close.h"

#include "rules/game_state.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"
#include "rules/modal_driver.h"
#include "rules/online_turn_view.h"
#include "rules/sound.h"
#include "rules/status_top_line.h"
#include "rules/turn_panel.h"
#include "rules/window_state.h"
#include "rules/world_data.h"
#include "rules/world_map_view.h"

namespace {
constexpr std::int16_t True = -1;

std::function<void()>& ForgetHostedGame() {
    static std::function<void()> forget;
    return forget;
}
}  // namespace

void SetForgetHostedGameHook(std::function<void()> forget) { ForgetHostedGame() = std::move(forget); }

bool ForgetHostedGameHookSet() { return static_cast<bool>(ForgetHostedGame()); }

void AskAbandonGame() {
    CurrentWorldMapView().Refresh();
    AskQuery("Abandon Current Game?", "Yes", "Cancel");
}

void CloseGame() {
    WorldMapView& view = CurrentWorldMapView();
    view.SetBusyPointer(true);
    if (IntroMusicStopped == 0) {
        IntroMusicStopped = 1;
        StopMidi();
    }
    if (GameRunning != 0) {
        AskAbandonGame();
        if (QueryAnswer != True) return;
    }
    StopMidi();
    // The online turn panel of the closed game goes with it, and its close
    // timer cannot end a panel of the next one.
    OnlineTurnView& panel = CurrentOnlineTurnView();
    panel.StopCloseTimer();
    panel.ShowOnlineTurnFrame(false);
    EnableContinents(0);
    view.EnablePass(false);
    view.ShowArmiesPointer(false);
    // The last attack shown belongs to the closed game.
    view.HideAttackArrows();
    CurrentStatusTopLine().SetStatusTop("");
    SetStatusLabels("", "XX", "XX", "XX", "XX");
    view.ShowBlankGeneral();
    view.LoadBlankWorldMap();
    view.SetBusyPointer(true);

    const WorldDataResult world = ForgetClosedGame();
    if (!world.Ok) ShowMessageBox(world.Message);
}

WorldDataResult ForgetClosedGame() {
    CurrentPlayer = InternetMode == 1 ? 0 : 1;
    PlayerCount = 0;
    TurnNumber = 0;
    NewArmies = 0;
    TurnStartArmies = 0;
    PlayerTurns = 0;
    Winner = 0;
    GameRunning = 0;
    GameUnderway = 0;
    AllConquered = 0;
    // A deposition, a surrender or a conquest left half done belongs to the
    // closed game: neither the local-turn button nor the first online turn
    // start of the next one may carry it out.
    DeposePending = 0;
    SurrenderPending = 0;
    SurrenderFrom = 0;
    SurrenderTo = 0;
    ForgetInternetGame();

    const WorldDataResult world = InitWorldData();
    // The host's board of it, too: a host that took its board from the
    // closed game would send that game to the players of the next.
    if (const std::function<void()> forget = ForgetHostedGame()) forget();
    return world;
}

void ForgetInternetGame() {
    // Who held the closed game's generals, the slot it was kept in, whether
    // this program watched it and how it ranked are nothing to the next
    // game: a new one is dealt afresh, a loaded one is the game loaded.
    Holds().Reset();
    OnlineSaveSlot = 0;
    JustLoaded = 0;
    ObserverMode = 0;
    MyPlayer = 0;
    ChosenGeneral.clear();
    NetMoveAmount = 0;
    SendRankings = 0;
    DenyNewConnections = 0;
    RankRecords.fill(RankInfo{});
    GameId.clear();
    FinishCounter = 0;
}
