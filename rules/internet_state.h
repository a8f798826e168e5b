#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "rules/fixed_text.h"
#include "rules/world_tables.h"

// The values internet play and the club windows share, beside the game
// state values they also use (game_state.h: InternetMode, IsHosting,
// NetTimeout, AckReceived, OnlineSaveSlot, ObserverMode, RankRecords, ...).
// Flags are -1 (true) and 0 (false) unless a comment says 1/0. Everything
// runs on the one window thread, so nothing guards them.

// Connection ids of the game host's server: 1..32; element 0 stays empty.
inline constexpr int MaxConnections = 32;

// Network settings: the host set-up file, changed by the club settings dialog.
// Ports are 1..65535 once the file has been read, 0 before.
extern int GamePort;
extern int DefaultGamePort;  // 2084
extern int ClubPort;
extern std::string ClubDomain;  // the club server's host name
extern std::string ClubAddress;  // its optional numeric address, tried first
extern std::vector<std::string> ClubDomainList;  // entries 1..n, entry 0 empty
extern const char DefaultClubHost[];  // the built-in club server
extern const char SecondClubHost[];  // the second built-in list entry

// The player.
extern std::string UserName;
extern std::string UserEmail;
extern std::string UserPassword;  // plain in memory only
extern std::string HostAddress;  // the game host chosen last
// On the game host: this machine's address that players elsewhere can reach,
// told in the host's welcome (HostAddress there is its own client's loopback).
extern std::string HostReachableAddress;
extern std::string LookedUpAddress;  // the club server's answer to a look-up

// Mode and role.
extern std::string VersionText;  // "XJV 5.00", sent with the general choice
extern std::int16_t MyPlayer;  // this machine's general 1..8, 9 an observer
extern std::string ChosenGeneral;  // "1".."9"
extern std::int16_t JustLoaded;  // flag: the hosted game was just loaded

// What a link has received that does not end a message yet. Resyncing: the
// start of a message too large for the link was dropped, and everything up
// to the next header goes after it. HeaderSeen: the link began with the
// header, so later text without one is stray and skipped to the next header.
struct ReceiveBuffer {
    std::string Text;
    bool Resyncing = false;
    bool HeaderSeen = false;
    bool empty() const { return Text.empty() && !Resyncing; }
    // As a new link starts.
    void clear() { *this = ReceiveBuffer{}; }
    bool operator==(const ReceiveBuffer&) const = default;
};

// Game link, client side.
extern std::int16_t ClientConnected;
extern std::int16_t ClientConnectFailed;
extern std::int16_t UserDisconnecting;
extern std::int16_t LogonReply;  // 0 no answer, 1 refused, 2 accepted
extern std::string LogonReplyText;
extern std::int16_t RestoreReceived;
// Why the game the host sent could not be stored (its status log line);
// cleared with RestoreReceived before each game request.
extern std::string RestoreNotStored;
// Set from a connect's first attempt until its logon has ended: a link lost
// meanwhile ends the logon, which tells the player, so the link's
// disconnected event leaves the ending to it.
extern bool LogonUnderWay;
// What the disconnected event said of a link lost during the logon, until
// the logon has told it: after what came before the loss.
extern std::string LogonLinkLoss;
extern ReceiveBuffer ClientReceiveBuffer;

// Club link.
extern std::int16_t ClubConnected;
extern std::int16_t ClubConnectFailed;
extern std::int16_t ClubReplyOk;
extern std::int16_t ClubReplyFailed;
extern ReceiveBuffer ClubReceiveBuffer;
extern std::string GameDescription;  // at most 200 characters

// Game host: one record per connection id of the server.
inline constexpr std::int16_t SlotFree = 0;
inline constexpr std::int16_t SlotLoggedOn = 2;
inline constexpr std::int16_t SlotLoggingOn = 3;
struct ConnectionSlot {
    FixedText<15> PeerAddress;
    FixedText<12> UserName;
    std::int16_t State = SlotFree;
    std::int16_t PlayerSlot = 0;  // 1..8 a general, 9 an observer
    bool operator==(const ConnectionSlot&) const = default;
};
extern std::array<ConnectionSlot, MaxConnections + 1> ConnectionSlots;
extern std::array<ReceiveBuffer, MaxConnections + 1> HostReceiveBuffers;
extern std::vector<std::string> AccessRestrictions;  // entries 1..count, entry 0 empty
extern std::int32_t AccessRestrictionCount;

// Club and internet windows.
extern std::int16_t HQOpen;
extern ReceiveBuffer HQReceiveBuffer;
extern std::int16_t HQOpenedFromMap;  // 1/0
extern std::string HostToJoin;
extern std::int16_t GoToHQ;
extern std::int16_t RoomFormOpen;
extern std::int16_t InternetDialogMode;  // 0 cancelled, 1 host, 2 choose a host, 3 player set-up
extern std::int16_t ActivatedOnce;  // flag: the internet player dialog or the new-game dialog was activated
extern std::int16_t StatusFormMode;  // face of the internet status window, 0..4
extern std::int16_t StatusFormOpen;  // flag: the internet status window is loaded
// How long a watched status window (a joiner's general chooser and welcome,
// the host's disconnect prompt) stays up at most.
inline constexpr double StatusWindowSeconds = 20.0;

// Puts every internet value (and the internet values of game_state.h) back to
// what it is when the program starts: for tests and a fresh run.
void ResetInternetState();
