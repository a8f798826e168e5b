// Loaded into a program with LD_PRELOAD by bench_start_up, so that the
// program under test is the real one, unchanged. Once the program's
// QApplication exists it watches the windows and reports, on the file
// descriptor named by ZARVANIA_PROBE_FD, monotonic clock readings in
// nanoseconds:
//
// - ZARVANIA_PROBE_STAGE=first: when the window named ZARVANIA_PROBE_FIRST
//   has painted for the first time; then the program ends at once.
// - ZARVANIA_PROBE_STAGE=next: the same window is clicked as soon as it
//   listens (when it has a timer, once one of its timers runs); the report
//   holds the click and the moment the window named ZARVANIA_PROBE_NEXT has
//   painted for the first time; then the program ends.
//
// A window has painted when the window system's expose, or the update that
// repaints it, has been handled: the backing store is flushed by then.
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

long long MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

class Probe : public QObject {
public:
    Probe() : Fd(std::atoi(Setting("ZARVANIA_PROBE_FD").c_str())) {
        First = QString::fromStdString(Setting("ZARVANIA_PROBE_FIRST"));
        Next = QString::fromStdString(Setting("ZARVANIA_PROBE_NEXT"));
        ClickThrough = Setting("ZARVANIA_PROBE_STAGE") == "next";
        Poll.setInterval(1);
        connect(&Poll, &QTimer::timeout, this, [this] { ClickWhenListening(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (Delivering || (event->type() != QEvent::Expose && event->type() != QEvent::UpdateRequest))
            return false;
        QWidget* window = TopLevelOf(watched);
        if (!window || !window->isVisible()) return false;
        const QString name = window->objectName();
        const bool wanted = (!FirstPainted && name == First) || (Clicked && name == Next);
        if (!wanted) return false;
        // Deliver it now, so that the clock reads after the painting.
        Delivering = true;
        QCoreApplication::sendEvent(watched, event);
        Delivering = false;
        Painted(window, MonotonicNanoseconds());
        return true;
    }

private:
    static QWidget* TopLevelOf(QObject* watched) {
        if (auto* widget = qobject_cast<QWidget*>(watched)) return widget->isWindow() ? widget : nullptr;
        if (auto* handle = qobject_cast<QWindow*>(watched)) {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (window->windowHandle() == handle) return window;
        }
        return nullptr;
    }

    void Painted(QWidget* window, long long at) {
        if (!FirstPainted) {
            FirstPainted = true;
            if (!ClickThrough) Report(std::to_string(at));
            Target = window;
            Poll.start();
            return;
        }
        Report(std::to_string(ClickedAt) + " " + std::to_string(at));
    }

    // A splash that starts listening only once its timer runs ignores a
    // click before that; a window without timers listens at once.
    void ClickWhenListening() {
        if (Clicked || !Target) return;
        const QList<QTimer*> timers = Target->findChildren<QTimer*>();
        bool listening = timers.isEmpty();
        for (const QTimer* timer : timers) listening = listening || timer->isActive();
        if (!listening) return;
        Poll.stop();
        Clicked = true;
        const QPointF at(Target->width() / 2.0, Target->height() / 2.0);
        ClickedAt = MonotonicNanoseconds();
        QMouseEvent press(QEvent::MouseButtonPress, at, Target->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(Target, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, Target->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        if (Target) QCoreApplication::sendEvent(Target, &release);
    }

    void Report(const std::string& line) {
        const std::string text = line + "\n";
        if (write(Fd, text.data(), text.size()) < 0) std::perror("probe");
        _exit(0);
    }

    int Fd;
    QString First;
    QString Next;
    bool ClickThrough = false;
    bool Delivering = false;
    bool FirstPainted = false;
    bool Clicked = false;
    long long ClickedAt = 0;
    QPointer<QWidget> Target;
    QTimer Poll;
};

void InstallProbe() {
    if (Setting("ZARVANIA_PROBE_FD").empty()) return;
    auto* probe = new Probe;
    probe->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(probe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
