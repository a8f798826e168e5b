#pragma once
#include <functional>

#include "rules/hold_ledger.h"
#include "rules/pacer.h"

// Every wait runs on the pacer's monotonic clock in short slices, so it lasts
// its time whatever the time of day does (midnight included). A wait asked
// for more than 20000 seconds lets events run once and returns. Code acting
// for a hold that has ended (hold_ledger.h) waits no more: every wait
// returns at once, letting nothing run. Every loop of the program that lets
// events run goes through these waits, so what runs in a wait's events acts
// for itself, never for the act that waits.

// Waits `seconds` while letting window events run; ends early once
// AppClosing is set.
void WaitSeconds(double seconds);

// The same wait with the window blocked: no events run.
void WaitNoEvents(double seconds);

// The same wait with the windows alive but deaf: they repaint, timers and
// links run, and nothing the player does in them acts. Ends early once
// AppClosing is set.
void WaitRefusingInput(double seconds);

// The splash's wait: lets events run and does not look at AppClosing.
void InitGameDelay(double seconds);

// Lets pending events run once, even while the program closes. The
// computer's turn and the turn's start ask this hundreds of times: where no
// act waits, nothing can change hands, and it is the pacer's slice and no
// more.
void RunEventsOnceInAnAct();
inline void RunEventsOnce() {
    if (Holds().Actor() == nullptr) return CurrentPacer().Slice(0.0, true);
    RunEventsOnceInAnAct();
}

// Lets events run once, for at most `seconds`, for a loop that ends on its
// own, on what the events bring (a window that closes, a link that takes
// the rest of a message), rather than on a wait's clock. It runs also for
// code whose hold has ended, since what such a loop waits for must come: a
// message begun goes out whole (the host sets such a notice aside).
void LetEventsRunFor(double seconds);

// Runs `box`, which shows a modal window and lets events run in its own
// loop until it closes: what runs meanwhile acts for itself. A box is
// shown whatever hold the code that asks acted for: a person answers it.
void RunModalBox(const std::function<void()>& box);

// What a wait-until does when the program starts closing.
enum class WhileClosing {
    Stop,         // give up at once, like the other waits
    KeepWaiting,  // the few waits that must finish, e.g. a link closing down
};

// Lets window events run until `done` holds or `seconds` have passed (the
// confirmation waits of internet play). True when `done` held at the end.
// `done` is checked before the first slice and after every slice.
bool WaitUntil(const std::function<bool()>& done, double seconds,
               WhileClosing closing = WhileClosing::Stop);
