#pragma once
// What a shown window puts on the screen: its last painting, not what it
// would paint now.
#include <QImage>
#include <QScreen>
#include <QWidget>

// The part of `window`'s screen image that `control` takes, 32-bit RGB.
inline QImage OnScreen(QWidget& window, QWidget& control) {
    const QPoint at = control.mapTo(&window, QPoint(0, 0));
    return window.screen()
        ->grabWindow(window.winId(), at.x(), at.y(), control.width(), control.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}
