#pragma once
#include <QElapsedTimer>
#include <cstdint>
#include <vector>

class QEventLoop;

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
    // Every slice running (nested ones included) returns once the event
    // being handled has returned.
    void EndSlice() override;

private:
    QElapsedTimer Clock;
    std::vector<QEventLoop*> Loops;  // the slices' own loops, innermost last
    std::uint64_t Ends = 0;  // how often slices were ended
};
