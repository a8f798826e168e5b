#pragma once
#include "netplay/game_host.h"
#include "netplay/game_links.h"
#include "platform/qt_tcp.h"

// The program's TCP controls of internet play and the links on them, made
// once by the main window: the game link's client (installed as the rules'
// GameLink while this lives), the club link's client, the client for
// keep-alive look-ups and the game host on its server.
class InternetLinks {
public:
    InternetLinks() { InstallGameLink(&Game); }
    ~InternetLinks() { InstallGameLink(nullptr); }
    InternetLinks(const InternetLinks&) = delete;
    InternetLinks& operator=(const InternetLinks&) = delete;

    QtTcpClient GameClient;  // IPPort1
    QtTcpClient ClubClient;  // IPPort2
    QtTcpClient LookUpClient;  // IPPort3
    QtTcpServer HostServer;  // IPD1
    ClientGameLink Game{GameClient};
    GameHost Host{HostServer};
};
