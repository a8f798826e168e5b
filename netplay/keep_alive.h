#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

class TcpClientControl;

// The connection keep-alive: while the game link is up in internet mode,
// every 13th minute tick of the Hot Line room looks up the name of one of
// five public web hosts in turn. The look-up alone makes the traffic; no
// connection is opened.

// Ticks counted since the last look-up; kept for the whole run.
extern std::int32_t KeepAliveMinutes;
// The entry of KeepAliveHosts used last, 1..5; 0 before the first.
extern std::int16_t KeepAliveHostIndex;
// Entries 1..5; entry 0 stays empty. A setting with a default list.
inline constexpr int KeepAliveHostCount = 5;
extern std::array<std::string, KeepAliveHostCount + 1> KeepAliveHosts;
inline constexpr int KeepAliveTicksPerLookUp = 13;
inline constexpr double KeepAlivePause = 0.3;
inline constexpr double KeepAliveFirstTry = 12.0;
inline constexpr double KeepAliveSecondTry = 6.0;

// The game link's client and the client that makes the look-ups (used by
// nothing else); nullptr: none, and what needs it is skipped.
void InstallKeepAliveClients(TcpClientControl* gameClient, TcpClientControl* lookUpClient);
// The game link's own keep-alive option, switched on whenever the room is
// activated.
void SwitchOnGameLinkKeepAlive();

// One tick of the room's timer. `enableTimer` switches the timer off for
// the look-up and on again afterwards, whatever happened.
void KeepAliveTick(const std::function<void(bool enable)>& enableTimer);

// The values as the program starts, the default host list included.
void ResetKeepAlive();
