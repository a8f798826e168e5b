/*
 * Hands out the world-map view in use: the installed view when one is set, otherwise one
 * program-wide recording view.
 */
#include "rules/saved_game_view.h"

namespace {
RecordingSavedGameView DefaultView;
SavedGameView* Installed = nullptr;
}  // namespace

SavedGameView& CurrentSavedGameView() { return Installed ? *Installed : DefaultView; }

void InstallSavedGameView(SavedGameView* view) { Installed = view; }
