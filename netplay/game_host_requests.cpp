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
#include "rules/waits.h"
#include "rules/window_state.h"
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

    if (tag == "XJ4LOGON") {
        // A second logon on a connection would throw away its seat and
        // leave its general with nobody.
        if (joining) {
            Note("Logon Refused: " + SlotName(id) + " Is Already Logged On.", Peer(id));
            return;
        }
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
        if (Hooks.SaveOnlineGame) {
            Hooks.SaveOnlineGame();
        } else {
            ::SaveOnlineGame();
        }
        Confirm(id);
    } else if (tag == "XJ4_REST") {
        if (joining) HostSendSavedGame(id);
    } else if (tag == "XJ4_IDEA") {
        if (joining && GeneralChoice(id, payload)) Confirm(id);
    } else if (tag == "XJ4_PSTA") {
        // Once, to end the logon: each answer goes to every player.
        if (state != SlotLoggingOn) return;
        SlotOf(id).State = SlotLoggedOn;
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
        // An echo for players only: before logon it would answer anyone.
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
    if (n != 9) HostBroadcast(relay);
    SlotOf(id).PlayerSlot = static_cast<std::int16_t>(n);
    if (n != 9) RecordGeneralChoice(n, SlotOf(id).UserName.Text());
    const std::string prefix = Peer(id);
    Note("User " + SlotName(id) + " Logged Onto System. ", prefix);
    Note(DescribeClientVersion(named), prefix);
    AnnounceJoin(id);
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
    ++Generation[static_cast<std::size_t>(id)];
    Link.ForgetConnection(id);
    ConnectionSlot& slot = SlotOf(id);
    const int playerSlot = slot.PlayerSlot;
    const int g = playerSlot >= 1 && playerSlot <= PlayerCount && playerSlot <= MaxGenerals ? playerSlot : 0;
    const std::string name = SlotName(id);
    const std::string address = "Host: " + TrimBlanks(slot.PeerAddress.Text());
    const std::int16_t state = slot.State;

    if (g == 0 && playerSlot == 9 && state != SlotFree) {
        slot.State = SlotFree;
        Note("User " + name + " Disconnected. ", address);
        AnnounceObserver(name, false, name + " Has Left The Game.");
        return;
    }
    if (g == 0 || state == SlotFree) {
        // No general chosen, or a connection that never logged on on a slot
        // an earlier user left behind.
        slot.State = SlotFree;
        return;
    }
    if (state == SlotLoggingOn) {
        slot.State = SlotFree;
        Note("Disconnected.", address);
        return;
    }

    Note("User " + name + " Logged Out. ", address);
    slot.State = SlotFree;
    HostBroadcast(JoinLeaveNotice(name + " Has Left The Game. [Now " +
                                  GeneralNames[static_cast<std::size_t>(g)].Trimmed() + "]"));
    BroadcastUserList();
    const std::uint32_t generation = Generation[static_cast<std::size_t>(id)];
    WaitSeconds(LeavePauseSeconds);
    // A new connection may have taken the id meanwhile: its record stays.
    if (Generation[static_cast<std::size_t>(id)] == generation) ClearSlot(id);

    const bool ownClient = Hooks.OwnClientConnected && Hooks.OwnClientConnected();
    if (IsHosting != 0 && ownClient && Winner == 0 &&
        TrimBlanks(Players[static_cast<std::size_t>(g)].Name.Text()) != TrimBlanks(UserName)) {
        TakeOver(g, name);
    }
    if (CountMapOpen != 0 && Hooks.BringContinentMapForward) Hooks.BringContinentMapForward();
    if (IsHosting != 0 && GameUnderway != 0) {
        if (Hooks.SaveOnlineGame) {
            Hooks.SaveOnlineGame();
        } else {
            ::SaveOnlineGame();
        }
    }
}

void GameHost::TakeOver(int g, const std::string& userName) {
    if (Hooks.BringWorldMapForward) Hooks.BringWorldMapForward();
    Player& general = Players[static_cast<std::size_t>(g)];
    general.Kind = PlayerKindComputer;
    general.Name = GeneralNames[static_cast<std::size_t>(g)].Trimmed();

    if (g == CurrentPlayer) {
        OccupyLeftConquests(g);
        OfferDroppedTurn(g, userName, TurnNumber);
        return;
    }
    StatusFormMode = 3;
    if (!Hooks.ShowDisconnectPrompt) return;
    const int notice = Hooks.ShowDisconnectPrompt(
        StatusFormMode, "General " + userName +
                            " has been disconnected. A computer player will be inserted in his/her place, but "
                            "he/she can reconnect at any time during gameplay.");
    WaitUntil([this, notice] { return Hooks.DisconnectPromptAnswered && Hooks.DisconnectPromptAnswered(notice); },
              DisconnectPromptSeconds);
    if (Hooks.UnloadDisconnectPrompt) Hooks.UnloadDisconnectPrompt(notice);
}

// The player of the general on turn dropped while a country he took this turn
// still held no army (he was asked how many to move in): the host's own
// client occupies it with the one army the rules ask for at least, from the
// country the attack came from, as any occupation, so no machine keeps a
// country held by nobody's armies, whoever plays the turn on.
void GameHost::OccupyLeftConquests(int g) {
    if (!Hooks.SendFromOwnClient) return;
    std::vector<std::string> notices;
    Tables.Run([&] {
        if (CurrentPlayer != g) return;
        const TurnMoves& moves = Tables.Moves();
        for (int c = 1; c <= LoadedCountries(); ++c) {
            const int from = moves.ConqueredFrom[static_cast<std::size_t>(c)];
            if (from == 0 || Countries[c].Owner != g || Countries[c].Armies != 0) continue;
            if (Countries[from].Owner != g || Countries[from].Armies < 2) continue;
            notices.push_back(MoveNotice("XJ4_OCCU", c, from, 1, Countries[from].Armies - 1, 1));
        }
    });
    for (const std::string& notice : notices)
        if (!Hooks.SendFromOwnClient(notice)) return;
}

// The player of the general on turn dropped: "Use Computer", or no answer in
// time, lets the computer play that turn at once; "Wait" keeps the turn for
// him and offers the prompt again later, until he has taken his general back
// or the turn has moved on. Another player who drops meanwhile gets his own
// window beside this one; each answer is read from its own window.
void GameHost::OfferDroppedTurn(int g, const std::string& userName, std::int16_t turn) {
    const auto stillDropped = [this, g, turn] {
        const bool ownClient = Hooks.OwnClientConnected && Hooks.OwnClientConnected();
        return IsHosting != 0 && ownClient && Winner == 0 && CurrentPlayer == g && TurnNumber == turn &&
               Players[static_cast<std::size_t>(g)].Status == PlayerInPlay &&
               Players[static_cast<std::size_t>(g)].Kind.Trimmed() == PlayerKindComputer;
    };
    if (!stillDropped()) return;
    bool wait = false;
    if (Hooks.ShowDisconnectPrompt) {
        StatusFormMode = 2;
        const int prompt = Hooks.ShowDisconnectPrompt(
            StatusFormMode,
            "General " + userName +
                " has been disconnected. If you'd like to continue the game using a computer player in his/her "
                "place, click 'Use Computer'. If you'd like to wait for General " +
                userName + " to reconnect, press 'Wait' and wait for reconnection.");
        WaitUntil([this, prompt] { return Hooks.DisconnectPromptAnswered && Hooks.DisconnectPromptAnswered(prompt); },
                  DisconnectPromptSeconds);
        wait = Hooks.DisconnectPromptWaitChosen && Hooks.DisconnectPromptWaitChosen(prompt);
        if (Hooks.UnloadDisconnectPrompt) Hooks.UnloadDisconnectPrompt(prompt);
    }
    // He may have come back and taken his general while the prompt was up.
    if (!stillDropped()) return;
    if (!wait) {
        if (Hooks.PlayDroppedTurn) Hooks.PlayDroppedTurn();
        return;
    }
    if (Hooks.RunLater)
        Hooks.RunLater(DroppedTurnReofferSeconds, [this, g, userName, turn] { OfferDroppedTurn(g, userName, turn); });
}
