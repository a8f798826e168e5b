#include "netplay/game_host_start.h"

#include "platform/machine_address.h"
#include "rules/game_state.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"
#include "rules/status_log.h"
#include "rules/world_tables.h"

bool StartHosting(QtTcpServer& server, GameHost& host, TcpClientControl& ownClient, std::int16_t slot,
                  const LogOnOwnClientHook& logOnOwnClient) {
    const auto stop = [&server](const std::string& why) {
        server.SetListening(false);
        IsHosting = 0;
        LogStatus(why, "Host: ");
        return false;
    };
    if (slot < 1 || slot > MaxGenerals) return stop("No Game To Host.");
    for (int s = 1; s <= MaxConnections; ++s) ConnectionSlots[static_cast<std::size_t>(s)] = ConnectionSlot{};
    server.SetLocalPort(GamePort);
    server.SetListening(true);
    if (!server.Listening()) return stop("Hosting Failed. The Game Port Is Not Free.");
    IsHosting = -1;
    OnlineSaveSlot = slot;
    // The own client reaches its host over loopback.
    HostAddress = OwnClientAddress;
    // What the host tells his friends is an address they can reach.
    HostReachableAddress = ThisMachineAddress();
    Players[1].Name = UserName;
    // Every other general is the computer's, under his set-up name, until a
    // player who joins takes him: only computer generals are offered. The
    // host's own is the hosting person's for the whole game. The ledger is
    // empty: the game was dealt or loaded after CloseGame.
    Holds().Seat(1, Holder::HostingPerson);
    for (int g = 2; g <= MaxGenerals; ++g) {
        Player& general = Players[static_cast<std::size_t>(g)];
        if (general.Status != PlayerInPlay) continue;
        general.Kind = PlayerKindComputer;
        general.Name = GeneralNames[static_cast<std::size_t>(g)].Trimmed();
        Holds().Seat(g, Holder::Computer);
    }
    ChosenGeneral = std::to_string(1);  // the host's own general
    // Told by the two ends of the connection, never by name or address.
    host.Hooks.IsOwnClientConnection = [&server, &ownClient](int id) {
        const int port = ownClient.LocalPort();
        return port != 0 && server.RemotePort(id) == port && server.RemoteHost(id) == OwnClientAddress;
    };
    host.Hooks.OwnClientConnected = [&ownClient] { return ownClient.Connected(); };
    if (!logOnOwnClient) return stop("Hosting Failed. This Program Could Not Log On To Its Own Game.");
    if (!logOnOwnClient()) return stop("Hosting Failed. This Program Could Not Log On To Its Own Game.");
    // The game the own client loaded is the one every player receives.
    host.Tables.TakeFromGame();
    LogStatus("Hosting On Port " + std::to_string(server.LocalPort()) + ".", "Host: ");
    return true;
}
