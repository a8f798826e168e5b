#include "continentmap/count_map_view.h"

#include <QLabel>
#include <QPixmap>

#include "continentmap/count_map.h"
#include "platform/colour_value.h"
#include "platform/twips.h"
#include "rules/window_state.h"

namespace {
constexpr std::int32_t kBlastFrameTwips = 480;  // ImageBlast frames as laid out
}  // namespace

void CountMapView::SetArmiesCaption(std::int16_t side, const std::string& caption) {
    (side == 1 ? Window.Label_Attacker_Armies : Window.Label_Attackee_Armies)
        ->setText(QString::fromStdString(caption));
}

void CountMapView::FillAttackeeStatus(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                                      std::int32_t colour) {
    Window.Box_Attackee_Status->DrawBox(x1, y1, x2, y2, ColourToQt(colour), BoxKind::Filled);
}

bool CountMapView::CountryButton(int element, TwipsRect& rect) {
    return Window.CountryButtonTwips(element, rect.Left, rect.Top, rect.Width, rect.Height);
}

TwipsSize CountMapView::BlastFrameSize() { return {kBlastFrameTwips, kBlastFrameTwips}; }

void CountMapView::ShowBlastFrame(std::int32_t top, std::int32_t left, int frame) {
    QLabel* blast = Window.Box_Blast;
    blast->move(RoundToEven(left / Tx), RoundToEven(top / Ty));
    if (frame >= 0 && frame < static_cast<int>(Window.ImageBlast.size())) {
        const QImage& picture = Window.ImageBlast[frame];
        blast->setPixmap(QPixmap::fromImage(picture));
        // The image sizes itself to the frame, 480 twips as laid out.
        blast->resize(RoundToEven(kBlastFrameTwips / Tx), RoundToEven(kBlastFrameTwips / Ty));
    }
    blast->show();
    blast->raise();
}

void CountMapView::HideBlast() { Window.Box_Blast->hide(); }

void CountMapView::CloseContinentMap(int mode) {
    if (CountMapOpen == 0) return;
    Window.CloseContinentMap(static_cast<std::int16_t>(mode));
}
