#pragma once
#include <QColor>
#include <QRegion>
#include <QWidget>

// A line control of a window: end points in twips of its container, a
// colour, a width in pixels and a visibility.
struct MapLine {
    double X1 = 0.0, Y1 = 0.0, X2 = 0.0, Y2 = 0.0;
    QColor Colour{0, 0, 0};
    int Width = 1;
    bool Visible = false;
};

// The line controls of a picture, painted as an overlay over it. The
// overlay covers its container and lets the mouse through; the labels made
// after it lie above the lines.
class MapLines : public QWidget {
    Q_OBJECT
public:
    explicit MapLines(QWidget* container);

    // The white pointer line and its black shadow.
    MapLine Line1;
    MapLine Line2;

    // Repaints after a line changed: where the lines lay and where they lie
    // now, and nothing when neither shows.
    void Changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The pixels the shown lines take, pen and caps included.
    QRegion Covered() const;
    QRegion Shown;
};
