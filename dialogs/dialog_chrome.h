#pragma once
#include <QString>
#include <string>

#include "platform/game_text.h"

class QWidget;

// Small pieces every borderless dialog of ours shares.

// Pressing any mouse button on `strip` drags its window: a system move where
// the window system offers one, else the window follows the mouse until the
// button is released.
void DragWindowByStrip(QWidget& strip);

// The hourglass over the whole program while a slow step runs, and the
// normal pointer again (which also ends any hourglass set elsewhere).
void SetScreenPointerBusy();
void SetScreenPointerNormal();


// A top-level window found by its established name (ContMap, ContMapShadow),
// or nullptr while it is not there.
QWidget* TopLevelWindowNamed(const QString& name);

// The window a box or dialog opens over: `preferred` (its window) while it
// takes input, else the program's active window (or, for a notice that
// closes itself, the window beneath it), else none. A window whose
// owner is disabled comes up disabled with it, and nobody can answer it: the
// world map, for one, is disabled while the continent window is open.
QWidget* DialogOwner(QWidget* preferred = nullptr);

// A question asked while the game is minimised brings it back first: the
// taskbar window ContMapShadow goes back to normal, the world map gets the
// focus on ComFocus when enabled and is repainted.
void RestoreMinimisedGame();
