#pragma once
#include <cstdint>
#include <functional>

#include "netplay/game_host.h"
#include "platform/qt_tcp.h"

// The client logon of this program's own link to its own host, as general 1
// (connect to 127.0.0.1 on GamePort, then the logon sequence). True once
// logged on.
using LogOnOwnClientHook = std::function<bool()>;

// Starts hosting the game of save slot `slot` (1..8): every connection slot
// free, the server listening on GamePort, IsHosting set, OnlineSaveSlot
// named, the ranking records emptied for a new game (JustLoaded 0; a loaded
// game keeps those its load read), every general in play but general 1
// handed to the computer under his set-up name (GeneralNames), the host told
// which connection is this program's own client, and that client logged on
// as general 1 under UserName. HostAddress becomes the address that logon
// comes from (the loopback address), HostReachableAddress the address of
// this machine that others can reach (ThisMachineAddress). On any failure
// the server stops listening, IsHosting is cleared, the user gets a log line
// and the result is false.
bool StartHosting(QtTcpServer& server, GameHost& host, TcpClientControl& ownClient, std::int16_t slot,
                  const LogOnOwnClientHook& logOnOwnClient);

// The loopback address the host's own client connects to.
inline constexpr char OwnClientAddress[] = "127.0.0.1";
