/*
 * Helpers shared by the borderless dialogs: dragging a window by a child strip, the program-wide
 * wait cursor, finding top-level windows by object name, choosing the owner for a new dialog, and
 * restoring a minimised game. DragWindowByStrip attaches a StripDragger to the strip as an event
 * filter parented to the strip, so the filter is deleted along with it.
 */
#include "dialogs/dialog_chrome.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace {
// Follows the mouse when the window system will not move the window itself.
class StripDragger : public QObject {
public:
    explicit StripDragger(QWidget& strip) : QObject(&strip), Strip(&strip) {}

protected:
    // Once a manual drag has started it runs to the release, even if the strip is disabled
    // meanwhile, so Dragging is not left set.
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A disabled window (the world map under the continent window) stays
        // where it is.
        if (watched != Strip || (!Strip->isEnabled() && !Dragging)) return false;
        QWidget* window = Strip->window();
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(event);
            QWindow* handle = window->windowHandle();
            // A system move needs no tracking, so Dragging stays false and later moves and the
            // release pass through.
            if (handle && handle->startSystemMove()) return true;
            Dragging = true;
            Offset = press->globalPosition().toPoint() - window->frameGeometry().topLeft();
            return true;
        }
        case QEvent::MouseMove:
            if (!Dragging) return false;
            window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - Offset);
            return true;
        case QEvent::MouseButtonRelease:
            if (!Dragging) return false;
            Dragging = false;
            return true;
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> Strip;
    bool Dragging = false;
    QPoint Offset;
};
}  // namespace

void DragWindowByStrip(QWidget& strip) { strip.installEventFilter(new StripDragger(strip)); }

void SetScreenPointerBusy() { QApplication::setOverrideCursor(Qt::WaitCursor); }

// Override cursors stack, so two busy calls need two restores; this pops until none is left.
void SetScreenPointerNormal() {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

// Returns the first top-level widget with that object name, in Qt's list order.
QWidget* TopLevelWindowNamed(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name) return widget;
    }
    return nullptr;
}

QWidget* DialogOwner(QWidget* preferred) {
    if (preferred && preferred->window()->isEnabled()) return preferred->window();
    const auto takesInput = [](QWidget* window) { return window && window->isVisible() && window->isEnabled(); };
    QWidget* active = QApplication::activeModalWidget();
    if (!takesInput(active)) active = QApplication::activeWindow();
    // A notice or panel that closes itself would take the box along with it.
    while (active && active->windowType() == Qt::Tool && active->testAttribute(Qt::WA_DeleteOnClose))
        active = active->parentWidget() ? active->parentWidget()->window() : nullptr;
    return takesInput(active) ? active : nullptr;
}

// Does nothing unless ContMapShadow exists and is minimised.
void RestoreMinimisedGame() {
    QWidget* shadow = TopLevelWindowNamed("ContMapShadow");
    if (!shadow || !shadow->isMinimized()) return;
    shadow->showNormal();
    if (QWidget* map = TopLevelWindowNamed("ContMap")) {
        if (map->isEnabled()) {
            if (auto* focus = map->findChild<QWidget*>("ComFocus")) focus->setFocus();
        }
        map->repaint();
    }
}
