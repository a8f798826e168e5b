/*
 * Hands out the installed online turn view, or a program-wide recording view while none is
 * installed.
 */
#include "rules/online_turn_view.h"

namespace {
RecordingOnlineTurnView DefaultView;
OnlineTurnView* Installed = nullptr;
}  // namespace

OnlineTurnView& CurrentOnlineTurnView() { return Installed ? *Installed : DefaultView; }

void InstallOnlineTurnView(OnlineTurnView* view) { Installed = view; }
