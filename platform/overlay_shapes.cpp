/*
 * Draws the circles, rounded rectangles and lines of a form as transparent child widgets over
 * their parent. Each control keeps its position in twips and converts it to pixels with Tx and Ty
 * when placed. Painting then works in the widget's own pixel coordinates.
 */
#include "platform/overlay_shapes.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/twips.h"

namespace {
// Mouse events pass through to the widgets beneath, and only the painted stroke covers the parent.
void MakeOverlay(QWidget* widget) {
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setAutoFillBackground(false);
}
}  // namespace

ShapeControl::ShapeControl(ShapeKind kind, const QColor& border, int borderPixels, QWidget* parent)
    : QWidget(parent), Kind(kind), Border(border), BorderPixels(std::max(borderPixels, 1)) {
    MakeOverlay(this);
}

void ShapeControl::Place(double left, double top, double width, double height) {
    Left = left;
    Top = top;
    Width = width;
    Height = height;
    // Example: 150 twips with Tx 15 gives 10 pixels; each side is kept at least 1 pixel so the
    // widget never vanishes.
    setGeometry(RoundToEven(left / Tx), RoundToEven(top / Ty), std::max(RoundToEven(width / Tx), 1),
                std::max(RoundToEven(height / Ty), 1));
}

void ShapeControl::SetBorderColour(const QColor& colour) {
    Border = colour;
    update();
}

void ShapeControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Border, BorderPixels));
    painter.setBrush(Qt::NoBrush);
    // Inset by half the pen so the stroke, centred on the path, stays inside the widget.
    const double inset = BorderPixels / 2.0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (Kind == ShapeKind::Circle) {
        const double side = std::min(box.width(), box.height());
        painter.drawEllipse(
            QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side));
    } else {
        painter.drawRoundedRect(box, 3, 3);
    }
}

LineControl::LineControl(const QColor& colour, int widthPixels, QWidget* parent)
    : QWidget(parent), Colour(colour), WidthPixels(std::max(widthPixels, 1)) {
    MakeOverlay(this);
}

void LineControl::SetEnds(double x1, double y1, double x2, double y2) {
    Ends[0] = x1;
    Ends[1] = y1;
    Ends[2] = x2;
    Ends[3] = y2;
    // The widget covers the line with room for its width on every side.
    const int margin = WidthPixels;
    // Example: x from 150 to 300 twips, Tx 15, width 2: left 8, right 22, widget 15 pixels wide.
    const int left = static_cast<int>(std::floor(std::min(x1, x2) / Tx)) - margin;
    const int top = static_cast<int>(std::floor(std::min(y1, y2) / Ty)) - margin;
    const int right = static_cast<int>(std::ceil(std::max(x1, x2) / Tx)) + margin;
    const int bottom = static_cast<int>(std::ceil(std::max(y1, y2) / Ty)) + margin;
    setGeometry(left, top, right - left + 1, bottom - top + 1);
    update();
}

void LineControl::SetBorderColour(const QColor& colour) {
    Colour = colour;
    update();
}

void LineControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Colour, WidthPixels, Qt::SolidLine, Qt::RoundCap));
    // The ends are in the parent's pixels; subtracting the widget's position turns them into its
    // own.
    const QPointF origin = pos();
    painter.drawLine(QPointF(Ends[0] / Tx, Ends[1] / Ty) - origin,
                     QPointF(Ends[2] / Tx, Ends[3] / Ty) - origin);
}
