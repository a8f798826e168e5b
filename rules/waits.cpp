#include "rules/waits.h"

#include <algorithm>
#include <cmath>

#include "rules/app_state.h"
#include "rules/hold_ledger.h"
#include "rules/pacer.h"

namespace {
// Longer waits are treated as a mistake and end after one pass.
constexpr double kLongestWait = 20000.0;

// What runs during a wait's slices.
enum class Events { Deliver, Block, RefuseInput };

void Slice(Pacer& pacer, double seconds, Events events) {
    // What runs meanwhile acts for itself, not for the waiter's act.
    const HoldLedger::Events others;
    if (events == Events::RefuseInput) {
        pacer.SliceRefusingInput(seconds);
    } else {
        pacer.Slice(seconds, events == Events::Deliver);
    }
}

// Lets events run (or only sleeps) in short slices until `seconds` have
// passed or `done` holds; true when `done` held. Code acting for a hold that
// has ended waits no more: it unwinds at once.
bool SliceUntil(double seconds, Events events, bool honourClosing, const std::function<bool()>& done) {
    Pacer& pacer = CurrentPacer();
    const double longest = pacer.LongestSlice();
    const double start = pacer.Now();
    do {
        if (honourClosing && AppClosing) return false;
        if (Holds().ActorEnded()) return false;
        const double left = seconds - (pacer.Now() - start);
        Slice(pacer, std::clamp(left, 0.0, longest), events);
        if (done && done()) return true;
    } while (pacer.Now() - start < seconds);
    return false;
}

void Wait(double seconds, Events events, bool honourClosing) {
    if (honourClosing && AppClosing) return;
    if (Holds().ActorEnded()) return;
    // Not a number, or too long: let events run once and go.
    if (!(seconds <= kLongestWait)) {
        Slice(CurrentPacer(), 0.0, events);
        return;
    }
    // Events run at least once, even for a zero or negative wait.
    SliceUntil(seconds, events, honourClosing, nullptr);
}
}  // namespace

void WaitSeconds(double seconds) { Wait(seconds, Events::Deliver, true); }

void WaitNoEvents(double seconds) { Wait(seconds, Events::Block, true); }

void WaitRefusingInput(double seconds) { Wait(seconds, Events::RefuseInput, true); }

void InitGameDelay(double seconds) { Wait(seconds, Events::Deliver, false); }

void RunEventsOnce() {
    if (Holds().ActorEnded()) return;
    Slice(CurrentPacer(), 0.0, Events::Deliver);
}

bool WaitUntil(const std::function<bool()>& done, double seconds, WhileClosing closing) {
    if (done()) return true;
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    return SliceUntil(seconds, Events::Deliver, closing == WhileClosing::Stop, done);
}
