#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/tcp_control.h"
#include "rules/game_messages.h"
#include "rules/internet_state.h"

// The receive steps of the four receivers, each on its own buffer of the
// shared internet state, with its own limits (the longest message, its
// terminator included) and lines:
//                    size limit     foreign start             bad message
// game host (id)     16000          version refusal, close    "Host: <peer> [ERROR] 4: <tag> <why>"
// game link          16000          logged, dropped           "Revu: Error Receiving Data -<tag>-"
// club link          16000          logged, dropped           logged like the game link's
// Headquarters       1 MiB          dropped silently          as on the game link

inline constexpr std::size_t LinkBufferLimit = LongestLinkMessage;
inline constexpr std::size_t HeadquartersBufferLimit = 1024 * 1024;

using LinkDispatch = std::function<void(std::string_view tag, std::string_view payload)>;
using HostDispatch = std::function<void(int id, std::string_view tag, std::string_view payload)>;

void ReceiveOnGameLink(std::string_view piece, const LinkDispatch& dispatch);
void ReceiveOnClubLink(std::string_view piece, const LinkDispatch& dispatch);
void ReceiveOnHeadquartersLink(std::string_view piece, const LinkDispatch& dispatch);

using HostNote = std::function<void(int id, const std::string& message)>;
using HostDiscarded = std::function<void(int id, std::size_t characters)>;

// What the game host's receiver hands on, each may be empty.
struct HostReceiveHooks {
    HostDispatch Dispatch;
    // Frees the connection slot of a peer the receiver dropped.
    std::function<void(int id)> ClearSlot;
    // A line about the peer (prefix "Host: " and its address); without it
    // the line goes to the log.
    HostNote Note;
    // Characters thrown away: stray text, a message too short, or one past
    // the size limit (counted as the limit).
    HostDiscarded Discarded;
};

// The game host's receiver for connection `id` (1..32; others are ignored).
// A peer that opens with anything but the current header is answered with
// the version refusal when it looks like an older program, and dropped.
void ReceiveOnGameHost(TcpServerControl& server, int id, std::string_view piece, const HostReceiveHooks& hooks);
// The same on a buffer of the caller's, for any id of the server.
void ReceiveOnGameHost(TcpServerControl& server, int id, ReceiveBuffer& buffer, std::string_view piece,
                       const HostReceiveHooks& hooks);
