#include "worldmap/cont_map.h"

#include <QCloseEvent>

#include "rules/app_state.h"

namespace {
// Window colour of the world map's skin.
const QColor kWorldMapBack(41, 89, 28);
// 11955 twips wide at 15 twips a pixel.
constexpr int kWidthPixels = 797;
constexpr int kHeightPixels = 600;
}  // namespace

ContMap::ContMap(QWidget* parent) : QWidget(parent) {
    setObjectName("ContMap");
    setWindowTitle("Zarvania");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kWorldMapBack);
    setPalette(pal);
    resize(kWidthPixels, kHeightPixels);
}

void ContMap::closeEvent(QCloseEvent* event) {
    AppClosing = true;
    event->accept();
}
