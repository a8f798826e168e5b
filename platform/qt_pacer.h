#pragma once
#include <QElapsedTimer>

#include "rules/pacer.h"

// Lets the Qt event loop run inside the rules' waits.
class QtPacer : public Pacer {
public:
    QtPacer();
    double Now() override;
    void Slice(double seconds, bool deliverEvents) override;
    // Events run as in Slice, but the player's input to the windows shown
    // at its start is dropped: mouse, keys, wheel, touch, shortcuts and the
    // window system's close request.
    void SliceRefusingInput(double seconds) override;

private:
    QElapsedTimer Clock;
};
