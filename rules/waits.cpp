#include "rules/waits.h"

#include <algorithm>
#include <cmath>

#include "rules/app_state.h"
#include "rules/pacer.h"

namespace {
// Long enough to sleep instead of spin, short enough that a click feels live.
constexpr double kSliceSeconds = 0.01;
// Longer waits are treated as a mistake and end after one pass.
constexpr double kLongestWait = 20000.0;

void Wait(double seconds, bool deliverEvents, bool honourClosing) {
    Pacer& pacer = CurrentPacer();
    if (honourClosing && AppClosing) return;
    // Not a number, or too long: let events run once and go.
    if (!(seconds <= kLongestWait)) {
        pacer.Slice(0.0, deliverEvents);
        return;
    }
    const double start = pacer.Now();
    // Events run at least once, even for a zero or negative wait.
    do {
        const double left = seconds - (pacer.Now() - start);
        pacer.Slice(std::clamp(left, 0.0, kSliceSeconds), deliverEvents);
        if (honourClosing && AppClosing) return;
    } while (pacer.Now() - start < seconds);
}
}  // namespace

void WaitSeconds(double seconds) { Wait(seconds, true, true); }

void WaitNoEvents(double seconds) { Wait(seconds, false, true); }

void InitGameDelay(double seconds) { Wait(seconds, true, false); }

bool WaitUntil(const std::function<bool()>& done, double seconds, WhileClosing closing) {
    if (done()) return true;
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    Pacer& pacer = CurrentPacer();
    const double start = pacer.Now();
    do {
        if (closing == WhileClosing::Stop && AppClosing) return false;
        const double left = seconds - (pacer.Now() - start);
        pacer.Slice(std::clamp(left, 0.0, kSliceSeconds), true);
        if (done()) return true;
    } while (pacer.Now() - start < seconds);
    return false;
}
