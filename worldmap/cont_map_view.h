#pragma once
#include <QString>

#include "rules/status_top_line.h"
#include "rules/world_map_view.h"

class ContMap;

// The rules' world map view on the real window. Installed by the app for
// the whole run; the window must outlive it.
class ContMapView : public WorldMapView {
public:
    explicit ContMapView(ContMap& window);
    ~ContMapView() override;

    void SetBusyPointer(bool busy) override;
    void Refresh() override;
    void ShowLocalTurnFrame(bool visible) override;
    void SetLocalTurnTop(const std::string& caption) override;
    void SetLocalArmiesHeading(const std::string& caption) override;
    void SetLocalCountriesRow(const std::string& label, const std::string& count,
                              const std::string& armies) override;
    void SetLocalContinentRow(int row, const std::string& name, const std::string& number) override;
    void ShowLocalTurnButton() override;
    void ShowRevoltNotice(const std::string& text, int picture) override;
    void CloseRevoltNotice() override;
    void EnableMainMenus(bool enable) override;
    void PaintWorldCountry(int country, std::int32_t colour) override;
    void RefreshMap() override;
    void SetPhotoPicture(int index) override;
    void LoadFlagPicture(int index) override;
    void ShowArmiesPointer(bool visible) override;
    void ShowStatusLabels(bool visible) override;
    void RedrawWorldMap() override;
    void RepaintMapStyle() override;
    void SetMainButtons(int state) override;
    void EnablePass(bool enable) override;
    void ShowAttackArrows(int from, int to) override;
    void HideAttackArrows() override;
    void LoadBlankWorldMap() override;
    void ShowBlankGeneral() override;

    // Aims the army pointer at the strongest country of a human general
    // (local-turn button, start of this machine's internet turn).
    void PointToArmies(int player);

protected:
    void WriteStatusCaption(StatusCaption which, const std::string& text) override;
    void WriteLocalTurnLabel(LocalTurnLabel label, int row, const std::string& caption, bool visible) override;
    void WriteContinentsEnabled(bool enable) override;
    void HideHoverMarks() override;

private:
    ContMap& Window;
    bool Busy = false;
};

// The rules' top status line: the world map's LabelStatusTop, where the
// hover hints also write.
class ContMapTopLine : public StatusTopLine {
public:
    explicit ContMapTopLine(ContMap& window) : Window(window) {}
    void SetStatusTop(const std::string& caption) override;

private:
    ContMap& Window;
};

// Text of the tables (one byte a character) as a caption.
QString CaptionText(const std::string& text);
