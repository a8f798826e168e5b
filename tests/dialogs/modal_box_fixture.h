#pragma once
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// Acts on a modal window while it is up: `act` runs on the first shown
// window whose object name or class is `name`, which must take input. A
// window still open a minute after it showed, or after the act ended, is a
// failed test, closed by `forceClose` so the test program never hangs. The
// time counts from then, since what comes before (a whole game before the
// winner screen, an act that checks a whole dialog on a crowded machine)
// may take long. Lives around the call that shows the window.
class WhileModal {
public:
    // With `mustShow` false the window may close itself before `act` runs.
    WhileModal(const QString& name, std::function<void(QWidget&)> act, std::function<void(QWidget&)> forceClose,
               bool mustShow = true)
        : Name(name), Act(std::move(act)), ForceClose(std::move(forceClose)), MustShow(mustShow) {
        Poll->setInterval(1);
        QObject::connect(Poll.get(), &QTimer::timeout, [this]() {
            QWidget* window = Find();
            if (!window) return;
            Poll->stop();
            Guard->start(GuardMilliseconds);
            EXPECT_TRUE(window->isEnabled()) << Name.toStdString() << " came up disabled";
            Act(*window);
            Guard->start(GuardMilliseconds);
        });
        Guard->setSingleShot(true);
        QObject::connect(Guard.get(), &QTimer::timeout, [this]() {
            QWidget* window = Find();
            if (!window) return;
            ADD_FAILURE() << Name.toStdString() << " still open";
            ForceClose(*window);
        });
        Poll->start();
    }
    ~WhileModal() {
        if (MustShow) {
            EXPECT_FALSE(Poll->isActive()) << Name.toStdString() << " never showed";
        }
    }

private:
    static constexpr int GuardMilliseconds = 60000;

    QWidget* Find() const {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && (widget->objectName() == Name || widget->inherits(Name.toLatin1())))
                return widget;
        }
        return nullptr;
    }

    QString Name;
    std::function<void(QWidget&)> Act, ForceClose;
    bool MustShow = true;
    std::unique_ptr<QTimer> Poll = std::make_unique<QTimer>();
    std::unique_ptr<QTimer> Guard = std::make_unique<QTimer>();
};
