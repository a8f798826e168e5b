#include "rules/waits.h"

#include <algorithm>

#include "rules/app_state.h"
#include "rules/pacer.h"

namespace {
// Long enough to sleep instead of spin, short enough that a click feels live.
constexpr double kSliceSeconds = 0.01;
}  // namespace

void WaitSeconds(double seconds) {
    Pacer& pacer = CurrentPacer();
    const double start = pacer.Now();
    // Events run at least once, even for a zero wait.
    do {
        if (AppClosing) return;
        const double left = seconds - (pacer.Now() - start);
        pacer.Slice(std::clamp(left, 0.0, kSliceSeconds), true);
    } while (pacer.Now() - start < seconds);
}
