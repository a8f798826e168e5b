#pragma once
#include "rules/continent_map_view.h"

class CountMap;

// The continent map window as the rules see it. Install it with
// InstallContinentMapView once the window exists.
class CountMapView : public ContinentMapView {
public:
    explicit CountMapView(CountMap& window) : Fixed(&window) {}
    // Follows the loaded window (LoadCountMap), which can be unloaded and made
    // anew; while none is loaded the calls do nothing.
    CountMapView() = default;

    void SetArmiesCaption(std::int16_t side, const std::string& caption) override;
    void FillAttackeeStatus(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                            std::int32_t colour) override;
    bool CountryButton(int element, TwipsRect& rect) override;
    TwipsSize BlastFrameSize() override;
    void ShowBlastFrame(std::int32_t top, std::int32_t left, int frame) override;
    void HideBlast() override;
    // Nothing while the window is closed, so a closed window never hands the
    // world map back a second time.
    void CloseContinentMap(int mode) override;

private:
    CountMap* Window() const;
    CountMap* Fixed = nullptr;
};
