/*
 * Defines the choosers' shared faces and answers; every one starts at zero, the first face.
 */
#include "rules/dialog_answers.h"

std::int16_t SaveFormMode = SaveLocalGameFace;
std::int16_t SaveFormOk = 0;
std::int16_t SaveFormChoice = 0;
std::int16_t TurnFormMode = GameWonFace;
std::int16_t TurnFormOpen = 0;
std::int16_t RevoltStep = 0;
std::int16_t SurrenderConfirm = 0;
