#include "platform/qt_pacer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>

namespace {
// A slice is short by design; this only keeps a wild request from
// overflowing the timer's milliseconds.
constexpr double kLongestSlice = 3600.0;

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }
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
