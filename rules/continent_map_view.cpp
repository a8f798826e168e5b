/*
 * Gives the continent map view a recording implementation and a process-wide choice of view. Each
 * recording method adds to Calls and keeps the latest caption or blast visibility, and its lists
 * grow only while KeepsHistory is on. CurrentContinentMapView returns the installed view, or the
 * history-free default while none is installed.
 */
#include "rules/continent_map_view.h"

#include "rules/pacer.h"

namespace {
// History stays off so that a headless game's explosions and status fills do not pile up over a
// long game.
RecordingContinentMapView MakeDefaultView() {
    RecordingContinentMapView view;
    view.KeepsHistory = false;
    return view;
}
RecordingContinentMapView DefaultView = MakeDefaultView();
// Not owned: an installed view must outlive every call made through CurrentContinentMapView.
ContinentMapView* Installed = nullptr;
}  // namespace

void RecordingContinentMapView::SetArmiesCaption(std::int16_t side, const std::string& caption) {
    ++Calls;
    (side == 1 ? Label_Attacker_Armies : Label_Attackee_Armies) = caption;
}

void RecordingContinentMapView::FillAttackeeStatus(std::int32_t x1, std::int32_t y1,
                                                   std::int32_t x2, std::int32_t y2,
                                                   std::int32_t colour) {
    ++Calls;
    if (KeepsHistory) AttackeeStatusFills.push_back({x1, y1, x2, y2, colour});
}

bool RecordingContinentMapView::CountryButton(int element, TwipsRect& rect) {
    ++Calls;
    const auto found = CountryButtons.find(element);
    // An unloaded element leaves `rect` as the caller had it.
    if (found == CountryButtons.end()) return false;
    rect = found->second;
    return true;
}

TwipsSize RecordingContinentMapView::BlastFrameSize() {
    ++Calls;
    return {BlastWidth, BlastHeight};
}

void RecordingContinentMapView::ShowBlastFrame(std::int32_t top, std::int32_t left, int frame) {
    ++Calls;
    BlastVisible = true;
    if (KeepsHistory) BlastSteps.push_back({frame, top, left, CurrentPacer().Now()});
}

void RecordingContinentMapView::HideBlast() {
    ++Calls;
    BlastVisible = false;
    if (KeepsHistory) BlastSteps.push_back({-1, 0, 0, CurrentPacer().Now()});
}

void RecordingContinentMapView::CloseContinentMap(int mode) {
    ++Calls;
    if (KeepsHistory) Closes.push_back(mode);
}

ContinentMapView& CurrentContinentMapView() { return Installed ? *Installed : DefaultView; }

void InstallContinentMapView(ContinentMapView* view) { Installed = view; }
