// The game host's message handling under hostile input: four connections on
// fake TCP (the host's own client as general 1, the players of generals 2
// and 3, an observer) and a fifth that never logged on, a small world, the
// host's own client applying everything the host sends it.
//
// Input: byte 0 picks the game's options, byte 1 whether the host's own
// client's notices reach the host at once; then steps, each a connection
// byte and a kind byte followed by what the kind reads: a move notice built
// from the next bytes, a pass, a surrender, a general choice, a logon, a
// chat line, a winner, a raw piece of bytes, a general choice or chat line
// about as long as a client takes, the peer leaving (after a raw piece,
// perhaps half a message), a new peer arriving on a free connection, a
// whole join as a player's program makes it with the line dropped after any
// of its steps (a returning player's among them), a few cycles of taking a
// general and leaving, time going by (the host's sweep, its follow-ups of
// leaves and its timers run), the player of the general on turn surrendering
// him and then staying, leaving at once, sitting a while and leaving, being
// bumped by the host, or leaving and coming back under his name, the host
// bumping a connection, or a newcomer under a name never seen taking a
// general (the one on turn, perhaps the computer's), surrendering him and
// leaving or not, or the hosting person answering the host's window about
// a player who left (its prompt "Use Computer" or "Wait", or its notice);
// a window the input does not answer the host gives up on in its time.
// Whenever a computer general's turn falls due
// (a turn start, or the host's answer about a player who dropped on his
// turn), the host's own client plays it as the program does once the step
// that made it due is over, its notices going to the host and back at once
// or, as byte 1 chooses, each in the next slice of a wait. In the middle of
// its waits come steps of the input, a player of the general on turn (or a
// stranger) taking him, perhaps ending his logon, passing and leaving again
// at once, or another computer turn that fell due meanwhile, as the
// program's timer would fire there: at any moment of the turn a player
// comes back, takes his general and leaves him again, or passes, and the
// next computer general's turn would start inside this one's waits. The
// hosting person passes his own general's turn at once when it comes, as
// the input chooses: between steps, or inside such a wait (a return and a
// pass may have just made it his).
//
// Beyond crashes it checks after every step: a message the host did not
// confirm or relay changed no table; no move was relayed from a connection
// whose general is not on turn (the host's own link may pass for anyone and
// plays the computer generals); no general has two players (no two seats
// hold one general, and no general seated by another connection is left to
// the host's own client as the computer's); no seated general is without a
// link or the computer (a person's general is held by a connection that is
// there); no receive buffer outlives its connection (a closed
// connection's is empty, and a new one starts from an empty one); nothing
// the host sent is refused by a client's receive steps (too long, foreign,
// too short); every count on the host's tables stays 0..99 and the bank
// never goes below 0; nothing the host's own client sends while a player
// holds the general on turn reaches anybody else; and the host's own
// client, having applied all it
// received, holds the host's board (but for the bank of the general on
// turn, which only the sender keeps) until the game is won: after every
// step, after every move of its own computer turn relayed back to it, and
// when that turn is over, however a return interrupted it; and the game
// never stands still: between steps, and after each step of the input in
// the waits of a computer turn, every general on turn, in play or out of
// it, has someone who can end his turn: his player connected, the hosting
// person before his pass, or a computer act for him and the hold he is in
// (under way, or his turn due to the host's own client), or, while the
// computer holds him, the host's follow-up of his player's leave still to
// come (queued, its window up, or offered again after "Wait"). Such a
// follow-up may come to nothing, so once the input is spent the host's
// clock runs on, every computer turn due is played, the hosting person
// and a seated player on turn pass (one whose pass the host does not hear
// leaves) and the host's windows go unanswered, until the turn has moved
// twice: a turn that stays where it is stands still, and so does one that
// moves to a general nobody can end it for, or who keeps it.
#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host_fuzz_support.h"
#include "computer/computer_state.h"
#include "netplay/client_dispatch.h"
#include "netplay/frame_codec.h"
#include "netplay/game_host.h"
#include "netplay/host_turn_requests.h"
#include "netplay/link_receivers.h"
#include "netplay/online_turn.h"
#include "netplay/ranking_records.h"
#include "platform/fake_tcp.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/game_link.h"
#include "rules/hold_ledger.h"
#include "rules/pacer.h"
#include "rules/random.h"
#include "rules/status_log.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"

using namespace host_fuzz;

namespace {

// The host's clock, moved on by the input and by the waits of the computer
// turn; in those waits a step of the input may come.
class StepPacer : public InstantPacer {
public:
    void Slice(double seconds, bool deliverEvents) override {
        InstantPacer::Slice(seconds, deliverEvents);
        if (deliverEvents && OnSlice) OnSlice();
    }
    std::function<void()> OnSlice;
};

// The host's own client as the program holds it: what it sends reaches the
// host at once, or, Delayed, in the next slice of a wait (before that
// slice's step of the input, a player's return, say, only when the input
// puts none there); what the host sends back is applied at once.
class OwnLink : public GameLink {
public:
    OwnLink(FakeTcpServer& server, ClientDispatch& dispatch, std::function<void(const std::string&)> toHost)
        : Server(server), Dispatch(dispatch), ToHost(std::move(toHost)) {}
    bool Connected() override { return !Down && Server.Connected(1); }
    void ClientSend(const std::string& text) override {
        if (!Connected()) return;
        Dispatch.NoteSent(text);
        if (Delayed) {
            InFlight.push_back(text);
            return;
        }
        Deliver(text);
    }
    // What is on its way reaches the host.
    void DeliverInFlight() {
        while (!InFlight.empty()) {
            const std::string text = InFlight.front();
            InFlight.pop_front();
            if (Connected()) Deliver(text);
        }
    }
    void DisconnectSession(const std::string&) override { Down = true; }
    bool Down = false;
    bool Delayed = false;
    std::string Last;  // what reached the host last

private:
    void Deliver(const std::string& text) {
        Last = text;
        if (std::getenv("FUZZ_DIFF")) std::fprintf(stderr, "own sends %s\n", text.c_str() + 12);
        ToHost(text);
    }
    FakeTcpServer& Server;
    ClientDispatch& Dispatch;
    std::function<void(const std::string&)> ToHost;
    std::deque<std::string> InFlight;
};

constexpr int Connections = 5;  // 1 own, 2 and 3 players, 4 observer, 5 never logged on

int CountryByte(std::uint8_t b) { return b < 250 ? b % (Countries_ + 1) : b == 250 ? 206 : -1; }

std::string MoveMessage(Bytes& in) {
    static constexpr const char* Tags[] = {"XJ4_ATAC", "XJ4_SUCC", "XJ4_WITH", "XJ4_TRAN", "XJ4_OCCU", "XJ4_ASSI"};
    const std::uint8_t pick = in.Next();
    const char* tag = Tags[pick % 6];
    const int a = CountryByte(in.Next());
    const int b = (pick & 0x80) ? a : CountryByte(in.Next());
    if (pick % 6 == 0) return AttackNotice(a, b);
    const int armiesA = in.Next() % 102;
    const int armiesB = in.Next() % 102;
    const int count = (pick & 0x40) ? in.Next() * 4 : in.Next() % 24;
    return MoveNotice(tag, a, b, armiesA, armiesB, count);
}

// A text of about `around` characters, give or take 32 from the input.
std::string Long(Bytes& in, std::size_t around, char fill) {
    return std::string(around - 32 + in.Next() % 64, fill);
}

constexpr std::uint8_t StepKinds = 23;
constexpr std::uint8_t LeaveStep = 14;
constexpr std::uint8_t ArriveStep = 15;
constexpr std::uint8_t JoinStep = 16;
constexpr std::uint8_t CycleStep = 17;
constexpr std::uint8_t TimeStep = 18;
constexpr std::uint8_t SurrenderStep = 19;
constexpr std::uint8_t BumpStep = 20;
constexpr std::uint8_t NewcomerStep = 21;
constexpr std::uint8_t AnswerStep = 22;

std::string StepMessage(std::uint8_t kind, Bytes& in) {
    constexpr std::size_t Frame = 26;
    switch (kind % StepKinds) {
        case 0: case 1: case 2: case 3: case 4: return MoveMessage(in);
        case 5: return PassRequest();
        case 6: return SurrenderNotice(in.Next() % 10, in.Next() % 10);
        case 7: return GeneralChoiceNotice(in.Next() % 10, "zed", "XJV 5.00");
        case 8: return LogOnRequest(in.Next() % 2 ? "zed" : "ann");
        case 9: return ChatTextMessage("hello");
        case 10: return FrameMessage("XJ4_WINR", std::to_string(in.Next() % 10) + "~!");
        case 12: {
            const std::string front = std::to_string(in.Next() % 10) + "~!z~!~!";
            return FrameMessage("XJ4_IDEA", front + Long(in, LongestLinkMessage - Frame - front.size(), 'v') + "~!");
        }
        case 13:
            return in.Next() % 2 ? ChatTextMessage(Long(in, LongestLinkMessage - Frame, 't'))
                                 : PrivateTextMessage("ann", Long(in, LongestLinkMessage - Frame - 5, 'p'));
        default: return in.Piece();
    }
}

struct Seen {
    std::array<std::size_t, Connections + 1> Received{};
    std::array<ConnectionSlot, Connections + 1> Slots{};
};

// The two boards agree on the small world's countries and everything else
// they hold. Countries past the world are checked once an input, at its end:
// comparing all of them at every step would take most of the run.
bool SameBoard(const HostBoard& a, const HostBoard& b) {
    for (int c = 0; c <= Countries_; ++c)
        if (!(a.Countries[c] == b.Countries[c])) return false;
    return a.Status == b.Status && a.Ideology == b.Ideology && a.CurrentPlayer == b.CurrentPlayer &&
           a.TurnNumber == b.TurnNumber && a.NewArmies == b.NewArmies && a.TurnStartArmies == b.TurnStartArmies &&
           a.Winner == b.Winner;
}

Seen Snapshot(FakeTcpServer& server) {
    Seen seen;
    for (int id = 1; id <= Connections; ++id) {
        seen.Received[id] = server.Received[id].size();
        seen.Slots[id] = ConnectionSlots[id];
    }
    return seen;
}


bool IsMove(std::string_view tag) {
    return tag == "XJ4_ATAC" || tag == "XJ4_SUCC" || tag == "XJ4_WITH" || tag == "XJ4_TRAN" || tag == "XJ4_OCCU" ||
           tag == "XJ4_ASSI";
}

}  // namespace

// The host's guard timer wants an application; no event of it runs here.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static QuietLog log;
    InstallStatusLog(&log);
    // The host's clock, moved on by the input.
    static StepPacer clock;
    clock.Records = false;
    clock.Clock = 0;
    clock.OnSlice = nullptr;
    InstallPacer(&clock);
    FreshWorld();
    Bytes in(data, size);
    FirstGame(in.Next());
    NetTimeout = 1;
    HostAsHostman();

    FakeTcpServer server;
    GameHost host(server);
    InstallHostTurnHandlers(host);
    OwnClientOnOne(host);
    for (int id = 1; id <= Connections; ++id) server.Arrive(id, id == 1 ? "10.0.0.1" : "10.0.0." + std::to_string(id + 1));
    const std::array<int, Connections + 1> general = {0, 1, 2, 3, 9, 0};
    for (int id = 1; id <= 4; ++id) {
        ConnectionSlot& slot = ConnectionSlots[id];
        slot.State = SlotLoggedOn;
        slot.PlayerSlot = static_cast<std::int16_t>(general[id]);
        slot.UserName = id == 4 ? "eve" : Players[general[id]].Name.Trimmed();
        slot.PeerAddress = server.RemoteHost(id);
        // They logged on: each began with the header.
        HostReceiveBuffers[static_cast<std::size_t>(id)].HeaderSeen = true;
    }
    host.Tables.TakeFromGame();
    ResetRankRecords();
    for (int g = 1; g <= 3; ++g) RecordGeneralChoice(g, Players[g].Name.Trimmed());
    // Who holds whom, as the hosting and the logons above left it.
    Holds().Seat(1, Holder::HostingPerson);
    for (int g = 2; g <= MaxGenerals; ++g)
        if (Players[g].Status == PlayerInPlay) Holds().Seat(g, g <= 3 ? Holder::Player : Holder::Computer);

    // The host's own client: applies what connection 1 receives, and plays
    // a computer general's turn once it is due: as the program's timer
    // would, after the step that made it due, or in a slice of a wait of
    // another computer turn or notice.
    // Each with the general, turn and hold it was made for, as the host's
    // own client held them then.
    struct Due {
        std::function<void()> Step;
        int General = 0;
        int Turn = 0;
        Hold For;
    };
    std::deque<Due> due;
    host.Hooks.PlayDroppedTurn = [] { PlayComputerGeneralLater(); };
    // The hosting person's windows about players who left, one at a time:
    // each up until the host unloads it, answered when the input says.
    struct Window {
        std::int16_t Face = 0;
        bool Answered = false;
        bool Wait = false;
    };
    std::vector<Window> windows;
    int windowUp = 0;  // its number; 0: none
    host.Hooks.ShowDisconnectPrompt = [&](std::int16_t face, const std::string&) {
        Check(windowUp == 0);
        windows.push_back({face});
        windowUp = static_cast<int>(windows.size());
        return windowUp;
    };
    host.Hooks.DisconnectPromptAnswered = [&](int prompt) {
        return windows.at(static_cast<std::size_t>(prompt - 1)).Answered;
    };
    host.Hooks.DisconnectPromptWaitChosen = [&](int prompt) {
        return windows.at(static_cast<std::size_t>(prompt - 1)).Wait;
    };
    host.Hooks.UnloadDisconnectPrompt = [&](int prompt) {
        if (prompt == windowUp) windowUp = 0;
    };
    // What the host leaves to a timer of the program (its prompt offered
    // again after "Wait") runs once the host's clock comes to it; each with
    // the general and turn that were on the host's board when it was set.
    struct Later {
        double At = 0;
        std::function<void()> Step;
        int General = 0;
        int Turn = 0;
    };
    std::vector<Later> later;
    host.Hooks.RunLater = [&](double seconds, std::function<void()> step) {
        later.push_back({clock.Clock + seconds, std::move(step), host.Tables.Board().CurrentPlayer,
                         host.Tables.Board().TurnNumber});
    };
    host.Hooks.SendFromOwnClient = [](const std::string& notice) {
        return SendConfirmed(notice, "Sending Notice Of Transfer...");
    };
    ClientDispatch own;
    own.Hooks.BeginOnlineTurn = [](std::string_view payload) { ApplyTurnStart(payload); };
    CurrentOnlineTurnHooks() = {};
    CurrentOnlineTurnHooks().Defer = [&](int, std::function<void()> step) {
        due.push_back({std::move(step), CurrentPlayer, TurnNumber, Holds().Of(CurrentPlayer)});
    };
    CurrentOnlineTurnHooks().ApplySurrender = [](std::string_view payload) {
        if (const auto pair = ReadSurrenderNotice(payload)) SetSurrenderTables(pair->first, pair->second);
    };
    std::size_t ownRead = 0;
    const auto ownCatchesUp = [&] {
        std::string& mine = server.Received[1];
        while (ownRead < mine.size()) {
            const std::string piece = mine.substr(ownRead);
            ownRead = mine.size();
            ReceiveOnGameLink(piece, [&](std::string_view tag, std::string_view payload) { own.Receive(tag, payload); });
        }
    };
    bool ownLinked = true;
    bool won = false;
    // Every relay applied, the host's own client holds the host's board,
    // while its link stands and the game is not won. Only the sender keeps
    // the bank of the general on turn.
    const auto ownHoldsTheHostsBoard = [&](const char* after) {
        if (!ownLinked || won) return;
        const HostBoard& board = host.Tables.Board();
        HostBoard mine = HostBoard::OfGame();
        mine.NewArmies = board.NewArmies;
        if (!SameBoard(mine, board) && std::getenv("FUZZ_DIFF")) {
            std::fprintf(stderr, "after %s: cur %d/%d turn %d/%d start %d/%d winner %d/%d\n", after,
                         board.CurrentPlayer, mine.CurrentPlayer, board.TurnNumber, mine.TurnNumber,
                         board.TurnStartArmies, mine.TurnStartArmies, board.Winner, mine.Winner);
            for (int c = 0; c <= Countries_; ++c)
                if (!(board.Countries[c] == mine.Countries[c]))
                    std::fprintf(stderr, "country %d owner %d/%d armies %d/%d\n", c, board.Countries[c].Owner,
                                 mine.Countries[c].Owner, board.Countries[c].Armies, mine.Countries[c].Armies);
            for (int g = 0; g <= MaxGenerals; ++g)
                if (board.Status[g] != mine.Status[g] || board.Ideology[g] != mine.Ideology[g])
                    std::fprintf(stderr, "general %d\n", g);
        }
        Check(SameBoard(mine, board));
    };
    // A connection other than the host's own holds general `g`.
    const auto heldByAPlayer = [&](int g) {
        for (int s = 2; s <= Connections; ++s)
            if (server.Connected(s) && ConnectionSlots[s].State != SlotFree && ConnectionSlots[s].PlayerSlot == g)
                return true;
        return false;
    };
    // Its own notices reach the host, and what comes back is applied at once.
    bool inComputerTurn = false;
    OwnLink* ownLinkAt = nullptr;
    OwnLink ownLink(server, own, [&](const std::string& text) {
        const std::string tag = text.size() >= 20 ? text.substr(12, 8) : std::string();
        const bool held = heldByAPlayer(host.Tables.Board().CurrentPlayer);
        std::array<std::size_t, Connections + 1> heard{};
        for (int c = 2; c <= Connections; ++c) heard[static_cast<std::size_t>(c)] = server.Received[c].size();
        if (server.OnDataIn) server.OnDataIn(1, text);
        // Once a player holds the general on turn, the computer makes no
        // move on him: nothing of its own reaches anybody else.
        if (held && (IsMove(tag) || tag == "XJ4_SURR" || tag == "XJ4_PASI" || tag == "XJ4_PASS"))
            for (int c = 2; c <= Connections; ++c)
                Check(server.Received[c].size() == heard[static_cast<std::size_t>(c)]);
        ownCatchesUp();
        ownLinked = ownLinked && !ownLinkAt->Down && server.Connected(1) && ConnectionSlots[1].State == SlotLoggedOn;
        won = won || host.Tables.Board().Winner != 0;
        // Each move of its own, relayed back, leaves it holding the host's
        // board: a move the host refused would part them. (A beaten
        // general's surrender goes before the conquest that beat him.)
        if ((IsMove(tag) && tag != "XJ4_ATAC") || tag == "XJ4_PASI") ownHoldsTheHostsBoard(text.c_str());
    });
    ownLinkAt = &ownLink;
    ownLink.Delayed = (in.Next() & 1) != 0;
    InstallGameLink(&ownLink);
    // Every slice of a wait lets what the own client sent on its way reach
    // the host; inside a computer turn the input may put a step there
    // first.
    std::function<void()> sliceStep;
    clock.OnSlice = [&] {
        if (sliceStep) sliceStep();
        ownLink.DeliverInFlight();
    };

    std::array<ClientView, Connections + 1> views;
    // Every client reads what it has been sent, as its receive steps would.
    const auto clientsRead = [&] {
        for (int c = 1; c <= Connections; ++c) {
            const std::string& got = server.Received[c];
            ClientView& view = views[static_cast<std::size_t>(c)];
            // A peer the host closed (an older program's, told so in its own
            // frame) reads nothing more.
            if (view.Read < got.size() && server.Connected(c)) view.Take(std::string_view(got).substr(view.Read));
            view.Read = got.size();
        }
    };
    // A closed connection's buffer is empty, ready for the next peer on it.
    const auto noBufferOutlives = [&] {
        for (int c = 1; c <= Connections; ++c)
            if (!server.Connected(c)) Check(HostReceiveBuffers[static_cast<std::size_t>(c)] == ReceiveBuffer{});
    };

    // A peer arrives on a free connection; a closed one sends nothing more.
    const auto arrive = [&](int id, const std::string& address) {
        // A new peer reads from here on.
        views[static_cast<std::size_t>(id)] = ClientView{};
        views[static_cast<std::size_t>(id)].Read = server.Received[id].size();
        server.Arrive(id, address);
        Check(HostReceiveBuffers[static_cast<std::size_t>(id)] == ReceiveBuffer{});
    };

    // What holds after every step, whatever it was.
    const auto afterStep = [&] {
        ownCatchesUp();
        clientsRead();
        noBufferOutlives();
        // No general has two players: two seats never hold one general...
        for (int s = 1; s <= Connections; ++s)
            for (int t = s + 1; t <= Connections; ++t) {
                const ConnectionSlot& x = ConnectionSlots[s];
                const ConnectionSlot& y = ConnectionSlots[t];
                if (x.State != SlotFree && y.State != SlotFree && x.PlayerSlot >= 1 && x.PlayerSlot <= 8)
                    Check(x.PlayerSlot != y.PlayerSlot);
            }
        ownLinked = ownLinked && !ownLink.Down && server.Connected(1) && ConnectionSlots[1].State == SlotLoggedOn;
        // Once the game is won a client takes no more of a turn start.
        won = won || host.Tables.Board().Winner != 0;
        if (!ownLinked || won) return;
        // ...and a general another connection holds is a person's on the
        // host's own client too, never played by it as the computer's.
        for (int s = 2; s <= Connections; ++s) {
            const ConnectionSlot& seat = ConnectionSlots[s];
            if (seat.State != SlotFree && seat.PlayerSlot >= 1 && seat.PlayerSlot <= MaxGenerals)
                Check(Players[seat.PlayerSlot].Kind.Trimmed() == PlayerKindHuman);
        }
        // No seated general is without a link or the computer: a person's
        // general is held by a connection that is there.
        for (int g = 2; g <= PlayerCount; ++g) {
            if (Players[g].Status != PlayerInPlay || Players[g].Kind.Trimmed() != PlayerKindHuman) continue;
            bool held = false;
            for (int s = 2; s <= Connections && !held; ++s)
                held = server.Connected(s) && ConnectionSlots[s].State != SlotFree && ConnectionSlots[s].PlayerSlot == g;
            if (!held && std::getenv("FUZZ_DIFF")) std::fprintf(stderr, "general %d has nobody\n", g);
            Check(held);
        }
    };
    const auto leave = [&](int id, const std::string& piece) {
        if (!server.Connected(id)) return;
        if (server.OnDataIn && !piece.empty()) server.OnDataIn(id, piece);
        server.Leave(id);
        afterStep();
    };

    int steps = 0;
    // One message from connection `id`, and what must hold after it.
    const auto deliver = [&](int id, const std::string& message) {
        // A connection the host closed sends nothing more.
        if (!server.Connected(id)) return;
        const HostBoard before = host.Tables.Board();
        const HostBoard ownBefore = HostBoard::OfGame();
        const Seen seen = Snapshot(server);
        const std::int16_t onTurn = before.CurrentPlayer;
        const std::string tag = message.size() >= 20 ? message.substr(12, 8) : std::string();

        if (server.OnDataIn) server.OnDataIn(id, message);
        // Its own notices may arrive in the middle of another's.
        ownCatchesUp();

        const std::string_view sent = std::string_view(server.Received[id]).substr(
            std::min(seen.Received[id], server.Received[id].size()));
        const bool confirmed = Frames(sent, "XJ4_CONF") > 0;
        bool relayed = false;
        for (int other = 1; other <= Connections; ++other) {
            if (other == id) continue;
            const std::string_view got = std::string_view(server.Received[other]).substr(
                std::min(seen.Received[other], server.Received[other].size()));
            relayed = relayed || !got.empty();
        }
        // A message neither confirmed nor relayed changed no table.
        if (!confirmed && !relayed) {
            if (!SameBoard(host.Tables.Board(), before) && std::getenv("FUZZ_DIFF"))
                std::fprintf(stderr, "step %d id %d tag %s message %s: cur %d/%d turn %d/%d\n", steps, id, tag.c_str(),
                             message.substr(20, 40).c_str(), before.CurrentPlayer, host.Tables.Board().CurrentPlayer,
                             before.TurnNumber, host.Tables.Board().TurnNumber);
            Check(SameBoard(host.Tables.Board(), before));
            Check(SameBoard(HostBoard::OfGame(), ownBefore));
        }
        // A move goes out only from the general on turn or the host's own link.
        if (IsMove(tag) && Frames(sent, tag) > 0) {
            const ConnectionSlot& slot = seen.Slots[id];
            Check(id == 1 || (slot.State == SlotLoggedOn && slot.PlayerSlot == onTurn));
        }
        afterStep();
        const HostBoard& board = host.Tables.Board();
        for (int c = 1; c <= Countries_; ++c) Check(board.Countries[c].Armies >= 0 && board.Countries[c].Armies <= 99);
        Check(board.NewArmies >= 0);
        // Its own computer turn may be under way, a battle fought and not
        // told yet: what it holds is looked at once the turn is over.
        if (!inComputerTurn) ownHoldsTheHostsBoard(tag.c_str());
    };

    // Time goes by: stalled logons are closed, the follow-ups of leaves and
    // whatever the host left to its timers run.
    const auto timePasses = [&](double seconds) {
        clock.Clock += seconds;
        for (;;) {
            const auto next = std::min_element(later.begin(), later.end(),
                                               [](const Later& a, const Later& b) { return a.At < b.At; });
            if (next == later.end() || next->At > clock.Clock) break;
            const std::function<void()> step = std::move(next->Step);
            later.erase(next);
            step();
        }
        host.SweepConnections();
        host.RunLeaveFollowUps();
        QCoreApplication::processEvents();
        afterStep();
    };
    // A general in play other than `g` that the input names, or 9 (all).
    const auto receiver = [&](int g) {
        const int pick = in.Next() % (MaxGenerals + 1);
        for (int k = 0; k < MaxGenerals; ++k) {
            const int to = (pick + k) % MaxGenerals + 1;
            if (to != g && host.Tables.Board().Status[static_cast<std::size_t>(to)] == PlayerInPlay) return to;
        }
        return 9;
    };
    // The connection other than the host's own that holds general `g`; 0
    // when none does.
    const auto seatOf = [&](int g) {
        for (int s = 2; s <= Connections; ++s)
            if (server.Connected(s) && ConnectionSlots[s].State == SlotLoggedOn && ConnectionSlots[s].PlayerSlot == g)
                return s;
        return 0;
    };
    // After a player's surrender of his general `g` on connection `s`,
    // what the input says he does: stays; leaves at once; sits a while and
    // leaves; is bumped by the host; or leaves and his program comes back
    // under his name, asking for the general he gave up or to watch, and
    // perhaps leaves again.
    const auto afterSurrender = [&](int s, int g) {
        const std::string name = ConnectionSlots[s].UserName.Trimmed();
        const std::string from = server.RemoteHost(s);
        switch (in.Next() % 5) {
            case 0:
                return;
            case 1:
                leave(s, {});
                return;
            case 2:
                timePasses(0.25 * in.Next());
                leave(s, {});
                return;
            case 3:
                host.DropConnection(s);
                afterStep();
                return;
            default: {
                const std::uint8_t how = in.Next();
                leave(s, {});
                arrive(s, from);
                afterStep();
                deliver(s, LogOnRequest(name));
                deliver(s, GeneralChoiceNotice((how & 1) ? g : 9, name, "XJV 5.00"));
                deliver(s, PlayerStatusQuery(name));
                if (how & 2) leave(s, {});
                return;
            }
        }
    };
    // The player of the general on turn (or, when none holds him, whoever
    // is on connection `id`) surrenders him, and then does what the input
    // says.
    const auto surrenderOnTurn = [&](int id) {
        const int g = host.Tables.Board().CurrentPlayer;
        const int seat = seatOf(g);
        const int s = seat != 0 ? seat : id;
        deliver(s, SurrenderNotice(g, receiver(g)));
        if (s != 1 && server.Connected(s)) afterSurrender(s, g);
    };
    // A newcomer under a name never seen logs on on connection `id`, takes
    // the general on turn or another the input names, surrenders him and
    // then does what the input says.
    int newcomers = 0;
    const auto newcomerSurrenders = [&](int id, const std::string& address) {
        const std::uint8_t how = in.Next();
        const int g = (how & 1) ? host.Tables.Board().CurrentPlayer : 1 + in.Next() % MaxGenerals;
        const std::string name = NewName(newcomers++);
        if (server.Connected(id)) leave(id, {});
        arrive(id, address);
        afterStep();
        deliver(id, LogOnRequest(name));
        deliver(id, GeneralChoiceNotice(g, name, "XJV 5.00"));
        deliver(id, PlayerStatusQuery(name));
        if (!server.Connected(id) || ConnectionSlots[id].PlayerSlot != g) return;
        deliver(id, SurrenderNotice(g, receiver(g)));
        if (server.Connected(id)) afterSurrender(id, g);
    };

    // One step of the input from connection `id`.
    const std::function<void(int, std::uint8_t)> oneStep = [&](int id, std::uint8_t kind) {
            if (kind == TimeStep) {
                timePasses(0.25 * in.Next());
                return;
            }
            if (kind == SurrenderStep) {
                surrenderOnTurn(id);
                return;
            }
            if (kind == AnswerStep) {
                // The hosting person answers the window up, if any: the
                // prompt with "Use Computer" or "Wait", the notice with Okay.
                const std::uint8_t how = in.Next();
                if (windowUp == 0) return;
                Window& window = windows.at(static_cast<std::size_t>(windowUp - 1));
                window.Answered = true;
                window.Wait = window.Face == 2 && (how & 1) != 0;
                return;
            }
            // The host's own client stays.
            if (id == 1 && (kind == LeaveStep || kind == ArriveStep || kind == JoinStep || kind == CycleStep ||
                            kind == BumpStep || kind == NewcomerStep))
                return;
            const auto address = [&] { return in.Next() % 2 ? "10.0.0.9" : "10.0.0." + std::to_string(id + 1); };
            if (kind == BumpStep) {
                host.DropConnection(id);
                afterStep();
            } else if (kind == NewcomerStep) {
                newcomerSurrenders(id, address());
            } else if (kind == LeaveStep) {
                leave(id, in.Piece());
            } else if (kind == ArriveStep) {
                if (!server.Connected(id)) arrive(id, address());
                afterStep();
            } else if (kind == JoinStep) {
                // A whole join, as a player's program makes it, its line
                // dropped after any of its steps (or not at all): a newcomer's,
                // or a returning player's under his own name.
                static const char* const Names[] = {"zed", "yan", "ann", "bob"};
                const int general = in.Next() % 10;
                const std::size_t dropAfter = in.Next() % 9;
                const std::string name = Names[in.Next() % 4];
                if (!server.Connected(id)) arrive(id, address());
                const std::vector<std::string> join = {LogOnRequest(name),
                                                       SaveForTransferRequest(),
                                                       GameTransferRequest(name),
                                                       GeneralChoiceNotice(general, name, "XJV 5.00"),
                                                       SaveForTransferRequest(),
                                                       GameTransferRequest(name),
                                                       PlayerStatusQuery(name)};
                for (std::size_t k = 0; k < join.size() && server.Connected(id); ++k) {
                    if (k == dropAfter) break;
                    deliver(id, join[k]);
                }
                if (dropAfter <= join.size()) leave(id, {});
            } else if (kind == CycleStep) {
                // A free general taken and left, a few times over.
                const int general = in.Next() % 10;
                const int cycles = 1 + in.Next() % 6;
                const std::string from = address();
                for (int k = 0; k < cycles; ++k) {
                    if (server.Connected(id)) leave(id, {});
                    arrive(id, from);
                    afterStep();
                    deliver(id, LogOnRequest("cycler"));
                    deliver(id, GeneralChoiceNotice(general, "cycler", "XJV 5.00"));
                    deliver(id, PlayerStatusQuery("cycler"));
                    leave(id, {});
                }
            } else {
                std::string message = StepMessage(kind, in);
                // The host's own program sends whole messages only: none of
                // its notices is read as the tail of a piece before it.
                if (id == 1 && !message.ends_with(FrameEnd)) message += FrameEnd;
                deliver(id, message);
            }
    };

    // The hosting person, on his own general's turn as his program shows
    // it, closes its panel and passes at once: once a turn, as his Pass
    // button is.
    std::int16_t personPassedIn = -1;
    const auto personPasses = [&] {
        if (!ownLinked || won || MyPlayer != 1 || CurrentPlayer != MyPlayer || personPassedIn == TurnNumber) return;
        personPassedIn = TurnNumber;
        SendConfirmed(PassRequest(), "Passing Turn...");
    };

    // The player of the general on turn, or a stranger for a computer
    // general, logs on on connection `id` and takes him: what the computer
    // plays of his turn is his from then on. He may end his logon, pass,
    // and leave again at once.
    const auto takeBack = [&](int id) {
        const int g = host.Tables.Board().CurrentPlayer;
        if (g < 2 || g > MaxGenerals) return;
        const RankInfo& record = RankRecords[static_cast<std::size_t>(g)];
        const std::string name = record.Kind.Trimmed() == PlayerKindHuman ? record.UserName.Trimmed() : "zed";
        const std::uint8_t how = in.Next();
        if (server.Connected(id)) leave(id, {});
        arrive(id, (how & 8) ? "10.0.0.9" : "10.0.0." + std::to_string(id + 1));
        afterStep();
        deliver(id, LogOnRequest(name));
        deliver(id, GeneralChoiceNotice(g, name, "XJV 5.00"));
        if (how & 1) deliver(id, PlayerStatusQuery(name));
        if (how & 2) deliver(id, PassRequest());
        if (!(how & 4)) leave(id, {});
        // His pass may have made it the hosting person's turn.
        if (how & 16) personPasses();
    };

    // Between steps, every general on turn, in play or out of it, has
    // someone who can end his turn.
    const auto gameGoesOn = [&] {
        if (!ownLinked || won) return;
        const HostBoard& board = host.Tables.Board();
        const int g = board.CurrentPlayer;
        Check(g >= 1 && g <= MaxGenerals);
        // His player, connected.
        for (int s = 2; s <= Connections; ++s)
            if (server.Connected(s) && ConnectionSlots[s].State != SlotFree && ConnectionSlots[s].PlayerSlot == g)
                return;
        if (g == MyPlayer) {
            // His program shows his turn, and he has not passed it yet.
            Check(CurrentPlayer == g && personPassedIn != TurnNumber);
            return;
        }
        // A computer act for him and the hold he is in: under way, or his
        // turn due to the host's own client.
        const Hold hold = Holds().Of(g);
        const bool dueForHim = std::any_of(due.begin(), due.end(), [&](const Due& d) {
            return d.General == g && d.Turn == board.TurnNumber && d.For == hold;
        });
        // Or, while the computer holds him, what the host does after his
        // player's leave, still to come: it may come to nothing, which the
        // clock run on at the input's end shows.
        const bool offeredAgain = std::any_of(later.begin(), later.end(), [&](const Later& l) {
            return l.General == g && l.Turn == board.TurnNumber;
        });
        const bool followUp =
            Holds().HolderOf(g) == Holder::Computer && (host.LeaveFollowUpPendingFor(g) || offeredAgain);
        const bool someone = dueForHim || Holds().ActUnderWay(g) || followUp;
        if (!someone && std::getenv("FUZZ_DIFF"))
            std::fprintf(stderr, "general %d (status %d) on turn %d has nobody%s\n", g, board.Status[g],
                         board.TurnNumber, inComputerTurn ? " in a computer turn's wait" : "");
        Check(someone);
    };

    int computerTurns = 0;
    while (in.Left() && steps++ < 64) {
        ownLink.DeliverInFlight();
        ownCatchesUp();
        gameGoesOn();
        if (!due.empty() && computerTurns < 8) {
            // A computer general's turn, as the program starts it once the
            // step that made it due is over. In the slices of its waits named
            // by the input come steps of the input (a player comes back, or
            // leaves, or time goes by), a player taking the general on turn
            // and perhaps leaving him again at once, or another computer
            // turn that fell due meanwhile, as its timer would fire there.
            const std::function<void()> start = due.front().Step;
            due.pop_front();
            ++computerTurns;
            std::vector<int> at;
            for (int k = in.Next() % 4; k > 0; --k) at.push_back(in.Next() * 3);
            int slices = 0;
            bool nested = false;
            sliceStep = [&] {
                if (nested || at.empty() || ++slices < at.front()) return;
                at.erase(at.begin());
                nested = true;
                // Any connection but the host's own, whose program is busy
                // with this very turn.
                const int id = 2 + in.Next() % (Connections - 1);
                const std::uint8_t kind = in.Next();
                if (kind % 8 == 0 && !due.empty()) {
                    const std::function<void()> next = due.front().Step;
                    due.pop_front();
                    next();
                } else if (kind % 8 == 1) {
                    takeBack(id);
                } else if (kind % 8 == 2) {
                    personPasses();
                } else {
                    oneStep(id, kind % StepKinds);
                }
                nested = false;
                gameGoesOn();
            };
            inComputerTurn = true;
            start();
            inComputerTurn = false;
            sliceStep = nullptr;
            ownLink.DeliverInFlight();
            afterStep();
            // However the turn went, every move of it was told.
            ownHoldsTheHostsBoard("a computer turn");
            continue;
        }
        // His turn: he passes it at once, or the input goes on first.
        if (CurrentPlayer == MyPlayer && personPassedIn != TurnNumber && (in.Next() & 1)) {
            personPasses();
            afterStep();
            continue;
        }
        const int id = in.Next() % Connections + 1;
        oneStep(id, in.Next() % StepKinds);
    }
    // The input spent, the host's clock runs on until the turn has moved
    // twice, so the general it moved to first has someone who ends his turn
    // too, and the one it moved to next has someone at once: every computer
    // turn due is played, the hosting person and a seated player on turn
    // pass (or that player leaves), and the host's windows go unanswered;
    // each round one of these, or a second of the clock. The longest honest
    // delay is about 100 s (a notice given up on, a "Wait", the prompt
    // offered again a minute later and given up on): a turn still where it
    // was after three times that stands still.
    constexpr int RunOnRounds = 300;
    constexpr int RunOnMoves = 2;
    const HostBoard& board = host.Tables.Board();
    std::int16_t generalOnTurn = board.CurrentPlayer;
    std::int16_t turnOnTurn = board.TurnNumber;
    int moves = 0;
    bool playerPassed = false;
    for (int round = 0;; ++round) {
        ownLink.DeliverInFlight();
        ownCatchesUp();
        if (!ownLinked || won) break;
        if (board.CurrentPlayer != generalOnTurn || board.TurnNumber != turnOnTurn) {
            generalOnTurn = board.CurrentPlayer;
            turnOnTurn = board.TurnNumber;
            playerPassed = false;
            round = 0;
            ++moves;
        }
        // The general on turn has someone, the one the turn moved to at once.
        gameGoesOn();
        if (moves == RunOnMoves) break;
        if (round >= RunOnRounds && std::getenv("FUZZ_DIFF"))
            std::fprintf(stderr, "general %d (status %d) on turn %d stands still\n", board.CurrentPlayer,
                         board.Status[static_cast<std::size_t>(board.CurrentPlayer)], board.TurnNumber);
        Check(round < RunOnRounds);
        if (!due.empty()) {
            const std::function<void()> start = due.front().Step;
            due.pop_front();
            inComputerTurn = true;
            start();
            inComputerTurn = false;
            ownLink.DeliverInFlight();
            afterStep();
            ownHoldsTheHostsBoard("a computer turn");
            continue;
        }
        if (CurrentPlayer == MyPlayer && personPassedIn != TurnNumber) {
            personPasses();
            afterStep();
            continue;
        }
        // He passes, once, as his Pass button does; when the host did not
        // hear it (his line garbled, or being let go), his program closes.
        if (const int seat = seatOf(board.CurrentPlayer); seat != 0) {
            if (!playerPassed) {
                playerPassed = true;
                deliver(seat, PassRequest());
            } else {
                leave(seat, {});
            }
            continue;
        }
        timePasses(1.0);
    }
    clock.OnSlice = nullptr;
    // Nothing ever reaches a country past the world.
    for (int c = Countries_ + 1; c <= MaxCountries; ++c) {
        Check(host.Tables.Board().Countries[c] == CountryState{});
        Check(Countries[c] == CountryState{});
    }
    InstallStatusLog(nullptr);
    InstallPacer(nullptr);
    InstallGameLink(nullptr);
    CurrentOnlineTurnHooks() = {};
    return 0;
}
