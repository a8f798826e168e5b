#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/world_tables.h"

// The five status captions of the world map, in the order SetStatusLabels
// takes them.
enum class StatusCaption { Bottom, Attackee, Attacker, AttackeeArmies, AttackerArmies };

// The 23 labels of the local-turn panel: four single labels, the two row
// arrays (rows 0..8) and the heading of the number column.
enum class LocalTurnLabel {
    TurnTop,        // LabelLocalTurnTop
    Countries,      // LabelLocalCountries
    CountriesNum,   // LabelLocalCountriesNum
    CountryArmies,  // LabelLocalCountryArmies
    ContList,       // LabelLocalContList(row)
    ContNum,        // LabelLocalContNum(row)
    ArmiesHeading,  // LabelLocalArmiesHeading
};
inline constexpr int LocalTurnPanelRows = 9;
inline constexpr int LocalTurnPanelLabels = 4 + 2 * LocalTurnPanelRows + 1;

// "XX" given for a status caption leaves it as it is; any other text, ""
// and "xx" included, is written.
bool KeepsStatusCaption(const std::string& text);

// What the rules show on the world map window, and nothing more. The window
// implements it; tests and headless games use the recording view, which
// keeps the captions as the window would.
//
// SetStatusLabels, ShowLocalTurnPanel and EnableContinents carry rules of
// their own ("XX", which labels the panel has, the hover marks); they are
// applied here once and reach a view through the small writes below, so the
// window and the recording view cannot drift apart.
class WorldMapView {
public:
    virtual ~WorldMapView() = default;

    // The five status captions; "XX" leaves a caption unchanged, "" clears it.
    virtual void SetStatusLabels(const std::string& bottom, const std::string& attackee,
                                 const std::string& attacker, const std::string& attackeeArmies,
                                 const std::string& attackerArmies);
    // Hourglass while a long step runs, the default pointer after it.
    virtual void SetBusyPointer(bool busy) = 0;
    // Repaints the window at once.
    virtual void Refresh() = 0;

    // Turn start, revolts and the local-turn panel.
    // The frame FrameLocalTurn, its caption emptied.
    virtual void ShowLocalTurnFrame(bool visible) = 0;
    // Empties the 23 labels of the panel and shows or hides them; the frame,
    // ComLocalTurn and the revolt notice keep their state.
    virtual void ShowLocalTurnPanel(bool visible);
    virtual void SetLocalTurnTop(const std::string& caption) = 0;  // LabelLocalTurnTop
    virtual void SetLocalArmiesHeading(const std::string& caption) = 0;  // LabelLocalArmiesHeading
    // LabelLocalCountries, LabelLocalCountriesNum, LabelLocalCountryArmies.
    virtual void SetLocalCountriesRow(const std::string& label, const std::string& count,
                                      const std::string& armies) = 0;
    // Element `row` (0..8) of LabelLocalContList and LabelLocalContNum; any
    // other row is skipped.
    virtual void SetLocalContinentRow(int row, const std::string& name,
                                      const std::string& number) = 0;
    // ComLocalTurn shown and focused: a human general starts his turn with it.
    virtual void ShowLocalTurnButton() = 0;
    // Shows FrameLocalTurn with Label_Revolt saying `text` and ImageRevolt
    // holding bitmap `picture`, centred across the frame.
    virtual void ShowRevoltNotice(const std::string& text, int picture) = 0;
    // Hides the frame, empties and hides ImageRevolt, hides Label_Revolt.
    virtual void CloseRevoltNotice() = 0;
    // ComMenuFile, ComMenuInternet and ComMenuHelp.
    virtual void EnableMainMenus(bool enable) = 0;
    // Marks one country on the world map in `colour`, in the chosen map style.
    virtual void PaintWorldCountry(int country, std::int32_t colour) = 0;
    // Repaints the map picture Picture1 at once.
    virtual void RefreshMap() = 0;
    // ImageWhoseTurn gets the portrait bitmap 738 + index.
    virtual void SetPhotoPicture(int index) = 0;
    // PicFlag gets the flag bitmap 312 + index.
    virtual void LoadFlagPicture(int index) = 0;
    // The army pointer: LabelPoints, LabelPoint, Line1 and Line2.
    virtual void ShowArmiesPointer(bool visible) = 0;
    // LabelStatusTop and LabelStatusBottom.
    virtual void ShowStatusLabels(bool visible) = 0;
    // The six continent hot spots; the hover marks LabelSpot and LabelSpotS
    // are hidden either way and the window is repainted.
    virtual void EnableContinents(bool enable);
    // Repaints the whole world map from the tables (after a game is loaded).
    virtual void RedrawWorldMap() = 0;
    // Repaints the owned countries in a new map style over the blank map;
    // the photo and the flag stay as they are.
    virtual void RepaintMapStyle() = 0;

    // The bottom button bar in screen state 1..7 (ButtonsLocalWaiting is 3).
    virtual void SetMainButtons(int state) = 0;
    // ComPass enabled or disabled.
    virtual void EnablePass(bool enable) = 0;
    // Places and shows one pair of attack arrows between two countries; they
    // stay until HideAttackArrows.
    virtual void ShowAttackArrows(int from, int to) = 0;
    // Hides the four arrow images and refreshes the map picture.
    virtual void HideAttackArrows() = 0;
    // The blank world map picture (bitmap 148) back in Picture1.
    virtual void LoadBlankWorldMap() = 0;
    // The blank portrait 147 in ImageWhoseTurn and the blank flag 119 in PicFlag.
    virtual void ShowBlankGeneral() = 0;

protected:
    // One status caption written as it is.
    virtual void WriteStatusCaption(StatusCaption which, const std::string& text) = 0;
    // One label of the local-turn panel: caption and visibility. `row` is
    // 0..8 for the two row arrays and 0 for the others.
    virtual void WriteLocalTurnLabel(LocalTurnLabel label, int row, const std::string& caption,
                                     bool visible) = 0;
    // Enabled of the six continent hot spots, North America to Oceania.
    virtual void WriteContinentsEnabled(bool enable) = 0;
    // LabelSpot and LabelSpotS hidden.
    virtual void HideHoverMarks() = 0;
};

// Keeps what the window would show, for tests and headless games.
class RecordingWorldMapView : public WorldMapView {
public:
    // Keeps the call, then writes as every view does.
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

    void ShowLocalTurnFrame(bool visible) override { FrameLocalTurnVisible = visible; }
    void SetLocalTurnTop(const std::string& caption) override { LabelLocalTurnTop = caption; }
    void SetLocalArmiesHeading(const std::string& caption) override {
        LabelLocalArmiesHeading = caption;
    }
    void SetLocalCountriesRow(const std::string& label, const std::string& count,
                              const std::string& armies) override;
    void SetLocalContinentRow(int row, const std::string& name, const std::string& number) override;
    void ShowLocalTurnButton() override { ComLocalTurnVisible = ComLocalTurnFocused = true; }
    void ShowRevoltNotice(const std::string& text, int picture) override;
    void CloseRevoltNotice() override;
    void EnableMainMenus(bool enable) override { MainMenusEnabled = enable; }
    void PaintWorldCountry(int country, std::int32_t colour) override;
    void RefreshMap() override { ++MapRefreshes; }
    void SetPhotoPicture(int index) override { ImageWhoseTurn = 738 + index; }
    void LoadFlagPicture(int index) override { PicFlag = 312 + index; }
    void ShowArmiesPointer(bool visible) override { ArmiesPointerVisible = visible; }
    void ShowStatusLabels(bool visible) override {
        LabelStatusTopVisible = LabelStatusBottomVisible = visible;
    }
    void RedrawWorldMap() override { ++WorldMapRedraws; }
    void RepaintMapStyle() override { ++MapStyleRepaints; }
    void SetMainButtons(int state) override { MainButtonState = state; }
    void EnablePass(bool enable) override { ComPassEnabled = enable; }
    void ShowAttackArrows(int from, int to) override;
    void HideAttackArrows() override;
    void LoadBlankWorldMap() override { ++BlankMapLoads; }
    void ShowBlankGeneral() override {
        ImageWhoseTurn = 147;
        PicFlag = 119;
    }

    // The local-turn panel. Its 23 labels are shown and hidden together:
    // LocalTurnLabelsVisible is the visibility last written to any of them.
    bool FrameLocalTurnVisible = false;
    bool LocalTurnLabelsVisible = false;
    std::string LabelLocalTurnTop, LabelLocalArmiesHeading, LabelLocalCountries,
        LabelLocalCountriesNum, LabelLocalCountryArmies;
    static constexpr int LocalTurnRows = LocalTurnPanelRows;
    std::array<std::string, LocalTurnRows> LabelLocalContList, LabelLocalContNum;
    bool ComLocalTurnVisible = false;
    bool ComLocalTurnFocused = false;
    // The revolt notice; ImageRevolt is the bitmap number shown, 0 for none.
    std::string Label_Revolt;
    bool Label_RevoltVisible = false;
    int ImageRevolt = 0;
    bool ImageRevoltVisible = false;
    std::vector<std::string> RevoltNotices;  // every notice text, with KeepsHistory
    bool MainMenusEnabled = true;
    // The colour each country was last painted in, 0 while never painted.
    std::array<std::int32_t, MaxCountries + 1> PaintedColours{};
    int CountryPaints = 0;
    int MapRefreshes = 0;
    int ImageWhoseTurn = 0;  // bitmap numbers, 0 for none
    int PicFlag = 0;
    bool ArmiesPointerVisible = false;
    bool LabelStatusTopVisible = true;
    bool LabelStatusBottomVisible = false;
    bool ContinentsEnabled = true;
    bool LabelSpotVisible = false;
    int WorldMapRedraws = 0;
    int MapStyleRepaints = 0;
    int MainButtonState = 0;  // 0 until a state is set
    bool ComPassEnabled = true;
    // The arrow pair shown, 0 and 0 while hidden; every showing with KeepsHistory.
    int ArrowFrom = 0, ArrowTo = 0;
    bool AttackArrowsVisible = false;
    struct ArrowCall {
        int From, To;
    };
    std::vector<ArrowCall> ArrowCalls;
    int BlankMapLoads = 0;

protected:
    void WriteStatusCaption(StatusCaption which, const std::string& text) override;
    void WriteLocalTurnLabel(LocalTurnLabel label, int row, const std::string& caption,
                             bool visible) override;
    void WriteContinentsEnabled(bool enable) override { ContinentsEnabled = enable; }
    void HideHoverMarks() override { LabelSpotVisible = false; }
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
