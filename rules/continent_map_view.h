#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What a battle round shows on the continent map window, and nothing more.
// The window implements it; tests use the recording view. Positions and
// sizes are twips on the continent picture.

struct TwipsRect {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool operator==(const TwipsRect&) const = default;
};

struct TwipsSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

class ContinentMapView {
public:
    virtual ~ContinentMapView() = default;

    // The army line of the side panel: side 1 the attacker half
    // (Label_Attacker_Armies), any other side the defender half
    // (Label_Attackee_Armies).
    virtual void SetArmiesCaption(std::int16_t side, const std::string& caption) = 0;
    // One filled rectangle, corners (x1, y1)-(x2, y2), in the defender's
    // status box Box_Attackee_Status.
    virtual void FillAttackeeStatus(std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                    std::int32_t y2, std::int32_t colour) = 0;
    // Place and size of element `element` of CountryButton; false when that
    // element is not loaded.
    virtual bool CountryButton(int element, TwipsRect& rect) = 0;
    // Width and height of the explosion frames (ImageBlast(0)).
    virtual TwipsSize BlastFrameSize() = 0;
    // Box_Blast at that top-left corner, showing ImageBlast(frame), visible.
    virtual void ShowBlastFrame(std::int32_t top, std::int32_t left, int frame) = 0;
    virtual void HideBlast() = 0;
    // Hides the continent map window and gives the world map back (mode 0),
    // or clears it for a rebuild of the view (mode 1). Nothing when it is not open.
    virtual void CloseContinentMap(int mode) = 0;
};

// Keeps what the window would show, for tests and headless games.
class RecordingContinentMapView : public ContinentMapView {
public:
    void SetArmiesCaption(std::int16_t side, const std::string& caption) override;
    void FillAttackeeStatus(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                            std::int32_t colour) override;
    bool CountryButton(int element, TwipsRect& rect) override;
    TwipsSize BlastFrameSize() override;
    void ShowBlastFrame(std::int32_t top, std::int32_t left, int frame) override;
    void HideBlast() override;
    void CloseContinentMap(int mode) override;

    // What the test sets up: the loaded country buttons by element, and the
    // size of the explosion frames (480 × 480 twips as laid out).
    std::map<int, TwipsRect> CountryButtons;
    std::int32_t BlastWidth = 480;
    std::int32_t BlastHeight = 480;

    // What the window shows.
    std::string Label_Attacker_Armies, Label_Attackee_Armies;
    bool BlastVisible = false;
    struct StatusFill {
        std::int32_t X1, Y1, X2, Y2, Colour;
        bool operator==(const StatusFill&) const = default;
    };
    std::vector<StatusFill> AttackeeStatusFills;
    // Each frame shown and each hiding (Frame -1), with the pacer's clock at
    // that moment, so the length of every frame can be read off.
    struct BlastStep {
        int Frame;
        std::int32_t Top, Left;
        double At;
    };
    std::vector<BlastStep> BlastSteps;
    // Every CloseContinentMap mode, in order.
    std::vector<int> Closes;
    int Calls = 0;  // every call, reads included
    // A headless game keeps no history; tests switch this on.
    bool KeepsHistory = true;
};

// The view in use. Until one is installed, a program-wide recording view
// with no country buttons that keeps no history.
ContinentMapView& CurrentContinentMapView();
// Installs `view` (not owned); nullptr goes back to the default view.
void InstallContinentMapView(ContinentMapView* view);
