#include <stdexcept>
#include <vector>

#include "netplay/game_host.h"
#include "netplay/host_move_rules.h"
#include "netplay/online_save.h"
#include "netplay/ranking_records.h"
#include "rules/fixed_text.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/saved_game.h"
#include "rules/status_log.h"
#include "rules/world_tables.h"

namespace {

ConnectionSlot& SlotOf(int id) { return ConnectionSlots[static_cast<std::size_t>(id)]; }
std::string SlotName(int id) { return TrimBlanks(SlotOf(id).UserName.Text()); }

bool IsMoveTag(std::string_view tag) {
    return tag == "XJ4_ATAC" || tag == "XJ4_SUCC" || tag == "XJ4_WITH" || tag == "XJ4_TRAN" || tag == "XJ4_OCCU" ||
           tag == "XJ4_ASSI";
}

}  // namespace

void GameHost::HandleRequest(int id, std::string_view tagView, std::string_view payloadView) {
    if (id < 1 || id > MaxConnections) return;
    // Our own copies: a send may let a nested receive run.
    const std::string tag(tagView);
    const std::string payload(payloadView);
    const std::int16_t state = SlotOf(id).State;
    const bool loggedOn = state == SlotLoggedOn;
    const bool joining = loggedOn || state == SlotLoggingOn;
    if (loggedOn && SetsAsideOwnNotice(id, tag)) return;

    if (tag == "XJ4LOGON") {
        // A second logon on a connection would throw away its seat and
        // leave its general with nobody.
        if (joining) {
            Note("Logon Refused: " + SlotName(id) + " Is Already Logged On.", Peer(id));
            return;
        }
        // A logon waiting for an old link's answer is answered with it.
        if (Watch[static_cast<std::size_t>(id)].HeldLogon) return;
        if (HoldLogonForOldLink(id, payload)) return;
        HostHandleLogon(payload, id);
        Confirm(id);
    } else if (tag == "XJ4_TEXT") {
        if (loggedOn) PublicChat(id, payload);
    } else if (tag == "XJ4_PTXT") {
        if (loggedOn) PrivateChat(id, payload);
    } else if (tag == "XJ4_WHON") {
        // Only to connections that passed the logon checks.
        if (joining) HostSendTo(FrameMessage("XJ4_WHON", "Current Users Are..." + BuildUserList()), id);
    } else if (tag == "XJ4_RES2") {
        if (!joining) return;
        SaveGameForJoiner();
        LogonStepMade(id, tag);
        Confirm(id);
    } else if (tag == "XJ4_REST") {
        if (!joining) return;
        LogonStepMade(id, tag);
        // The game as it stands now; what is relayed after it is kept for
        // a joiner until his logon ends.
        const bool choosing = state == SlotLoggingOn && SlotOf(id).PlayerSlot == 0;
        SaveGameForJoiner(choosing ? id : 0);
        if (state == SlotLoggingOn) {
            ConnectionWatch& watch = Watch[static_cast<std::size_t>(id)];
            watch.GameSent = true;
            watch.KeptForLogon.clear();
            watch.KeptCharacters = 0;
        }
        HostSendSavedGame(id);
        // The host's own slot holds the game as it is again.
        if (choosing && GeneralOfPlayerName(SlotName(id)) != 0) SaveGameForJoiner();
    } else if (tag == "XJ4_IDEA") {
        if (!joining || !GeneralChoice(id, payload)) return;
        LogonStepMade(id, tag);
        Confirm(id);
    } else if (tag == "XJ4_PSTA") {
        // Once, to end the logon: each answer goes to every player.
        if (state != SlotLoggingOn || !TakesOwnGeneral(id, SlotOf(id).PlayerSlot)) return;
        SlotOf(id).State = SlotLoggedOn;
        CatchUpLogon(id);
        HostSendPlayerIndex(id);
        Confirm(id);
    } else if (tag == "XJ4_PASI" || tag == "XJ4_PASS") {
        if (loggedOn && Hooks.HostPass && Tables.Run([&] { return Hooks.HostPass(id, payload); })) Confirm(id);
    } else if (tag == "XJ4_THIN") {
        // Relayed from any player; the host itself never acts on it.
        if (!loggedOn) return;
        if (!ReadThinkingNotice(payload)) return Refused(id, tag, "Malformed");
        BroadcastChat(RelayedMessage(tag, payload));
        Confirm(id);
    } else if (IsMoveTag(tag)) {
        if (!loggedOn) return;
        if (!Tables.Run([&] { return MoveNoticeAllowed(id, tag, payload); })) return;
        HostBroadcast(RelayedMessage(tag, payload));
        Confirm(id);
    } else if (tag == "XJ4_SURR" || tag == "XJ4_WINR") {
        if (!loggedOn) return;
        const bool readable =
            tag == "XJ4_SURR" ? ReadSurrenderNotice(payload).has_value() : ReadWinnerNotice(payload).has_value();
        if (!readable) return Refused(id, tag, "Malformed");
        const auto& hook = tag == "XJ4_SURR" ? Hooks.HostSurrender : Hooks.HostWinner;
        if (hook && !Tables.Run([&] { return hook(id, payload); })) return;
        if (const auto surrender = tag == "XJ4_SURR" ? ReadSurrenderNotice(payload) : std::nullopt)
            Tables.Run([&] { ApplyHostSurrender(surrender->first, surrender->second, Tables.Moves()); });
        HostBroadcast(RelayedMessage(tag, payload));
        if (tag == "XJ4_SURR" && Hooks.HostSurrenderRelayed)
            Tables.Run([&] { Hooks.HostSurrenderRelayed(id, payload); });
        Confirm(id);
    } else if (tag == "XJ4_CONF") {
        // The host shares AckReceived with its own client: nobody else may
        // answer the own client's sends.
        if (IsOwnClient(id)) AckReceived = -1;
    } else if (tag == "XJ4_RING") {
        // The answer to the host's question goes no further; any other is
        // an echo for players only: before logon it would answer anyone.
        if (LinkAnswered(id, payload) || SeatKeyKeptBy(id, payload)) return;
        if (loggedOn) HostSendTo(FrameMessage("XJ4_RING", payload), id);
    }
}

// Every client drops a message longer than it takes; a relay carries more
// than what came in, so the host looks before it acts.
bool GameHost::FitsEveryClient(int id, const std::string& message, const char* what) {
    if (message.size() <= LongestLinkMessage) return true;
    Note(std::string(what) + " Refused: Too Long.", Peer(id));
    return false;
}

void GameHost::PublicChat(int id, std::string_view payload) {
    const std::string line = FrameMessage("XJ4_TEXT", SlotName(id) + ": \r\n" + std::string(payload));
    if (FitsEveryClient(id, line, "Chat")) BroadcastChat(line);
}

void GameHost::PrivateChat(int id, std::string_view payload) {
    const std::size_t end = payload.find(FieldEnd);
    if (end == std::string_view::npos) throw std::runtime_error("Private text without a recipient");
    const std::string recipient(payload.substr(0, end));
    const std::string_view text = payload.substr(end + FieldEnd.size());
    const std::string line =
        FrameMessage("XJ4_TEXT", SlotName(id) + " To " + recipient + ": \r\n" + std::string(text));
    if (!FitsEveryClient(id, line, "Chat")) return;
    for (int s = 1; s <= MaxConnections; ++s) {
        if (SlotOf(s).State != SlotLoggedOn) continue;
        if (s == id || SlotName(s) == recipient) SendChatTo(line, s);
    }
}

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
        const Player& general = Players[static_cast<std::size_t>(n)];
        allowed = general.Status == PlayerInPlay && general.Kind.Trimmed() == PlayerKindComputer;
    }
    // The host's own seats count too: a general's kind changes only once
    // the host's own client has applied the relay.
    for (int s = 1; s <= MaxConnections && allowed && n != 9; ++s) {
        const ConnectionSlot& other = SlotOf(s);
        if (s != id && other.State != SlotFree && other.PlayerSlot == n) allowed = false;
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
    bool& gameSent = Watch[static_cast<std::size_t>(id)].GameSent;
    const bool sent = gameSent;
    gameSent = false;
    if (n != 9) HostBroadcast(relay);
    SlotOf(id).PlayerSlot = static_cast<std::int16_t>(n);
    if (n != 9) RecordGeneralChoice(n, SlotOf(id).UserName.Text());
    if (!IsOwnClient(id)) HandOver(n);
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

bool GameHost::MoveNoticeAllowed(int id, std::string_view tag, std::string_view payload) {
    const bool own = IsOwnClient(id);
    const bool onTurn = CurrentPlayer >= 1 && CurrentPlayer <= MaxGenerals && SlotOf(id).PlayerSlot == CurrentPlayer;
    // Read as every client reads it: the host relays only what all apply.
    const bool fieldsOk =
        tag == "XJ4_ATAC" ? ReadAttackNotice(payload).has_value() : ReadMoveNotice(tag, payload).has_value();
    if (!own && !onTurn) {
        Note("Notice Refused: " + std::string(tag) + " From " + SlotName(id) + ", Whose Turn It Is Not.",
             Peer(id));
        return false;
    }
    if (!fieldsOk) {
        Refused(id, tag, "Out Of Range");
        return false;
    }
    TurnMoves& moves = Tables.Moves();
    if (const std::string why = MoveRuleBroken(tag, payload, moves); !why.empty()) {
        Refused(id, tag, why);
        return false;
    }
    if (const std::optional<ClaimedBattle> battle = ClaimedBattleOf(tag, payload)) {
        BattleLuck& general = Tables.Luck(CurrentPlayer, own);
        const BattleLuck after = WithBattle(general, *battle);
        if (const std::string why = LuckOverTheGameBroken(after); !why.empty()) {
            Refused(id, tag, why);
            // Honest dice never come to this: the end he claimed is a lie,
            // and he leaves like any player, the computer taking his
            // general. Probing for the line costs him his game.
            if (!own) DropLater(id, "Battle Claim Refused. Connection Closed. ");
            return false;
        }
        general = after;
    }
    ApplyHostMove(tag, payload, moves);
    return true;
}

void GameHost::Refused(int id, std::string_view tag, const std::string& why) {
    Note("Notice Refused: " + std::string(tag) + " From " + SlotName(id) + " " + why + ".",
         Peer(id));
}

void GameHost::OnDisconnected(int id) {
    if (id < 1 || id > MaxConnections) return;
    NoteSilentLeave(id);
    ++Generation[static_cast<std::size_t>(id)];
    Link.ForgetConnection(id);
    ConnectionSlot& slot = SlotOf(id);
    const int playerSlot = slot.PlayerSlot;
    const int g = playerSlot >= 1 && playerSlot <= PlayerCount && playerSlot <= MaxGenerals ? playerSlot : 0;
    const std::string name = SlotName(id);
    const std::int16_t state = slot.State;

    if (state == SlotFree) return;
    if (g == 0 && playerSlot == 9) {
        slot.State = SlotFree;
        Note("User " + name + " Disconnected. ", "Host: " + TrimBlanks(slot.PeerAddress.Text()));
        AnnounceObserver(name, false, name + " Has Left The Game.");
        return;
    }
    // No general chosen: nobody was told of him.
    if (g == 0) {
        slot.State = SlotFree;
        return;
    }
    // A general is a player's from his choice on, whether his logon has
    // ended or not: whenever his line goes, he leaves it like any player.
    SeatedPlayerLeft(id, g);
}
