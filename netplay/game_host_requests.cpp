// What a connection asks of the host, one tag at a time: the logon's steps
// go to game_host_logon.cpp; chat is relayed here, and every move notice is
// judged against the host's tables before it is relayed.
#include <stdexcept>
#include <vector>

#include "netplay/game_host.h"
#include "netplay/game_host_slots.h"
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

using namespace game_host;

namespace {

bool IsMoveTag(std::string_view tag) {
    return tag == "XJ4_ATAC" || tag == "XJ4_SUCC" || tag == "XJ4_WITH" || tag == "XJ4_TRAN" || tag == "XJ4_OCCU" ||
           tag == "XJ4_ASSI";
}

}  // namespace

void GameHost::HandleRequest(int id, std::string_view tagView, std::string_view payloadView) {
    if (!KnownId(id)) return;
    // Our own copies: a send may let a nested receive run.
    const std::string tag(tagView);
    const std::string payload(payloadView);
    // One waiting for an id of its own holds no slot: it may only log on.
    const std::int16_t state = StateOf(id);
    const bool loggedOn = state == SlotLoggedOn;
    const bool joining = loggedOn || state == SlotLoggingOn;
    // Every notice of the own client is read against its stamp, whatever
    // comes of it after.
    if (SetsAsideOwnNotice(id, tag, payload)) return;

    if (tag == "XJ4LOGON") {
        LogonAsked(id, payload, joining);
    } else if (tag == "XJ4_TEXT") {
        if (loggedOn) PublicChat(id, payload);
    } else if (tag == "XJ4_PTXT") {
        if (loggedOn) PrivateChat(id, payload);
    } else if (tag == "XJ4_WHON") {
        // Only to connections that passed the logon checks.
        if (joining) HostSendTo(FrameMessage("XJ4_WHON", "Current Users Are..." + BuildUserList()), id);
    } else if (tag == "XJ4_RES2" || tag == "XJ4_REST") {
        if (joining) GameAsked(id, tag);
    } else if (tag == "XJ4_IDEA") {
        if (!joining || !GeneralChoice(id, payload)) return;
        LogonStepMade(id, tag);
        Confirm(id);
    } else if (tag == "XJ4_PSTA") {
        if (state == SlotLoggingOn) EndLogon(id);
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
        // The host's own client runs in this program: its confirmation sets
        // AckReceived, the flag only the logon's steps read (confirmed sends
        // count the host's confirmations instead); nobody else's sets it.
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
