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

void MapLines::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The shadow first, so the white line stands on it.
    for (const MapLine* line : {&Line2, &Line1}) {
        if (!line->Visible) continue;
        painter.setPen(QPen(line->Colour, line->Width, Qt::SolidLine, Qt::SquareCap));
        painter.drawLine(QPointF(TwipsToPixelsExact(line->X1), TwipsToPixelsExact(line->Y1)),
                         QPointF(TwipsToPixelsExact(line->X2), TwipsToPixelsExact(line->Y2)));
    }
}
