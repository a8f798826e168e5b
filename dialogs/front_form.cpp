/*
 * Implements the return-to-game button window and the helper that keeps one shown. The constructor
 * sizes the frameless, always-on-top tool window to its single button and places it. The button's
 * events pass through eventFilter, which turns drags into window moves and right-button releases
 * into closing, and leaves plain left clicks to Command1Click. FrontFormOpen is -1 while the
 * window is up and is reset on close or destruction.
 */
#include "dialogs/front_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QScreen>

#include "dialogs/dialog_chrome.h"
#include "platform/push_button.h"
#include "platform/resource_store.h"
#include "rules/small_window_state.h"
#include "rules/waits.h"
#include "rules/window_state.h"

FrontForm::FrontForm(QWidget* parent) : QWidget(parent) {
    setObjectName("FrontForm");
    setWindowTitle("Return To Zarvania");
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    Command1 = new PushButton(this);
    Command1->setObjectName("Command1");
    Command1->setToolTip("Right-click to hide, Drag to move.");
    const QImage picture = DesignPicture("button_return");
    if (!picture.isNull()) Command1->SetPicture(picture);
    // The button is at least 48 by 48 pixels, even when the picture is missing.
    Command1->resize(Command1->sizeHint().expandedTo(QSize(48, 48)));
    Command1->installEventFilter(this);
    connect(Command1, &PushButton::Click, this, &FrontForm::Command1Click);

    // The load: the window fits the button, at the middle of the right edge.
    resize(Command1->width(), Command1->height());
    Command1->move(0, 0);
    FrontFormOpen = -1;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Keeps 21 pixels from the right edge and centres the window vertically: on a 1920 by 1080
        // screen at the origin, a 48-pixel window goes to x 1851, y 516.
        move(area.right() + 1 - width() - 21, area.top() + (area.height() - height()) / 2);
    }
}

// Closing has already reset the flag; the destructor resets it only for a form deleted without
// being closed.
FrontForm::~FrontForm() {
    if (!Unloaded) FrontFormOpen = 0;
}

void FrontForm::closeEvent(QCloseEvent* event) {
    Unloaded = true;
    FrontFormOpen = 0;
    QWidget::closeEvent(event);
}

void FrontForm::Command1Click() {
    QWidget* map = TopLevelWindowNamed("ContMap");
    QWidget* continent = TopLevelWindowNamed("CountMap");
    // While a continent is open the world map is disabled, so only the continent window takes
    // input.
    if (CountMapOpen != 0 && continent) {
        if (map) map->setEnabled(false);
        continent->raise();
        continent->activateWindow();
    } else {
        if (QWidget* shadow = TopLevelWindowNamed("ContMapShadow"); shadow && shadow->isMinimized())
            shadow->showNormal();
        if (map) {
            if (map->isMinimized()) map->showNormal();
            map->raise();
            map->activateWindow();
        }
    }
    // Letting pending events run before raising keeps this button above the window that was just
    // brought forward.
    RunEventsOnce();
    raise();
}

bool FrontForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != Command1) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            // Kept as the pointer's offset from the window's corner, so moves keep the grab point
            // under the pointer.
            PressedAt = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - pos();
            Dragged = false;
            break;
        case QEvent::MouseMove: {
            const auto* move = static_cast<QMouseEvent*>(event);
            if (move->buttons() == Qt::NoButton) break;
            const QPoint to = move->globalPosition().toPoint() - PressedAt;
            // A drag starts only once the pointer travels startDragDistance, measured as Manhattan
            // length, from where the window would be; after that it follows without the check.
            // Moves with a button held are swallowed either way.
            if (Dragged || (to - pos()).manhattanLength() >= QApplication::startDragDistance()) {
                Dragged = true;
                QWidget::move(to);
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            // A right-button release closes the window, which WA_DeleteOnClose then deletes.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
                close();
                return true;
            }
            // A drag moves the window and is no click.
            if (Dragged) {
                Dragged = false;
                return true;
            }
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

FrontForm* ShowFrontForm() {
    // A closed one may still wait for its deletion: only a shown one is reused.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* open = qobject_cast<FrontForm*>(widget);
        if (!open || !open->isVisible()) continue;
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* form = new FrontForm();
    form->show();
    return form;
}
