#include "netplay/game_host.h"

#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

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

namespace {

constexpr char kBusy[] = "Sorry, Another Player Is Logging On. Try Again In A Few Minutes.";
constexpr char kRestricted[] = "Sorry, Connection Has Been Refused. Email This Game Host For More Information!";
constexpr char kInProgress[] = "Sorry, The Game Is Already In Progress.";
constexpr char kDuplicate[] = "Sorry, Your User Name Is Already Being Used In This Game.";
constexpr char kSeatKey[] =
    "Sorry, This Name Is A Player's Of This Game. Only The Program He Played From May Log On Under It.";
constexpr char kBadName[] =
    "Sorry, Your User Name May Hold Only Letters, Digits, Blanks And The Characters _ - .";
// The player dialog's words for a name it would not take.
constexpr char kNoName[] = "Sorry, Invalid User Name. No Name Was Entered.";
constexpr char kUserNameCharacters[] = "abcdefghijklmnopqrstuvwxyz1234567890_- .";

bool ValidId(int id) { return id >= 1 && id <= MaxConnections; }

ConnectionSlot& SlotOf(int id) { return ConnectionSlots[static_cast<std::size_t>(id)]; }

std::string SlotName(int id) { return TrimBlanks(SlotOf(id).UserName.Text()); }

// A name as a connection keeps it: cut to the slot's width, trimmed.
std::string KeptName(const std::string& name) { return TrimBlanks(FixedText<12>(name).Text()); }

std::string WelcomeText() {
    return std::string(ProductVersionText) +
           "\r\n\r\n - Highlight A Name Below To Send Privately\r\n - Highlight '--ALL--' To Send To All\r\n"
           " - Double-Click A Name To Ring That User\r\n";
}

}  // namespace

bool UserNameCharactersAllowed(std::string_view name) {
    for (const char c : name) {
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '\0' || static_cast<unsigned char>(c) > 127 || !std::strchr(kUserNameCharacters, lower)) return false;
    }
    return true;
}

GameHost::GameHost(TcpServerControl& server)
    : Server(server),
      Link(server),
      SweepTimer(std::make_unique<QTimer>()),
      DropTimer(std::make_unique<QTimer>()),
      NotesTimer(std::make_unique<QTimer>()),
      FollowUpTimer(std::make_unique<QTimer>()),
      ObserversTimer(std::make_unique<QTimer>()) {
    // A connection on its way out is not read any more.
    Link.AdmitPiece = [this](int id, std::size_t) {
        return ValidId(id) && !Watch[static_cast<std::size_t>(id)].Leaving;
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
    Link.ClearConnectionSlot = [this](int id) {
        // The receiver dropped a peer whose first words spoke no known
        // version: it never logged on, and gets no disconnected event.
        if (!ValidId(id)) return;
        ++Generation[static_cast<std::size_t>(id)];
        Link.ForgetConnection(id);
        FreeForLogon(id);
    };
    // A player whose machine vanished must not hold the game: the network's
    // own probes find him gone (their time is set with each connection).
    Server.SetKeepAlive(true);
    Server.OnConnected = [this](int id, int, const std::string&) { OnConnected(id); };
    Server.OnDisconnected = [this](int id, int, const std::string&) { OnDisconnected(id); };
    // Written and counted with every other line about peers.
    Server.OnRefused = [this](const std::string& address) {
        Note("[ERROR] Too Many Connections. Connection Closed. ", "Host: " + address);
    };
}

GameHost::~GameHost() {
    Server.OnConnected = nullptr;
    Server.OnDisconnected = nullptr;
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

void GameHost::OnConnected(int id) {
    if (!ValidId(id)) {
        Server.Disconnect(id);
        return;
    }
    ++Generation[static_cast<std::size_t>(id)];
    Link.ForgetConnection(id);
    SlotOf(id).State = SlotFree;
    // Gone after about the time-out without a word, probes unanswered.
    if (const int seconds = std::max<int>(NetTimeout, 1); seconds != KeepAliveSeconds) {
        KeepAliveSeconds = seconds;
        Server.SetKeepAliveSeconds(seconds);
    }
    const double now = CurrentPacer().Now();
    ConnectionWatch& watch = Watch[static_cast<std::size_t>(id)];
    watch = ConnectionWatch{};
    watch.ConnectedAt = now;
    watch.Address = Server.RemoteHost(id);
    watch.ChatAllowance = ChatBurstCharacters;
    watch.ChatCountedAt = now;
    WakeSweep();
    Note("Attempted Connection...", Peer(id));
    // One beyond its address's cap makes no room for itself.
    if (AddressFull(id)) return;
    MakeRoomFor(id);
}

void GameHost::DropConnection(int id) {
    if (!ValidId(id) || !Server.Connected(id)) return;
    Server.Disconnect(id);
    OnDisconnected(id);
}

// A slot that is neither logging on nor logged on is emptied. Its general,
// if it had one, was handed back when its player left.
void GameHost::FreeForLogon(int id) {
    ClearSlot(id);
    SlotOf(id).State = SlotFree;
}

namespace {

// The steps of a joiner's logon after it was accepted, as his program takes
// them: the game saved and sent, his general chosen in a status window, his
// welcome read in another, the game again, his status.
constexpr std::string_view LogonSteps[] = {"XJ4_RES2", "XJ4_REST", "XJ4_IDEA", "XJ4_RES2", "XJ4_REST", "XJ4_PSTA"};

}  // namespace

double LogonStepSeconds(int step) {
    const bool afterGame = step == 2 || step == 5;
    const bool afterWindow = step == 2 || step == 3;
    return LogonRoundTripSeconds + (afterGame ? GameTransferSeconds : 0.0) + (afterWindow ? StatusWindowSeconds : 0.0);
}

void GameHost::LogonStepMade(int id, std::string_view tag) {
    ConnectionWatch& watch = Watch[static_cast<std::size_t>(id)];
    if (SlotOf(id).State != SlotLoggingOn) return;
    // The next step of that kind, whatever was left out before it; a step
    // taken again is no step.
    for (int k = watch.LogonStep; k < static_cast<int>(std::size(LogonSteps)); ++k) {
        if (LogonSteps[k] != tag) continue;
        watch.LogonStep = k + 1;
        watch.LogonStepAt = CurrentPacer().Now();
        return;
    }
}

bool GameHost::LogonStalled(int id, double beyond) const {
    if (!ValidId(id) || SlotOf(id).State != SlotLoggingOn || IsOwnClient(id)) return false;
    const ConnectionWatch& watch = Watch[static_cast<std::size_t>(id)];
    return CurrentPacer().Now() - watch.LogonStepAt > LogonStepSeconds(watch.LogonStep) + beyond;
}

void GameHost::DropStalledLogons() {
    // The joiner's program gives up on an answer after NetTimeout.
    const double beyond = std::max<double>(NetTimeout, 1.0);
    for (int s = 1; s <= MaxConnections; ++s) {
        if (Watch[static_cast<std::size_t>(s)].Leaving || !LogonStalled(s, beyond)) continue;
        CloseNow(s, "Logon Timed Out. Connection Closed. ");
    }
}

bool GameHost::NameTaken(int id, const std::string& name) const {
    // Every machine tells a general's player by as much of the general's
    // name as a connection keeps; general 1 is the host's own, taken only by
    // its own client.
    for (int g = IsOwnClient(id) ? 2 : 1; g <= MaxGenerals; ++g)
        if (KeptName(Players[static_cast<std::size_t>(g)].Name.Text()) == name) return true;
    // Private lines go by name, and chat is shown under it: one connection
    // a name, whatever it watches or plays.
    for (int s = 1; s <= MaxConnections; ++s)
        if (s != id && SlotOf(s).State != SlotFree && SlotName(s) == name) return true;
    return false;
}

void GameHost::HostHandleLogon(std::string_view payload, int id) {
    DropStalledLogons();
    const std::string peer = Server.RemoteHost(id);
    // Logons run side by side: none under way holds another back.
    for (int s = 1; s <= MaxConnections; ++s) {
        const std::int16_t state = SlotOf(s).State;
        if (state != SlotLoggedOn && state != SlotLoggingOn) FreeForLogon(s);
    }

    ConnectionSlot record;
    std::string asked;
    if (payload.find(FieldEnd) != std::string_view::npos) asked = SplitFields(payload).front();
    record.UserName = asked;
    // The name as it is kept, shown and compared: its first 12 characters.
    const std::string name = TrimBlanks(record.UserName.Text());
    const std::string prefix = "Host: " + peer;
    ConnectionWatch& watch = Watch[static_cast<std::size_t>(id)];
    watch.LogonName = name;
    // Every refusal but "wait your turn" is the asker's own doing.
    const auto refuse = [&](const char* reply, const std::string& line) {
        HostSendTo(ConnectReply(reply), id);
        Note(line, prefix);
        watch.LogonRefused = true;
    };
    Note("User " + name + " Attempted Logon. Negotiating...", "Host: ");
    // A general's player takes that general or nothing, and comes back past
    // what his address's other connections spent; under his name, one
    // without the key his program kept is refused before anything of his
    // is spent.
    const SeatProof proof = ProveSeat(GeneralOfPlayerName(name), name, payload);
    if (watch.BeyondAddressCap && (proof == SeatProof::NoSeat || proof == SeatProof::Refused) && !IsOwnClient(id)) {
        DropLater(id, TooManyFromThisAddress);
        return;
    }

    // Names travel in fields and show in every list: only the player
    // dialog's characters are taken, in all of the name sent.
    if (!UserNameCharactersAllowed(asked) || name.empty())
        return refuse(name.empty() ? kNoName : kBadName, "Connection Refused. Invalid User Name.");
    for (std::int32_t i = 1; i <= AccessRestrictionCount && i < static_cast<std::int32_t>(AccessRestrictions.size());
         ++i) {
        const std::string& entry = AccessRestrictions[static_cast<std::size_t>(i)];
        // A blank line in the list would otherwise match every address.
        if (TrimBlanks(entry).empty()) continue;
        const bool matches = entry == name || (entry.size() <= peer.size() && peer.compare(0, entry.size(), entry) == 0);
        if (matches) return refuse(kRestricted, "Connection Refused. Restricted User.");
    }
    if (DenyNewConnections != 0) return refuse(kInProgress, "Connection Refused. Game In Progress.");
    if (proof == SeatProof::Refused) return refuse(kSeatKey, "Connection Refused. No Seat Key For That Name.");
    // Before the names are compared: a stalled logon holds none.
    for (int s = 1; s <= MaxConnections; ++s)
        if (s != id && LogonStalled(s) && SlotName(s) == name)
            CloseNow(s, "Logon Made Way For Another. Connection Closed. ");
    if (NameTaken(id, name)) return refuse(kDuplicate, "Connection Refused. Duplicate User Name.");
    // His key takes his general back at once.
    if (proof != SeatProof::ByKey && !LogonTurnCome(id, name, proof == SeatProof::ByName)) {
        // He asks again in a while, and then has his turn.
        HostSendTo(ConnectReply(kBusy), id);
        Note("Logons In A Row: Told To Wait.", prefix);
        watch.LogonRefused = false;
        return;
    }

    record.PeerAddress = peer;
    record.State = SlotLoggingOn;
    SlotOf(id) = record;
    watch.BeyondAddressCap = false;
    watch.LogonRefused = false;
    watch.LogonStep = 0;
    watch.LogonStepAt = CurrentPacer().Now();
    HostSendTo(ConnectReply("Welcome, " + name + "."), id);
    HostSendTo(FrameMessage("XJ4_TEXT", WelcomeText()), id);
    Confirm(id);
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
        const int ideology = g >= 1 && g <= MaxGenerals ? Players[static_cast<std::size_t>(g)].Ideology : 0;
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
        if (KeptName(Players[static_cast<std::size_t>(g)].Name.Text()) == name) {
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
