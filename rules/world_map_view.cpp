#include "rules/world_map_view.h"

namespace {
RecordingWorldMapView MakeDefaultView() {
    RecordingWorldMapView view;
    view.KeepsHistory = false;
    return view;
}
RecordingWorldMapView DefaultView = MakeDefaultView();
WorldMapView* Installed = nullptr;

void SetUnlessXX(std::string& caption, const std::string& text) {
    if (text != "XX") caption = text;
}
}  // namespace

void RecordingWorldMapView::SetStatusLabels(const std::string& bottom, const std::string& attackee,
                                            const std::string& attacker,
                                            const std::string& attackeeArmies,
                                            const std::string& attackerArmies) {
    SetUnlessXX(LabelStatusBottom, bottom);
    SetUnlessXX(Label_Comp_Attackee, attackee);
    SetUnlessXX(Label_Comp_Attacker, attacker);
    SetUnlessXX(Label_Attackee_Armies, attackeeArmies);
    SetUnlessXX(Label_Attacker_Armies, attackerArmies);
    if (KeepsHistory) StatusCalls.push_back({bottom, attackee, attacker, attackeeArmies, attackerArmies});
}

void RecordingWorldMapView::ShowLocalTurnPanel(bool visible) {
    LabelLocalTurnTop.clear();
    LabelLocalCountries.clear();
    LabelLocalCountriesNum.clear();
    LabelLocalCountryArmies.clear();
    for (auto& caption : LabelLocalContList) caption.clear();
    for (auto& caption : LabelLocalContNum) caption.clear();
    LabelLocalArmiesHeading.clear();
    LocalTurnLabelsVisible = visible;
}

void RecordingWorldMapView::SetLocalCountriesRow(const std::string& label, const std::string& count,
                                                 const std::string& armies) {
    LabelLocalCountries = label;
    LabelLocalCountriesNum = count;
    LabelLocalCountryArmies = armies;
}

void RecordingWorldMapView::SetLocalContinentRow(int row, const std::string& name,
                                                 const std::string& number) {
    if (row < 0 || row >= LocalTurnRows) return;
    LabelLocalContList[static_cast<std::size_t>(row)] = name;
    LabelLocalContNum[static_cast<std::size_t>(row)] = number;
}

void RecordingWorldMapView::ShowRevoltNotice(const std::string& text, int picture) {
    FrameLocalTurnVisible = true;
    Label_Revolt = text;
    Label_RevoltVisible = true;
    ImageRevolt = picture;
    ImageRevoltVisible = true;
    if (KeepsHistory) RevoltNotices.push_back(text);
}

void RecordingWorldMapView::CloseRevoltNotice() {
    FrameLocalTurnVisible = false;
    ImageRevolt = 0;
    ImageRevoltVisible = false;
    Label_RevoltVisible = false;
}

void RecordingWorldMapView::PaintWorldCountry(int country, std::int32_t colour) {
    ++CountryPaints;
    if (country >= 1 && country <= MaxCountries) PaintedColours[static_cast<std::size_t>(country)] = colour;
}

void RecordingWorldMapView::EnableContinents(bool enable) {
    ContinentsEnabled = enable;
    LabelSpotVisible = false;
    ++Refreshes;
}

void RecordingWorldMapView::ShowAttackArrows(int from, int to) {
    ArrowFrom = from;
    ArrowTo = to;
    AttackArrowsVisible = true;
    if (KeepsHistory) ArrowCalls.push_back({from, to});
}

void RecordingWorldMapView::HideAttackArrows() {
    ArrowFrom = ArrowTo = 0;
    AttackArrowsVisible = false;
    ++MapRefreshes;
}

WorldMapView& CurrentWorldMapView() { return Installed ? *Installed : DefaultView; }

void InstallWorldMapView(WorldMapView* view) { Installed = view; }

void SetStatusLabels(const std::string& bottom, const std::string& attackee,
                     const std::string& attacker, const std::string& attackeeArmies,
                     const std::string& attackerArmies) {
    CurrentWorldMapView().SetStatusLabels(bottom, attackee, attacker, attackeeArmies,
                                          attackerArmies);
}
