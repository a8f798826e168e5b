/*
 * Lays out and paints a label's plain text with a QTextDocument built afresh for each query, so
 * the height reported for a width is the height paintEvent draws at that width. heightForWidth and
 * sizeHint find the frame and margin as the label's present size minus its text room, and add that
 * back to the document's size. FitBoxToMessage asks heightForWidth at the label's present width
 * for the height it lacks, then shares that growth with the widgets below the label and with the
 * box.
 */
#include "dialogs/message_text.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// The widest a message runs on its own, in pixels, before it wraps; a box
// laid out wider gives it the room it has.
constexpr int kComfortableLine = 420;

// The label's text laid out at `width` pixels, or on unbroken lines for a
// width below 0.
std::unique_ptr<QTextDocument> LaidOut(const QLabel& label, int width) {
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(label.font());
    document->setDocumentMargin(0);
    // Only the horizontal part of the alignment goes to the document; paintEvent places the text
    // vertically itself.
    QTextOption option(label.alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    document->setPlainText(label.text());
    // A width of 0 becomes 1, so an empty room still wraps rather than switching wrapping off,
    // which -1 does.
    document->setTextWidth(width < 0 ? -1 : std::max(1, width));
    return document;
}

// The label's room for its text: inside its frame and margin.
QRect TextRoom(const QLabel& label, const QRect& contents) {
    const int m = label.margin();
    return contents.adjusted(m, m, -m, -m);
}

int Ceil(qreal value) { return static_cast<int>(std::ceil(value)); }
}  // namespace

MessageLabel::MessageLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
}

int MessageLabel::heightForWidth(int width) const {
    // With no frame and a margin of 4 on a 200-wide label, the text room is 192 wide, so sides is
    // 8 and a query for 300 lays the text out 292 wide.
    const int sides = this->width() - TextRoom(*this, contentsRect()).width();
    const int ends = height() - TextRoom(*this, contentsRect()).height();
    return Ceil(LaidOut(*this, width - sides)->size().height()) + ends;
}

QSize MessageLabel::sizeHint() const {
    const int sides = width() - TextRoom(*this, contentsRect()).width();
    const int natural = Ceil(LaidOut(*this, -1)->idealWidth());
    // Text 600 wide on one line with sides of 8 asks for 428; text 100 wide asks for 108.
    const int line = std::min(natural, kComfortableLine) + sides;
    return {line, heightForWidth(line)};
}

QSize MessageLabel::minimumSizeHint() const { return sizeHint(); }

void MessageLabel::paintEvent(QPaintEvent*) {
    const QRect room = TextRoom(*this, contentsRect());
    const std::unique_ptr<QTextDocument> text = LaidOut(*this, room.width());
    const int height = Ceil(text->size().height());
    int top = room.top();
    // With neither flag set the text starts at the room's top; text taller than the room gets a
    // negative offset and the clip cuts what passes the room.
    if (alignment() & Qt::AlignVCenter) {
        top += (room.height() - height) / 2;
    } else if (alignment() & Qt::AlignBottom) {
        top += room.height() - height;
    }
    QPainter painter(this);
    painter.setClipRect(room);
    painter.translate(room.left(), top);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // A disabled label paints in the disabled colour of its foreground role.
    context.palette.setColor(QPalette::Text, palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                                             foregroundRole()));
    text->documentLayout()->draw(&painter, context);
}

int FitBoxToMessage(QWidget& box, MessageLabel& message) {
    const int lacking = message.heightForWidth(message.width()) - message.height();
    // Only a label standing directly in the box is fitted, and a label with room enough changes
    // nothing.
    if (lacking <= 0 || message.parentWidget() != &box) return 0;
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!screen) return 0;
    const QRect area = screen->availableGeometry();
    const int frame = box.frameGeometry().height() - box.height();
    // The growth is capped by the screen: with 1000 pixels available, a 30-pixel frame and a
    // 900-high box, 100 lacking pixels become 70.
    const int grown = std::min(lacking, area.height() - frame - box.height());
    if (grown <= 0) return 0;
    const int foot = message.y() + message.height();
    // Every child widget whose top is at or below the label's old foot moves down; top-level
    // windows parented to the box stay put.
    for (QObject* child : box.children()) {
        auto* below = qobject_cast<QWidget*>(child);
        if (below && !below->isWindow() && below != &message && below->y() >= foot)
            below->move(below->x(), below->y() + grown);
    }
    message.resize(message.width(), message.height() + grown);
    // A box whose minimum equals its maximum height would refuse a plain resize, so its fixed
    // height is raised instead.
    if (box.minimumHeight() == box.maximumHeight()) {
        box.setFixedHeight(box.height() + grown);
    } else {
        box.resize(box.width(), box.height() + grown);
    }
    // After growing, a frame that passes the available area's bottom moves up by the overlap,
    // never above the area's top.
    const int past = box.frameGeometry().bottom() - area.bottom();
    if (past > 0) box.move(box.x(), std::max(area.top(), box.y() - past));
    return grown;
}
