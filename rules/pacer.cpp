#include "rules/pacer.h"

#include <cmath>
#include <limits>

namespace {
InstantPacer MakeDefaultPacer() {
    InstantPacer pacer;
    pacer.Records = false;
    pacer.WholeWaits = true;
    return pacer;
}
InstantPacer DefaultPacer = MakeDefaultPacer();
Pacer* Installed = nullptr;
}  // namespace

void InstantPacer::Slice(double seconds, bool deliverEvents) {
    if (seconds > 0.0) {
        // A sliver below the clock's resolution would leave it standing still,
        // and the wait that asked for it would never end.
        const double next = Clock + seconds;
        Clock = next > Clock ? next : std::nextafter(Clock, std::numeric_limits<double>::infinity());
    }
    if (Records) Steps.push_back({seconds, deliverEvents});
}

double InstantPacer::LongestSlice() const {
    return WholeWaits ? std::numeric_limits<double>::infinity() : Pacer::LongestSlice();
}

Pacer& CurrentPacer() { return Installed ? *Installed : DefaultPacer; }

void InstallPacer(Pacer* pacer) { Installed = pacer; }
