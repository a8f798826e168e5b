/*
 * Applies the shared rules of the world map view once, in the base class, and records what the
 * window would show in RecordingWorldMapView. SetStatusLabels, ShowLocalTurnPanel and
 * EnableContinents break each request into the protected writes, which both the window and the
 * recording view implement. The recording view adds counters and, while KeepsHistory is on, call
 * lists for tests. CurrentWorldMapView returns the installed view, or else a program-wide
 * recording view that keeps no history, and the free SetStatusLabels forwards to it.
 */
#include "rules/world_map_view.h"

#include <utility>

namespace {
// History is off for the default view, so its call lists stay empty however many calls it takes.
RecordingWorldMapView MakeDefaultView() {
    RecordingWorldMapView view;
    view.KeepsHistory = false;
    return view;
}
RecordingWorldMapView DefaultView = MakeDefaultView();
WorldMapView* Installed = nullptr;

}  // namespace

bool KeepsStatusCaption(const std::string& text) { return text == "XX"; }

void WorldMapView::SetStatusLabels(const std::string& bottom, const std::string& attackee,
                                   const std::string& attacker, const std::string& attackeeArmies,
                                   const std::string& attackerArmies) {
    // Pointers to the arguments pair each text with its caption in parameter order, so the loop
    // writes the captions in that order and skips each "XX".
    const std::pair<StatusCaption, const std::string*> captions[] = {
        {StatusCaption::Bottom, &bottom},
        {StatusCaption::Attackee, &attackee},
        {StatusCaption::Attacker, &attacker},
        {StatusCaption::AttackeeArmies, &attackeeArmies},
        {StatusCaption::AttackerArmies, &attackerArmies},
    };
    for (const auto& [which, text] : captions)
        if (!KeepsStatusCaption(*text)) WriteStatusCaption(which, *text);
}

void WorldMapView::ShowLocalTurnPanel(bool visible) {
    // Writes 4 + 9 + 9 + 1 = 23 labels, matching LocalTurnPanelLabels. Each gets an empty caption
    // and the same visibility, and the single labels use row 0.
    for (LocalTurnLabel label : {LocalTurnLabel::TurnTop, LocalTurnLabel::Countries,
                                 LocalTurnLabel::CountriesNum, LocalTurnLabel::CountryArmies})
        WriteLocalTurnLabel(label, 0, "", visible);
    for (int row = 0; row < LocalTurnPanelRows; ++row) WriteLocalTurnLabel(LocalTurnLabel::ContList, row, "", visible);
    for (int row = 0; row < LocalTurnPanelRows; ++row) WriteLocalTurnLabel(LocalTurnLabel::ContNum, row, "", visible);
    WriteLocalTurnLabel(LocalTurnLabel::ArmiesHeading, 0, "", visible);
}

void WorldMapView::EnableContinents(bool enable) {
    // Both writes come before Refresh, so the repaint already shows the new hot spot state with
    // the hover marks gone.
    WriteContinentsEnabled(enable);
    HideHoverMarks();
    Refresh();
}

void RecordingWorldMapView::SetStatusLabels(const std::string& bottom, const std::string& attackee,
                                            const std::string& attacker,
                                            const std::string& attackeeArmies,
                                            const std::string& attackerArmies) {
    // The base version applies the "XX" rule, while the recorded call keeps the texts exactly as
    // given, "XX" included.
    WorldMapView::SetStatusLabels(bottom, attackee, attacker, attackeeArmies, attackerArmies);
    if (KeepsHistory) StatusCalls.push_back({bottom, attackee, attacker, attackeeArmies, attackerArmies});
}

void RecordingWorldMapView::WriteStatusCaption(StatusCaption which, const std::string& text) {
    switch (which) {
        case StatusCaption::Bottom: LabelStatusBottom = text; break;
        case StatusCaption::Attackee: Label_Comp_Attackee = text; break;
        case StatusCaption::Attacker: Label_Comp_Attacker = text; break;
        case StatusCaption::AttackeeArmies: Label_Attackee_Armies = text; break;
        case StatusCaption::AttackerArmies: Label_Attacker_Armies = text; break;
    }
}

void RecordingWorldMapView::WriteLocalTurnLabel(LocalTurnLabel label, int row, const std::string& caption,
                                                bool visible) {
    // Visibility is kept once for the whole panel, so whichever label is written last decides
    // LocalTurnLabelsVisible.
    LocalTurnLabelsVisible = visible;
    switch (label) {
        case LocalTurnLabel::TurnTop: LabelLocalTurnTop = caption; break;
        case LocalTurnLabel::Countries: LabelLocalCountries = caption; break;
        case LocalTurnLabel::CountriesNum: LabelLocalCountriesNum = caption; break;
        case LocalTurnLabel::CountryArmies: LabelLocalCountryArmies = caption; break;
        case LocalTurnLabel::ArmiesHeading: LabelLocalArmiesHeading = caption; break;
        case LocalTurnLabel::ContList:
        case LocalTurnLabel::ContNum:
            // Rows outside 0..8 change no caption, though the visibility above is already set.
            if (row < 0 || row >= LocalTurnRows) return;
            (label == LocalTurnLabel::ContList ? LabelLocalContList
                                               : LabelLocalContNum)[static_cast<std::size_t>(row)] = caption;
            break;
    }
}

void RecordingWorldMapView::SetLocalCountriesRow(const std::string& label, const std::string& count,
                                                 const std::string& armies) {
    // Only the captions change; the panel visibility stays as it was.
    LabelLocalCountries = label;
    LabelLocalCountriesNum = count;
    LabelLocalCountryArmies = armies;
}

void RecordingWorldMapView::SetLocalContinentRow(int row, const std::string& name,
                                                 const std::string& number) {
    // Out-of-range rows are ignored, as the interface requires.
    if (row < 0 || row >= LocalTurnRows) return;
    LabelLocalContList[static_cast<std::size_t>(row)] = name;
    LabelLocalContNum[static_cast<std::size_t>(row)] = number;
}

void RecordingWorldMapView::ShowRevoltNotice(const std::string& text, int picture) {
    // Showing the notice also shows the frame, and its text is recorded only while KeepsHistory is
    // on.
    FrameLocalTurnVisible = true;
    Label_Revolt = text;
    Label_RevoltVisible = true;
    ImageRevolt = picture;
    ImageRevoltVisible = true;
    if (KeepsHistory) RevoltNotices.push_back(text);
}

void RecordingWorldMapView::CloseRevoltNotice() {
    FrameLocalTurnVisible = false;
    // ImageRevolt back at 0 means no bitmap; Label_Revolt keeps its text while hidden.
    ImageRevolt = 0;
    ImageRevoltVisible = false;
    Label_RevoltVisible = false;
}

void RecordingWorldMapView::PaintWorldCountry(int country, std::int32_t colour) {
    // Every call is counted, even for a country outside 1..MaxCountries, whose colour is not kept.
    ++CountryPaints;
    if (country >= 1 && country <= MaxCountries) PaintedColours[static_cast<std::size_t>(country)] = colour;
}

void RecordingWorldMapView::ShowAttackArrows(int from, int to) {
    ArrowFrom = from;
    ArrowTo = to;
    AttackArrowsVisible = true;
    if (KeepsHistory) ArrowCalls.push_back({from, to});
}

void RecordingWorldMapView::HideAttackArrows() {
    // Hiding counts as a map refresh, since the window refreshes the map picture when it hides the
    // arrows.
    ArrowFrom = ArrowTo = 0;
    AttackArrowsVisible = false;
    ++MapRefreshes;
}

WorldMapView& CurrentWorldMapView() { return Installed ? *Installed : DefaultView; }

// Only the pointer is kept, so an installed view must stay alive until another view or nullptr is
// installed.
void InstallWorldMapView(WorldMapView* view) { Installed = view; }

void SetStatusLabels(const std::string& bottom, const std::string& attackee,
                     const std::string& attacker, const std::string& attackeeArmies,
                     const std::string& attackerArmies) {
    // This goes through the virtual member, so a recording view also records the call.
    CurrentWorldMapView().SetStatusLabels(bottom, attackee, attacker, attackeeArmies,
                                          attackerArmies);
}
