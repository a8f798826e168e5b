// A logon, from its first word to its end, in the order it happens. A
// player who comes back is a logon under his own name, and every step of it
// is here too.
//
// 1. "XJ4LOGON" comes (LogonAsked). One beyond its address's cap must name
//    a general's player whom no other such connection names
//    (BeyondCapLogonAllowed), and goes at its first refusal (AnswerLogon).
//    Under the name of a seated general's player it waits while the host
//    asks his old link whether its program still runs (HoldLogonForOldLink);
//    the answer, the old link's end or its silence lets it go on
//    (AnswerHeldLogons, also from the guard's sweep).
// 2. Its checks (HostHandleLogon): the address's cap, the name's characters,
//    the host's restrictions, a game closed to newcomers, the seat key of a
//    general's player (game_host_seats.cpp), names already taken; a stalled
//    logon under the same name makes way first.
// 3. Its rate and its place in the queue (LogonTurnCome): told to wait, it
//    has its turn when it asks again.
// 4. Accepted, it is welcomed, and makes its steps in time (LogonStepMade,
//    LogonStalled; DropStalledLogons closes one that stalled): the game
//    saved and sent (GameAsked), what is relayed after that kept for it
//    (KeepForLogons).
// 5. Its choice of a general or to watch (GeneralChoice): a general's
//    player's name takes that general or nothing (GeneralOfPlayerName,
//    TakesOwnGeneral); his program is offered a seat key.
// 6. "XJ4_PSTA" ends it (EndLogon): what was kept goes to it first
//    (CatchUpLogon), then its index and everybody's user list.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <vector>

#include "netplay/game_host.h"
#include "netplay/game_host_slots.h"
#include "netplay/online_save.h"
#include "netplay/ranking_records.h"
#include "rules/app_state.h"
#include "rules/fixed_text.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/saved_game.h"
#include "rules/status_log.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"

using namespace game_host;

namespace {

constexpr char kBusy[] = "Sorry, Another Player Is Logging On. Try Again In A Few Minutes.";
constexpr char kRestricted[] = "Sorry, Connection Has Been Refused. Email This Game Host For More Information!";
constexpr char kInProgress[] = "Sorry, The Game Is Already In Progress.";
constexpr char kDuplicate[] = "Sorry, Your User Name Is Already Being Used In This Game.";
constexpr char kBadName[] =
    "Sorry, Your User Name May Hold Only Letters, Digits, Blanks And The Characters _ - .";
// The player dialog's words for a name it would not take.
constexpr char kNoName[] = "Sorry, Invalid User Name. No Name Was Entered.";
constexpr char kUserNameCharacters[] = "abcdefghijklmnopqrstuvwxyz1234567890_- .";

std::string WelcomeText() {
    return std::string(ProductVersionText) +
           "\r\n\r\n - Highlight A Name Below To Send Privately\r\n - Highlight '--ALL--' To Send To All\r\n"
           " - Double-Click A Name To Ring That User\r\n";
}

// The steps of a joiner's logon after it was accepted, as his program takes
// them: the game saved and sent, his general chosen in a status window, his
// welcome read in another, the game again, his status.
constexpr std::string_view LogonSteps[] = {"XJ4_RES2", "XJ4_REST", "XJ4_IDEA", "XJ4_RES2", "XJ4_REST", "XJ4_PSTA"};

bool IsTag(const std::string& message, std::string_view tag) {
    return message.size() >= FrameHeaderText.size() + FrameTagLength &&
           std::string_view(message).substr(FrameHeaderText.size(), FrameTagLength) == tag;
}

// How long an answer the host holds may wait: well within the time the
// joiner's program waits for one.
double HeldAnswerPatience() { return std::max(1.0, OldLinkAnswerShare * NetTimeout); }

// Whether a logon from `address` under `name` may start now by both rates.
bool MayStart(const LogonRates& addresses, const LogonRates& names, const std::string& address,
              const std::string& name) {
    const double now = CurrentPacer().Now();
    return addresses.LogonsNow(address, now) >= 1 && names.LogonsNow(name, now) >= 1;
}

}  // namespace

bool UserNameCharactersAllowed(std::string_view name) {
    for (const char c : name) {
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c == '\0' || static_cast<unsigned char>(c) > 127 || !std::strchr(kUserNameCharacters, lower)) return false;
    }
    return true;
}

// 1. The logon comes, and may wait for an old link's answer.

void GameHost::LogonAsked(int id, std::string_view payload, bool joining) {
    // A second logon on a connection would throw away its seat and leave
    // its general with nobody.
    if (joining) {
        Note("Logon Refused: " + SlotName(id) + " Is Already Logged On.", Peer(id));
        return;
    }
    // A logon waiting for an old link's answer is answered with it.
    if (Watch[At(id)].Held.Payload) return;
    if (!BeyondCapLogonAllowed(id, payload)) return;
    switch (HoldLogonForOldLink(id, payload)) {
        case OldLink::Held: return;
        case OldLink::ToldToWait:
            TellToWait(id, "Logons In A Row: Told To Wait.");
            ConfirmAnswer(id);
            return;
        case OldLink::NotAsked: AnswerLogon(payload, id); return;
    }
}

bool GameHost::BeyondCapLogonAllowed(int id, std::string_view payload) {
    ConnectionWatch& watch = Watch[At(id)];
    if (!watch.BeyondAddressCap || IsOwnClient(id)) return true;
    std::string asked;
    if (payload.find(FieldEnd) != std::string_view::npos) asked = SplitFields(payload).front();
    const std::string name = KeptName(asked);
    const int g = GeneralOfPlayerName(name);
    const SeatProof proof = ProveSeat(g, name, payload);
    bool allowed = proof == SeatProof::ByName || proof == SeatProof::ByKey;
    for (int s = 1; s <= HostConnectionIds && allowed; ++s) {
        const ConnectionWatch& other = Watch[At(s)];
        if (s != id && Server.Connected(s) && !other.Leaving && other.BeyondAddressCap && other.BeyondCapFor == g)
            allowed = false;
    }
    if (!allowed) {
        DropLater(id, TooManyFromThisAddress);
        return false;
    }
    watch.BeyondCapFor = g;
    return true;
}

void GameHost::AnswerLogon(std::string_view payload, int id) {
    if (const int answered = HostHandleLogon(payload, id); answered != 0) ConfirmAnswer(answered);
}

void GameHost::ConfirmAnswer(int id) {
    Confirm(id);
    // Accepted, it is a logon like any other (AcceptLogon).
    const ConnectionWatch& watch = Watch[At(id)];
    if (watch.BeyondAddressCap && !watch.Leaving && !IsOwnClient(id)) DropLater(id, TooManyFromThisAddress);
}

void GameHost::TellToWait(int id, const std::string& why) {
    // He asks again in a while, and then has his turn.
    HostSendTo(ConnectReply(kBusy), id);
    Note(why, Peer(id));
    Watch[At(id)].Logon.Refused = false;
}

GameHost::OldLink GameHost::HoldLogonForOldLink(int id, std::string_view payload) {
    std::string asked;
    if (payload.find(FieldEnd) != std::string_view::npos) asked = SplitFields(payload).front();
    const std::string name = KeptName(asked);
    if (name.empty()) return OldLink::NotAsked;
    for (int s = 1; s <= MaxConnections; ++s) {
        if (s == id || IsOwnClient(s) || Watch[At(s)].Leaving || !Server.Connected(s)) continue;
        const ConnectionSlot& slot = SlotOf(s);
        if (slot.State == SlotFree || SlotName(s) != name) continue;
        // Only a general's player is asked; any other holder of the name
        // keeps it, as the logon check says, and so does he against a logon
        // without his seat key.
        if (slot.PlayerSlot < 1 || slot.PlayerSlot > MaxGenerals) return OldLink::NotAsked;
        const SeatProof proof = ProveSeat(slot.PlayerSlot, name, payload);
        if (proof == SeatProof::Refused) return OldLink::NotAsked;
        Watch[At(id)].Logon.Claims = slot.PlayerSlot;
        Watch[At(id)].Logon.ByKey = proof == SeatProof::ByKey;
        // Both programs are told what the host does, in its own words.
        const std::string asking = "User " + name + " Attempted Logon. Asking The Old Link Whether It Still Runs...";
        ConnectionWatch& old = Watch[At(s)];
        if (old.Asked.At < 0) {
            // Asking is a logon under his name: at its rate, or not at all.
            const double now = CurrentPacer().Now();
            LogonRates::Rate* rate = NameLogons.Of(name, now);
            if (rate == nullptr || rate->Logons < 1) {
                if (rate != nullptr) rate->ToldToWaitAt = now;
                return OldLink::ToldToWait;
            }
            rate->Logons -= 1;
            old.Asked.At = now;
            old.Asked.Token = ++Questions;
            HostSendTo(LinkQuestion(old.Asked.Token), s);
            HostSendTo(JoinLeaveNotice(asking), s);
        }
        ConnectionWatch& watch = Watch[At(id)];
        watch.Held.Payload = std::string(payload);
        watch.Held.For = s;
        watch.Held.ForGeneration = Generation[At(s)];
        Note(asking, Peer(id));
        HostSendTo(JoinLeaveNotice(asking), id);
        return OldLink::Held;
    }
    return OldLink::NotAsked;
}

bool GameHost::LinkAnswered(int id, std::string_view payload) {
    ConnectionWatch& watch = Watch[At(id)];
    if (watch.Asked.Token == 0 || !AnswersLinkQuestion(payload, watch.Asked.Token)) return false;
    watch.Asked.At = -1;
    AnswerHeldLogons();
    return true;
}

void GameHost::AnswerHeldLogons() {
    const double now = CurrentPacer().Now();
    const double patience = HeldAnswerPatience();
    std::vector<HeldAnswer> due;
    std::vector<HeldAnswer> forRoom;
    // Those waiting for an id of their own may be held too.
    for (int id = 1; id <= HostConnectionIds; ++id) {
        ConnectionWatch& watch = Watch[At(id)];
        if (!watch.Held.Payload) continue;
        const int s = watch.Held.For;
        if (s == 0) {
            forRoom.push_back({id, Generation[At(id)], true, watch.Logon.AskedAs});
            continue;
        }
        ConnectionWatch& old = Watch[At(s)];
        const bool gone = Generation[At(s)] != watch.Held.ForGeneration || old.Leaving || !Server.Connected(s);
        if (!gone && old.Asked.At >= 0) {
            if (now - old.Asked.At <= patience) continue;
            // Hung, or gone without a word: let go like any leave, so the
            // name and the general are free for the logon that waited. Its
            // program reads why once it runs again.
            const std::string why = "Did Not Answer. Connection Closed.";
            HostSendTo(JoinLeaveNotice(why), s);
            Note(why + " ", Peer(s));
            old.Leaving = true;
            Server.Disconnect(s);
            OnDisconnected(s);
            HostSendTo(JoinLeaveNotice("The Old Link " + why), id);
        }
        due.push_back({id, Generation[At(id)], false, 0});
    }
    // Held for room: answered once its round trip has run, or as soon as
    // the room there is reaches it in its turn, each judged on the
    // connections as they stand before any is answered, so that each has
    // the room his place gives him.
    bool described = false;
    for (const HeldAnswer& held : forRoom) {
        const ConnectionWatch& watch = Watch[At(held.Id)];
        if (now < watch.Held.Until) {
            const Standing comer = watch.Logon.Claims != 0 ? Standing::Player : Standing::Asked;
            const RoomMaker room = RoomForLogon(held.Id, comer, !described);
            described = true;
            if (!room.FreeId && room.Id == 0) continue;
        }
        due.push_back(held);
    }
    OrderHeldAnswers(due);
    for (const HeldAnswer& d : due) {
        ConnectionWatch& watch = Watch[At(d.Id)];
        if (Generation[At(d.Id)] != d.Generation || !watch.Held.Payload) continue;
        const std::string payload = *watch.Held.Payload;
        watch.Held.Payload.reset();
        if (watch.Leaving || !Server.Connected(d.Id) || StateOf(d.Id) != SlotFree) continue;
        AnswerLogon(payload, d.Id);
    }
}

// 2. Its checks.

bool GameHost::NameTaken(int id, const std::string& name) const {
    // Every machine tells a general's player by as much of the general's
    // name as a connection keeps; general 1 is the host's own, taken only by
    // its own client.
    for (int g = IsOwnClient(id) ? 2 : 1; g <= MaxGenerals; ++g)
        if (KeptName(Players[At(g)].Name.Text()) == name) return true;
    // Private lines go by name, and chat is shown under it: one connection
    // a name, whatever it watches or plays.
    for (int s = 1; s <= MaxConnections; ++s)
        if (s != id && SlotOf(s).State != SlotFree && SlotName(s) == name) return true;
    return false;
}

int GameHost::HostHandleLogon(std::string_view payload, int id) {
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
    ConnectionWatch& watch = Watch[At(id)];
    watch.Logon.Name = name;
    // Every refusal but "wait your turn" is the asker's own doing.
    const auto refuse = [&](const char* reply, const std::string& line) {
        HostSendTo(ConnectReply(reply), id);
        Note(line, prefix);
        watch.Logon.Refused = true;
        return id;
    };
    Note("User " + name + " Attempted Logon. Negotiating...", "Host: ");
    // A general's player takes that general or nothing, and comes back past
    // what his address's other connections spent; under his name, one
    // without the key his program kept is refused before anything of his
    // is spent.
    const int claimed = GeneralOfPlayerName(name);
    const SeatProof proof = ProveSeat(claimed, name, payload);
    const bool generalsPlayer = proof == SeatProof::ByName || proof == SeatProof::ByKey;
    watch.Logon.Claims = generalsPlayer ? claimed : 0;
    watch.Logon.ByKey = proof == SeatProof::ByKey;
    if (watch.BeyondAddressCap && (proof == SeatProof::NoSeat || proof == SeatProof::Refused) && !IsOwnClient(id)) {
        DropLater(id, TooManyFromThisAddress);
        return id;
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
    if (proof == SeatProof::Refused) return refuse(SeatKeyRefusal, "Connection Refused. No Seat Key For That Name.");
    // Before the names are compared: a stalled logon holds none.
    for (int s = 1; s <= MaxConnections; ++s)
        if (s != id && LogonStalled(s) && SlotName(s) == name)
            CloseNow(s, "Logon Made Way For Another. Connection Closed. ");
    if (NameTaken(id, name)) return refuse(kDuplicate, "Connection Refused. Duplicate User Name.");
    // Its place among the newcomers holds from its first ask that its rates
    // let through: a flood held back by its own rates is no queue ahead of
    // those who ask in theirs.
    const double now = CurrentPacer().Now();
    if (!watch.Logon.Placed)
        watch.Logon.Placed = IsOwnClient(id) || (generalsPlayer
                                                     ? NameLogons.LogonsNow(name, now) >= 1
                                                     : MayStart(AddressLogons, NameLogons, watch.Address, name));
    // One waiting for an id, or holding one while others wait for theirs,
    // is let in only where the room there is reaches him in his turn; else
    // he waits like one past his rate, spending nothing.
    const auto othersWait = [&] {
        for (int s = MaxConnections + 1; s <= HostConnectionIds; ++s)
            if (s != id && Server.Connected(s) && !Watch[At(s)].Leaving) return true;
        return false;
    };
    std::optional<RoomMaker> room;
    if (WaitingId(id) || (!IsOwnClient(id) && othersWait())) {
        room = RoomForLogon(id, generalsPlayer ? Standing::Player : Standing::Asked);
        // Its own peer may be among those gone that were let go just now:
        // nobody is left to answer, and nothing is spent or closed for it.
        if (watch.Leaving || !Server.Connected(id)) return 0;
        if (!room->FreeId && room->Id == 0) {
            // Those he waits for go on or stall within a round trip, or wait
            // before him with answers held: his answer is held until his
            // turn comes, rather than left to his program's next ask.
            if (room->Soon && now - watch.Logon.AskedAt < HeldAnswerPatience()) {
                watch.Held.Payload = std::string(payload);
                watch.Held.For = 0;
                watch.Held.Until = now + LogonRoundTripSeconds;
                WakeSweep();
                return 0;
            }
            TellToWait(id, "Every Connection Taken: Told To Wait.");
            return id;
        }
    }
    if (!LogonTurnCome(id, name, generalsPlayer, proof == SeatProof::ByKey)) {
        TellToWait(id, "Logons In A Row: Told To Wait.");
        return id;
    }
    if (room && WaitingId(id)) {
        const int own = TakeAnId(id, *room);
        if (own == 0) {
            TellToWait(id, "Every Connection Taken: Told To Wait.");
            return id;
        }
        id = own;
    }

    record.PeerAddress = peer;
    record.State = SlotLoggingOn;
    SlotOf(id) = record;
    AcceptLogon(id);
    HostSendTo(ConnectReply("Welcome, " + name + "."), id);
    HostSendTo(FrameMessage("XJ4_TEXT", WelcomeText()), id);
    Confirm(id);
    return id;
}

// 3. Its rate and its place.

bool GameHost::LogonTurnCome(int id, const std::string& name, bool generalsPlayer, bool byKey) {
    if (IsOwnClient(id)) return true;
    const double now = CurrentPacer().Now();
    // His key proves him: nobody else's logon is his to wait for, but he
    // takes his general and leaves it no more often than any name logs on.
    if (byKey) {
        LogonRates::Rate* rate = NameLogons.Of(name, now);
        if (rate == nullptr) return false;
        if (rate->Logons >= 1) {
            rate->Logons -= 1;
            return true;
        }
        rate->ToldToWaitAt = now;
        return false;
    }
    const std::string address = Watch[At(id)].Address;
    // Those who went, left or stopped asking keep no place.
    std::erase_if(LogonQueue, [&](const LogonWaiter& w) {
        return !Server.Connected(w.Id) || Generation[At(w.Id)] != w.Generation || Watch[At(w.Id)].Leaving ||
               StateOf(w.Id) != SlotFree || now - w.AskedAt > LogonRetrySeconds;
    });
    const auto mine = std::find_if(LogonQueue.begin(), LogonQueue.end(), [&](const LogonWaiter& w) {
        return w.Id == id && w.Generation == Generation[At(id)];
    });
    const bool addressFree = generalsPlayer || AddressLogons.LogonsNow(address, now) >= 1;
    const bool free = addressFree && NameLogons.LogonsNow(name, now) >= 1;
    // One who asked before, from this address or with this name, and may go
    // when he asks again, has his turn first.
    bool ahead = false;
    for (auto w = LogonQueue.begin(); w != mine && w != LogonQueue.end() && !ahead; ++w)
        ahead = ((w->Address == address && !generalsPlayer) || w->Name == name) &&
                MayStart(AddressLogons, NameLogons, w->Address, w->Name);
    // Each rate the logon spends is kept: a table full of busy entries has
    // no room for a new one, and the logon waits.
    LogonRates::Rate* addressRate = free && !ahead && !generalsPlayer ? AddressLogons.Of(address, now) : nullptr;
    LogonRates::Rate* nameRate = free && !ahead ? NameLogons.Of(name, now) : nullptr;
    if (nameRate != nullptr && (generalsPlayer || addressRate != nullptr)) {
        if (mine != LogonQueue.end()) LogonQueue.erase(mine);
        if (addressRate != nullptr) addressRate->Logons -= 1;
        nameRate->Logons -= 1;
        return true;
    }
    if (mine != LogonQueue.end()) {
        mine->AskedAt = now;
        mine->Name = name;
    } else {
        LogonQueue.push_back({id, Generation[At(id)], address, name, now});
    }
    // Told to wait for his rate: one his address holds back has his name
    // noted nowhere, so fresh names from one address crowd out nobody's.
    const auto mark = [now](LogonRates::Rate* rate) {
        if (rate != nullptr) rate->ToldToWaitAt = now;
    };
    if (!free && !generalsPlayer) mark(AddressLogons.Of(address, now));
    if (!free && addressFree) mark(NameLogons.Of(name, now));
    return false;
}

// 4. Its steps, in time; the game it is sent and what is kept for it.

void GameHost::AcceptLogon(int id) {
    ConnectionWatch& watch = Watch[At(id)];
    watch.BeyondAddressCap = false;
    watch.Logon.Refused = false;
    watch.Logon.Step = 0;
    watch.Logon.StepAt = CurrentPacer().Now();
}

void GameHost::LogonStepMade(int id, std::string_view tag) {
    ConnectionWatch& watch = Watch[At(id)];
    if (SlotOf(id).State != SlotLoggingOn) return;
    // The next step of that kind, whatever was left out before it; a step
    // taken again is no step.
    for (int k = watch.Logon.Step; k < static_cast<int>(std::size(LogonSteps)); ++k) {
        if (LogonSteps[k] != tag) continue;
        watch.Logon.Step = k + 1;
        watch.Logon.StepAt = CurrentPacer().Now();
        return;
    }
}

bool GameHost::LogonStalled(int id, double beyond) const {
    if (!ValidId(id) || SlotOf(id).State != SlotLoggingOn || IsOwnClient(id)) return false;
    const ConnectionWatch& watch = Watch[At(id)];
    return LogonStepOverdue(watch.Logon.Step, watch.Logon.StepAt, CurrentPacer().Now(), beyond);
}

void GameHost::DropStalledLogons() {
    // The joiner's program gives up on an answer after NetTimeout.
    const double beyond = std::max<double>(NetTimeout, 1.0);
    for (int s = 1; s <= MaxConnections; ++s) {
        if (Watch[At(s)].Leaving || !LogonStalled(s, beyond)) continue;
        CloseNow(s, "Logon Timed Out. Connection Closed. ");
    }
}

void GameHost::GameAsked(int id, std::string_view tag) {
    const std::int16_t state = SlotOf(id).State;
    LogonStepMade(id, tag);
    if (tag == "XJ4_RES2") {
        SaveGameForJoiner();
        Confirm(id);
        return;
    }
    // The game as it stands now; what is relayed after it is kept for a
    // joiner until his logon ends.
    const bool choosing = state == SlotLoggingOn && SlotOf(id).PlayerSlot == 0;
    SaveGameForJoiner(choosing ? id : 0);
    if (state == SlotLoggingOn) StartKeepingForLogon(id);
    HostSendSavedGame(id);
    // The host's own slot holds the game as it is again.
    if (choosing && GeneralOfPlayerName(SlotName(id)) != 0) SaveGameForJoiner();
}

void GameHost::SaveGameForJoiner(int id) {
    // His name takes his general or nothing: his program's chooser, which
    // offers the computer's generals and picks the first by itself, offers
    // him his own only. Nothing else of the game differs, and it is chosen
    // by the game he is sent after his choice.
    const int own = id != 0 && SlotOf(id).PlayerSlot == 0 ? GeneralOfPlayerName(SlotName(id)) : 0;
    std::vector<int> shownTaken;
    // On the hosting machine the tables are its own client's, which may
    // hold a battle it has fought and not told yet, or lack a relay it has
    // not read yet: a joiner gets the game as the host relayed it.
    Tables.Run([&] {
        for (int g = 1; own != 0 && g <= PlayerCount && g <= MaxGenerals; ++g) {
            if (g == own || Players[g].Kind.Trimmed() != PlayerKindComputer) continue;
            Players[g].Kind = PlayerKindHuman;
            shownTaken.push_back(g);
        }
        if (Hooks.SaveOnlineGame) {
            Hooks.SaveOnlineGame();
        } else {
            ::SaveOnlineGame();
        }
        for (const int g : shownTaken) Players[g].Kind = PlayerKindComputer;
    });
}

void GameHost::StartKeepingForLogon(int id) {
    ConnectionWatch::KeptRelays& kept = Watch[At(id)].Kept;
    kept = {};
    kept.GameSent = true;
}

void GameHost::KeepForLogons(const std::string& text) {
    // A fresh user list follows the logon's end anyway.
    if (IsTag(text, "XJ4_LIST")) return;
    for (int s = 1; s <= MaxConnections; ++s) {
        ConnectionWatch& watch = Watch[At(s)];
        if (!watch.Kept.GameSent || watch.Leaving || SlotOf(s).State != SlotLoggingOn) continue;
        watch.Kept.Characters += text.size();
        if (watch.Kept.Characters > KeptForLogonCharacters) {
            DropLater(s, "Too Much Unread Data. Connection Closed. ");
            continue;
        }
        watch.Kept.Relays.push_back(text);
    }
}

// 5. Its choice.

bool GameHost::GeneralChoice(int id, std::string_view payload) {
    const std::optional<GeneralChoiceFields> choice = ReadGeneralChoice(payload);
    if (!choice) {
        Note("General Choice Refused: Malformed.", Peer(id));
        return false;
    }
    const int n = choice->General;
    // The name of a general's player takes that general or nothing.
    if (SlotOf(id).PlayerSlot == 0 && !TakesOwnGeneral(id, n)) {
        Note("General Choice Refused: " + std::to_string(n) + ".", Peer(id));
        return false;
    }
    bool allowed = n == 9;
    if (n == 1) {
        // General 1 is the host's own, taken by its own client link.
        allowed = IsOwnClient(id);
    } else if (n >= 2 && n <= MaxGenerals && n <= PlayerCount) {
        // Free while he is in play and the computer holds him, both as the
        // host has them: the ledger changes the moment a player takes him,
        // the board the moment a surrender is relayed; the kind and status
        // on the program's own tables only once its own client has applied
        // the relay. A general who surrendered is out for every choice
        // from then on, also in the instant after his player's leave.
        allowed = Tables.InPlay(n) && Holds().HolderOf(n) == Holder::Computer;
    }
    // One choice a connection: a second would leave the first general
    // marked as a person's with nobody playing it.
    if (SlotOf(id).PlayerSlot != 0) allowed = false;
    if (!allowed) {
        Note("General Choice Refused: " + std::to_string(n) + ".", Peer(id));
        return false;
    }
    // Every table learns the name the connection logged on with, never the
    // one the choice carries.
    const std::string named = GeneralChoicePayload({n, SlotName(id), choice->VersionText});
    // A seat whose choice no client could read would have two players.
    const std::string relay = RelayedGeneralChoice(named);
    if (!FitsEveryClient(id, relay, "General Choice")) return false;
    // His own choice and join are no news to a joiner sent the game.
    bool& gameSent = Watch[At(id)].Kept.GameSent;
    const bool sent = gameSent;
    gameSent = false;
    if (n != 9) HostBroadcast(relay);
    SlotOf(id).PlayerSlot = static_cast<std::int16_t>(n);
    if (n != 9) RecordGeneralChoice(n, SlotOf(id).UserName.Text());
    if (!IsOwnClient(id)) HandOver(n, Holder::Player);
    // His battles are judged on his own record.
    if (n != 9 && !IsOwnClient(id)) Tables.SeatPlayer(n, SlotName(id));
    if (n != 9) OfferSeatKey(id, n);
    const std::string prefix = Peer(id);
    Note("User " + SlotName(id) + " Logged Onto System. ", prefix);
    Note(DescribeClientVersion(named), prefix);
    AnnounceJoin(id);
    gameSent = sent;
    return true;
}

int GameHost::GeneralOfPlayerName(const std::string& name) const {
    if (name.empty()) return 0;
    const HostBoard& board = Tables.Board();
    const bool taken = Tables.Taken();
    if ((taken ? board.Winner : Winner) != 0) return 0;
    // General 1 is the host's own, whose name the logon check keeps for it.
    for (int g = 2; g <= PlayerCount && g <= MaxGenerals; ++g) {
        const RankInfo& record = RankRecords[At(g)];
        const std::int16_t status = taken ? board.Status[At(g)] : Players[g].Status;
        if (record.Kind.Trimmed() == PlayerKindHuman && KeptName(record.UserName.Text()) == name &&
            status == PlayerInPlay)
            return g;
    }
    return 0;
}

int GameHost::GeneralsPlayers() const {
    int players = 0;
    for (int g = 2; g <= PlayerCount && g <= MaxGenerals; ++g)
        if (GeneralOfPlayerName(KeptName(RankRecords[At(g)].UserName.Text())) == g) ++players;
    return players;
}

bool GameHost::TakesOwnGeneral(int id, int g) {
    if (IsOwnClient(id)) return true;
    const int own = GeneralOfPlayerName(SlotName(id));
    if (own == 0 || own == g || SlotOf(id).PlayerSlot == own) return true;
    DropLater(id, "The Name " + SlotName(id) + " Is General " + std::to_string(own) +
                      "'s Player's. Connection Closed. ");
    return false;
}

// 6. Its end.

void GameHost::EndLogon(int id) {
    // Once: each answer goes to every player.
    if (!TakesOwnGeneral(id, SlotOf(id).PlayerSlot)) return;
    SlotOf(id).State = SlotLoggedOn;
    // Among players and observers alone, the newest observer is room for
    // one whose answer is held.
    HeldAnswerTimer->start();
    CatchUpLogon(id);
    HostSendPlayerIndex(id);
    Confirm(id);
}

void GameHost::CatchUpLogon(int id) {
    ConnectionWatch& watch = Watch[At(id)];
    std::vector<std::string> kept;
    kept.swap(watch.Kept.Relays);
    watch.Kept.Characters = 0;
    watch.Kept.GameSent = false;
    for (const std::string& text : kept) HostSendTo(text, id);
}
