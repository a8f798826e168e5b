#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "netplay/game_links.h"
#include "netplay/host_tables.h"
#include "platform/tcp_control.h"

// What the game host needs from pieces that live elsewhere. Every hook may be
// left empty: the host then does the part it can do alone.
struct GameHostHooks {
    // The requests that start a turn, surrender and name a winner. Each runs
    // before the host relays (surrender, winner) or confirms (pass); false
    // ends the handling of that message: no relay, no confirmation.
    // Pass: computes the turn start and broadcasts "XJ4_PASS" itself.
    std::function<bool(int id, std::string_view payload)> HostPass;
    // Surrender and winner: the ranking bookkeeping and report.
    std::function<bool(int id, std::string_view payload)> HostSurrender;
    std::function<bool(int id, std::string_view payload)> HostWinner;

    // True while this program's own client link is connected.
    std::function<bool()> OwnClientConnected;
    // True when connection `id` is this program's own client link, told by
    // the connection itself (its two ends), never by name or address.
    std::function<bool(int id)> IsOwnClientConnection;

    // The status window's disconnect prompt: face 2 ("Use Computer" /
    // "Wait") or 3 (a notice). Show puts it up top-most with `text`;
    // Answered is true once the window has hidden one of its buttons;
    // Unload closes it.
    std::function<void(std::int16_t face, const std::string& text)> ShowDisconnectPrompt;
    std::function<bool()> DisconnectPromptAnswered;
    std::function<void()> UnloadDisconnectPrompt;
    // Before the prompt: the taskbar window restored, the world map enabled
    // and brought to the front.
    std::function<void()> BringWorldMapForward;
    // While the continent map is open: the world map disabled, the continent
    // map brought to the foreground.
    std::function<void()> BringContinentMapForward;
    // Saves the running online game; default SaveGame(OnlineSaveSlot).
    std::function<void()> SaveOnlineGame;
};

// How long the host's disconnect prompt stays up at most.
inline constexpr double DisconnectPromptSeconds = 20.0;
// The pause after a leave notice before the slot is cleared.
inline constexpr double LeavePauseSeconds = 0.5;

// The game host: the slot of every connection of the server, the logon
// checks, the request table and the relay. It owns the server's events while
// it lives; the shared ConnectionSlots hold the slots.
class GameHost {
public:
    explicit GameHost(TcpServerControl& server);
    ~GameHost();
    GameHost(const GameHost&) = delete;
    GameHost& operator=(const GameHost&) = delete;

    GameHostHooks Hooks;
    // The game as this host relayed it; moves, turn starts, surrenders and
    // winners are judged and carried out on it.
    HostTables Tables;

    // Server events.
    void OnConnected(int id);
    void OnDisconnected(int id);
    // Drops connection `id` on the program's own word (a bumped player): the
    // server raises no event for that, so the disconnect handling runs here.
    void DropConnection(int id);
    // One received message of connection `id`.
    void HandleRequest(int id, std::string_view tag, std::string_view payload);

    // The logon of connection `id` with its replies (not the final "XJ4_CONF").
    void HostHandleLogon(std::string_view payload, int id);
    void AnnounceJoin(int id);
    static std::string DescribeClientVersion(std::string_view payload);

    // To every logged-on slot, 1..32 in order; returns how many.
    int HostBroadcast(const std::string& text);
    static std::string BuildUserList();
    void BroadcastUserList();
    void HostSendSavedGame(int id);
    void HostSendPlayerIndex(int id);
    void HostSendTo(const std::string& text, int id) { Link.HostSendTo(text, id); }

    // Drops connections left logging on longer than twice NetTimeout and
    // frees their slots. Runs before every logon; callers may run it on a
    // timer too.
    void DropStalledLogons();

private:
    void ClearSlot(int id);
    void FreeForLogon(int id);
    void Confirm(int id);
    void PublicChat(int id, std::string_view payload);
    void PrivateChat(int id, std::string_view payload);
    bool GeneralChoice(int id, std::string_view payload);
    bool MoveNoticeAllowed(int id, std::string_view tag, std::string_view payload);
    void Refused(int id, std::string_view tag, const std::string& why);
    void TakeOver(int general, const std::string& userName);
    std::string Peer(int id) const;

    TcpServerControl& Server;
    GameHostLink Link;
    // Changes whenever a connection id is handed out or freed, so a slot
    // reused during a wait is told from the one that left.
    std::array<std::uint32_t, 33> Generation{};
    std::array<double, 33> LogonSince{};
};

// The user-name characters the player dialog allows (letters in either case).
bool UserNameCharactersAllowed(std::string_view name);
