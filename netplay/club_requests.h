#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/tcp_control.h"

class QTimer;

// The requests this program sends the club server on the club link, one
// request and its reply a connection: a host look-up, a game description, a
// ranking passed on from the game host, and a host registration (built but
// sent by nobody). The club server's replies are known only by a few words
// and the address standing between the first two "-".

// Kinds of ClubServerPost.
inline constexpr int ClubRegisterHost = 0;
inline constexpr int ClubPostDescription = 1;
inline constexpr int ClubPostRanking = 2;
// Kinds of HandleClubReply.
inline constexpr int ClubReplyRegister = 0;
inline constexpr int ClubReplyLookUp = 1;
inline constexpr int ClubReplyDescription = 2;
inline constexpr int ClubReplyRanking = 3;

// The error texts a request can end with.
namespace ClubErrors {
inline constexpr char NoNameServer[] = "Can't Connect.  Couldn't Reach Name Server.";
inline constexpr char PostTimedOut[] = "Timed Out Waiting For Connection To Name Server";
inline constexpr char LookUpTimedOut[] = "Timed Out Waiting For Connection";
inline constexpr char PostRefused[] =
    "Can't Connect.  Check Port Setting or Name Server Info In Host Setup.";
inline constexpr char LookUpRefused[] =
    "Can't Connect.  Check 'Port' Setting And 'Name Server' DNS/IP In Host Setup.";
inline constexpr char NotRegistered[] = "Couldn't Register Host With Name Server.";
inline constexpr char DescriptionNotPosted[] = "Sorry, Couldn't Post Description.";
inline constexpr char RankingNotPosted[] = "Sorry, Couldn't Post Ranking.";
inline constexpr char AddressNotFound[] = "Can't Connect.  Address Wasn't Found.";
inline constexpr char Busy[] = "Sorry, Another Club Server Request Is Running.";
}  // namespace ClubErrors

// The registration message with `tag`: the player's identity, an empty and
// the reserved field, and the product text.
std::string BuildRegisterHostMessage(const std::string& tag);
// The description post of the running game: the player's identity,
// GameDescription, the ideologies of the generals in play and the options.
std::string BuildDescriptionMessage();
// The options text of a description, from the game's new-game options.
std::string GameOptionsText();
// True for a dotted IPv4 address ("1.2.3.4"), nothing else.
bool IsDottedAddress(std::string_view text);

// The club link's requests, on the club link's client (whose connected and
// data-in events this takes over while it lives). Requests run one at a
// time. A look-up or a description post waits, letting events run; a
// ranking passed on from the game host is posted in the background, moved
// on by the club link's events and a timer, so it never holds the handler
// that received it nor anything that waits meanwhile. A ranking that arrives
// while another request runs is posted once that one has ended instead of
// cutting its connection.
class ClubRequests {
public:
    explicit ClubRequests(TcpClientControl& club);
    ~ClubRequests();
    ClubRequests(const ClubRequests&) = delete;
    ClubRequests& operator=(const ClubRequests&) = delete;

    // One club transaction of `kind`; `text` is the ranking payload of kind
    // ClubPostRanking. `error` is empty on success, else one of ClubErrors.
    void ClubServerPost(std::string& error, const std::string& text, int kind);
    // Looks HostAddress up (three connection attempts); on success `error`
    // is empty and LookedUpAddress holds the game host's dotted address.
    void LookUpHostAddress(std::string& error);
    // Passes on a ranking report received from the game host ("XJ4_RANK",
    // its 16 fields each followed by "~!"). Only while logged on to a game
    // host, only the player's own, well-formed report, and one a logon: a
    // player leaves a game once, and every other field is the host's to
    // choose; anything else is logged and dropped. Returns at once: the post
    // runs in the background, and a failed one is logged.
    void ForwardRanking(std::string_view payload);
    // Reads one reply of the club server (kind ClubReply...).
    void HandleClubReply(std::string_view reply, int kind);

    bool Busy() const { return Running; }

    // The join-and-leave handling of the player's dispatch, for "XJ4_LOGW"
    // on the club link. A notice containing "Latest Version" ends a waiting
    // request as refused whether or not this is set.
    std::function<void(std::string_view text)> HandleJoinLeaveNotice;
    // True while this program is logged on to a game host; unset, the game
    // link's client must be connected with its logon accepted.
    std::function<bool()> LoggedOnToGameHost;
    // Tells this program's logons to a game host apart: a new number for
    // every logon. Unset, every logon counts as the same one.
    std::function<std::uint32_t()> GameHostLogon;
    // The hourglass while a connection is awaited; unset, nothing.
    std::function<void()> ShowBusyPointer;

private:
    // The steps of a background ranking post.
    enum class RankingStep { Idle, Settling, ResolvingAddress, ResolvingName, Connecting, Replying };
    struct ConnectTexts {
        const char* TimedOut;
        const char* Refused;
    };
    bool OpenClubConnection(std::string& error, int attempts, bool announce,
                            const ConnectTexts& texts);
    void Post(std::string& error, const std::string& text, int kind);
    void LookUp(std::string& error);
    bool WaitForReply();
    void DispatchReply(std::string_view tag, std::string_view payload);
    bool CheckRanking(std::string_view payload, std::string& why, std::string& key) const;
    void StartQueuedRanking();
    void StepRanking();
    void ResolveForRanking(const std::string& host, RankingStep step);
    void EndRanking(const std::string& error);

    TcpClientControl& Club;
    bool Running = false;
    std::deque<std::string> QueuedRankings;
    std::set<std::string> ForwardedRankings;
    RankingStep Step = RankingStep::Idle;
    double StepDeadline = 0;
    std::string ResolvingHost;
    std::string RankingPayload;
    std::unique_ptr<QTimer> RankingTimer;
};
