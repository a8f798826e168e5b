/*
 * Defines the shared internet values with their starting values. ResetInternetState sets each of
 * them back to the same values and clears every buffer and connection slot. It also resets the
 * game-state values that internet play uses, and calls ForgetInternetGame and ForgetOpenSends to
 * clear what those hold.
 */
#include "rules/internet_state.h"

#include "rules/game_close.h"
#include "rules/game_link.h"
#include "rules/game_state.h"

int GamePort = 0;
int DefaultGamePort = 2084;
int ClubPort = 0;
std::string ClubDomain;
std::string ClubAddress;
// One empty entry keeps entry 0 unused, so the list counts from 1.
std::vector<std::string> ClubDomainList(1);
const char DefaultClubHost[] = "club.zarvania.example";
const char SecondClubHost[] = "club2.zarvania.example";

std::string UserName;
std::string UserEmail;
std::string UserPassword;
std::string HostAddress;
std::string HostReachableAddress;
std::string LookedUpAddress;

std::string VersionText = "XJV 5.00";
std::int16_t MyPlayer = 0;
std::string ChosenGeneral;
std::int16_t JustLoaded = 0;

std::int16_t ClientConnected = 0;
std::int16_t ClientConnectFailed = 0;
std::int16_t UserDisconnecting = 0;
std::int16_t LogonReply = 0;
std::string LogonReplyText;
std::int16_t RestoreReceived = 0;
std::string RestoreNotStored;
bool LogonUnderWay = false;
std::string LogonLinkLoss;
ReceiveBuffer ClientReceiveBuffer;

std::int16_t ClubConnected = 0;
std::int16_t ClubConnectFailed = 0;
std::int16_t ClubReplyOk = 0;
std::int16_t ClubReplyFailed = 0;
ReceiveBuffer ClubReceiveBuffer;
std::string GameDescription;

// Index 0 is never a connection id, so ids 1 to MaxConnections index these arrays directly.
std::array<ConnectionSlot, MaxConnections + 1> ConnectionSlots;
std::array<ReceiveBuffer, MaxConnections + 1> HostReceiveBuffers;
std::vector<std::string> AccessRestrictions(1);
std::int32_t AccessRestrictionCount = 0;

std::int16_t HQOpen = 0;
ReceiveBuffer HQReceiveBuffer;
std::int16_t HQOpenedFromMap = 0;
std::string HostToJoin;
std::int16_t GoToHQ = 0;
std::int16_t RoomFormOpen = 0;
std::int16_t InternetDialogMode = 0;
std::int16_t ActivatedOnce = 0;
std::int16_t StatusFormMode = 0;
std::int16_t StatusFormOpen = 0;

void ResetInternetState() {
    GamePort = 0;
    DefaultGamePort = 2084;
    ClubPort = 0;
    // NetTimeout lives in game_state.h but is put back to 60 here.
    NetTimeout = 60;
    ClubDomain.clear();
    ClubAddress.clear();
    // assign, not clear, keeps the empty entry 0.
    ClubDomainList.assign(1, std::string());

    UserName.clear();
    UserEmail.clear();
    UserPassword.clear();
    HostAddress.clear();
    HostReachableAddress.clear();
    LookedUpAddress.clear();

    InternetMode = 0;
    IsHosting = 0;
    VersionText = "XJV 5.00";
    ForgetInternetGame();

    ClientConnected = 0;
    ClientConnectFailed = 0;
    UserDisconnecting = 0;
    AckReceived = 0;
    ForgetOpenSends();
    LogonReply = 0;
    LogonReplyText.clear();
    RestoreReceived = 0;
    RestoreNotStored.clear();
    LogonUnderWay = false;
    LogonLinkLoss.clear();
    ClientReceiveBuffer.clear();

    ClubConnected = 0;
    ClubConnectFailed = 0;
    ClubReplyOk = 0;
    ClubReplyFailed = 0;
    ClubReceiveBuffer.clear();
    GameDescription.clear();

    // A default slot has State SlotFree and PlayerSlot 0.
    ConnectionSlots.fill(ConnectionSlot{});
    // Element 0 is cleared too, though no connection uses it.
    for (auto& buffer : HostReceiveBuffers) buffer.clear();
    AccessRestrictions.assign(1, std::string());
    AccessRestrictionCount = 0;
    NetBlitzOn = 0;

    HQOpen = 0;
    HQReceiveBuffer.clear();
    HQOpenedFromMap = 0;
    HostToJoin.clear();
    GoToHQ = 0;
    RoomFormOpen = 0;
    InternetDialogMode = 0;
    StatusFormMode = 0;
    StatusFormOpen = 0;
}
