/*
 * Feeds each received piece of text to ReceivePiece on its link's own buffer and size limit, with
 * a FrameSink that decides what each outcome does. The three player links share PlayerLinkSink,
 * which differs between them only in the log lines of PlayerLinkLines and hands each whole message
 * to the caller's dispatch. The game host builds a HostSink for one connection id, which answers a
 * foreign start and drops the peer, reports discarded characters through the hooks and logs
 * through Note. Each sink is a local of one receive call, so the references it holds stay valid
 * while it is used.
 */
#include "netplay/link_receivers.h"

#include <string>

#include "netplay/frame_codec.h"
#include "netplay/link_sends.h"
#include "rules/game_messages.h"
#include "rules/internet_state.h"
#include "rules/status_log.h"
#include "rules/waits.h"

namespace {

// The lines and actions that differ between the player's links.
struct PlayerLinkLines {
    const char* Prefix;
    const char* TooLarge;  // nullptr: none
    const char* Foreign;  // nullptr: dropped silently
};

// Failed logs under "Revu:" whatever the link's Prefix, so a bad message on the club link reads
// like one on the game link.
class PlayerLinkSink : public FrameSink {
public:
    PlayerLinkSink(const PlayerLinkLines& lines, const LinkDispatch& dispatch) : Lines(lines), Dispatcher(dispatch) {}
    void TooLarge() override {
        if (Lines.TooLarge) LogStatus(Lines.TooLarge, Lines.Prefix);
    }
    void Foreign(std::string_view) override {
        if (Lines.Foreign) LogStatus(Lines.Foreign, Lines.Prefix);
    }
    // Stray text within the stream gets the same line as a foreign start; player links count
    // nothing as discarded.
    void ForeignMessage(std::string_view start) override { Foreign(start); }
    void Dispatch(std::string_view tag, std::string_view payload) override {
        if (Dispatcher) Dispatcher(tag, payload);
    }
    void Failed(std::string_view tag, std::string_view) override {
        LogStatus("Error Receiving Data -" + std::string(tag) + "-", "Revu:");
    }

private:
    // References, not copies: they point at a static line table and the caller's dispatch, both
    // alive for the whole receive call that owns the sink.
    const PlayerLinkLines& Lines;
    const LinkDispatch& Dispatcher;
};

const PlayerLinkLines GameLinkLines{"Revu:", "[ERROR] Data Too Large. ",
                                    "[ERROR] Non-XJV Data Received. Data Discarded. "};
const PlayerLinkLines ClubLinkLines{"Revu: ", "XJV: Error. Data Too Large. Data Discarded.",
                                    "XJV: Error. Non-XJV Data Received. Data Discarded."};
const PlayerLinkLines HeadquartersLines{"Revu:", "[ERROR] Data Too Large. ", nullptr};

// How far into a foreign start an older program's header may end.
constexpr std::size_t kLongestOldHeader = 13;

class HostSink : public FrameSink {
public:
    HostSink(TcpServerControl& server, int id, const HostReceiveHooks& hooks) : Server(server), Id(id), Hooks(hooks) {}

    void TooLarge() override {
        // A message past the limit is reported as LinkBufferLimit characters discarded, not its
        // real length.
        Discard(LinkBufferLimit);
        Note("[ERROR] Data Too Large. ");
    }

    void Foreign(std::string_view start) override {
        // A colon before position 13 marks an older program's header. For example, a colon at 4
        // makes the header the first five characters, and the peer is sent the refusal for it. A
        // colon at 13 or later, or none at all, is only noted as bad data. Either way the peer is
        // disconnected and its slot cleared.
        const std::size_t colon = start.find(':');
        if (colon != std::string_view::npos && colon < kLongestOldHeader) {
            const std::string header(start.substr(0, colon + 1));
            HostSendTo(Server, VersionRefusal(header), Id);
            // Events run once so the refusal can start going out before the disconnect below.
            RunEventsOnce();
            Note("Invalid Version: " + header + ". Connection Closed. ");
        } else {
            Note("[ERROR] Bad Data. Connection Closed. ");
        }
        // Linger on: the refusal still goes out before the close.
        Server.SetLinger(true);
        Server.Disconnect(Id);
        if (Hooks.ClearSlot) Hooks.ClearSlot(Id);
    }

    void ForeignMessage(std::string_view message) override {
        Discard(message.size());
        Note("[ERROR] Non-XJV Data Received. Data Discarded. ");
    }

    void Dispatch(std::string_view tag, std::string_view payload) override {
        if (Hooks.Dispatch) Hooks.Dispatch(Id, tag, payload);
    }

    void Failed(std::string_view tag, std::string_view description) override {
        // A dispatch that failed was counted as a message already.
        if (description == MessageTooShort) Discard(0);
        Note("[ERROR] 4: " + std::string(tag) + " " + std::string(description));
    }

private:
    // Without a Note hook the line goes to the status log, prefixed "Host: " and the peer's remote
    // host.
    void Note(const std::string& message) {
        if (Hooks.Note) {
            Hooks.Note(Id, message);
        } else {
            LogStatus(message, "Host: " + Server.RemoteHost(Id));
        }
    }
    void Discard(std::size_t characters) {
        if (Hooks.Discarded) Hooks.Discarded(Id, characters);
    }

    TcpServerControl& Server;
    int Id;
    const HostReceiveHooks& Hooks;
};

}  // namespace

void ReceiveOnGameLink(std::string_view piece, const LinkDispatch& dispatch) {
    PlayerLinkSink sink(GameLinkLines, dispatch);
    // ClientReceiveBuffer is shared state, not a local, so whatever one call leaves in it is still
    // there for the next.
    ReceivePiece(ClientReceiveBuffer, piece, LinkBufferLimit, sink);
}

void ReceiveOnClubLink(std::string_view piece, const LinkDispatch& dispatch) {
    PlayerLinkSink sink(ClubLinkLines, dispatch);
    ReceivePiece(ClubReceiveBuffer, piece, LinkBufferLimit, sink);
}

void ReceiveOnHeadquartersLink(std::string_view piece, const LinkDispatch& dispatch) {
    PlayerLinkSink sink(HeadquartersLines, dispatch);
    // The only receiver with the 1 MiB limit instead of LinkBufferLimit.
    ReceivePiece(HQReceiveBuffer, piece, HeadquartersBufferLimit, sink);
}

void ReceiveOnGameHost(TcpServerControl& server, int id, std::string_view piece, const HostReceiveHooks& hooks) {
    // Ids outside 1..MaxConnections have no entry in HostReceiveBuffers and are dropped here; the
    // other overload serves them with the caller's buffer.
    if (id < 1 || id > MaxConnections) return;
    ReceiveOnGameHost(server, id, HostReceiveBuffers[static_cast<std::size_t>(id)], piece, hooks);
}

void ReceiveOnGameHost(TcpServerControl& server, int id, ReceiveBuffer& buffer, std::string_view piece,
                       const HostReceiveHooks& hooks) {
    HostSink sink(server, id, hooks);
    ReceivePiece(buffer, piece, LinkBufferLimit, sink);
}
