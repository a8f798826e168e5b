// A player who comes back plays on, whatever happened while he was away:
// the game he is sent is the one the host relayed, what the host relays
// while he logs on reaches him once he is in, a hung program of his no
// longer keeps him out under his own name, and that name stays his
// general's for the rest of the game.
#include <algorithm>
#include <vector>

#include "netplay/game_host.h"
#include "netplay/online_save.h"
#include "rules/fixed_text.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/world_tables.h"

namespace {

std::size_t At(int id) { return static_cast<std::size_t>(id); }

ConnectionSlot& SlotOf(int id) { return ConnectionSlots[At(id)]; }

// A name as a connection keeps it: cut to the slot's width, trimmed.
std::string KeptName(const std::string& name) { return TrimBlanks(FixedText<12>(name).Text()); }

std::string SlotName(int id) { return KeptName(SlotOf(id).UserName.Text()); }

bool IsTag(const std::string& message, std::string_view tag) {
    return message.size() >= FrameHeaderText.size() + FrameTagLength &&
           std::string_view(message).substr(FrameHeaderText.size(), FrameTagLength) == tag;
}

}  // namespace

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

void GameHost::KeepForLogons(const std::string& text) {
    // A fresh user list follows the logon's end anyway.
    if (IsTag(text, "XJ4_LIST")) return;
    for (int s = 1; s <= MaxConnections; ++s) {
        ConnectionWatch& watch = Watch[At(s)];
        if (!watch.GameSent || watch.Leaving || SlotOf(s).State != SlotLoggingOn) continue;
        watch.KeptCharacters += text.size();
        if (watch.KeptCharacters > KeptForLogonCharacters) {
            DropLater(s, "Too Much Unread Data. Connection Closed. ");
            continue;
        }
        watch.KeptForLogon.push_back(text);
    }
}

void GameHost::CatchUpLogon(int id) {
    ConnectionWatch& watch = Watch[At(id)];
    std::vector<std::string> kept;
    kept.swap(watch.KeptForLogon);
    watch.KeptCharacters = 0;
    watch.GameSent = false;
    for (const std::string& text : kept) HostSendTo(text, id);
}

bool GameHost::HoldLogonForOldLink(int id, std::string_view payload) {
    std::string asked;
    if (payload.find(FieldEnd) != std::string_view::npos) asked = SplitFields(payload).front();
    const std::string name = KeptName(asked);
    if (name.empty()) return false;
    for (int s = 1; s <= MaxConnections; ++s) {
        if (s == id || IsOwnClient(s) || Watch[At(s)].Leaving || !Server.Connected(s)) continue;
        const ConnectionSlot& slot = SlotOf(s);
        if (slot.State == SlotFree || SlotName(s) != name) continue;
        // Only a general's player is asked; any other holder of the name
        // keeps it, as the logon check says, and so does he against a logon
        // without his seat key.
        if (slot.PlayerSlot < 1 || slot.PlayerSlot > MaxGenerals) return false;
        if (ProveSeat(slot.PlayerSlot, name, payload) == SeatProof::Refused) return false;
        // Both programs are told what the host does, in its own words.
        const std::string asking = "User " + name + " Attempted Logon. Asking The Old Link Whether It Still Runs...";
        ConnectionWatch& old = Watch[At(s)];
        if (old.AskedAt < 0) {
            old.AskedAt = CurrentPacer().Now();
            old.Question = ++Questions;
            HostSendTo(LinkQuestion(old.Question), s);
            HostSendTo(JoinLeaveNotice(asking), s);
        }
        ConnectionWatch& watch = Watch[At(id)];
        watch.HeldLogon = std::string(payload);
        watch.HeldFor = s;
        watch.HeldForGeneration = Generation[At(s)];
        Note(asking, Peer(id));
        HostSendTo(JoinLeaveNotice(asking), id);
        return true;
    }
    return false;
}

bool GameHost::LinkAnswered(int id, std::string_view payload) {
    ConnectionWatch& watch = Watch[At(id)];
    if (watch.Question == 0 || !AnswersLinkQuestion(payload, watch.Question)) return false;
    watch.AskedAt = -1;
    AnswerHeldLogons();
    return true;
}

void GameHost::AnswerHeldLogons() {
    const double now = CurrentPacer().Now();
    const double patience = std::max(1.0, OldLinkAnswerShare * NetTimeout);
    for (int id = 1; id <= MaxConnections; ++id) {
        ConnectionWatch& watch = Watch[At(id)];
        if (!watch.HeldLogon) continue;
        const int s = watch.HeldFor;
        ConnectionWatch& old = Watch[At(s)];
        const bool gone = Generation[At(s)] != watch.HeldForGeneration || old.Leaving || !Server.Connected(s);
        if (!gone && old.AskedAt >= 0) {
            if (now - old.AskedAt <= patience) continue;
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
        const std::string payload = *watch.HeldLogon;
        watch.HeldLogon.reset();
        if (watch.Leaving || !Server.Connected(id) || SlotOf(id).State != SlotFree) continue;
        HostHandleLogon(payload, id);
        Confirm(id);
    }
}

int GameHost::GeneralOfPlayerName(const std::string& name) const {
    if (name.empty()) return 0;
    const HostBoard& board = Tables.Board();
    const bool taken = Tables.Taken();
    if ((taken ? board.Winner : Winner) != 0) return 0;
    // General 1 is the host's own, whose name the logon check keeps for it.
    for (int g = 2; g <= PlayerCount && g <= MaxGenerals; ++g) {
        const RankInfo& record = RankRecords[static_cast<std::size_t>(g)];
        const std::int16_t status = taken ? board.Status[static_cast<std::size_t>(g)] : Players[g].Status;
        if (record.Kind.Trimmed() == PlayerKindHuman && KeptName(record.UserName.Text()) == name &&
            status == PlayerInPlay)
            return g;
    }
    return 0;
}

bool GameHost::TakesOwnGeneral(int id, int g) {
    if (IsOwnClient(id)) return true;
    const int own = GeneralOfPlayerName(SlotName(id));
    if (own == 0 || own == g || SlotOf(id).PlayerSlot == own) return true;
    DropLater(id, "The Name " + SlotName(id) + " Is General " + std::to_string(own) +
                      "'s Player's. Connection Closed. ");
    return false;
}

void GameHost::HandOver(int g) {
    if (!IsGeneralSlot(g)) return;
    // Taken from the computer in the middle of its turn on him: his player
    // plays on from the game the host relayed, and so does this program's
    // own client, whatever the computer had fought or sent and the host
    // had not relayed yet.
    if ((ComputerTurnGeneral == g && !ComputerTurnMovedOn()) || OccupyingFor == g) {
        Tables.GiveOwnTablesTheBoard();
        CutGeneral = g;
        CutTurn = Tables.Taken() ? Tables.Board().TurnNumber : TurnNumber;
    }
    GeneralChangesHands(g);
}

bool GameHost::HeldByAPlayer(int g) const {
    for (int s = 1; s <= MaxConnections; ++s)
        if (!IsOwnClient(s) && SlotOf(s).State != SlotFree && SlotOf(s).PlayerSlot == g && IsGeneralSlot(g))
            return true;
    return false;
}

bool GameHost::SetsAsideOwnNotice(int id, std::string_view tag) {
    const bool move = tag == "XJ4_ATAC" || tag == "XJ4_SUCC" || tag == "XJ4_WITH" || tag == "XJ4_TRAN" ||
                      tag == "XJ4_OCCU" || tag == "XJ4_ASSI" || tag == "XJ4_SURR" || tag == "XJ4_PASI" ||
                      tag == "XJ4_PASS";
    if (!IsOwnClient(id) || !move || CutGeneral == 0) return false;
    const int g = Tables.Taken() ? Tables.Board().CurrentPlayer : CurrentPlayer;
    const std::int16_t turn = Tables.Taken() ? Tables.Board().TurnNumber : TurnNumber;
    if (g != CutGeneral || turn != CutTurn) return false;
    // Left to the computer again, he is played by a computer turn begun
    // since, or the occupations after his drop: what they send counts.
    const std::uint32_t holder = GeneralHandOvers[static_cast<std::size_t>(g)];
    const bool playedAgain = (ComputerTurnGeneral == g && ComputerTurnHandOver == holder) ||
                             (OccupyingFor == g && OccupyingHolder == holder);
    if (playedAgain && !HeldByAPlayer(g)) return false;
    // Sent for the computer before his player took him back in this turn,
    // it arrives after: once a player has his general back, the computer
    // makes no move on it. Confirmed, so the link stands; relayed to
    // nobody, carried out on no table.
    Confirm(id);
    return true;
}
