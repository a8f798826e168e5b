#pragma once
// What the window benchmarks share: a window shown and painted once before
// the clock runs, an iteration that ends only when the window has painted,
// and the minimal Qt window they are set beside.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <cstdio>

// Shows `window` and lets it paint for the first time.
inline void ShowAndWait(QWidget& window) {
    window.show();
    for (int k = 0; k < 200 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++k)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

// Whatever a repaint left for the window system is painted before the clock
// stops. On a window server that includes the server's drawing of what was
// sent: a round trip waits until it has read every request before it.
inline void FinishPainting() {
    static const bool server = QGuiApplication::platformName() != "offscreen";
    if (server) {
        QGuiApplication::sync();
    } else {
        QCoreApplication::processEvents();
    }
}

// The platform a window benchmark runs on: offscreen unless QT_QPA_PLATFORM
// names one. Returns whether it named one. Before the application is made.
inline bool ChooseOffscreenUnlessNamed() {
    const bool named = qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
    if (!named) qputenv("QT_QPA_PLATFORM", "offscreen");
    return named;
}

// Runs this benchmark program once more with `arguments` on the X display
// DISPLAY names, when there is one: its figures include what the X server
// adds (every synchronous paint sent to it, every question asked of it). Qt
// takes one platform a process, hence a process of its own. Returns its exit
// status, 0 when there is no display.
inline int RunAgainOnXDisplay(const QStringList& arguments) {
    if (qEnvironmentVariable("DISPLAY").isEmpty()) return 0;
    QProcess again;
    again.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "xcb");
    again.setProcessEnvironment(environment);
    std::fflush(stdout);
    again.start(QCoreApplication::applicationFilePath(), arguments);
    if (!again.waitForFinished(-1) || again.exitStatus() != QProcess::NormalExit || again.exitCode() != 0) {
        std::fprintf(stderr, "No figures from the X display %s.\n", qPrintable(qEnvironmentVariable("DISPLAY")));
        return 1;
    }
    return 0;
}

// The arguments a program was given, before the benchmark library takes its
// own out of them.
inline QStringList ProgramArguments(int argc, char** argv) {
    QStringList arguments;
    for (int k = 1; k < argc; ++k) arguments << QString::fromLocal8Bit(argv[k]);
    return arguments;
}

// The least a Qt program does to show a picture: one widget that paints it.
class MinimalPicture : public QWidget {
public:
    explicit MinimalPicture(const QImage& picture) : Picture(picture.convertToFormat(QImage::Format_RGB32)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(Picture.size());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, Picture);
    }

private:
    QImage Picture;
};
