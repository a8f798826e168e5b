#include "rules/pacer.h"

namespace {
InstantPacer DefaultPacer;
Pacer* Installed = nullptr;
}  // namespace

void InstantPacer::Slice(double seconds, bool deliverEvents) {
    if (seconds > 0.0) Clock += seconds;
    Steps.push_back({seconds, deliverEvents});
}

Pacer& CurrentPacer() { return Installed ? *Installed : DefaultPacer; }

void InstallPacer(Pacer* pacer) { Installed = pacer; }
