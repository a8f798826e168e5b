#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "netplay/client_notices.h"
#include "rules/game_link.h"

class ClientGameLink;

// What a player's program does with each message the game host sends on the
// game link: one handler per tag, every field checked before it is used.

// The pieces of other windows the dispatch reaches. A missing hook leaves
// its step out.
struct ClientDispatchHooks {
    // One line into the Hot Line room's transcript.
    std::function<void(const std::string& text)> ShowRoomText;
    // The room's user list ListUsers: emptied down to " --All-- " (loading
    // the room hidden when it is not loaded); one name added (the list sorts
    // itself); the first entry equal to a name removed.
    std::function<void()> ResetRoomUsers;
    std::function<void(const std::string& name)> AddRoomUser;
    std::function<void(const std::string& name)> RemoveRoomUser;
    // "XJ4_PASS": the online turn start, with the payload as received.
    std::function<void(std::string_view payload)> BeginOnlineTurn;
    // "XJ4_RANK": the report forwarded to the club server, as received.
    std::function<void(std::string_view payload)> ForwardRanking;
    // The seat key the game host gave for the general just taken, kept with
    // the player's settings for that host and his name; false when it could
    // not be kept.
    std::function<bool(const std::string& key)> KeepSeatKey;
    // The notice window, the winner screen and the continent map.
    ClientNoticeWindows Windows;
};

// A text from "XJ4_CNCT" that refuses the logon: one that begins with
// "Sorry", or holds "Sorry" without beginning with "Welcome, ".
bool IsLogonRefusal(std::string_view reply);

// "XJ4_LIST": the room's user list refilled from the records of the payload
// (a name and an empty field each).
void ShowRoomUserList(std::string_view payload, const ClientDispatchHooks& hooks);

// A relayed "XJ4_IDEA": the general chosen takes the user's name and becomes
// human. Works only in mode 1.
void SetRemotePlayer(std::string_view payload, int mode);

// "XJ4_LOGW" from the game host or the club server: logged, the
// room's list and the generals follow joins and leaves, and a "Latest
// Version" notice marks the running club request as refused.
void HandleJoinLeaveNotice(const std::string& text, const ClientDispatchHooks& hooks);

class ClientDispatch {
public:
    ClientDispatchHooks Hooks;

    // Becomes the dispatch of `link`.
    void Attach(ClientGameLink& link);

    // One message of the game link. The link's client hands over one
    // received piece at a time, so a batch that arrives while a handler waits
    // is handled after it, in arrival order.
    void Receive(std::string_view tag, std::string_view payload);

    // A message this program sends to the host, so that its relayed echo is
    // known as its own: its conquests and its assignments.
    void NoteSent(std::string_view message);

private:
    bool IsOwnEcho(std::string_view tag, std::string_view payload);

    std::deque<std::string> SentNotices;  // tag and payload
};

// The program's game link with every sent message noted by a dispatch. It
// installs itself as the rules' GameLink while it lives.
class NotingGameLink : public GameLink {
public:
    NotingGameLink(GameLink& inner, ClientDispatch& dispatch);
    ~NotingGameLink() override;
    NotingGameLink(const NotingGameLink&) = delete;
    NotingGameLink& operator=(const NotingGameLink&) = delete;

    bool Connected() override { return Inner.Connected(); }
    void ClientSend(const std::string& text) override;
    void DisconnectSession(const std::string& prompt) override { Inner.DisconnectSession(prompt); }

private:
    GameLink& Inner;
    ClientDispatch& Dispatch;
};
