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

void PaceSlice(Pacer& pacer, double seconds, Events events) {
    if (events == Events::RefuseInput) {
        pacer.SliceRefusingInput(seconds);
    } else {
        pacer.Slice(seconds, events == Events::Deliver);
    }
}

// A wait on its own: one slice. Where an act waits, what runs meanwhile
// acts for itself, not for the waiter's act.
void Slice(Pacer& pacer, double seconds, Events events) {
    const HoldLedger::Events others;
    PaceSlice(pacer, seconds, events);
}

// Lets events run (or only sleeps) in short slices until `seconds` have
// passed or `done` holds; true when `done` held. Code acting for a hold that
// has ended waits no more: it unwinds at once, before the next slice. What
// runs in the slices acts for itself, never for the waiter's act, and so
// does `done`, which only looks.
bool SliceUntil(double seconds, Events events, bool honourClosing, const std::function<bool()>& done) {
    Pacer& pacer = CurrentPacer();
    const HoldLedger::Act* actor = Holds().Actor();
    const HoldLedger::Events others;
    const double longest = pacer.LongestSlice();
    const double start = pacer.Now();
    do {
        if (honourClosing && AppClosing) return false;
        if (HoldLedger::Ended(actor)) return false;
        const double left = seconds - (pacer.Now() - start);
        PaceSlice(pacer, std::clamp(left, 0.0, longest), events);
        if (done && done()) return true;
    } while (pacer.Now() - start < seconds);
    return false;
}

void Wait(double seconds, Events events, bool honourClosing) {
    if (honourClosing && AppClosing) return;
    // Not a number, or too long: let events run once and go.
    if (!(seconds <= kLongestWait)) {
        if (!Holds().ActorEnded()) Slice(CurrentPacer(), 0.0, events);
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

void RunEventsOnceInAnAct() {
    if (!Holds().ActorEnded()) Slice(CurrentPacer(), 0.0, Events::Deliver);
}

void LetEventsRunFor(double seconds) { Slice(CurrentPacer(), std::max(seconds, 0.0), Events::Deliver); }

void RunModalBox(const std::function<void()>& box) {
    const HoldLedger::Events others;
    box();
}

bool WaitUntil(const std::function<bool()>& done, double seconds, WhileClosing closing) {
    if (done()) return true;
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    return SliceUntil(seconds, Events::Deliver, closing == WhileClosing::Stop, done);
}
