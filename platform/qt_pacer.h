#pragma once
#include <QElapsedTimer>

#include "rules/pacer.h"

// Lets the Qt event loop run inside the rules' waits.
class QtPacer : public Pacer {
public:
    QtPacer();
    double Now() override;
    void Slice(double seconds, bool deliverEvents) override;

private:
    QElapsedTimer Clock;
};
