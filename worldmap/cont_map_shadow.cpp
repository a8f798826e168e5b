/*
 * Runs the world map's taskbar companion: a fixed-size window built for one ContMap and parked
 * above the screen's top edge. Its first show and each change into or out of the minimised state
 * feed ResizeEvent, which skips its first call and then shows or hides the map. Close requests are
 * refused with a beep until AppClosing is set.
 */
#include "worldmap/cont_map_shadow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QPixmap>

#include "platform/resource_store.h"
#include "platform/twips.h"
#include "rules/app_state.h"
#include "rules/window_state.h"
#include "worldmap/cont_map.h"

ContMapShadow::ContMapShadow(ContMap& map) : QWidget(nullptr), Map(map) {
    setObjectName("ContMapShadow");
    setWindowTitle("Zarvania V v5.0");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint);
    const QImage icon = DesignPicture("icon");
    if (!icon.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(icon)));
    setFixedSize(TwipsToPixelsRounded(2145), TwipsToPixelsRounded(255));
    // The load: off screen, above its top edge.
    FirstResizeDone = 0;
    // Moved up by twice its own height, so the whole window stays off screen.
    move(0, -2 * height());
}

void ContMapShadow::ResizeEvent() {
    if (FirstResizeDone == 0) {
        FirstResizeDone = -1;
        return;
    }
    // Before the map's first activation, a minimise or restore leaves the map alone.
    if (MapActivated <= 0) return;
    // A toggle: each later call flips the map between hidden and shown.
    if (Map.isVisible()) {
        Map.hide();
        return;
    }
    Map.show();
    if (Map.isEnabled()) Map.ComFocus->setFocus();
}

void ContMapShadow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only the first show counts; later shows raise no ResizeEvent.
    if (!Shown) {
        Shown = true;
        ResizeEvent();
    }
}

void ContMapShadow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Only window state changes matter; other change events pass through to QWidget alone.
    if (event->type() != QEvent::WindowStateChange) return;
    const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    // Minimised or back from it: the two changes the taskbar button makes.
    if ((old & Qt::WindowMinimized) != (windowState() & Qt::WindowMinimized)) ResizeEvent();
}

void ContMapShadow::closeEvent(QCloseEvent* event) {
    if (AppClosing) {
        event->accept();
        return;
    }
    // The refusals are counted so that they can be checked without hearing the beep.
    ++Beeps;
    QApplication::beep();
    event->ignore();
}
