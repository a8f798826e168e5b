#include "continentmap/host_notice.h"

#include "rules/app_state.h"
#include "rules/game_link.h"
#include "rules/game_state.h"
#include "rules/status_log.h"
#include "rules/waits.h"
#include "rules/world_map_view.h"

namespace {
constexpr char kNotTransferred[] = "Message Did Not Transfer Properly.  Disconnecting.";
}  // namespace

void NotifyHostThinking(const std::string& text) {
    if (InternetMode != 1) return;
    WorldMapView& view = CurrentWorldMapView();
    view.SetBusyPointer(true);
    LogStatus("Notifying Host...", "Revu:");
    AckReceived = 0;
    // The text is the last field: no field end behind it.
    ClientSend(std::string(ProtocolHeader) + "XJ4_THIN~!" + text + "~@~@");
    if (WaitUntil([] { return AckReceived != 0; }, NetTimeout)) {
        LogStatus("Okay.", "Host:");
        view.SetBusyPointer(false);
        return;
    }
    // A program that is closing ends the link itself; no prompt for it.
    if (AppClosing) return;
    LogStatus(kNotTransferred, "Revu:");
    DisconnectSession(kNotTransferred);
}
