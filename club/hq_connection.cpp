// The Headquarters link of HQRoomForm: connecting and logging on, the two
// sends, the events of its client and the messages of the club server.
#include <QListWidget>

#include "club/hq_room_form.h"
#include "club/player_profile.h"
#include "dialogs/dialog_chrome.h"
#include "netplay/link_receivers.h"
#include "netplay/link_sends.h"
#include "rules/fixed_text.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/status_log.h"
#include "rules/waits.h"

namespace {

// Closing the link lets the old connection go before the next one.
constexpr double kLinkSettleSeconds = 0.3;
// Spaces put between a host and its bar in a host row. JoinClick finds the host again by the two
// spaces just before the bar, so the padding must stay at two or more.
constexpr int kHostPadding = 27;
// What RemoteHost reports while a name is still unresolved; ChatConnect waits for it to change.
const char kNoAddress[] = "0.0.0.0";

// Lets SendInPieces drive the Headquarters link. Each call goes straight to the wrapped control,
// held by reference, so a target lives only for the send it is made for.
struct HeadquartersTarget : SendTarget {
    explicit HeadquartersTarget(TcpClientControl& c) : Control(c) {}
    bool Connected() override { return Control.Connected(); }
    std::size_t ChunkLength() override { return Control.ChunkLength(); }
    TcpSendResult Send(const std::string& piece) override { return Control.Send(piece); }
    TcpClientControl& Control;
};

}  // namespace

// Walks fields each closed by FieldEnd. A user record has two fields and a host record three. The
// row is the name, or for a host the name, 27 spaces, a bar and the description, and the record's
// last field is skipped. With isHosts 1, "Ann", "Quick game", "x" gives "Ann" + 27 spaces +
// "|Quick game". A record whose skipped field lacks FieldEnd still gives its row and ends the
// walk; a payload with no FieldEnd gives no rows.
std::vector<std::string> ChatListRows(std::string_view payload, int isHosts) {
    std::vector<std::string> rows;
    std::size_t at = 0;
    for (;;) {
        const std::size_t end1 = payload.find(FieldEnd, at);
        if (end1 == std::string_view::npos) break;
        std::string row(payload.substr(at, end1 - at));
        std::size_t last = end1 + FieldEnd.size();
        if (isHosts == 1) {
            // A record cut short after its host still lists the host, with
            // an empty description.
            const std::size_t end2 = payload.find(FieldEnd, last);
            const std::string_view description =
                payload.substr(last, end2 == std::string_view::npos ? std::string_view::npos : end2 - last);
            row += std::string(kHostPadding, ' ') + "|" + std::string(description);
            last = end2 == std::string_view::npos ? payload.size() : end2 + FieldEnd.size();
        }
        rows.push_back(row);
        const std::size_t closing = payload.find(FieldEnd, last);
        if (closing == std::string_view::npos) break;
        at = closing + FieldEnd.size();
    }
    return rows;
}

// Every wait in ChatConnect checks this, so the window going ends a wait at once instead of at its
// time-out.
bool HQRoomForm::Going() const { return UnloadStarted || HQOpen == 0; }

void HQRoomForm::ChatConnect(std::string& err) {
    err.clear();
    ResetClientLink(IPPort1);
    WaitSeconds(kLinkSettleSeconds);
    // A message cut off by the last connection answers nothing on this one.
    HQReceiveBuffer.clear();
    IPPort1.SetRemotePort(ClubPort);

    // The club's address first, then its name; each gets half the time-out.
    const auto resolve = [this](const std::string& host) {
        IPPort1.SetRemoteHost(host);
        if (host.empty()) return false;
        // A wait cut short by Going is judged by whatever RemoteHost holds by then.
        WaitUntil([this] { return IPPort1.RemoteHost() != kNoAddress || Going(); }, NetTimeout / 2.0);
        const std::string got = IPPort1.RemoteHost();
        return got != kNoAddress && !got.empty();
    };
    // The domain is tried only when the address gives nothing.
    if (!resolve(ClubAddress) && !resolve(ClubDomain)) {
        err = "Can't Connect.  Couldn't Reach Chat Server.";
        return;
    }

    // Cleared before connecting, so only this attempt's LinkConnected event can end the wait.
    ConnectOk = 0;
    ConnectFailed = 0;
    SetScreenPointerBusy();
    IPPort1.SetConnected(true);
    WaitUntil([this] { return ConnectOk != 0 || ConnectFailed != 0 || Going(); }, NetTimeout);
    // Neither flag set means the time-out ran out or the window is going, and the attempt is
    // reset.
    if (ConnectOk == 0 && ConnectFailed == 0) {
        ResetClientLink(IPPort1);
        WaitSeconds(kLinkSettleSeconds);
        SetScreenPointerNormal();
        err = "Timed Out Waiting For Connection";
        return;
    }
    if (ConnectFailed != 0) {
        SetScreenPointerNormal();
        err = "Can't Connect.  Check Port Setting or Name Server Info In Host Setup.";
    } else {
        // The identity: the one known, else the profile's, else the guest's
        // for this logon alone.
        std::string name = UserName, email = UserEmail, password = UserPassword;
        if (TrimBlanks(UserName).empty()) {
            PlayerProfile profile;
            if (ReadPlayerProfile(profile) == ProfileState::Read) {
                // A profile is kept in UserName, UserEmail and UserPassword for later logons; a
                // guest identity is not, so the next logon looks again.
                UserName = name = profile.UserName;
                UserEmail = email = profile.UserEmail;
                UserPassword = password = profile.UserPassword;
            } else {
                const HeadquartersGuest guest = HeadquartersGuestIdentity();
                name = guest.UserName;
                email = guest.UserEmail;
                password = guest.UserPassword;
            }
        }
        // ShowChatText checks incoming text against this name to drop the echo of the user's own
        // join notice.
        LoggedOnAs = TrimBlanks(name);
        GotReply = 0;
        // Never logged: it carries the password.
        HQSendRoomIP(HeadquartersLogOn(name, email, password, IsHosting != 0));
        // DispatchMessage sets GotReply on the first chat text, taken as the server's answer to
        // the logon.
        WaitUntil([this] { return GotReply != 0 || Going(); }, NetTimeout);
        if (GotReply == 0) err = "Sorry, Chat Server Did Not Respond.";
        SetScreenPointerNormal();
    }
    // Cleared after the logon; the next call also clears them at its start.
    ConnectOk = 0;
    ConnectFailed = 0;
    GotReply = 0;
}

void HQRoomForm::HQSendRoomIP(const std::string& text) {
    HeadquartersTarget target(IPPort1);
    if (!target.Connected()) return;
    std::string fault;
    // The whole message gets twice the usual time-out; a failure only restores the pointer and is
    // not reported.
    if (!SendInPieces(target, text, 2.0 * NetTimeout, fault)) SetScreenPointerNormal();
}

void HQRoomForm::HQSendText(const std::string& text) {
    HeadquartersTarget target(IPPort1);
    if (!target.Connected()) {
        ShowChatText("XJV: Can't Send, Not Connected.\r\n");
        return;
    }
    std::string fault;
    // Unlike HQSendRoomIP, a failure is written into the transcript, except while unloading.
    if (!SendInPieces(target, text, NetTimeout, fault)) {
        SetScreenPointerNormal();
        if (!UnloadStarted) ShowChatText("XJV: Send Failed - " + fault + "\r\n");
    }
}

void HQRoomForm::LinkConnected(int /*status*/, const std::string& description) {
    // Only the description "OK" counts as connected; any other text is a failure, whatever the
    // status.
    if (description == "OK") {
        ConnectOk = -1;
    } else {
        ConnectFailed = -1;
    }
}

void HQRoomForm::LinkDataIn(const std::string& text) {
    ReceiveOnHeadquartersLink(text, [this](std::string_view tag, std::string_view payload) {
        // Each message the receiver takes from the incoming text reaches DispatchMessage as its
        // tag and payload.
        DispatchMessage(tag, payload);
    });
}

void HQRoomForm::LinkDisconnected() {
    // The notice shows even when this window closed the link itself.
    ShowChatText(std::string(29, '*') + "\r\nDisconnected From Headquarters!\r\n");
    // Disconnecting is -1 while ConnectToggle or Unload close the link on purpose; they set the
    // state themselves.
    if (Disconnecting != 0) return;
    SetState(State::Idle);
    SetScreenPointerNormal();
    unsetCursor();
}

void HQRoomForm::DispatchMessage(std::string_view tag, std::string_view payload) {
    const std::string text(payload);
    if (tag == "XJ4_TEXT" || tag == "XJ4_PTXT") {
        ShowChatText(text);
        // Chat text also sets GotReply, ending ChatConnect's wait for the logon answer. Unknown
        // tags are ignored.
        GotReply = -1;
    } else if (tag == "XJ4_SYST" || tag == "XJ4_WHON") {
        ShowChatText("Revu: " + text);
    } else if (tag == "XJ4_LOGW") {
        HandleLogNotice(payload);
    } else if (tag == "XJ4_LIST") {
        FillChatList(payload, 0);
    } else if (tag == "XJ4_LSTH") {
        FillChatList(payload, 1);
    }
}

void HQRoomForm::FillChatList(std::string_view payload, int isHosts) {
    QListWidget* list = isHosts != 0 ? ListHosts : ListUsers;
    list->clear();
    // ChatListRows only tests for 1, so isHosts is passed as exactly 0 or 1.
    for (const std::string& row : ChatListRows(payload, isHosts != 0 ? 1 : 0))
        list->addItem(TextFromGame(row));
    ListHosts->repaint();
    ListUsers->repaint();
}

void HQRoomForm::HandleLogNotice(std::string_view payload) {
    const std::string text(payload);
    LogStatus(text, "Host:");
    // The name is what comes before " Has Entered", or before "Has Entered" when no space precedes
    // it, so "Ann Has Entered" adds "Ann". Names already listed are not checked for.
    if (const auto entered = text.find("Has Entered"); entered != std::string::npos) {
        const auto spaced = text.find(" Has Entered");
        ListUsers->addItem(TextFromGame(text.substr(0, spaced != std::string::npos ? spaced : entered)));
        return;
    }
    if (text.find("Has Left") != std::string::npos) {
        // Only the first word is the name, so "Ann Has Left" removes "Ann". Only the first
        // matching row goes, and a name not listed changes nothing.
        const QString name = TextFromGame(text.substr(0, text.find(' ')));
        for (int row = 0; row < ListUsers->count(); ++row) {
            if (ListUsers->item(row)->text() == name) {
                delete ListUsers->takeItem(row);
                break;
            }
        }
        return;
    }
    // A notice mentioning "Latest Version" sets ClubReplyFailed to true (-1); any other notice is
    // only logged.
    if (text.find("Latest Version") != std::string::npos) ClubReplyFailed = -1;
}
