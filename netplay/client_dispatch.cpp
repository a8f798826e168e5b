/*
 * Handles each tagged message the game link delivers to the client and turns it into changes to
 * the shared game state, the status log and the room window hooks. Attach installs Receive as the
 * link's dispatch. NotingGameLink wraps the installed link, so each conquest or assignment notice
 * this client sends is remembered by NoteSent. When that notice is relayed back, Receive
 * recognises it through IsOwnEcho. Malformed payloads of the checked tags are logged as dropped
 * and change nothing, and unknown tags are ignored.
 */
#include "netplay/client_dispatch.h"

#include <array>
#include <optional>
#include <vector>

#include "netplay/game_links.h"
#include "netplay/transferred_game.h"
#include "rules/elimination.h"
#include "rules/fixed_text.h"
#include "rules/game_link.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/status_log.h"
#include "rules/world_map_view.h"
#include "rules/world_tables.h"

namespace {

// -1 is the true value written into the shared 16-bit flags ClubReplyFailed, RestoreReceived and
// AllowSurrenders.
constexpr std::int16_t True = -1;
constexpr std::size_t LeaverNameLength = 12;

bool AllDigits(std::string_view text) {
    // Empty text is not all digits. XJ4_PSTA accepts an empty payload through its own separate
    // test.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Example: a bad XJ4_THIN logs "Bad Data From Host Dropped -XJ4_THIN-" with the prefix "Revu:".
void Dropped(const std::string& tag) { LogStatus("Bad Data From Host Dropped -" + tag + "-", "Revu:"); }

// The text of a message that ends with a free-text field, as the screen
// shows it.
std::string Text(std::string_view payload) { return std::string(payload); }

}  // namespace

bool IsLogonRefusal(std::string_view reply) {
    if (reply.starts_with("Sorry")) return true;
    // A reply is a refusal if it starts with "Sorry", or contains it anywhere and does not start
    // with "Welcome, ". Example: "Welcome, Sorry to see..." is accepted, "Error: Sorry" is refused
    // and "Hello" is accepted.
    return reply.find("Sorry") != std::string_view::npos && !reply.starts_with("Welcome, ");
}

void ShowRoomUserList(std::string_view payload, const ClientDispatchHooks& hooks) {
    // The list is reset first, so each message replaces the room list instead of merging into it.
    if (hooks.ResetRoomUsers) hooks.ResetRoomUsers();
    // Records of two fields; a last name without its second field counts.
    std::vector<std::string> fields = SplitFields(payload);
    fields.pop_back();
    // The names are the fields at indices 0, 2, 4 and so on; the field after each name is skipped.
    for (std::size_t i = 0; i < fields.size(); i += 2)
        if (hooks.AddRoomUser) hooks.AddRoomUser(fields[i]);
}

void SetRemotePlayer(std::string_view payload, int mode) {
    // Only mode 1 acts, and Receive always passes 1. A rejected choice or an out-of-range general
    // changes nothing; otherwise the general becomes human under the relayed user name.
    if (mode != 1) return;
    const auto choice = ReadRelayedGeneralChoice(payload);
    if (!choice || !IsGeneralSlot(choice->General)) return;
    Player& general = Players[choice->General];
    general.Name = choice->UserName;
    general.Kind = PlayerKindHuman;
}

void HandleJoinLeaveNotice(const std::string& text, const ClientDispatchHooks& hooks) {
    // Every notice is logged first. Join, leave and version are then tested in that order, so a
    // join notice is never treated as a leave.
    LogStatus(text, "Host:");
    if (const auto joined = text.find(" Has Joined"); joined != std::string::npos) {
        if (RoomFormOpen != 0 && hooks.AddRoomUser) hooks.AddRoomUser(text.substr(0, joined));
        return;
    }
    if (const auto left = text.find(" Has Left"); left != std::string::npos) {
        // The host names the leaver by his connection's user name, which it
        // keeps to 12 characters: a general matches on as much of his name.
        const std::string name = TrimBlanks(text.substr(0, left));
        if (const auto now = text.find("[Now "); now != std::string::npos) {
            // The replacement is the text after "[Now " with its last character dropped. Example:
            // "Player7 Has Left [Now Computer 3]" renames the general to "Computer 3" and makes
            // him a computer general.
            std::string replacement = text.substr(now + 5);
            if (!replacement.empty()) replacement.pop_back();
            for (int g = 1; g <= PlayerCount && g <= MaxGenerals; ++g) {
                Player& general = Players[g];
                // A general out of the game is nobody's to hand over: he
                // keeps the name he played under, also when his player
                // comes back, takes another general and leaves again.
                if (general.Status != PlayerInPlay) continue;
                // Every in-play general whose name matches is handed over, so two generals sharing
                // those 12 characters both change.
                if (TrimBlanks(general.Name.Text().substr(0, LeaverNameLength)) != name) continue;
                general.Name = replacement;
                general.Kind = PlayerKindComputer;
            }
        }
        // The leaver is removed from the room list whether or not a "[Now " replacement came.
        if (RoomFormOpen != 0 && hooks.RemoveRoomUser) hooks.RemoveRoomUser(name);
        return;
    }
    // Any other notice that contains "Latest Version" marks the club reply as failed.
    if (text.find("Latest Version") != std::string::npos) ClubReplyFailed = True;
}

void ClientDispatch::Attach(ClientGameLink& link) {
    // The lambda captures this, so the dispatch object must outlive every delivery the link can
    // still make.
    link.Dispatch = [this](std::string_view tag, std::string_view payload) { Receive(tag, payload); };
}

void ClientDispatch::NoteSent(std::string_view message) {
    // start is the payload's offset after the header, the tag and one field end. A frame must hold
    // at least a frame end beyond it.
    const std::size_t start = FrameHeaderText.size() + FrameTagLength + FieldEnd.size();
    if (message.size() < start + FrameEnd.size() || !message.starts_with(FrameHeaderText)) return;
    const std::string_view tag = message.substr(FrameHeaderText.size(), FrameTagLength);
    // Only XJ4_SUCC and XJ4_ASSI frames are remembered, because those are the only tags Receive
    // tests as echoes. Each is stored as the tag followed by the bare payload.
    if ((tag != "XJ4_SUCC" && tag != "XJ4_ASSI") || !message.ends_with(FrameEnd)) return;
    constexpr std::size_t Remembered = 16;
    // At most 16 notices are remembered, and the oldest is dropped first.
    if (SentNotices.size() == Remembered) SentNotices.pop_front();
    SentNotices.emplace_back(std::string(tag) + std::string(message.substr(start, message.size() - start - FrameEnd.size())));
}

bool ClientDispatch::IsOwnEcho(std::string_view tag, std::string_view payload) {
    for (auto it = SentNotices.begin(); it != SentNotices.end(); ++it) {
        if (!it->starts_with(tag) || std::string_view(*it).substr(tag.size()) != payload) continue;
        // The matching note is erased, so one sent notice excuses exactly one echo. The same
        // notice sent twice is matched twice.
        SentNotices.erase(it);
        return true;
    }
    return false;
}

void ClientDispatch::Receive(std::string_view tagView, std::string_view payloadView) {
    const std::string tag(tagView);
    const std::string payload(payloadView);
    struct MoveTag {
        const char* Tag;
        MoveKind Kind;
    };
    static constexpr std::array<MoveTag, 5> MoveTags{{{"XJ4_SUCC", MoveKind::Conquest},
                                                      {"XJ4_WITH", MoveKind::Withdrawal},
                                                      {"XJ4_TRAN", MoveKind::Transfer},
                                                      {"XJ4_OCCU", MoveKind::Occupation},
                                                      {"XJ4_ASSI", MoveKind::Assignment}}};
    for (const MoveTag& move : MoveTags) {
        if (tag != move.Tag) continue;
        const auto fields = ReadMoveNotice(tag, payload);
        // A malformed payload is dropped before the echo test, so its note stays remembered.
        if (!fields) return Dropped(tag);
        const bool own =
            (move.Kind == MoveKind::Conquest || move.Kind == MoveKind::Assignment) && IsOwnEcho(tag, payload);
        ApplyRemoteMove(*fields, move.Kind, own, Hooks.Windows);
        return;
    }

    if (tag == "XJ4_CONF") {
        ConfirmationCame();
    } else if (tag == "XJ4_TEXT") {
        if (Hooks.ShowRoomText) Hooks.ShowRoomText(Text(payload));
    } else if (tag == "XJ4_CNCT") {
        LogonReplyText = Text(payload);
        // 1 means refused and 2 means accepted.
        LogonReply = IsLogonRefusal(payload) ? 1 : 2;
    } else if (tag == "XJ4_SYST" || tag == "XJ4_WHON") {
        if (Hooks.ShowRoomText) Hooks.ShowRoomText("Revu: " + Text(payload));
    } else if (tag == "XJ4_LOGW") {
        HandleJoinLeaveNotice(Text(payload), Hooks);
    } else if (tag == "XJ4_REST") {
        std::string why;
        const bool stored = StoreTransferredGame(payload, why);
        // The view is refreshed whether or not the game was stored. `why` is filled only on
        // failure.
        CurrentWorldMapView().Refresh();
        // An unwritten game must not let the logon load an older one: the
        // logon learns at once that it came, and why it is not there.
        if (stored) {
            RestoreReceived = True;
        } else {
            RestoreNotStored = why;
        }
    } else if (tag == "XJ4_PSTA") {
        // The payload is either empty, or all digits and accepted by ReadWholeField with bounds 1
        // and MaxGenerals.
        if (!payload.empty() && !(AllDigits(payload) && ReadWholeField(payload, 1, MaxGenerals)))
            return Dropped(tag);
        StorePlayerIndex(payload);
    } else if (tag == "XJ4_PASS") {
        const auto start = ReadTurnStart(payload);
        bool revoltsOk = start.has_value();
        if (start)
            for (int c : start->Revolted) revoltsOk = revoltsOk && IsLoadedCountry(c);
        if (!revoltsOk) return Dropped(tag);
        // The turn start arms the panel's close itself.
        if (Hooks.BeginOnlineTurn) Hooks.BeginOnlineTurn(payload);
    } else if (tag == "XJ4_THIN") {
        const auto text = ReadThinkingNotice(payload);
        if (!text) return Dropped(tag);
        SetStatusLabels(*text + " Thinking...", "", "", "", "");
    } else if (tag == "XJ4_IDEA") {
        if (!ReadRelayedGeneralChoice(payload)) return Dropped(tag);
        SetRemotePlayer(payload, 1);
    } else if (tag == "XJ4_ATAC") {
        const auto attack = ReadAttackNotice(payload);
        if (!attack) return Dropped(tag);
        ShowAttackNotice(attack->first, attack->second);
    } else if (tag == "XJ4_SURR") {
        const auto surrender = ReadSurrenderNotice(payload);
        if (!surrender) return Dropped(tag);
        ApplySurrender(surrender->first, surrender->second, Hooks.Windows);
    } else if (tag == "XJ4_WINR") {
        const auto winner = ReadWinnerNotice(payload);
        if (!winner) return Dropped(tag);
        ShowGameWinner(*winner, Hooks.Windows);
    } else if (tag == "XJ4_RANK") {
        const auto fields = SplitFields(payload);
        // The payload must split into exactly 17 fields with an empty last one. It is then
        // forwarded unchanged.
        if (fields.size() != 17 || !fields.back().empty()) return Dropped(tag);
        if (Hooks.ForwardRanking) Hooks.ForwardRanking(payload);
    } else if (tag == "XJ4_LIST") {
        ShowRoomUserList(payload, Hooks);
    } else if (tag == "XJ4_RING") {
        // Read behind a message whose window held the rest of the text, the
        // link may have gone since: nothing is answered on it.
        const bool linked = GameLinkConnected();
        // The host asks whether this program still runs: it does.
        if (const auto answer = LinkAnswerTo(payload); answer && linked) ClientSend(*answer);
        // The key of the seat just taken: the host hears it is kept once it
        // is.
        const auto offer = ReadSeatKeyOffer(payload);
        // The hook keeps the key even when the link is gone; the host is told only while linked.
        if (offer && Hooks.KeepSeatKey && Hooks.KeepSeatKey(offer->Key) && linked)
            ClientSend(SeatKeyKept(offer->Token));
    } else if (tag == "XJ4_SOKY") {
        // Each notice flips the setting instead of setting it, so two notices in a row restore the
        // previous state.
        if (AllowSurrenders == 0) {
            AllowSurrenders = True;
            LogStatus("Surrenders Are Now Okay.", "Host:");
        } else {
            AllowSurrenders = 0;
            LogStatus("Surrenders Are Now Disallowed.", "Host:");
        }
    }
    // Every other tag is ignored.
}

NotingGameLink::NotingGameLink(GameLink& inner, ClientDispatch& dispatch) : Inner(inner), Dispatch(dispatch) {
    // The constructor installs this wrapper as the current link, so every send goes through
    // NoteSent.
    InstallGameLink(this);
}

NotingGameLink::~NotingGameLink() {
    // The inner link is restored only while this wrapper is still current, so a link installed
    // later is not replaced.
    if (&CurrentGameLink() == this) InstallGameLink(&Inner);
}

void NotingGameLink::ClientSend(const std::string& text) {
    // The note is taken before the text goes out, so it exists before any echo can come back.
    Dispatch.NoteSent(text);
    Inner.ClientSend(text);
}
