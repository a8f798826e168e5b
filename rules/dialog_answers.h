#pragma once
#include <cstdint>

#include "rules/internet_state.h"  // InternetDialogMode

// Faces and answers of the modal choosers. A caller sets the face, shows the
// window modally and reads the answer once it has closed.

// The saved-game and surrender chooser SaveForm.
enum SaveFormFace : std::int16_t {
    SaveLocalGameFace = 0,
    LoadLocalGameFace = 1,
    SurrenderFace = 2,
    SaveInternetGameFace = 3,
    LoadInternetGameFace = 4,
};
extern std::int16_t SaveFormMode;  // the face, set by the caller
extern std::int16_t SaveFormOk;  // -1 after a valid OK, else 0
// Faces 0, 1, 3, 4: the slot 1..8; face 2: the general 1..8, 9 for all.
extern std::int16_t SaveFormChoice;
inline constexpr std::int16_t SurrenderToAll = 9;

// The winner screen TurnForm.
enum TurnFormFace : std::int16_t {
    GameWonFace = 0,  // the scene, then the hall of fame with the winner entered
    OnlineTurnFace = 1,  // set by the internet turn start; shows nothing
    HallOfFameFace = 2,  // the hall of fame alone
};
extern std::int16_t TurnFormMode;
extern std::int16_t TurnFormOpen;  // -1 while the winner screen is loaded
extern std::int16_t RevoltStep;  // the winner scene's revolt 1..6, 0 before the first

// The surrender under way in internet play: the chooser leaves 2 after a
// chosen surrender and 1 after a cancel; 0 while none is asked.
extern std::int16_t SurrenderConfirm;
