#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include "platform/program_folder.h"
#include "platform/qt_pacer.h"
#include "rules/app_state.h"
#include "rules/waits.h"

TEST(QtPacer, ShortWaitDeliversAQueuedEventAndLastsItsTime) {
    QtPacer pacer;
    InstallPacer(&pacer);
    bool fired = false;
    QTimer::singleShot(50, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    WaitSeconds(0.2);
    InstallPacer(nullptr);
    EXPECT_TRUE(fired);
    EXPECT_GE(clock.elapsed(), 195);
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(QtPacer, ClosingSetByATimerEndsTheWaitEarly) {
    QtPacer pacer;
    InstallPacer(&pacer);
    AppClosing = false;
    QTimer::singleShot(30, [] { AppClosing = true; });
    QElapsedTimer clock;
    clock.start();
    WaitSeconds(5.0);
    InstallPacer(nullptr);
    AppClosing = false;
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(QtPacer, ASliceBelowAMillisecondStillTakesItsTime) {
    // Otherwise the last fraction of every wait is a busy spin.
    QtPacer pacer;
    for (const bool deliverEvents : {true, false}) {
        for (const double seconds : {0.0003, 0.0004999}) {
            const double before = pacer.Now();
            pacer.Slice(seconds, deliverEvents);
            EXPECT_GE(pacer.Now() - before, seconds) << seconds << " events " << deliverEvents;
        }
    }
}

TEST(ProgramFolder, IsTheExecutablesFolderWhateverTheWorkingFolder) {
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QDir::tempPath()));
    const std::string folder = ProgramFolder();
    QDir::setCurrent(before);
    EXPECT_EQ(QFileInfo(QString::fromStdString(folder)).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
    // The build lays the program folder out beside the executables.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder) + "/resource").isDir());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder) + "/help").isDir());
}
