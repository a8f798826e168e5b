#pragma once
#include <string>

// The online turn panel of the world map window (FrameOrbalTurn and its
// controls) and the few window services an internet turn start needs beyond
// WorldMapView. The window implements it; tests use the recording view.
class OnlineTurnView {
public:
    virtual ~OnlineTurnView() = default;
    // FrameOrbalTurn shown (and repainted) or hidden.
    virtual void ShowOnlineTurnFrame(bool visible) = 0;
    virtual void SetTurnTop(const std::string& caption) = 0;  // LabelTurnTop
    virtual void SetArmiesCaption(const std::string& caption) = 0;  // LabelArmies
    // LabelListArmies and LabelArmiesCount, lines separated by CR LF.
    virtual void SetArmyColumns(const std::string& names, const std::string& numbers) = 0;
    virtual void SetNativeState(const std::string& text) = 0;  // LabelNativeState
    // PicTurn gets portrait 738 + photo, PicBlast flag 312 + flag.
    virtual void SetTurnPictures(int photo, int flag) = 0;
    virtual void ShowBlast(bool visible) = 0;  // ImageBlast
    // ComOrbalTurn: hidden, or shown enabled (with the focus) or disabled.
    virtual void ShowTurnButton(bool visible, bool enabled) = 0;
    // The taskbar window restored when minimised, the world map refreshed
    // and given the focus.
    virtual void BringWindowForward() = 0;
    // The army pointer aimed at the strongest country of `general`.
    virtual void PointToArmies(int general) = 0;
    // Timer1 of the world map: its tick ends the panel.
    virtual void StartCloseTimer(int milliseconds) = 0;
    virtual void StopCloseTimer() = 0;
};

class RecordingOnlineTurnView : public OnlineTurnView {
public:
    void ShowOnlineTurnFrame(bool visible) override { FrameOrbalTurnVisible = visible; }
    void SetTurnTop(const std::string& caption) override { LabelTurnTop = caption; }
    void SetArmiesCaption(const std::string& caption) override { LabelArmies = caption; }
    void SetArmyColumns(const std::string& names, const std::string& numbers) override {
        LabelListArmies = names;
        LabelArmiesCount = numbers;
    }
    void SetNativeState(const std::string& text) override { LabelNativeState = text; }
    void SetTurnPictures(int photo, int flag) override {
        PicTurn = 738 + photo;
        PicBlast = 312 + flag;
    }
    void ShowBlast(bool visible) override { ImageBlastVisible = visible; }
    void ShowTurnButton(bool visible, bool enabled) override {
        ComOrbalTurnVisible = visible;
        ComOrbalTurnEnabled = enabled;
    }
    void BringWindowForward() override { ++WindowBroughtForward; }
    void PointToArmies(int general) override { PointedAt = general; }
    void StartCloseTimer(int milliseconds) override { Timer1Interval = milliseconds; }
    void StopCloseTimer() override { Timer1Interval = 0; }

    bool FrameOrbalTurnVisible = false;
    std::string LabelTurnTop, LabelArmies, LabelListArmies, LabelArmiesCount, LabelNativeState;
    int PicTurn = 0, PicBlast = 0;
    bool ImageBlastVisible = false;
    bool ComOrbalTurnVisible = false;
    bool ComOrbalTurnEnabled = false;
    int WindowBroughtForward = 0;
    int PointedAt = 0;
    int Timer1Interval = 0;  // 0 while stopped
};

// The view in use; until one is installed a program-wide recording view.
OnlineTurnView& CurrentOnlineTurnView();
// Installs `view` (not owned); nullptr goes back to the default.
void InstallOnlineTurnView(OnlineTurnView* view);
