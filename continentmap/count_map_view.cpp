/*
 * Carries the rules' continent map calls to the CountMap window. Each method first resolves the
 * window through Window() and does nothing, or returns false, when there is none. Captions, the
 * attackee status box, country button bounds and the blast animation label are all reached through
 * that window's widgets. Twip positions become pixels by dividing by Tx and Ty.
 */
#include "continentmap/count_map_view.h"

#include <QLabel>
#include <QPixmap>

#include "continentmap/count_map.h"
#include "platform/colour_value.h"
#include "platform/game_text.h"
#include "platform/twips.h"
#include "rules/window_state.h"

namespace {
constexpr std::int32_t kBlastFrameTwips = 480;  // ImageBlast frames as laid out
}  // namespace

// A window fixed at construction wins; otherwise the loaded window is looked up again on every
// call, never kept.
CountMap* CountMapView::Window() const { return Fixed ? Fixed : LoadedCountMap(); }

// Side 1 writes the attacker's label; every other value, 0 included, writes the attackee's.
void CountMapView::SetArmiesCaption(std::int16_t side, const std::string& caption) {
    CountMap* window = Window();
    if (!window) return;
    (side == 1 ? window->Label_Attacker_Armies : window->Label_Attackee_Armies)
        ->setText(TextFromGame(caption));
}

void CountMapView::FillAttackeeStatus(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                      std::int32_t colour) {
    if (CountMap* window = Window()) {
        window->Box_Attackee_Status->DrawBox(x1, y1, x2, y2, ColourToQt(colour), BoxKind::Filled);
    }
}

bool CountMapView::CountryButton(int element, TwipsRect& rect) {
    CountMap* window = Window();
    return window && window->CountryButtonTwips(element, rect.Left, rect.Top, rect.Width, rect.Height);
}

TwipsSize CountMapView::BlastFrameSize() { return {kBlastFrameTwips, kBlastFrameTwips}; }

void CountMapView::ShowBlastFrame(std::int32_t top, std::int32_t left, int frame) {
    CountMap* window = Window();
    if (!window) return;
    QLabel* blast = window->Box_Blast;
    blast->move(RoundToEven(left / Tx), RoundToEven(top / Ty));
    // An out-of-range frame still moves, shows and raises the label, which keeps whatever picture
    // it last had.
    if (frame >= 0 && frame < static_cast<int>(window->ImageBlast.size())) {
        const QImage& picture = window->ImageBlast[frame];
        blast->setPixmap(QPixmap::fromImage(picture));
        // The image sizes itself to the frame, 480 twips as laid out.
        blast->resize(RoundToEven(kBlastFrameTwips / Tx), RoundToEven(kBlastFrameTwips / Ty));
    }
    blast->show();
    blast->raise();
}

void CountMapView::HideBlast() {
    if (CountMap* window = Window()) window->Box_Blast->hide();
}

void CountMapView::CloseContinentMap(int mode) {
    CountMap* window = Window();
    if (CountMapOpen == 0 || !window) return;
    window->CloseContinentMap(static_cast<std::int16_t>(mode));
}
