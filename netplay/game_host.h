#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "netplay/game_links.h"
#include "netplay/host_log_lines.h"
#include "netplay/host_tables.h"
#include "platform/tcp_control.h"

class QTimer;

// What the game host needs from pieces that live elsewhere. Every hook may be
// left empty: the host then does the part it can do alone.
struct GameHostHooks {
    // The requests that start a turn, surrender and name a winner. Each runs
    // before the host relays (surrender, winner) or confirms (pass); false
    // ends the handling of that message: no relay, no confirmation.
    // Pass: computes the turn start and broadcasts "XJ4_PASS" itself.
    std::function<bool(int id, std::string_view payload)> HostPass;
    // Surrender and winner: the ranking bookkeeping and report.
    std::function<bool(int id, std::string_view payload)> HostSurrender;
    std::function<bool(int id, std::string_view payload)> HostWinner;
    // After a surrender's relay, before its confirmation: the winner notice
    // when the surrender left one general in play.
    std::function<void(int id, std::string_view payload)> HostSurrenderRelayed;

    // True while this program's own client link is connected.
    std::function<bool()> OwnClientConnected;
    // True when connection `id` is this program's own client link, told by
    // the connection itself (its two ends), never by name or address.
    std::function<bool(int id)> IsOwnClientConnection;

    // The status window's disconnect prompt: face 2 ("Use Computer" /
    // "Wait") or 3 (a notice). Show puts one up top-most with `text` and
    // returns its number; it stays up beside any other until Unload closes
    // it. Answered is true once that window has hidden one of its buttons.
    std::function<int(std::int16_t face, const std::string& text)> ShowDisconnectPrompt;
    std::function<bool(int prompt)> DisconnectPromptAnswered;
    // Face 2 was answered "Wait" (its other button hidden).
    std::function<bool(int prompt)> DisconnectPromptWaitChosen;
    std::function<void(int prompt)> UnloadDisconnectPrompt;
    // Sends `notice` on this program's own client link and waits for the
    // host's confirmation; false when none came.
    std::function<bool(const std::string& notice)> SendFromOwnClient;
    // The dropped player's general, now the computer's, plays the turn he
    // left at once and passes: the host's own client plays it once the
    // current event has returned.
    std::function<void()> PlayDroppedTurn;
    // Runs `step` after `seconds`, outside the current event: the prompt
    // offered again while the host waits for a dropped player.
    std::function<void(double seconds, std::function<void()> step)> RunLater;
    // Before the prompt: the taskbar window restored, the world map enabled
    // and brought to the front.
    std::function<void()> BringWorldMapForward;
    // While the continent map is open: the world map disabled, the continent
    // map brought to the foreground.
    std::function<void()> BringContinentMapForward;
    // Saves the running online game; default SaveGame(OnlineSaveSlot).
    std::function<void()> SaveOnlineGame;
};

// How long the host's disconnect prompt stays up at most.
inline constexpr double DisconnectPromptSeconds = 20.0;
// After "Wait", how long until the prompt is offered again while the
// dropped player has not come back.
inline constexpr double DroppedTurnReofferSeconds = 60.0;
// The pause after a leave notice before the slot is cleared.
inline constexpr double LeavePauseSeconds = 0.5;
// A connection refused a logon may ask again this long after (the player's
// program pauses 15 seconds when another logon is under way).
inline constexpr double LogonRetrySeconds = 20.0;
// A connection whose logon ran out, or that was dropped while its logon was
// under way, and its address, wait this long behind every other logon: no
// logon of theirs is taken while another connection waits for its turn, and
// a logon of theirs under way makes way for anyone who asks.
inline constexpr double StalledLogonWaitSeconds = 600.0;
// Connections from one address at most: players behind one home router
// still fit a whole game of eight generals and a few observers.
inline constexpr int MaxConnectionsPerAddress = 12;
// What one connection may send: a burst of this many characters, then
// ChatCharactersPerSecond; every character counts, stray text too, and a
// message at least ChatMessageCost. Honest play (typing, a whole turn's
// moves, a pasted burst of chat) stays far below it; past it the connection
// is dropped. The host's own client is never counted: it plays every
// computer general's turn at full speed.
inline constexpr double ChatBurstCharacters = 96.0 * 1024;
inline constexpr double ChatCharactersPerSecond = 4.0 * 1024;
inline constexpr double ChatMessageCost = 128.0;
// How often the host looks for connections to close.
inline constexpr int ConnectionSweepMilliseconds = 250;
// Observers' joins and leaves announced to everybody as they come in one
// second; past that they are announced together once the second is over,
// with one new user list, and observers who came and went meanwhile cost
// nobody anything. A batch names up to ObserversNamedApart joins and as many
// leaves one by one, more in one line.
inline constexpr int ObserverNoticesPerSecond = 3;
inline constexpr int ObserversNamedApart = 3;

// The game host: the slot of every connection of the server, the logon
// checks, the request table and the relay. It owns the server's events while
// it lives; the shared ConnectionSlots hold the slots.
class GameHost {
public:
    explicit GameHost(TcpServerControl& server);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    GameHostHooks Hooks;
    // The game as this host relayed it; moves, turn starts, surrenders and
    // winners are judged and carried out on it.
    HostTables Tables;

    // Server events.
    void OnConnected(int id);
    void OnDisconnected(int id);
    // Drops connection `id` on the program's own word (a bumped player): the
    // server raises no event for that, so the disconnect handling runs here.
    void DropConnection(int id);
    // One received message of connection `id`.
    void HandleRequest(int id, std::string_view tag, std::string_view payload);

    // The logon of connection `id` with its replies (not the final "XJ4_CONF").
    void HostHandleLogon(std::string_view payload, int id);
    void AnnounceJoin(int id);
    // An observer's join or leave, `text`, to everybody: now, or with the
    // next batch.
    void AnnounceObserver(const std::string& name, bool joined, const std::string& text);
    // The batch of observers' joins and leaves held back, with the user list.
    void AnnounceObservers();
    static std::string DescribeClientVersion(std::string_view payload);

    // To every logged-on slot, 1..32 in order; returns how many.
    int HostBroadcast(const std::string& text);
    static std::string BuildUserList();
    // "XJ4_LIST" with every logged-on slot's name.
    static std::string UserListMessage();
    void BroadcastUserList();
    void HostSendSavedGame(int id);
    void HostSendPlayerIndex(int id);
    // Nothing goes to a connection on its way out.
    void HostSendTo(const std::string& text, int id);
    // What one player says to others (a chat line, a thinking notice), to
    // every logged-on slot: held back for a reader who has much unread, and
    // past that not relayed to him (GameHostLink::SendChat).
    void BroadcastChat(const std::string& text);
    void SendChatTo(const std::string& text, int id);
    // Connection `id` is this program's own client.
    bool IsOwnClient(int id) const { return Hooks.IsOwnClientConnection && Hooks.IsOwnClientConnection(id); }

    // Drops connections left logging on longer than twice NetTimeout and
    // frees their slots. Runs before every logon and with every sweep.
    void DropStalledLogons();
    // Closes, like any other leave, the connections that spoil the game
    // for the others: one that has not asked to log on within NetTimeout of
    // connecting, and one whose peer has read nothing for NetTimeout while
    // output waits for it. Runs on a timer while connections are open.
    void SweepConnections();

private:
    // What the host watches of each connection besides its slot.
    struct ConnectionWatch {
        double ConnectedAt = 0;
        double LogonAskedAt = -1;  // its last "XJ4LOGON"; -1: none yet
        double ToldBusyAt = -1;  // its last logon refused for another's; -1: none
        double HeardAt = 0;  // its last message, or its connection
        double ChatAllowance = 0;  // characters it may send now
        double ChatCountedAt = 0;
        bool Leaving = false;  // to be dropped; not heard any more
    };
    // False for a message the host does not hear: from a connection on its
    // way out, or past the connection's allowance (which drops it).
    bool AdmitMessage(int id, std::string_view tag, std::string_view payload);
    // What the receiver threw away counts too: stray text, a message too
    // short or too long.
    void ChargeDiscarded(int id, std::size_t characters);
    bool Charge(int id, double characters);
    // A line about what peers do, counted and written in batches with every
    // other (HostLogLines).
    void Note(const std::string& message, const std::string& prefix);
    void FlushNotes();
    // Closes the new connection `id` when its address holds
    // MaxConnectionsPerAddress others already; true when it did.
    bool AddressFull(int id);
    // Keeps a connection id free for a player: when none is left, the
    // oldest connection that has not logged on goes, else the observer
    // silent longest.
    void MakeRoomFor(int id);
    // Logs `why` and drops the connection once the running handler is done.
    void DropLater(int id, const std::string& why);
    // Logs `why` and drops the connection at once, like any other leave
    // (for one that is not being read yet).
    void CloseNow(int id, const std::string& why);
    void RunPendingDrops();
    // Drops at once without handing over what is unsent.
    void Abort(int id);
    void ClearSlot(int id);
    void FreeForLogon(int id);
    // Closes connection `s`, whose logon is under way, and lets its address
    // wait behind every other logon.
    void DropLogon(int s, const std::string& why);
    bool WaitsBehind(const std::string& address) const;
    // Another connection than `id`, not one that waits behind, was told
    // lately to try again and will.
    bool AnotherWaits(int id) const;
    void Confirm(int id);
    // False, with a line, for a message longer than every client takes.
    bool FitsEveryClient(int id, const std::string& message, const char* what);
    void PublicChat(int id, std::string_view payload);
    void PrivateChat(int id, std::string_view payload);
    bool GeneralChoice(int id, std::string_view payload);
    bool MoveNoticeAllowed(int id, std::string_view tag, std::string_view payload);
    void Refused(int id, std::string_view tag, const std::string& why);
    void TakeOver(int general, const std::string& userName);
    void OccupyLeftConquests(int general);
    void OfferDroppedTurn(int general, const std::string& userName, std::int16_t turn);
    std::string Peer(int id) const;

    TcpServerControl& Server;
    GameHostLink Link;
    // Changes whenever a connection id is handed out or freed, so a slot
    // reused during a wait is told from the one that left.
    std::array<std::uint32_t, 33> Generation{};
    std::array<double, 33> LogonSince{};
    std::array<ConnectionWatch, 33> Watch{};
    int KeepAliveSeconds = 0;  // as last set on the server
    std::map<std::string, double> StalledAddresses;  // address and until when it waits behind
    std::vector<std::pair<int, std::uint32_t>> PendingDrops;  // id and its generation
    std::unique_ptr<QTimer> SweepTimer;
    std::unique_ptr<QTimer> DropTimer;
    HostLogLines Notes;
    std::unique_ptr<QTimer> NotesTimer;
    struct ObserverNotice {
        std::string Name;
        bool Joined = false;
        std::string Text;
    };
    std::vector<ObserverNotice> HeldObserverNotices;
    int ObserverNotices = 0;  // announced at once this second
    bool UserListHeld = false;  // a change of the user list waits for the batch
    std::unique_ptr<QTimer> ObserversTimer;
};

// The user-name characters the player dialog allows (letters in either case).
bool UserNameCharactersAllowed(std::string_view name);
