#include "mapdraw/map_lines.h"

#include <QEvent>
#include <QPainter>
#include <QPen>

#include "platform/twips.h"

MapLines::MapLines(QWidget* container) : QWidget(container) {
    setObjectName("MapLines");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    if (container) {
        resize(container->size());
        container->installEventFilter(this);
    }
}

bool MapLines::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) resize(parentWidget()->size());
    return QWidget::eventFilter(watched, event);
}

namespace {
QLineF InPixels(const MapLine& line) {
    return {TwipsToPixelsExact(line.X1), TwipsToPixelsExact(line.Y1), TwipsToPixelsExact(line.X2),
            TwipsToPixelsExact(line.Y2)};
}
}  // namespace

QRegion MapLines::Covered() const {
    QRegion covered;
    for (const MapLine* line : {&Line2, &Line1}) {
        if (!line->Visible) continue;
        // Half the pen on either side and the square caps past the ends,
        // with a pixel to spare for the rounding of the end points.
        const int margin = line->Width + 1;
        const QLineF pixels = InPixels(*line);
        covered += QRectF(pixels.p1(), pixels.p2()).normalized().toAlignedRect().adjusted(-margin, -margin, margin,
                                                                                        margin);
    }
    return covered;
}

void MapLines::Changed() {
    const QRegion now = Covered();
    update(Shown | now);
    Shown = now;
}

void MapLines::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The shadow first, so the white line stands on it.
    for (const MapLine* line : {&Line2, &Line1}) {
        if (!line->Visible) continue;
        painter.setPen(QPen(line->Colour, line->Width, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(InPixels(*line));
    }
}
