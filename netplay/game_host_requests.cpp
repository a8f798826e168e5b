#include <stdexcept>
#include <vector>

#include "netplay/game_host.h"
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

std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

ConnectionSlot& SlotOf(int id) { return ConnectionSlots[static_cast<std::size_t>(id)]; }
std::string SlotName(int id) { return Trim(SlotOf(id).UserName.Text()); }

bool IsMoveTag(std::string_view tag) {
    return tag == "XJ4_ATAC" || tag == "XJ4_SUCC" || tag == "XJ4_WITH" || tag == "XJ4_TRAN" || tag == "XJ4_OCCU" ||
           tag == "XJ4_ASSI";
}

bool IsCountry(int n) { return n >= 1 && n <= MaxCountries; }
bool IsArmyCount(int n) { return n >= 0 && n <= 99; }

// A general number read as the start of a payload is read: leading blanks,
// then digits.
std::optional<int> LeadingGeneral(std::string_view payload) {
    std::size_t i = payload.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    int value = 0;
    std::size_t digits = 0;
    for (; i < payload.size() && payload[i] >= '0' && payload[i] <= '9' && digits < 5; ++i, ++digits) {
        value = value * 10 + (payload[i] - '0');
    }
    if (digits == 0) return std::nullopt;
    return value;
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
        if (!joining) return;
        SlotOf(id).State = SlotLoggedOn;
        HostSendPlayerIndex(id);
        Confirm(id);
    } else if (tag == "XJ4_PASI" || tag == "XJ4_PASS") {
        if (loggedOn && Hooks.HostPass && Hooks.HostPass(id, payload)) Confirm(id);
    } else if (tag == "XJ4_THIN") {
        // Relayed from any player; the host itself never acts on it.
        if (!loggedOn) return;
        HostBroadcast(RelayedMessage(tag, payload));
        Confirm(id);
    } else if (IsMoveTag(tag)) {
        if (!loggedOn) return;
        if (!MoveNoticeAllowed(id, tag, payload)) return;
        HostBroadcast(RelayedMessage(tag, payload));
        Confirm(id);
    } else if (tag == "XJ4_SURR" || tag == "XJ4_WINR") {
        if (!loggedOn) return;
        const auto& hook = tag == "XJ4_SURR" ? Hooks.HostSurrender : Hooks.HostWinner;
        if (hook && !hook(id, payload)) return;
        HostBroadcast(RelayedMessage(tag, payload));
        Confirm(id);
    } else if (tag == "XJ4_CONF") {
        AckReceived = -1;
    } else if (tag == "XJ4_RING") {
        HostSendTo(FrameMessage("XJ4_RING", payload), id);
    }
}

void GameHost::PublicChat(int id, std::string_view payload) {
    const std::string line = FrameMessage("XJ4_TEXT", SlotName(id) + ": \r\n" + std::string(payload));
    HostBroadcast(line);
}

void GameHost::PrivateChat(int id, std::string_view payload) {
    const std::size_t end = payload.find(FieldEnd);
    if (end == std::string_view::npos) throw std::runtime_error("Private text without a recipient");
    const std::string recipient(payload.substr(0, end));
    const std::string_view text = payload.substr(end + FieldEnd.size());
    const std::string line =
        FrameMessage("XJ4_TEXT", SlotName(id) + " To " + recipient + ": \r\n" + std::string(text));
    for (int s = 1; s <= MaxConnections; ++s) {
        if (SlotOf(s).State != SlotLoggedOn) continue;
        if (s == id || SlotName(s) == recipient) HostSendTo(line, s);
    }
}

bool GameHost::GeneralChoice(int id, std::string_view payload) {
    const std::optional<int> chosen = LeadingGeneral(payload);
    const int n = chosen.value_or(0);
    bool allowed = n == 9;
    if (n == 1) {
        // General 1 is the host's own, taken by its own client link.
        allowed = Hooks.IsOwnClientConnection && Hooks.IsOwnClientConnection(id);
    } else if (n >= 2 && n <= MaxGenerals && n <= PlayerCount) {
        const Player& general = Players[static_cast<std::size_t>(n)];
        allowed = general.Status == PlayerInPlay && general.Kind.Trimmed() == PlayerKindComputer;
    }
    if (!allowed) {
        LogStatus("General Choice Refused: " + std::to_string(n) + ".", "Host: " + Server.RemoteHost(id));
        return false;
    }
    if (n != 9) HostBroadcast(RelayedGeneralChoice(payload));
    SlotOf(id).PlayerSlot = static_cast<std::int16_t>(n);
    if (n != 9) RecordGeneralChoice(n, SlotOf(id).UserName.Text());
    const std::string prefix = "Host: " + Server.RemoteHost(id);
    LogStatus("User " + SlotName(id) + " Logged Onto System. ", prefix);
    LogStatus(DescribeClientVersion(std::string(payload)), prefix);
    AnnounceJoin(id);
    return true;
}

bool GameHost::MoveNoticeAllowed(int id, std::string_view tag, std::string_view payload) {
    const bool own = Hooks.IsOwnClientConnection && Hooks.IsOwnClientConnection(id);
    const bool onTurn = CurrentPlayer >= 1 && CurrentPlayer <= MaxGenerals && SlotOf(id).PlayerSlot == CurrentPlayer;
    bool fieldsOk = false;
    if (tag == "XJ4_ATAC") {
        const auto attack = ReadAttackNotice(payload);
        fieldsOk = attack && IsCountry(attack->first) && IsCountry(attack->second);
    } else {
        const auto move = ReadMoveNotice(payload);
        const bool bMayBeZero = tag == "XJ4_TRAN" || tag == "XJ4_ASSI";
        fieldsOk = move && IsCountry(move->CountryA) && (IsCountry(move->CountryB) || (bMayBeZero && move->CountryB == 0)) &&
                   IsArmyCount(move->ArmiesA) && IsArmyCount(move->ArmiesB) && move->Count >= 0;
    }
    if (!own && !onTurn) {
        LogStatus("Notice Refused: " + std::string(tag) + " From " + SlotName(id) + ", Whose Turn It Is Not.",
                  "Host: " + Server.RemoteHost(id));
        return false;
    }
    if (!fieldsOk) {
        LogStatus("Notice Refused: " + std::string(tag) + " From " + SlotName(id) + " Out Of Range.",
                  "Host: " + Server.RemoteHost(id));
        return false;
    }
    return true;
}

void GameHost::OnDisconnected(int id) {
    if (id < 1 || id > MaxConnections) return;
    ++Generation[static_cast<std::size_t>(id)];
    ConnectionSlot& slot = SlotOf(id);
    const int playerSlot = slot.PlayerSlot;
    const int g = playerSlot >= 1 && playerSlot <= PlayerCount && playerSlot <= MaxGenerals ? playerSlot : 0;
    const std::string name = SlotName(id);
    const std::string address = "Host: " + Trim(slot.PeerAddress.Text());
    const std::int16_t state = slot.State;

    if (g == 0 && playerSlot == 9 && state != SlotFree) {
        slot.State = SlotFree;
        LogStatus("User " + name + " Disconnected. ", address);
        HostBroadcast(JoinLeaveNotice(name + " Has Left The Game."));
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
        LogStatus("Disconnected.", address);
        return;
    }

    LogStatus("User " + name + " Logged Out. ", address);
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
        Trim(Players[static_cast<std::size_t>(g)].Name.Text()) != Trim(UserName)) {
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

    const bool current = g == CurrentPlayer;
    StatusFormMode = current ? 2 : 3;
    const std::string text =
        current ? "General " + userName +
                      " has been disconnected. If you'd like to continue the game using a computer player in his/her "
                      "place, click 'Use Computer'. If you'd like to wait for General " +
                      userName + " to reconnect, press 'Wait' and wait for reconnection."
                : "General " + userName +
                      " has been disconnected. A computer player will be inserted in his/her place, but he/she can "
                      "reconnect at any time during gameplay.";
    if (!Hooks.ShowDisconnectPrompt) return;
    Hooks.ShowDisconnectPrompt(StatusFormMode, text);
    WaitUntil([this] { return Hooks.DisconnectPromptAnswered && Hooks.DisconnectPromptAnswered(); },
              DisconnectPromptSeconds);
    if (Hooks.UnloadDisconnectPrompt) Hooks.UnloadDisconnectPrompt();
}
