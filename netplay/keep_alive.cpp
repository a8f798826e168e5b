#include "netplay/keep_alive.h"

#include "netplay/game_links.h"
#include "platform/tcp_control.h"
#include "rules/game_link.h"
#include "rules/game_state.h"
#include "rules/waits.h"

namespace {

const std::array<std::string, KeepAliveHostCount + 1> kDefaultHosts{
    "", "www.wikipedia.org", "www.debian.org", "www.kernel.org", "www.gnu.org", "www.mozilla.org"};

TcpClientControl* GameClient = nullptr;
TcpClientControl* LookUpClient = nullptr;

}  // namespace

std::int32_t KeepAliveMinutes = 0;
std::int16_t KeepAliveHostIndex = 0;
std::array<std::string, KeepAliveHostCount + 1> KeepAliveHosts = kDefaultHosts;

void InstallKeepAliveClients(TcpClientControl* gameClient, TcpClientControl* lookUpClient) {
    GameClient = gameClient;
    LookUpClient = lookUpClient;
}

void SwitchOnGameLinkKeepAlive() {
    if (GameClient) GameClient->SetKeepAlive(true);
}

void ResetKeepAlive() {
    KeepAliveMinutes = 0;
    KeepAliveHostIndex = 0;
    KeepAliveHosts = kDefaultHosts;
}

void KeepAliveTick(const std::function<void(bool enable)>& enableTimer) {
    if (!GameLinkConnected() || InternetMode != 1) return;
    ++KeepAliveMinutes;
    if (KeepAliveMinutes < KeepAliveTicksPerLookUp) return;
    ++KeepAliveHostIndex;
    if (KeepAliveHostIndex > KeepAliveHostCount || KeepAliveHostIndex < 1) KeepAliveHostIndex = 1;
    const std::string host = KeepAliveHosts[static_cast<std::size_t>(KeepAliveHostIndex)];
    // No second tick may start a look-up while this one waits.
    if (enableTimer) enableTimer(false);
    KeepAliveMinutes = 0;
    if (TcpClientControl* client = LookUpClient) {
        ResetClientLink(*client);
        WaitSeconds(KeepAlivePause);
        // The waits let events run; the client is the program's own and
        // outlives them.
        client->SetRemotePort(80);
        if (!ResolveRemoteHost(*client, host, KeepAliveFirstTry)) {
            // A name that does not resolve is no concern of the player's.
            ResolveRemoteHost(*client, host, KeepAliveSecondTry);
        }
        ResetClientLink(*client);
    }
    if (enableTimer) enableTimer(true);
}
