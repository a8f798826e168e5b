// The game host's frame: its timers and the server's events wired to it, a
// connection's start, and what it sends to one connection or to all. Where
// the rest lives: a logon, from its first word to its end (a player's return
// included), game_host_logon.cpp; the requests of logged-on players,
// game_host_requests.cpp; a leave and what follows it,
// game_host_leaves.cpp; the watch over connections (rates, room, drops,
// the sweep), game_host_guard.cpp; seat keys, game_host_seats.cpp;
// observers' notices, game_host_announcements.cpp.
#include "netplay/game_host.h"

#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "netplay/game_host_slots.h"
#include "rules/app_state.h"
#include "rules/fixed_text.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/saved_game.h"
#include "rules/status_log.h"
#include "rules/waits.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"

using namespace game_host;

GameHost::GameHost(TcpServerControl& server)
    : Server(server),
      Link(server),
      FollowUpTimer(std::make_unique<QTimer>()),
      SweepTimer(std::make_unique<QTimer>()),
      DropTimer(std::make_unique<QTimer>()),
      HeldAnswerTimer(std::make_unique<QTimer>()),
      NotesTimer(std::make_unique<QTimer>()),
      ObserversTimer(std::make_unique<QTimer>()) {
    // A connection on its way out is not read any more.
    Link.AdmitPiece = [this](int id, std::size_t) {
        return KnownId(id) && !Watch[At(id)].Leaving;
    };
    Link.Discarded = [this](int id, std::size_t characters) { ChargeDiscarded(id, characters); };
    Link.Dispatch = [this](int id, std::string_view tag, std::string_view payload) {
        if (AdmitMessage(id, tag, payload)) HandleRequest(id, tag, payload);
        // A request may start a time-out of its own or of another connection.
        WakeSweep();
    };
    Link.Note = [this](int id, const std::string& message) { Note(message, Peer(id)); };
    NotesTimer->setInterval(1000);
    QObject::connect(NotesTimer.get(), &QTimer::timeout, [this] { FlushNotes(); });
    Link.OnOutputFull = [this](int id) { DropLater(id, "Too Much Unread Data. Connection Closed. "); };
    Link.IsOwnClient = [this](int id) { return IsOwnClient(id); };
    Link.ChatDropped = [this](int id) { Note("Reads Slowly: Chat Not Relayed To It.", Peer(id)); };
    Link.OutputWaiting = [this](int) { WakeSweep(); };
    ObserversTimer->setSingleShot(true);
    ObserversTimer->setInterval(1000);
    QObject::connect(ObserversTimer.get(), &QTimer::timeout, [this] { AnnounceObservers(); });
    SweepTimer->setInterval(ConnectionSweepMilliseconds);
    QObject::connect(SweepTimer.get(), &QTimer::timeout, [this] { SweepConnections(); });
    // Often enough that an answer to the prompt acts at once.
    FollowUpTimer->setInterval(20);
    QObject::connect(FollowUpTimer.get(), &QTimer::timeout, [this] { RunLeaveFollowUps(); });
    DropTimer->setSingleShot(true);
    DropTimer->setInterval(0);
    QObject::connect(DropTimer.get(), &QTimer::timeout, [this] { RunPendingDrops(); });
    HeldAnswerTimer->setSingleShot(true);
    HeldAnswerTimer->setInterval(0);
    QObject::connect(HeldAnswerTimer.get(), &QTimer::timeout, [this] { AnswerHeldLogons(); });
    Link.ClearConnectionSlot = [this](int id) {
        // The receiver dropped a peer whose first words spoke no known
        // version: it never logged on, and gets no disconnected event.
        if (!KnownId(id)) return;
        ++Generation[At(id)];
        Link.ForgetConnection(id);
        if (ValidId(id)) FreeForLogon(id);
    };
    // One that comes while every id is taken waits for one of its own.
    Server.SetWaitingIds(WaitingConnections);
    // A player whose machine vanished must not hold the game: the network's
    // own probes find him gone (their time is set with each connection).
    Server.SetKeepAlive(true);
    Server.OnConnected = [this](int id, int, const std::string&) { OnConnected(id); };
    // No id there for a newcomer: somebody may make way for him; else he
    // waits in the server's queue, taken in his turn as ids free, and
    // nobody is refused unheard.
    Server.OnFull = [this] { MakeRoomAtTheDoor(); };
    Server.PeerMayWait = [] { return true; };
    Server.OnDisconnected = [this](int id, int, const std::string&) { OnDisconnected(id); };
    // Written and counted with every other line about peers.
    Server.OnRefused = [this](const std::string& address) {
        Note("[ERROR] Too Many Connections. Connection Closed. ", "Host: " + address);
    };
}

GameHost::~GameHost() {
    Server.SetWaitingIds(0);
    Server.OnConnected = nullptr;
    Server.OnDisconnected = nullptr;
    Server.OnFull = nullptr;
    Server.PeerMayWait = nullptr;
    Server.OnRefused = nullptr;
}

std::string GameHost::Peer(int id) const { return "Host: " + Server.RemoteHost(id); }

void GameHost::ClearSlot(int id) {
    ConnectionSlot& slot = SlotOf(id);
    slot.PeerAddress = "";
    slot.UserName = "";
    slot.PlayerSlot = 0;
}

void GameHost::Confirm(int id) { HostSendTo(Confirmation(), id); }

void GameHost::ForgetGame() {
    Tables.Forget();
    // A leave of the closed game asks nothing in the next: what follows it
    // goes, its window with it, and a prompt set to come again later
    // follows a leave that is not the last any more.
    FollowUps.clear();
    FollowUpTimer->stop();
    if (Shown) {
        const int prompt = Shown->Prompt;
        Shown.reset();
        if (prompt != 0 && Hooks.UnloadDisconnectPrompt) Hooks.UnloadDisconnectPrompt(prompt);
    }
    for (int& leaves : Leaves) ++leaves;
    // Its players are nobody's players in the next game: no key proves
    // them, and no answer to a key offered in it is heard.
    SeatKeys.fill(SeatKey{});
    SeatKeyTokens = 0;
}

void GameHost::OnConnected(int id) {
    if (!KnownId(id)) {
        Server.Disconnect(id);
        return;
    }
    ++Generation[At(id)];
    Link.ForgetConnection(id);
    if (ValidId(id)) SlotOf(id).State = SlotFree;
    // Gone after about the time-out without a word, probes unanswered.
    if (const int seconds = std::max<int>(NetTimeout, 1); seconds != KeepAliveSeconds) {
        KeepAliveSeconds = seconds;
        Server.SetKeepAliveSeconds(seconds);
    }
    const double now = CurrentPacer().Now();
    ConnectionWatch& watch = Watch[At(id)];
    watch = ConnectionWatch{};
    watch.ConnectedAt = now;
    watch.CameAs = ++Heard;
    watch.Address = CountedAddress(Server.RemoteHost(id));
    watch.Chat.Characters = ChatBurstCharacters;
    watch.Chat.CountedAt = now;
    WakeSweep();
    Note("Attempted Connection...", Peer(id));
    // One beyond its address's cap may only bring a general's player back.
    // Any other that came while every id was taken waits for one, which it
    // gets once its logon is accepted (TakeAnId).
    AddressFull(id);
}

// A slot that is neither logging on nor logged on is emptied. Its general,
// if it had one, was handed back when its player left.
void GameHost::FreeForLogon(int id) {
    ClearSlot(id);
    SlotOf(id).State = SlotFree;
}

void GameHost::AnnounceJoin(int id) {
    const ConnectionSlot& slot = SlotOf(id);
    const std::string name = SlotName(id);
    std::string text;
    if (slot.PlayerSlot == 9) {
        AnnounceObserver(name, true, name + " Has Joined The Game As An Observer.");
        return;
    } else {
        const int g = slot.PlayerSlot;
        const int ideology = g >= 1 && g <= MaxGenerals ? Players[At(g)].Ideology : 0;
        const std::string ideologyName =
            ideology >= 1 && ideology <= MaxGenerals ? IdeologyNames[static_cast<std::size_t>(ideology)] : std::string();
        text = name + " Has Joined The Game For The " + ideologyName + "s.";
    }
    HostBroadcast(JoinLeaveNotice(text));
}

std::string GameHost::DescribeClientVersion(std::string_view payload) {
    const std::vector<std::string> fields = SplitFields(payload);
    const std::string name = fields.size() > 1 ? fields[1] : std::string();
    std::string version = fields.size() > 3 ? fields[3] : std::string();
    if (version.find("XJ") == std::string::npos) version = "XJ 4.01 or earlier";
    return name + " is using " + version + ".";
}

int GameHost::HostBroadcast(const std::string& text) {
    int count = 0;
    for (int s = 1; s <= MaxConnections; ++s) {
        // Checked at each step: a send may let a disconnection run.
        if (SlotOf(s).State != SlotLoggedOn) continue;
        ++count;
        HostSendTo(text, s);
    }
    KeepForLogons(text);
    return count;
}

void GameHost::BroadcastChat(const std::string& text) {
    for (int s = 1; s <= MaxConnections; ++s) {
        if (SlotOf(s).State == SlotLoggedOn) SendChatTo(text, s);
    }
}

std::string GameHost::BuildUserList() {
    std::string text = "\r\n";
    for (int s = 1; s <= MaxConnections; ++s) {
        if (SlotOf(s).State == SlotLoggedOn) text += "    " + SlotName(s) + "\r\n";
    }
    return text;
}

std::string GameHost::UserListMessage() {
    std::vector<std::string> names;
    for (int s = 1; s <= MaxConnections; ++s) {
        if (SlotOf(s).State != SlotLoggedOn) continue;
        std::string name = SlotName(s);
        if (!name.empty()) names.push_back(std::move(name));
    }
    return UserListNotice(names);
}

void GameHost::BroadcastUserList() { HostBroadcast(UserListMessage()); }

void GameHost::HostSendSavedGame(int id) {
    const std::string path = AppPath + "/savedorbalgame.00" + std::to_string(OnlineSaveSlot);
    std::string bytes;
    if (std::ifstream file(path, std::ios::binary); file) {
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    HostSendTo(GameTransfer(bytes), id);
    Confirm(id);
}

void GameHost::HostSendPlayerIndex(int id) {
    const std::string name = SlotName(id);
    int index = 0;
    for (int g = 1; g <= PlayerCount && g <= MaxGenerals; ++g) {
        if (KeptName(Players[At(g)].Name.Text()) == name) {
            index = g;
            break;
        }
    }
    HostSendTo(PlayerStatusReply(index), id);
    // An observer's list goes to the others with the batch his join waits in.
    if (SlotOf(id).PlayerSlot == 9 && (!HeldObserverNotices.empty() || UserListHeld)) {
        HostSendTo(UserListMessage(), id);
        UserListHeld = true;
        return;
    }
    BroadcastUserList();
}
