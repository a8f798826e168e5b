#pragma once
#include <vector>

// The rules reach the window event loop only through this seam. The app
// installs a pacer that lets Qt events run; tests and headless games use the
// instant pacer, whose clock moves only when a wait asks it to.
class Pacer {
public:
    virtual ~Pacer() = default;
    // Seconds on a monotonic clock; only differences matter.
    virtual double Now() = 0;
    // Lets pending window events run for at most `seconds`, without spinning.
    // With deliverEvents false it only sleeps.
    virtual void Slice(double seconds, bool deliverEvents) = 0;
    // The longest slice a wait hands over at once: long enough to sleep
    // instead of spin, short enough that a click during a wait feels live.
    virtual double LongestSlice() const { return 0.01; }
    // For at most `seconds`, the windows keep repainting while nothing the
    // player does acts: his clicks and keys in the windows already shown
    // are dropped. A pacer without windows only sleeps.
    virtual void SliceRefusingInput(double seconds) { Slice(seconds, false); }
};

// A pacer that takes no time: every slice moves a virtual clock and is
// recorded, so a test can see what was asked.
class InstantPacer : public Pacer {
public:
    double Now() override { return Clock; }
    void Slice(double seconds, bool deliverEvents) override;
    double LongestSlice() const override;

    double Clock = 0.0;
    struct Step {
        double Seconds;
        bool DeliverEvents;
    };
    std::vector<Step> Steps;
    // The program-wide default pacer of headless games keeps no record, so a
    // long game does not grow in memory.
    bool Records = true;
    // A wait is one slice instead of one per 10 ms. For headless games, where
    // nothing runs during a wait and nobody looks at the slices: a whole game
    // waits thousands of times.
    bool WholeWaits = false;
};

// The pacer in use. Until one is installed, a program-wide instant pacer.
Pacer& CurrentPacer();
// Installs `pacer` (not owned); nullptr goes back to the instant pacer.
void InstallPacer(Pacer* pacer);
