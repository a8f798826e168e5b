#include "platform/qt_pacer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {
// A slice is short by design; this only keeps a wild request from
// overflowing the timer's milliseconds.
constexpr double kLongestSlice = 3600.0;

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// While it lives, what the player does in the windows shown at its making is
// dropped before it reaches them. Windows that come up later, such as a
// message box raised by a link, still take their clicks.
class InputRefusal : public QObject {
public:
    InputRefusal() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible()) Windows.emplace_back(window);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~InputRefusal() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputRefusal(const InputRefusal&) = delete;
    InputRefusal& operator=(const InputRefusal&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return IsPlayersInput(*event) && Refused(watched);
    }

private:
    static bool IsPlayersInput(const QEvent& event) {
        switch (event.type()) {
            case QEvent::Shortcut:
                return true;
            case QEvent::Close:
                return event.spontaneous();
            default:
                return event.isInputEvent();
        }
    }

    bool Refused(QObject* watched) const {
        const QWidget* window = nullptr;
        if (const auto* widget = qobject_cast<QWidget*>(watched)) {
            window = widget->window();
        } else if (const auto* handle = qobject_cast<QWindow*>(watched)) {
            for (const QPointer<QWidget>& shown : Windows)
                if (shown && shown->windowHandle() == handle) return true;
            return false;
        }
        if (!window) return false;
        return std::any_of(Windows.begin(), Windows.end(),
                           [window](const QPointer<QWidget>& shown) { return shown == window; });
    }

    std::vector<QPointer<QWidget>> Windows;
};
}  // namespace

QtPacer::QtPacer() { Clock.start(); }

double QtPacer::Now() { return static_cast<double>(Clock.nsecsElapsed()) / 1e9; }

void QtPacer::Slice(double seconds, bool deliverEvents) {
    seconds = seconds > 0.0 ? std::min(seconds, kLongestSlice) : 0.0;
    if (!deliverEvents) {
        Sleep(seconds);
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const int ms = static_cast<int>(seconds * 1000.0 + 0.5);
    if (ms <= 0) {
        // Below the timer's millisecond: sleep it off, or the wait that asked
        // would spin through its last fraction of a millisecond.
        Sleep(seconds);
        return;
    }
    // A short nested loop sleeps until an event or the slice's end.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

void QtPacer::SliceRefusingInput(double seconds) {
    const InputRefusal refusal;
    Slice(seconds, true);
}
