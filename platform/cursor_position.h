#pragma once
#include <QPoint>
#include <functional>

// The mouse pointer's position on the screen, in pixels. The desktop's own
// unless a test installed a source of its own.
QPoint CursorPosition();
// Installs `source`; an empty one goes back to the desktop's pointer.
void InstallCursorPosition(std::function<QPoint()> source);
