#pragma once
#include <string>

#include "platform/tcp_control.h"

// The chunked sends of the three links: a text goes to the control in pieces
// of at most its chunk length. On the player's links a piece the control
// cannot take whole is handed over again after events have run; it fails
// only when a refusal that took nothing comes after its deadline (the
// time-out after it was first handed over): a send that keeps moving never
// times out. The game host never waits: each of its connections queues what
// its peer has not read yet, up to the control's cap.

enum class HostSendOutcome {
    Sent,          // all of it taken
    NotConnected,  // the connection is down: nothing sent, nothing logged
    Full,          // the connection's queue is past its cap: its peer reads too slowly
    Failed,        // any other error, logged "Host: Send Failed - ..."
};
// Sends on connection `id` of the game host without waiting. `taken`, when
// given, learns how many characters of the text the control took.
HostSendOutcome HostSendTo(TcpServerControl& server, const std::string& text, int id, std::size_t* taken = nullptr);
// Sends on the player's game link; deadline NetTimeout. Logs
// "Revu: XJV: Can't Send, Not Connected." when down, "Revu: XJV: Send
// Failed - ..." on failure.
void ClientSend(TcpClientControl& client, const std::string& text);
// Sends on the club link; deadline twice NetTimeout. Silent when down.
void ClubServerSend(TcpClientControl& club, const std::string& text);

// The steps shared by all three: true when every piece went. On failure
// `fault` holds the control's description.
struct SendTarget {
    virtual ~SendTarget() = default;
    virtual bool Connected() = 0;
    virtual std::size_t ChunkLength() = 0;
    virtual TcpSendResult Send(const std::string& piece) = 0;
};
bool SendInPieces(SendTarget& target, const std::string& text, double deadlineSeconds, std::string& fault);
