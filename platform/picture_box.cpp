#include "platform/picture_box.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "platform/twips.h"

namespace {
// 96 dots per inch, so that a point is 4/3 pixel on every screen, as Tx = 15
// assumes.
constexpr int kDotsPerMeter = 3780;
// Pixel coordinates stay this far from 0 at most, well beyond any picture, so
// that rectangle arithmetic on them cannot overflow however far off the
// image a drawing lies.
constexpr int kFarOff = 1 << 20;
}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), DrawFont(font()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::SetPicture(const QImage& picture, PictureShown shown) {
    PictureImage = picture;
    if (SizeToPicture && !picture.isNull()) resize(picture.size());
    ResetImage(shown);
}

const QImage& PictureBox::Image() const {
    EnsureImageSize();
    return Canvas;
}

void PictureBox::SetAutoRedraw(bool on) {
    if (Persistent && !on) update();
    Persistent = on;
}

void PictureBox::SetAutoSize(bool on) {
    SizeToPicture = on;
    if (on && !PictureImage.isNull()) resize(PictureImage.size());
}

void PictureBox::SetBackColor(const QColor& colour) {
    Back = colour;
    ResetImage();
}

double PictureBox::ScaleToPixels(double value) const {
    return Scale == ScaleMode::Twips ? TwipsToPixelsExact(value) : value;
}

double PictureBox::PixelsToScale(double pixels) const {
    return Scale == ScaleMode::Twips ? PixelsToTwips(pixels) : pixels;
}

void PictureBox::SetDrawWidth(int pixels) { LineWidth = std::max(1, pixels); }

void PictureBox::SetFontName(const QString& family) { DrawFont.setFamily(family); }

void PictureBox::SetFontSize(double points) {
    if (points > 0) DrawFont.setPointSizeF(points);
}

void PictureBox::SetFontBold(bool bold) { DrawFont.setBold(bold); }

void PictureBox::SetCurrentX(double x) { PrintX = ScaleToPixels(x); }
void PictureBox::SetCurrentY(double y) { PrintY = ScaleToPixels(y); }
double PictureBox::CurrentX() const { return PixelsToScale(PrintX); }
double PictureBox::CurrentY() const { return PixelsToScale(PrintY); }

void PictureBox::Clear() {
    PrintX = 0.0;
    PrintY = 0.0;
    ResetImage();
}

void PictureBox::DrawCircle(double x, double y, double radius, const QColor& colour) {
    EnsureImageSize();
    if (Canvas.isNull() || radius < 0) return;
    const QPoint centre(ToPixel(x), ToPixel(y));
    const int r = ToPixel(radius);
    if (r == 0) {
        if (Canvas.rect().contains(centre)) Canvas.setPixel(centre, colour.rgb());
    } else {
        QPainter painter(&Canvas);
        painter.setPen(QPen(colour, LineWidth));
        painter.setBrush(Fill == FillStyle::Solid ? QBrush(FillColour) : QBrush(Qt::NoBrush));
        painter.drawEllipse(centre, r, r);
    }
    Drawn();
}

void PictureBox::DrawLine(double x1, double y1, double x2, double y2, const QColor& colour) {
    EnsureImageSize();
    if (Canvas.isNull()) return;
    QPainter painter(&Canvas);
    painter.setPen(QPen(colour, LineWidth, Qt::SolidLine, Qt::SquareCap));
    painter.drawLine(QPoint(ToPixel(x1), ToPixel(y1)), QPoint(ToPixel(x2), ToPixel(y2)));
    Drawn();
}

void PictureBox::DrawBox(double x1, double y1, double x2, double y2, const QColor& colour,
                         BoxKind kind) {
    EnsureImageSize();
    if (Canvas.isNull()) return;
    const QRect box = QRect(QPoint(ToPixel(x1), ToPixel(y1)), QPoint(ToPixel(x2), ToPixel(y2))).normalized();
    QPainter painter(&Canvas);
    if (kind == BoxKind::Filled) {
        painter.fillRect(box, colour);
    } else {
        // Edges as bands of the line width inside the box, so that both
        // corners are covered exactly.
        const int w = std::min({LineWidth, box.width(), box.height()});
        painter.fillRect(QRect(box.left(), box.top(), box.width(), w), colour);
        painter.fillRect(QRect(box.left(), box.bottom() - w + 1, box.width(), w), colour);
        painter.fillRect(QRect(box.left(), box.top(), w, box.height()), colour);
        painter.fillRect(QRect(box.right() - w + 1, box.top(), w, box.height()), colour);
    }
    Drawn();
}

QFontMetricsF PictureBox::Metrics() const {
    EnsureImageSize();
    return Canvas.isNull() ? QFontMetricsF(DrawFont) : QFontMetricsF(DrawFont, &Canvas);
}

void PictureBox::PrintText(const QString& text) {
    EnsureImageSize();
    const QFontMetricsF metrics = Metrics();
    if (!Canvas.isNull()) {
        QPainter painter(&Canvas);
        painter.setFont(DrawFont);
        painter.setPen(Fore);
        painter.drawText(QPointF(PrintX, PrintY + metrics.ascent()), text);
    }
    PrintX += metrics.horizontalAdvance(text);
    Drawn();
}

double PictureBox::TextWidth(const QString& text) const { return PixelsToScale(Metrics().horizontalAdvance(text)); }

void PictureBox::NewLine() {
    PrintX = 0.0;
    PrintY += Metrics().lineSpacing();
}

void PictureBox::Tab(int column) {
    PrintX = std::max(0, column - 1) * Metrics().averageCharWidth();
}

void PictureBox::PaintPicture(const QImage& picture, double x, double y, double width,
                              double height) {
    EnsureImageSize();
    const QRect target(ToPixel(x), ToPixel(y), ToPixel(width), ToPixel(height));
    if (Canvas.isNull() || picture.isNull() || target.width() <= 0 || target.height() <= 0) return;
    QPainter painter(&Canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(target, picture);
    Drawn();
}

void PictureBox::CopyPicture(const QImage& picture, double x, double y) {
    EnsureImageSize();
    if (Canvas.isNull() || picture.isNull()) return;
    QPainter painter(&Canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(ToPixel(x), ToPixel(y)), picture);
    Drawn();
}

void PictureBox::DrawIntoImage(const std::function<void(QImage&)>& draw) {
    EnsureImageSize();
    if (Canvas.isNull() || !draw) return;
    draw(Canvas);
    Drawn();
}

void PictureBox::Refresh() { repaint(); }

void PictureBox::paintEvent(QPaintEvent* event) {
    EnsureImageSize();
    QPainter painter(this);
    // One rectangle of the region at a time, clipped to it alone. Where
    // controls lie on the box the region is several rectangles, and under
    // such a clip Qt blends the image span by span, handing the spans to
    // its thread pool and waiting for them: several times a plain copy of
    // each rectangle.
    const QRegion& region = event->region();
    const bool several = region.rectCount() > 1;
    for (const QRect& area : region) {
        if (several) painter.setClipRect(area);
        if (Canvas.isNull()) {
            painter.fillRect(area, Back);
        } else {
            painter.drawImage(area.topLeft(), Canvas, area);
        }
    }
}

void PictureBox::EnsureImageSize() const {
    if (Canvas.size() == size()) return;
    ++ChangeCount;
    // A resize keeps what was drawn and shows more of the picture.
    const QImage old = Canvas;
    if (width() <= 0 || height() <= 0) {
        Canvas = QImage();
        return;
    }
    // A new image from the picture alone counts as reset.
    if (old.isNull()) ResetChangeCount = ChangeCount;
    Canvas = QImage(size(), QImage::Format_RGB32);
    Canvas.setDotsPerMeterX(kDotsPerMeter);
    Canvas.setDotsPerMeterY(kDotsPerMeter);
    Canvas.fill(Back);
    QPainter painter(&Canvas);
    if (!PictureImage.isNull()) painter.drawImage(QPoint(0, 0), PictureImage);
    if (!old.isNull()) painter.drawImage(QPoint(0, 0), old);
}

void PictureBox::ResetImage(PictureShown shown) {
    ++ChangeCount;
    // The kept image is reused when it has the size: a map reloads its
    // bitmap at every repaint, and a fresh image each time cost an
    // allocation and a pass over it more.
    if (Canvas.size() != size() || !Canvas.isDetached()) {
        Canvas = QImage();
        EnsureImageSize();
    } else {
        const QRect area = Canvas.rect();
        const bool covered = !PictureImage.isNull() && !PictureImage.hasAlphaChannel() &&
                             PictureImage.rect().contains(area);
        if (!covered) Canvas.fill(Back);
        if (!PictureImage.isNull()) {
            QPainter painter(&Canvas);
            painter.drawImage(QPoint(0, 0), PictureImage);
        }
    }
    ResetChangeCount = ChangeCount;
    if (shown == PictureShown::AtOnce) update();
}

void PictureBox::Drawn() {
    ++ChangeCount;
    if (!Persistent) update();
}

int PictureBox::ToPixel(double value) const {
    return std::clamp(RoundToEven(ScaleToPixels(value)), -kFarOff, kFarOff);
}
