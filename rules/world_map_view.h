#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What the rules show on the world map window, and nothing more. The window
// implements it; tests and headless games use the recording view, which
// keeps the captions as the window would.
class WorldMapView {
public:
    virtual ~WorldMapView() = default;

    // The five status captions; "XX" leaves a caption unchanged, "" clears it.
    virtual void SetStatusLabels(const std::string& bottom, const std::string& attackee,
                                 const std::string& attacker, const std::string& attackeeArmies,
                                 const std::string& attackerArmies) = 0;
    // Hourglass while a long step runs, the default pointer after it.
    virtual void SetBusyPointer(bool busy) = 0;
    // Repaints the window at once.
    virtual void Refresh() = 0;
};

// Keeps what the window would show, for tests and headless games.
class RecordingWorldMapView : public WorldMapView {
public:
    void SetStatusLabels(const std::string& bottom, const std::string& attackee,
                         const std::string& attacker, const std::string& attackeeArmies,
                         const std::string& attackerArmies) override;
    void SetBusyPointer(bool busy) override { Busy = busy; }
    void Refresh() override { ++Refreshes; }

    std::string LabelStatusBottom, Label_Comp_Attackee, Label_Comp_Attacker,
        Label_Attackee_Armies, Label_Attacker_Armies;
    // Every SetStatusLabels call as it was made, for tests that follow a sequence.
    struct StatusCall {
        std::string Bottom, Attackee, Attacker, AttackeeArmies, AttackerArmies;
    };
    std::vector<StatusCall> StatusCalls;
    bool Busy = false;
    int Refreshes = 0;
    // A headless game keeps no history; tests switch this on.
    bool KeepsHistory = true;
};

// The view in use. Until one is installed, a program-wide recording view
// that keeps no history.
WorldMapView& CurrentWorldMapView();
// Installs `view` (not owned); nullptr goes back to the default view.
void InstallWorldMapView(WorldMapView* view);

// The calls of the rules, on the installed view.
void SetStatusLabels(const std::string& bottom, const std::string& attackee,
                     const std::string& attacker, const std::string& attackeeArmies,
                     const std::string& attackerArmies);
