#include "rules/pacer.h"

namespace {
InstantPacer MakeDefaultPacer() {
    InstantPacer pacer;
    pacer.Records = false;
    return pacer;
}
InstantPacer DefaultPacer = MakeDefaultPacer();
Pacer* Installed = nullptr;
}  // namespace

void InstantPacer::Slice(double seconds, bool deliverEvents) {
    if (seconds > 0.0) Clock += seconds;
    if (Records) Steps.push_back({seconds, deliverEvents});
}

Pacer& CurrentPacer() { return Installed ? *Installed : DefaultPacer; }

void InstallPacer(Pacer* pacer) { Installed = pacer; }
