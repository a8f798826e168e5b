#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QCloseEvent>
#include <QPushButton>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "platform/program_folder.h"
#include "platform/qt_pacer.h"
#include "support/paint_counter.h"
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
    // And ends, however late a loaded machine lets it look at the clock.
    EXPECT_LT(clock.elapsed(), 20000);
}

TEST(QtPacer, ClosingSetByATimerEndsTheWaitEarly) {
    QtPacer pacer;
    InstallPacer(&pacer);
    AppClosing = false;
    QTimer::singleShot(30, [] { AppClosing = true; });
    QElapsedTimer clock;
    clock.start();
    // Long, so that ending early stands apart however slowly the machine runs.
    WaitSeconds(40.0);
    InstallPacer(nullptr);
    AppClosing = false;
    EXPECT_LT(clock.elapsed(), 20000);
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

TEST(QtPacer, ASliceRefusingInputRepaintsButDropsClicksKeysAndClosesOfTheWindowsShown) {
    QtPacer pacer;
    QWidget window;
    auto* button = new QPushButton("Go", &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    const PaintCounter paints(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    button->setFocus();

    // A window that comes up during the slice, as a box raised by a link
    // would, still takes its clicks.
    std::unique_ptr<QPushButton> later;
    int laterClicks = 0;
    int paintsBefore = -1;
    bool closedByTheSystem = true;
    QTimer::singleShot(30, [&] {
        paintsBefore = paints.Paints();
        window.update();
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::keyClick(button, Qt::Key_Space);
        // The window system's close request, as the title bar's button sends
        // it (sendEvent would make it look like the program's own).
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QCoreApplication::instance()->notify(window.windowHandle(), &close);
        closedByTheSystem = !window.isVisible();
        later = std::make_unique<QPushButton>("Later");
        QObject::connect(later.get(), &QPushButton::clicked, [&] { ++laterClicks; });
        later->show();
        QTest::mouseClick(later.get(), Qt::LeftButton);
    });
    QElapsedTimer clock;
    clock.start();
    pacer.SliceRefusingInput(0.3);
    EXPECT_GE(clock.elapsed(), 295);
    // A loaded machine may run the timer only as the slice ends, and the
    // repaint it asks for after that: further slices refusing input wait
    // for them.
    QElapsedTimer stall;
    stall.start();
    while ((paintsBefore < 0 || paints.Paints() <= paintsBefore) && stall.elapsed() < 20000)
        pacer.SliceRefusingInput(0.05);
    EXPECT_GE(paintsBefore, 0) << "the timer did not run in the slice";
    EXPECT_GT(paints.Paints(), paintsBefore) << "no repaint in the slice";
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(closedByTheSystem);
    EXPECT_EQ(laterClicks, 1);

    // Afterwards the window listens again, to the close request too.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    QCoreApplication::instance()->notify(window.windowHandle(), &close);
    EXPECT_FALSE(window.isVisible());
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
