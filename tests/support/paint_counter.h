#pragma once
#include <QEvent>
#include <QObject>
#include <QPaintEvent>
#include <QWidget>
#include <algorithm>

// Counts the paint events a widget gets while the counter lives, and the
// pixels and rectangles of their regions.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) : Widget(widget) { Widget.installEventFilter(this); }
    ~PaintCounter() override { Widget.removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int Paints() const { return Count; }
    // The pixels those paints covered, each as often as it was painted.
    qint64 PaintedPixels() const { return Pixels; }
    // The most rectangles the region of one paint had.
    int MostRectangles() const { return Rectangles; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++Count;
            const QRegion& region = static_cast<QPaintEvent*>(event)->region();
            Rectangles = std::max(Rectangles, region.rectCount());
            for (const QRect& area : region) Pixels += static_cast<qint64>(area.width()) * area.height();
        }
        return false;
    }

private:
    QWidget& Widget;
    int Count = 0;
    qint64 Pixels = 0;
    int Rectangles = 0;
};
