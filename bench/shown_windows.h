#pragma once
// What the window benchmarks share: a window shown and painted once before
// the clock runs, an iteration that ends only when the window has painted,
// and the minimal Qt window they are set beside.
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QWindow>

// Shows `window` and lets it paint for the first time.
inline void ShowAndWait(QWidget& window) {
    window.show();
    for (int k = 0; k < 200 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++k)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// Whatever a repaint left for the window system is painted before the clock
// stops.
inline void FinishPainting() { QCoreApplication::processEvents(); }

// The least a Qt program does to show a picture: one widget that paints it.
class MinimalPicture : public QWidget {
public:
    explicit MinimalPicture(const QImage& picture) : Picture(picture.convertToFormat(QImage::Format_RGB32)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(Picture.size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, Picture);
    }

private:
    QImage Picture;
};
