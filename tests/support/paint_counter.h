#pragma once
#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the paint events a widget gets while the counter lives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) : Widget(widget) { Widget.installEventFilter(this); }
    ~PaintCounter() override { Widget.removeEventFilter(this); }
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;

    int Paints() const { return Count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++Count;
        return false;
    }

private:
    QWidget& Widget;
    int Count = 0;
};
