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

WorldMapView& CurrentWorldMapView() { return Installed ? *Installed : DefaultView; }

void InstallWorldMapView(WorldMapView* view) { Installed = view; }

void SetStatusLabels(const std::string& bottom, const std::string& attackee,
                     const std::string& attacker, const std::string& attackeeArmies,
                     const std::string& attackerArmies) {
    CurrentWorldMapView().SetStatusLabels(bottom, attackee, attacker, attackeeArmies,
                                          attackerArmies);
}
