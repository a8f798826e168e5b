/*
 * Sends a text in pieces no longer than the control's chunk length. On the player's links,
 * SendInPieces and HandOver keep offering the untaken rest of a piece, running events for 5 ms
 * between tries. They stop when it is all taken, an error other than would-block comes, the
 * program closes, or a would-block that took nothing arrives after the deadline. HostSendTo
 * instead stops at the first would-block and reports Full.
 */
#include "netplay/link_sends.h"

#include <algorithm>

#include "rules/app_state.h"
#include "rules/game_state.h"
#include "rules/pacer.h"
#include "rules/status_log.h"
#include "rules/waits.h"
#include "rules/world_map_view.h"

namespace {

// Between two tries of a piece the window events run for this long, so a
// blocked link never spins.
constexpr double kRetrySlice = 0.005;

struct ClientTarget : SendTarget {
    explicit ClientTarget(TcpClientControl& c) : Control(c) {}
    bool Connected() override { return Control.Connected(); }
    std::size_t ChunkLength() override { return Control.ChunkLength(); }
    TcpSendResult Send(const std::string& piece) override { return Control.Send(piece); }
    TcpClientControl& Control;
};

// Hands one piece over until it is taken whole.
bool HandOver(SendTarget& target, std::string piece, double deadlineSeconds, std::string& fault) {
    Pacer& pacer = CurrentPacer();
    // The deadline is set once per piece, on its first try. With 10 s, a refusal at 11 s that
    // takes nothing fails, but one that takes a character carries on.
    const double deadline = pacer.Now() + deadlineSeconds;
    for (;;) {
        const TcpSendResult result = target.Send(piece);
        if (result.Error == 0) return true;
        if (result.Error != TcpWouldBlock) {
            fault = result.Description;
            return false;
        }
        // Capped at the piece's length, so a control that reports more than it was given cannot
        // erase past the end.
        const std::size_t taken = std::min(result.Taken, piece.size());
        if (taken > 0) {
            piece.erase(0, taken);
            if (piece.empty()) return true;
        } else if (pacer.Now() > deadline) {
            fault = result.Description;
            return false;
        }
        if (AppClosing) {
            fault = "The Program Is Closing";
            return false;
        }
        LetEventsRunFor(kRetrySlice);
    }
}

// Clears the busy pointer first, so a failed send does not leave the map showing busy.
void Failed(const std::string& line, const std::string& prefix) {
    CurrentWorldMapView().SetBusyPointer(false);
    LogStatus(line, prefix);
}

}  // namespace

bool SendInPieces(SendTarget& target, const std::string& text, double deadlineSeconds, std::string& fault) {
    // A control is expected to take at least one character at a time.
    const std::size_t chunk = std::max<std::size_t>(target.ChunkLength(), 1);
    std::size_t sent = 0;
    // Chunk 1000 and 2500 characters: the loop sends 0..999 and 1000..1999, and the last call
    // sends 2000..2499. An empty text is one hand-over of an empty piece.
    while (text.size() - sent > chunk) {
        if (!HandOver(target, text.substr(sent, chunk), deadlineSeconds, fault)) return false;
        sent += chunk;
    }
    return HandOver(target, text.substr(sent), deadlineSeconds, fault);
}

HostSendOutcome HostSendTo(TcpServerControl& server, const std::string& text, int id, std::size_t* taken) {
    std::size_t ignored = 0;
    // Without a caller's counter, the count goes to a local, so the code below writes `sent`
    // either way.
    std::size_t& sent = taken != nullptr ? *taken : ignored;
    sent = 0;
    if (!server.Connected(id)) return HostSendOutcome::NotConnected;
    const std::size_t chunk = std::max<std::size_t>(server.ChunkLength(), 1);
    do {
        const std::string piece = text.substr(sent, chunk);
        const TcpSendResult result = server.Send(id, piece);
        if (result.Error == TcpWouldBlock) {
            // Adds only what this piece took to the earlier pieces' count, so `taken` holds every
            // character the control accepted.
            sent += std::min(result.Taken, piece.size());
            return HostSendOutcome::Full;
        }
        if (result.Error != 0) {
            Failed("Send Failed - " + result.Description, "Host: ");
            return HostSendOutcome::Failed;
        }
        sent += piece.size();
    } while (sent < text.size());
    return HostSendOutcome::Sent;
}

void ClientSend(TcpClientControl& client, const std::string& text) {
    ClientTarget target(client);
    if (!target.Connected()) {
        LogStatus("XJV: Can't Send, Not Connected.", "Revu: ");
        return;
    }
    std::string fault;
    if (!SendInPieces(target, text, NetTimeout, fault)) Failed("XJV: Send Failed - " + fault, "Revu: ");
}

void ClubServerSend(TcpClientControl& club, const std::string& text) {
    ClientTarget target(club);
    if (!target.Connected()) return;
    std::string fault;
    if (!SendInPieces(target, text, 2.0 * NetTimeout, fault)) Failed("XJV: Send Failed - " + fault, "Revu: ");
}
