#include "platform/qt_pacer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <thread>

QtPacer::QtPacer() { Clock.start(); }

double QtPacer::Now() { return static_cast<double>(Clock.nsecsElapsed()) / 1e9; }

void QtPacer::Slice(double seconds, bool deliverEvents) {
    const int ms = seconds > 0.0 ? static_cast<int>(seconds * 1000.0 + 0.5) : 0;
    if (!deliverEvents) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (ms <= 0) return;
    // A short nested loop sleeps until an event or the slice's end.
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}
