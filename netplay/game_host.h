#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "netplay/game_links.h"
#include "netplay/host_log_lines.h"
#include "netplay/host_tables.h"
#include "netplay/logon_rates.h"
#include "netplay/room_order.h"
#include "platform/tcp_control.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"

class QTimer;
class StateSnapshot;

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
    // returns its number; it stays up until Unload closes it. Answered is
    // true once that window has hidden one of its buttons. The host shows
    // one at a time, from the event loop, never inside a network event.
    std::function<int(std::int16_t face, const std::string& text)> ShowDisconnectPrompt;
    std::function<bool(int prompt)> DisconnectPromptAnswered;
    // Face 2 was answered "Wait" (its other button hidden).
    std::function<bool(int prompt)> DisconnectPromptWaitChosen;
    std::function<void(int prompt)> UnloadDisconnectPrompt;
    // Sends `notice` on this program's own client link and waits for the
    // host's confirmation; false when none came.
    std::function<bool(const std::string& notice)> SendFromOwnClient;
    // The dropped player's general, now the computer's, plays the turn he
    // left at once and passes (only passes, when he is out of the game): the
    // host's own client plays it once the current event has returned.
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
inline constexpr double DisconnectPromptSeconds = StatusWindowSeconds;
// After "Wait", how long until the prompt is offered again while the
// dropped player has not come back.
inline constexpr double DroppedTurnReofferSeconds = 60.0;
// The pause after a leave notice before the host is told about it.
inline constexpr double LeavePauseSeconds = 0.5;
// What follows the leaver's name in the leave notice of a player whose
// general had surrendered: nobody is put in his place.
inline constexpr char OutGeneralLeft[] = " Has Left The Game. [Surrendered, Out Of The Game]";
// Logons run side by side. One address may start this many in a row, and
// one more each AddressLogonSeconds after them: a whole game's players
// behind one home router log on at once, and one who keeps logging on and
// leaving again gets a logon now and then. The same for one name. Past its
// rate an asker is told another player is logging on, and has his turn when
// he asks again, before anyone who asked after him from that address or
// with that name. The host's own client is never counted.
inline constexpr double AddressLogonsInARow = 12;
inline constexpr double AddressLogonSeconds = 5.0;
inline constexpr double NameLogonsInARow = 3;
inline constexpr double NameLogonSeconds = 10.0;
// A seated player's old link, asked whether his program still runs when his
// name logs on from another connection, answers within this share of
// NetTimeout, or is let go; the new logon's answer waits for it meanwhile,
// well within the time its program waits for one. An answer held for room
// waits no longer.
inline constexpr double OldLinkAnswerShare = 0.5;
// What is relayed while a joiner logs on after he was sent the game is kept
// for him up to this many characters, and handed to him once his logon
// ends; a logon that lets more pile up is closed.
inline constexpr std::size_t KeptForLogonCharacters = 256 * 1024;
// Connections from one address at most: players behind one home router
// still fit a whole game of eight generals and a few observers.
inline constexpr int MaxConnectionsPerAddress = 12;
inline constexpr char TooManyFromThisAddress[] = "Too Many Connections From This Address. Connection Closed. ";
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
// it lives; the shared ConnectionSlots hold the slots. Its members are
// grouped below by the file that holds them, one concern each:
//   game_host.cpp                its frame: timers, server events, sends;
//   game_host_logon.cpp          a logon from its first word to its end,
//                                a player's return included;
//   game_host_requests.cpp       the requests of those logged on: chat, moves;
//   game_host_leaves.cpp         a line that goes, a general that changes
//                                hands, and what the host does after a leave;
//   game_host_guard.cpp          the watch over connections: allowances,
//                                drops and the sweep;
//   game_host_room.cpp           who gives way when every id is taken (as
//                                room_order.h decides), and how one that
//                                waits gets an id of its own;
//   game_host_seats.cpp          the seat keys that prove a returning player;
//   game_host_announcements.cpp  observers' joins and leaves, in batches.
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

    // The hosted game is closed (CloseGame, which resets the shared values
    // and tables of it): nothing of the host's own record of it stays for
    // the next game this host hosts. Its board, what is still due after its
    // leaves (a prompt or notice, its window too) and the seat keys of its
    // generals go, and a prompt set to come again later is moot. The
    // connection slots are made free when hosting starts (StartHosting).
    void ForgetGame();

    // Server events.
    void OnConnected(int id);
    void OnDisconnected(int id);
    // Drops connection `id` on the program's own word (a bumped player): the
    // server raises no event for that, so the disconnect handling runs here.
    void DropConnection(int id);
    // One received message of connection `id`.
    void HandleRequest(int id, std::string_view tag, std::string_view payload);

    // The logon of connection `id` with its replies (not the final "XJ4_CONF");
    // the id it holds after them: one of its own once the logon of a
    // connection waiting for one is accepted; 0 while its answer waits.
    int HostHandleLogon(std::string_view payload, int id);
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

    // Closes, like any other leave, every logon that has stalled for
    // NetTimeout. Runs before every logon and with every sweep.
    void DropStalledLogons();
    // Connection `id`'s logon is under way and has not made its next step
    // within LogonStepSeconds and `beyond` seconds more; never the host's
    // own client, whose welcome waits for the host himself.
    bool LogonStalled(int id, double beyond = 0) const;
    // What the host still has to do after leaves, one after the other: the
    // pause, the conquests a dropped player left empty, the prompt or notice
    // and its answer. Runs on a timer; tests may run it at once.
    void RunLeaveFollowUps();
    bool LeaveFollowUpsPending() const { return !FollowUps.empty() || Shown.has_value(); }
    // What follows a leave of general `g`'s player is still to come: queued,
    // or its window up.
    bool LeaveFollowUpPendingFor(int g) const;
    // Closes, like any other leave, the connections that spoil the game
    // for the others: one that has not asked to log on within NetTimeout of
    // connecting, and one whose peer has read nothing for NetTimeout while
    // output waits for it. Runs on a timer while some connection has a
    // time-out that may fall due (Timed); an idle host does not wake for it.
    void SweepConnections();

    // What the host keeps of the game it hosts, added to a snapshot of the
    // program's state (host_state_snapshot.cpp).
    friend void AddHostGameState(StateSnapshot& snapshot, const GameHost& host);

private:
    // What the host watches of each connection besides its slot, by
    // concern. All of it starts afresh when the connection comes
    // (OnConnected); each group is written by the file named with it.
    struct ConnectionWatch {
        // Its line (game_host.cpp, game_host_guard.cpp).
        double ConnectedAt = 0;
        HeardAs CameAs = 0;  // its place in the order of what the host heard
        // Its peer's as its limits count it (CountedAddress), kept past its end.
        std::string Address;
        bool Leaving = false;  // to be dropped; not heard any more
        // Came when its address held MaxConnectionsPerAddress others: it
        // may only bring a general's player back, the one it named (its
        // general; 0 before it asked), and goes at its logon's first refusal.
        bool BeyondAddressCap = false;
        int BeyondCapFor = 0;
        // What it may send now, as it was counted last (Charge).
        struct Allowance {
            double Characters = 0;
            double CountedAt = 0;
        } Chat;
        // Its logon (game_host_logon.cpp): asked, refused or told to wait,
        // and, once accepted (AcceptLogon), its steps.
        LogonProgress Logon;
        // What is relayed once its logon under way was sent the game, kept
        // for it until the logon ends (StartKeepingForLogon, CatchUpLogon).
        struct KeptRelays {
            bool GameSent = false;
            std::vector<std::string> Relays;
            std::size_t Characters = 0;
        } Kept;
        // The host asked whether its program still runs (LinkQuestion):
        // when, with which token; -1 when not asked (HoldLogonForOldLink,
        // LinkAnswered).
        struct LinkAsked {
            double At = -1;
            std::uint32_t Token = 0;
        } Asked;
        // Its logon under a seated player's name, waiting for the answer of
        // his old link: its payload, and that link with its generation
        // (HoldLogonForOldLink, AnswerHeldLogons); or, For 0, waiting for
        // room, answered once there is room for it or Until has come.
        struct HeldLogon {
            std::optional<std::string> Payload;
            int For = 0;
            std::uint32_t ForGeneration = 0;
            double Until = 0;
        } Held;
    };

    // game_host.cpp: the frame.
    std::string Peer(int id) const;
    void Confirm(int id);
    void ClearSlot(int id);
    void FreeForLogon(int id);

    // game_host_logon.cpp: a logon, in the order it happens.
    // 1. It comes: a second one on a connection (`joining`) is refused; one
    //    under a seated player's name waits for his old link.
    void LogonAsked(int id, std::string_view payload, bool joining);
    // One beyond its address's cap names a general's player whom no other
    // such connection names, and proves him or may (by key, or by name for
    // one whose program kept none); false when it was let go instead.
    bool BeyondCapLogonAllowed(int id, std::string_view payload);
    // The logon's answer and its confirmation; one beyond its address's
    // cap that was refused or told to wait proves nothing now, and goes.
    void AnswerLogon(std::string_view payload, int id);
    void ConfirmAnswer(int id);
    // Tells the logon of `id` that another player is logging on, and logs
    // why it waits.
    void TellToWait(int id, const std::string& why);
    // A logon under the name another connection holds for a seated general
    // waits for that link's answer (Held). Asking the link is a logon under
    // his name: past the name's rate the link is not asked, and the logon
    // is told to wait (ToldToWait).
    enum class OldLink { NotAsked, Held, ToldToWait };
    OldLink HoldLogonForOldLink(int id, std::string_view payload);
    // A ring from `id`: true when it answered the host's question.
    bool LinkAnswered(int id, std::string_view payload);
    // Held logons whose old link answered, went or stayed silent too long
    // are answered, and those held for room that have room now or whose
    // round trip has run, in the order OrderHeldAnswers gives.
    void AnswerHeldLogons();
    // 2. Its checks (HostHandleLogon, above). A name some connection other
    //    than `id` holds, or a general's.
    bool NameTaken(int id, const std::string& name) const;
    // 3. Its rate. Whether connection `id` may start a logon with `name`
    //    now, by the rate of its address and its name and who asked before
    //    it (the host's own client may); told to wait, it keeps its place. A
    //    general's player (`generalsPlayer`) waits for his name's rate
    //    alone: his housemates' logons never hold him back. One his seat
    //    key proves (`byKey`) keeps no place either: his name's rate alone.
    bool LogonTurnCome(int id, const std::string& name, bool generalsPlayer, bool byKey);
    // 4. Its steps. Accepted, its steps are counted from now.
    void AcceptLogon(int id);
    // A logon under way answered by the host moved on to its next step.
    void LogonStepMade(int id, std::string_view tag);
    // "XJ4_RES2" (the game saved) or "XJ4_REST" (the game sent) from one
    // logged on or logging on.
    void GameAsked(int id, std::string_view tag);
    // The game a joiner is sent is saved from the host's own tables; before
    // his choice, a joiner under the name of a general's player is shown
    // that general as the only one free (`id`; 0: the game as it is).
    void SaveGameForJoiner(int id = 0);
    // Its logon under way was sent the game: what is relayed from now on is
    // kept for it.
    void StartKeepingForLogon(int id);
    // What a broadcast sends is kept for the logons that were sent the game.
    void KeepForLogons(const std::string& text);
    // 5. Its choice of general `n` (9: to watch).
    bool GeneralChoice(int id, std::string_view payload);
    // The general whose player took him under `name` and who is still in
    // play: that name is his player's for the rest of the game. 0: none.
    int GeneralOfPlayerName(const std::string& name) const;
    // How many generals in play have such a player.
    int GeneralsPlayers() const;
    // A connection under the name of general `g`'s player that does not take
    // `g` holds a name that is not its own: false, and it is let go.
    bool TakesOwnGeneral(int id, int g);
    // 6. Its end ("XJ4_PSTA").
    void EndLogon(int id);
    // The logon of `id` ends: what was kept for it goes to it first.
    void CatchUpLogon(int id);

    // game_host_requests.cpp: the requests of those logged on.
    // False, with a line, for a message longer than every client takes.
    bool FitsEveryClient(int id, const std::string& message, const char* what);
    void PublicChat(int id, std::string_view payload);
    void PrivateChat(int id, std::string_view payload);
    bool MoveNoticeAllowed(int id, std::string_view tag, std::string_view payload);
    void Refused(int id, std::string_view tag, const std::string& why);

    // game_host_leaves.cpp: a line that goes, a general that changes hands,
    // and what the host does after a leave.
    // What is still to be done after a player left a seated general, or
    // after "Wait" when the prompt is due again.
    struct LeaveFollowUp {
        int General = 0;
        std::string UserName;
        std::int16_t Turn = 0;  // the game's turn when he left
        double Due = 0;  // not before this time
        bool TakenOver = false;  // the computer's since the leave
        bool Out = false;  // out of the game when he left: he had surrendered
        bool OfferAgain = false;  // only the prompt, offered again
        int Leave = 0;  // which leave of that general it follows
        bool operator==(const LeaveFollowUp&) const = default;
    };
    struct ShownWindow {
        int Prompt = 0;
        std::int16_t Face = 0;
        double Since = 0;
        LeaveFollowUp Of;
        bool operator==(const ShownWindow&) const = default;
    };
    // The player of general `g` has gone (logged on or still logging on):
    // the general is the computer's at once, everybody is told, and the
    // rest waits its turn in the follow-ups.
    void SeatedPlayerLeft(int id, int g);
    // General `g` changes hands (a player takes him, or leaves him to the
    // computer): the hold that stood ends, and when an act of this
    // program's own was under way for it, its own client holds the game the
    // host relayed.
    void HandOver(int g, Holder to);
    // What the host's own client sends is read against the ledger's stamps,
    // each of its holder's notices in turn. A move, surrender or pass made
    // for a hold that has ended since: confirmed and dropped; true then.
    // One that came without its stamp is logged and judged as any notice.
    bool SetsAsideOwnNotice(int id, std::string_view tag, std::string_view payload);
    void QueueFollowUp(LeaveFollowUp followUp);
    void NextLeaveFollowUpStep();
    void StartFollowUp(const LeaveFollowUp& followUp);
    // After its window (face 0: none was shown): the answer acted on, the
    // continent map brought forward, the game saved.
    void EndFollowUp(const ShownWindow& shown);
    // The general on turn was left by his player with this leave, and is
    // the computer's since: in play or out of it, nobody else can end his
    // turn.
    bool StillDropped(const LeaveFollowUp& followUp) const;
    // The host's own client has not yet carried out what the host relayed
    // of general `g`, who is on turn: his surrender, whose notice it shows
    // for a few seconds first. What follows his leave waits for it, for
    // that client plays on from the game it holds.
    bool OwnClientBehindOn(int g) const;
    void ShowWindow(std::int16_t face, const std::string& text, const LeaveFollowUp& followUp);
    void OccupyLeftConquests(int general);

    // game_host_guard.cpp: the watch over connections.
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
    // Marks the new connection `id` when it comes while its address holds
    // MaxConnectionsPerAddress others already. Such a one is let in only
    // under the name of a general's player, who takes his general or
    // nothing, one such connection at a time for each of them; any other
    // logon, a refusal, or none at once, closes it, and so does coming when
    // the address has one beyond its cap for every general's player.
    void AddressFull(int id);
    // Logs `why` and drops the connection once the running handler is done.
    void DropLater(int id, const std::string& why);
    // Logs `why` and drops the connection at once, like any other leave
    // (for one that is not being read yet).
    void CloseNow(int id, const std::string& why);
    void RunPendingDrops();
    // Drops at once without handing over what is unsent.
    void Abort(int id);
    // Connection `id` has a time-out that may fall due: it is not logged
    // on yet (or holds a logon), or output waits for its peer.
    bool Timed(int id) const;
    // The sweep runs again, after a request, a new connection or output
    // that began to wait.
    void WakeSweep();

    // game_host_room.cpp: who gives way when every id is taken, as the
    // order of room_order.h decides from what the host tells it here.
    // What the host knows of the connections it holds under ids `first`
    // to `last` (waiting ones too), and of those elsewhere that claim a
    // general by name, as DescribeHolder tells it; valid until the next call.
    std::span<const RoomHolder> RoomHolders(int first, int last);
    // Lets go, as their own ends would, the connections whose peers have
    // already gone, as the server has seen it.
    void LetGoGonePeers();
    // A connection comes while no id is there for it (every waiting one
    // taken, with others waiting or every id taken): those whose peer has
    // gone are let go, else one goes by the order, if any may.
    void MakeRoomAtTheDoor();
    // The room the accepted logon of `id`, standing as `comer`, would take
    // (one with an id of its own: whether it keeps it while others wait),
    // as the order answers it; from the connections as last described
    // unless `describe`.
    RoomMaker RoomForLogon(int id, Standing comer, bool describe = true);
    // Its logon accepted, waiting connection `id` takes an id of its own,
    // `room` made free for it; that id, or 0 when none could be.
    int TakeAnId(int id, const RoomMaker& room);

    // game_host_seats.cpp: what proves a logon under `name`, the name of
    // general `g`'s player (0: of none), his: the seat key his program
    // kept, or, for one whose program never kept one, the name alone.
    enum class SeatProof { NoSeat, ByName, ByKey, Refused };
    SeatProof ProveSeat(int g, const std::string& name, std::string_view logonPayload) const;
    // After the choice of general `g` by connection `id`: his program is
    // offered a key for the seat unless it keeps one already.
    void OfferSeatKey(int id, int g);
    // A ring from `id`: true when it says its program kept the key offered.
    bool SeatKeyKeptBy(int id, std::string_view payload);

    // The frame's.
    TcpServerControl& Server;
    GameHostLink Link;
    // Connections that came and first asks, counted: their places.
    HeardAs Heard = 0;
    // RoomHolders' description and what it was told from, kept for the next.
    std::vector<RoomHolder> Holders;
    std::vector<ConnectionFacts> Facts;
    // Changes whenever a connection id is handed out or freed, so a slot
    // reused during a wait is told from the one that left. The waiting
    // connections' ids come after the slots'.
    std::array<std::uint32_t, HostConnectionIds + 1> Generation{};
    std::array<ConnectionWatch, HostConnectionIds + 1> Watch{};
    int KeepAliveSeconds = 0;  // as last set on the server

    // The logon's.
    // One told to wait for his turn to log on.
    struct LogonWaiter {
        int Id = 0;
        std::uint32_t Generation = 0;
        std::string Address;
        std::string Name;
        double AskedAt = 0;  // his last ask
    };
    LogonRates AddressLogons{AddressLogonsInARow, AddressLogonSeconds, ChurnSeconds};
    LogonRates NameLogons{NameLogonsInARow, NameLogonSeconds, ChurnSeconds};
    std::vector<LogonWaiter> LogonQueue;  // in the order they first asked
    std::uint32_t Questions = 0;  // the last token of a LinkQuestion

    // The leaves'.
    std::deque<LeaveFollowUp> FollowUps;
    std::optional<ShownWindow> Shown;
    bool RunningFollowUps = false;
    std::unique_ptr<QTimer> FollowUpTimer;
    // How often each general's player has left: what follows one leave is
    // moot once he has come back and left again, or the game has closed.
    std::array<int, MaxGenerals + 1> Leaves{};

    // The guard's.
    std::vector<std::pair<int, std::uint32_t>> PendingDrops;  // id and its generation
    std::unique_ptr<QTimer> SweepTimer;
    std::unique_ptr<QTimer> DropTimer;
    // Answers held for room, looked at again once room may have come.
    std::unique_ptr<QTimer> HeldAnswerTimer;
    HostLogLines Notes;
    std::unique_ptr<QTimer> NotesTimer;

    // The seat keys'. Only what each general's player's key hashes to is
    // kept, from his program's word that it keeps the key on.
    struct SeatKey {
        std::string Player;  // the name it is his for
        bool Kept = false;
        std::array<unsigned char, 32> Hash{};
        // Offered and not yet answered: on which connection, with which token.
        int OfferedTo = 0;
        std::uint32_t OfferedGeneration = 0;
        std::uint32_t Token = 0;
        std::array<unsigned char, 32> OfferedHash{};
        bool operator==(const SeatKey&) const = default;
    };
    std::array<SeatKey, MaxGenerals + 1> SeatKeys{};
    std::uint32_t SeatKeyTokens = 0;

    // The announcements'.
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
