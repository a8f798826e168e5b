#pragma once

// What loading a local game needs of the world map: a repaint from the
// loaded tables. The world map window installs the real one; tests and
// headless games use the recording one.
class SavedGameView {
public:
    virtual ~SavedGameView() = default;
    virtual void RedrawWorldMap() = 0;
};

// Counts the repaints it was asked for.
class RecordingSavedGameView : public SavedGameView {
public:
    void RedrawWorldMap() override { ++Redraws; }
    int Redraws = 0;
};

// The view in use. Until one is installed, a program-wide recording view.
SavedGameView& CurrentSavedGameView();
// Installs `view` (not owned); nullptr goes back to the recording view.
void InstallSavedGameView(SavedGameView* view);
