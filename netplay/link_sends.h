#pragma once
#include <string>

#include "platform/tcp_control.h"

// The chunked sends of the three links: a text goes to the control in pieces
// of at most its chunk length; a piece the control cannot take whole is
// handed over again after events have run. A piece fails only when a
// refusal that took nothing comes after its deadline (the time-out after it
// was first handed over): a send that keeps moving never times out.

// Sends on connection `id` of the game host; deadline NetTimeout. Silent
// when the connection is down; a failure logs "Host: Send Failed - ...".
void HostSendTo(TcpServerControl& server, const std::string& text, int id);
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
