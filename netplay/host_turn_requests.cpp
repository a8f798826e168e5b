/*
 * Binds the game host's pass, surrender, relayed-surrender and winner hooks to the turn request
 * handlers. Each call builds fresh hooks that route broadcasts, direct sends and own-client checks
 * back through the host. Every lambda captures the host by reference, so it must outlive the
 * installed hooks.
 */
#include "netplay/host_turn_requests.h"

#include <string>
#include <string_view>

#include "netplay/game_host.h"
#include "netplay/host_move_rules.h"
#include "netplay/host_turn_start.h"

namespace {

HostRequestHooks RequestHooksOf(GameHost& host) {
    HostRequestHooks hooks;
    hooks.Broadcast = [&host](const std::string& message) { host.HostBroadcast(message); };
    hooks.SendTo = [&host](const std::string& message, int id) { host.HostSendTo(message, id); };
    hooks.IsOwnConnection = [&host](int id) { return host.IsOwnClient(id); };
    // The pass request runs on the host's tables already.
    hooks.ForcedSurrender = [&host](int from, int to) { ApplyHostSurrender(from, to, host.Tables.Moves()); };
    return hooks;
}

}  // namespace

void InstallHostTurnHandlers(GameHost& host) {
    host.Hooks.HostPass = [&host](int id, std::string_view) { return HandlePassRequest(id, RequestHooksOf(host)); };
    host.Hooks.HostSurrender = [&host](int id, std::string_view payload) {
        return HandleSurrenderRequest(id, payload, RequestHooksOf(host));
    };
    // The sender is ignored, and nothing is returned: only a possible winner is announced.
    host.Hooks.HostSurrenderRelayed = [&host](int, std::string_view payload) {
        AnnounceWinnerAfterSurrender(payload, RequestHooksOf(host));
    };
    host.Hooks.HostWinner = [&host](int id, std::string_view payload) {
        return HandleWinnerRequest(id, payload, RequestHooksOf(host));
    };
}
