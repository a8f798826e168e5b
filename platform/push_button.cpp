#include "platform/push_button.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QShortcutEvent>

PushButton::PushButton(QWidget* parent) : PushButton(QString(), parent) {}

PushButton::PushButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setAutoDefault(false);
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
    setIconSize(PictureImage.size());
}

void PushButton::SetKind(ButtonKind kind) {
    ButtonKindValue = kind;
    setCheckable(kind != ButtonKind::Push);
    if (kind == ButtonKind::Push) setChecked(false);
}

void PushButton::SetValue(int value) {
    if (ButtonKindValue == ButtonKind::Push) return;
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

void PushButton::nextCheckState() {
    if (ButtonKindValue == ButtonKind::Option) {
        SelectOption();
    } else {
        QPushButton::nextCheckState();
    }
}

void PushButton::SelectOption() {
    setChecked(true);
    if (!parentWidget()) return;
    for (auto* other : parentWidget()->findChildren<PushButton*>(Qt::FindDirectChildrenOnly)) {
        if (other != this && other->ButtonKindValue == ButtonKind::Option && other->Group == Group) {
            other->setChecked(false);
        }
    }
}
