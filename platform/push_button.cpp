/*
 * A push button that can also act as a checkable or option button, with a picture, a picture for
 * its disabled state, and signals for mouse presses, releases, entry and focus. Option buttons
 * among the same parent's direct children that share a Group exclude each other through
 * SelectOption, which both SetValue and a click use. Painting falls back to its own layout when
 * caption and picture do not fit on one line.
 */
#include "platform/push_button.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QShortcutEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
// Pixels between a picture and its caption.
constexpr int kPictureSpacing = 4;
}  // namespace

PushButton::PushButton(QWidget* parent) : PushButton(QString(), parent) {}

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // Not made the dialog's default button when it takes the focus.
    setAutoDefault(false);
    // Every click, by mouse, key or click(), reaches Click.
    connect(this, &QAbstractButton::clicked, this, &PushButton::Click);
}

void PushButton::SetPicture(const QImage& picture) {
    PictureImage = picture;
    ShowPictures();
}

void PushButton::SetDisabledPicture(const QImage& picture) {
    DisabledImage = picture;
    ShowPictures();
}

void PushButton::ShowPictures() {
    if (PictureImage.isNull()) {
        setIcon(QIcon());
        return;
    }
    QIcon icon(QPixmap::fromImage(PictureImage));
    if (!DisabledImage.isNull()) icon.addPixmap(QPixmap::fromImage(DisabledImage), QIcon::Disabled);
    setIcon(icon);
    // The icon is shown at the picture's own size.
    setIconSize(PictureImage.size());
}

void PushButton::SetKind(ButtonKind kind) {
    ButtonKindValue = kind;
    setCheckable(kind != ButtonKind::Push);
    // A button turned back into a plain push button drops any checked state.
    if (kind == ButtonKind::Push) setChecked(false);
}

void PushButton::SetValue(int value) {
    if (ButtonKindValue == ButtonKind::Push) return;
    // Setting an option selects it and clears its siblings; zero clears only this one.
    if (ButtonKindValue == ButtonKind::Option && value != 0) {
        SelectOption();
    } else {
        setChecked(value != 0);
    }
}

int PushButton::Value() const {
    if (!isChecked()) return 0;
    return ButtonKindValue == ButtonKind::Option ? -1 : 1;
}

bool PushButton::event(QEvent* event) {
    // A push button acts on its accelerator at once, without the
    // animated press Qt gives a shortcut. An accelerator that several
    // buttons share only moves the focus among them.
    if (event->type() == QEvent::Shortcut) {
        // The shortcut is consumed even when disabled or hidden, so Qt's own animated click never
        // runs.
        if (isEnabled() && isVisible()) {
            setFocus(Qt::ShortcutFocusReason);
            if (!static_cast<QShortcutEvent*>(event)->isAmbiguous()) click();
        }
        return true;
    }
    return QPushButton::event(event);
}

// A handler may close and delete the window; the button then stops there.
void PushButton::mousePressEvent(QMouseEvent* event) {
    // The guard turns null once the button is deleted.
    const QPointer<PushButton> alive(this);
    emit MousePressed(event->button());
    if (alive) QPushButton::mousePressEvent(event);
}

void PushButton::mouseReleaseEvent(QMouseEvent* event) {
    const QPointer<PushButton> alive(this);
    emit MouseReleased(event->button());
    if (alive) QPushButton::mouseReleaseEvent(event);
}

void PushButton::enterEvent(QEnterEvent* event) {
    emit MouseOver();
    QPushButton::enterEvent(event);
}

void PushButton::focusInEvent(QFocusEvent* event) {
    emit GotFocus();
    QPushButton::focusInEvent(event);
}

void PushButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    if (isCheckable() && isChecked()) {
        // A checked checkable button shows the chosen face colour with black text.
        option.palette.setColor(QPalette::Button, ChosenFace());
        option.palette.setColor(QPalette::ButtonText, Qt::black);
    }
    QStylePainter painter(this);
    const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QString caption = option.text;
    const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    const QSize picture = option.icon.isNull() ? QSize() : option.iconSize;
    const QSize textBox = caption.isEmpty() ? QSize() : CaptionSize(caption, option.fontMetrics, flags);
    const int spacing = picture.isValid() && !caption.isEmpty() ? kPictureSpacing : 0;
    // Example: picture 32 + spacing 4 + caption 60 = 96 fits a room 100 wide and is drawn the
    // usual way.
    if (caption.isEmpty() || picture.width() + spacing + textBox.width() <= room.width()) {
        painter.drawControl(QStyle::CE_PushButton, option);
        return;
    }
    // Too wide for one line: the picture goes above its caption, or a
    // caption alone wraps at its words.
    option.text.clear();
    // Only the button's frame is drawn by the style; picture and caption are placed by hand.
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);
    if (!picture.isValid()) {
        painter.drawItemText(room, flags | Qt::TextWordWrap, option.palette, isEnabled(), caption,
                             QPalette::ButtonText);
        return;
    }
    // Stack centred: room top 4, height 60, picture 32, caption 14 gives top 4 + (60 − 32 − 4 −
    // 14) / 2 = 9.
    const int top = room.top() + (room.height() - picture.height() - kPictureSpacing - textBox.height()) / 2;
    // The disabled mode takes the disabled picture when one was set.
    const QPixmap shown = icon().pixmap(picture, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    painter.drawPixmap(room.left() + (room.width() - picture.width()) / 2, top, shown);
    const QRect line(room.left(), top + picture.height() + kPictureSpacing, room.width(), textBox.height());
    painter.drawItemText(line, flags, option.palette, isEnabled(), caption, QPalette::ButtonText);
}

QSize PushButton::CaptionSize(const QString& caption, const QFontMetrics& metrics, int flags) const {
    // Laid out again only when the caption or its font changed: a window
    // repaints its buttons far more often than their captions change.
    if (caption != MeasuredCaption || metrics.fontDpi() != MeasuredDpi || font() != MeasuredFont) {
        MeasuredCaption = caption;
        MeasuredFont = font();
        MeasuredDpi = metrics.fontDpi();
        // No word-wrap flag, so this is the caption's size on one line.
        MeasuredSize = metrics.boundingRect(QRect(), flags, caption).size();
    }
    return MeasuredSize;
}

void PushButton::nextCheckState() {
    // Clicking a selected option keeps it selected instead of toggling it off.
    if (ButtonKindValue == ButtonKind::Option) {
        SelectOption();
    } else {
        QPushButton::nextCheckState();
    }
}

void PushButton::SelectOption() {
    setChecked(true);
    if (!parentWidget()) return;
    // Only direct children are searched, so an option in another container stays untouched even
    // with the same Group.
    for (auto* other : parentWidget()->findChildren<PushButton*>(Qt::FindDirectChildrenOnly)) {
        if (other != this && other->ButtonKindValue == ButtonKind::Option && other->Group == Group) {
            other->setChecked(false);
        }
    }
}
