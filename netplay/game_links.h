#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "netplay/link_receivers.h"
#include "platform/tcp_control.h"
#include "rules/game_link.h"
#include "rules/internet_state.h"

class QTimer;

// The player's game link: the real GameLink of the rules, on a TCP client.
// Its receiver takes every "XJ4_CONF" as the host's answer to the oldest
// confirmed send still open (ConfirmationCame, which also sets the flag the
// logon's steps read) and hands every other message to Dispatch.
class ClientGameLink : public GameLink {
public:
    explicit ClientGameLink(TcpClientControl& client);
    ~ClientGameLink() override;

    bool Connected() override { return Client.Connected(); }
    void ClientSend(const std::string& text) override;
    // Ends the online session through OnDisconnectSession; without one the
    // link is only closed.
    void DisconnectSession(const std::string& prompt) override;

    LinkDispatch Dispatch;
    std::function<void(const std::string& prompt)> OnDisconnectSession;

private:
    TcpClientControl& Client;
};

// Game messages go to a reader before any chat queued for him: chat is
// handed to his connection only while less than this much output is on
// its way to him, so a game message waits behind at most that and one chat
// line, however slow his line. The rest of what others say waits for him,
// up to HeldChatCharacters, and what passes that is not relayed to him. So
// however many others chat at once, what their chat makes the host queue
// for one reader stays far below the queue's cap, and he is never dropped
// for it.
inline constexpr std::size_t ChatOnTheWayCharacters = 4 * 1024;
inline constexpr std::size_t HeldChatCharacters = 128 * 1024;
// How soon chat held back for a reader is looked at again while his line
// takes what is on its way. A look that finds his line has taken nothing
// since the last one waits twice as long for the next, up to
// HeldChatLongestMilliseconds; one that finds it moving, or his connection
// handing more to the network, looks soon again. So a reader on a slow line
// gets his chat as fast as it takes it, and one who has stopped reading
// costs the host a wake-up a second at most.
inline constexpr int HeldChatMilliseconds = 20;
inline constexpr int HeldChatLongestMilliseconds = 1000;

// Connections that wait under an id above MaxConnections while every one of
// those is taken, until the host gives them one of their own: as many again.
inline constexpr int WaitingConnections = MaxConnections;
inline constexpr int HostConnectionIds = MaxConnections + WaitingConnections;

// The game host's side: one receiver per connection of the server, and the
// send to one connection, which never waits: each connection queues what
// its peer has not read yet. It serves the waiting connections' ids too.
class GameHostLink {
public:
    explicit GameHostLink(TcpServerControl& server);
    ~GameHostLink();

    // A game message: never lost. Past the queue's cap a peer is let go
    // (OnOutputFull), except the program's own client, whose queue grows as
    // long as it must: it is handed over as the client reads.
    void HostSendTo(const std::string& text, int id);
    // What others say (chat, a thinking notice): sent at once to a reader
    // with little on its way to him, else held back behind every game
    // message and sent in order as he reads; what passes
    // HeldChatCharacters is not relayed to him (ChatDropped).
    void SendChat(const std::string& text, int id);
    // A connection opened or closed on `id`: nothing it left unterminated
    // may reach the next connection on that id.
    void ForgetConnection(int id);
    // The waiting connection `from` has moved to `to` (the server moved it):
    // what it left unterminated and what waits for it go along, and so do
    // the messages still being handed on from what it sent under `from`.
    void MoveConnection(int from, int to);
    // True when output for `id` has waited more than `seconds` with nothing
    // of it going out: its peer has stopped reading.
    bool OutputStalled(int id, double seconds) const;

    HostDispatch Dispatch;
    // Before a received piece is read: false drops it unread.
    std::function<bool(int id, std::size_t characters)> AdmitPiece;
    // The receiver's lines about connection `id`; without it, the log.
    HostNote Note;
    // What the receiver threw away of connection `id`, in characters.
    HostDiscarded Discarded;
    // Frees the connection slot of a peer the receiver dropped; without a
    // hook the slot's address, name and general are cleared.
    std::function<void(int id)> ClearConnectionSlot;
    // The queue of `id` is past its cap: its peer reads too slowly. What did
    // not fit is lost.
    std::function<void(int id)> OnOutputFull;
    // Connection `id` is the program's own client.
    std::function<bool(int id)> IsOwnClient;
    // A chat line was not relayed to `id`: too much waited for him already.
    std::function<void(int id)> ChatDropped;
    // Output for `id` has begun to wait in its queue: its peer reads more
    // slowly than the host writes, or not at all.
    std::function<void(int id)> OutputWaiting;

private:
    // What waits in the program for a connection before the control takes
    // it: the own client's game messages past the queue's cap, and chat held
    // back for a deep queue.
    struct Waiting {
        std::string Backlog;
        std::deque<std::string> Chat;
        std::size_t ChatCharacters = 0;
        bool Handing = false;  // HandOver runs for it
        // While chat is held: what was on its way to him at the last look,
        // what was handed to his connection since, how long until the next
        // look and when it is due (steady clock).
        std::size_t LookedUndelivered = 0;
        std::size_t SentSinceLook = 0;
        int LookMilliseconds = HeldChatMilliseconds;
        std::int64_t NextLook = 0;
    };
    // Hands what waits for `id` to the control as far as it goes.
    void HandOver(int id);
    // Held chat is handed over as the readers' lines take what is on its
    // way; the timer runs while some is held, due at the earliest look.
    void HandOverHeldChat();
    // The next look at `id`'s held chat is soon.
    void LookSoon(int id);
    void ArmHeldChatTimer();
    bool ChatMayGo(int id, const Waiting& waiting) const;
    bool Own(int id) const { return IsOwnClient && IsOwnClient(id); }
    void ClearSlot(int id);
    // The receive buffer of `id`: the shared one of a connection slot, an
    // own one of a waiting connection; nullptr for no id of the host's.
    ReceiveBuffer* BufferOf(int id);
    // The id a connection that moved while its text was handed on has now.
    int Followed(int id) const;
    TcpServerControl& Server;
    // What the receiver hands on, through Followed to the hooks above.
    HostReceiveHooks Receiving;
    // When output of each connection last went out, or began to wait.
    std::array<double, HostConnectionIds + 1> LastOutput{};
    std::array<Waiting, HostConnectionIds + 1> Queued{};
    std::array<ReceiveBuffer, WaitingConnections> WaitingReceived{};
    std::array<int, WaitingConnections> MovedTo{};
    std::unique_ptr<QTimer> HeldChatTimer;
};

// Sets the client's remote host and lets events run until the look-up has
// an address or `seconds` have passed (or the program is closing). True
// with an address.
bool ResolveRemoteHost(TcpClientControl& client, const std::string& host, double seconds);
