#include "netplay/online_save.h"

#include "rules/game_state.h"
#include "rules/saved_game.h"
#include "rules/status_log.h"
#include "rules/world_tables.h"

void SaveOnlineGame() {
    if (OnlineSaveSlot < FirstSaveSlot || OnlineSaveSlot > LastSaveSlot) {
        LogStatus("Online Game Not Saved: This Machine Keeps No Copy Of It.", "Revu:");
        return;
    }
    // Tables that hold no game yet would overwrite the slot with nothing.
    if (PlayerCount == 0) return;
    const SavedGameResult saved = SaveGame(OnlineSaveSlot);
    if (!saved.Ok) LogStatus(saved.LogMessage, "Revu:");
}
