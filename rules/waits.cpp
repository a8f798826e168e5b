#include "rules/waits.h"

#include <algorithm>
#include <cmath>

#include "rules/app_state.h"
#include "rules/pacer.h"

namespace {
// Longer waits are treated as a mistake and end after one pass.
constexpr double kLongestWait = 20000.0;

// Lets events run (or only sleeps) in short slices until `seconds` have
// passed or `done` holds; true when `done` held.
bool SliceUntil(double seconds, bool deliverEvents, bool honourClosing,
                const std::function<bool()>& done) {
    Pacer& pacer = CurrentPacer();
    const double longest = pacer.LongestSlice();
    const double start = pacer.Now();
    do {
        if (honourClosing && AppClosing) return false;
        const double left = seconds - (pacer.Now() - start);
        pacer.Slice(std::clamp(left, 0.0, longest), deliverEvents);
        if (done && done()) return true;
    } while (pacer.Now() - start < seconds);
    return false;
}

void Wait(double seconds, bool deliverEvents, bool honourClosing) {
    if (honourClosing && AppClosing) return;
    // Not a number, or too long: let events run once and go.
    if (!(seconds <= kLongestWait)) {
        CurrentPacer().Slice(0.0, deliverEvents);
        return;
    }
    // Events run at least once, even for a zero or negative wait.
    SliceUntil(seconds, deliverEvents, honourClosing, nullptr);
}
}  // namespace

void WaitSeconds(double seconds) { Wait(seconds, true, true); }

void WaitNoEvents(double seconds) { Wait(seconds, false, true); }

void InitGameDelay(double seconds) { Wait(seconds, true, false); }

bool WaitUntil(const std::function<bool()>& done, double seconds, WhileClosing closing) {
    if (done()) return true;
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    return SliceUntil(seconds, true, closing == WhileClosing::Stop, done);
}
