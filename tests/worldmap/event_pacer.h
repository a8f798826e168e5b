#pragma once
// An instant clock whose waits run the pending window and socket events, as
// the program's own pacer does; a test may act in every wait. Header only.
#include <QCoreApplication>
#include <functional>

#include "rules/pacer.h"

class EventPacer : public InstantPacer {
public:
    EventPacer() { Records = false; }
    void Slice(double seconds, bool deliverEvents) override {
        InstantPacer::Slice(seconds, deliverEvents);
        if (deliverEvents) QCoreApplication::processEvents();
        if (OnSlice) OnSlice();
    }
    std::function<void()> OnSlice;
};
