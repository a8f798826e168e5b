/*
 * Sends this program's requests to the club server over the club link and reads its replies:
 * registering a host, posting the game's description, looking up a game host's address and
 * forwarding rankings from the game host. The link's connect and data callbacks, installed by the
 * constructor, only set four global flags (connected, connect failed, reply ok, reply failed),
 * which the requests poll; each request clears them before use and after its reply. ClubServerPost
 * and LookUpHostAddress block in WaitUntil, while a forwarded ranking is queued and posted in the
 * background by a 20 ms timer stepping through settling, resolving, connecting and replying. The
 * Running flag lets one request use the link at a time: a blocking caller arriving meanwhile gets
 * ClubErrors::Busy, and each request that ends starts the next queued ranking.
 */
#include "netplay/club_requests.h"

#include <QTimer>

#include <algorithm>
#include <cctype>
#include <vector>

#include "netplay/game_links.h"
#include "netplay/link_receivers.h"
#include "netplay/link_sends.h"
#include "rules/fixed_text.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/status_log.h"
#include "rules/waits.h"
#include "rules/world_tables.h"

namespace {

// Closing the club link lets the old connection go before the next one.
constexpr double LinkSettleSeconds = 0.3;
// Connection attempts for a post, against three for a lookup; each attempt waits up to NetTimeout
// for the connect flags.
constexpr int PostAttempts = 1;
constexpr int LookUpAttempts = 3;
// How often a background ranking post looks whether its step is done.
constexpr int RankingStepMilliseconds = 20;
// Rankings waiting for a running request; more than this is no game's worth.
constexpr std::size_t MostQueuedRankings = 16;
// Once this many keys are held, the whole set is forgotten at the next forward and refilling
// starts from that one key.
constexpr std::size_t MostRememberedRankings = 1000;
// A ranking payload holds this many fields, each ended by a separator, so splitting it gives one
// more piece.
constexpr std::size_t RankingFieldCount = 16;
// The own name is compared on at most its first twelve characters, trimmed.
constexpr std::size_t UserNameLength = 12;

bool Contains(std::string_view text, std::string_view words) {
    return text.find(words) != std::string_view::npos;
}

// The text between the first "-" and the next "-" after it; nothing when the
// reply holds fewer than two.
std::optional<std::string_view> BetweenDashes(std::string_view reply) {
    const auto p = reply.find('-');
    if (p == std::string_view::npos) return std::nullopt;
    const auto q = reply.find('-', p + 1);
    if (q == std::string_view::npos) return std::nullopt;
    return reply.substr(p + 1, q - p - 1);
}

// An optional leading minus, then at least one digit and nothing else: "-" and "" are false, and
// so is "+3".
bool IsWholeNumber(std::string_view text) {
    if (!text.empty() && text.front() == '-') text.remove_prefix(1);
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A flag counts as set at -1; every test in this code only checks it against 0.
void SetFlag(std::int16_t& flag) { flag = -1; }

void ClearReplyFlags() {
    ClubConnected = 0;
    ClubConnectFailed = 0;
    ClubReplyOk = 0;
    ClubReplyFailed = 0;
}

}  // namespace

bool IsDottedAddress(std::string_view text) {
    int parts = 0;
    while (true) {
        const auto dot = text.find('.');
        const std::string_view part = text.substr(0, dot);
        // The minus check is needed because IsWholeNumber accepts a leading minus, so "-1" would
        // otherwise pass as a part.
        if (part.empty() || part.size() > 3 || !IsWholeNumber(part) || part.front() == '-')
            return false;
        // The part is at most three digits, so stoi cannot overflow here.
        if (std::stoi(std::string(part)) > 255) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        text.remove_prefix(dot + 1);
    }
    return parts == 4;
}

std::string BuildRegisterHostMessage(const std::string& tag) {
    // The fields are the trimmed name, email and password, two empty fields and the product
    // version.
    return FrameMessage(tag, FieldList({TrimBlanks(UserName), TrimBlanks(UserEmail), TrimBlanks(UserPassword), "", "",
                                        ProductVersionText}));
}

std::string GameOptionsText() {
    return DescriptionOptionsText(AllConquered, Difficulty, AllowLongTransfers, AllowSurrenders);
}

std::string BuildDescriptionMessage() {
    std::vector<std::string> ideologies;
    // Clamping keeps the loop inside the general slots 1..MaxGenerals whatever PlayerCount holds;
    // generals out of play, or with an ideology outside 1..MaxGenerals, add no name.
    const int count = std::clamp<int>(PlayerCount, 0, MaxGenerals);
    for (int i = 1; i <= count; ++i) {
        const Player& general = Players[static_cast<std::size_t>(i)];
        if (general.Status != PlayerInPlay) continue;
        if (general.Ideology < 1 || general.Ideology > MaxGenerals) continue;
        ideologies.push_back(TrimBlanks(IdeologyNames[static_cast<std::size_t>(general.Ideology)]));
    }
    return PostDescriptionRequest(UserName, UserEmail, UserPassword, GameDescription, ideologies,
                                  GameOptionsText());
}

// The timer is only set up here and starts when a ranking begins; a connect description other than
// "OK" sets the failed flag.
ClubRequests::ClubRequests(TcpClientControl& club) : Club(club), RankingTimer(std::make_unique<QTimer>()) {
    RankingTimer->setInterval(RankingStepMilliseconds);
    QObject::connect(RankingTimer.get(), &QTimer::timeout, [this] { StepRanking(); });
    Club.OnConnected = [](int, const std::string& description) {
        SetFlag(description == "OK" ? ClubConnected : ClubConnectFailed);
    };
    Club.OnDataIn = [this](const std::string& text) {
        ReceiveOnClubLink(text, [this](std::string_view tag, std::string_view payload) {
            DispatchReply(tag, payload);
        });
    };
}

// The callbacks capture this object, so they are removed before it goes and the link cannot call
// into it afterwards.
ClubRequests::~ClubRequests() {
    RankingTimer->stop();
    Club.OnConnected = nullptr;
    Club.OnDataIn = nullptr;
}

// Any tag not handled here is ignored.
void ClubRequests::DispatchReply(std::string_view tag, std::string_view payload) {
    if (tag == "XJ4_RADD") return HandleClubReply(payload, ClubReplyRegister);
    if (tag == "XJ4_SADD") return HandleClubReply(payload, ClubReplyLookUp);
    if (tag == "XJ4_DESC") return HandleClubReply(payload, ClubReplyDescription);
    if (tag == "XJ4_RANK") return HandleClubReply(payload, ClubReplyRanking);
    if (tag == "XJ4_LOGW") {
        // A club server that wants a newer program refuses whatever waits.
        if (Contains(payload, "Latest Version")) SetFlag(ClubReplyFailed);
        // The notice goes on to the join and leave handler only when one is set.
        if (HandleJoinLeaveNotice) HandleJoinLeaveNotice(payload);
    }
}

// Each known kind sets the ok or the failed flag, and the reply is then logged; an unknown kind
// returns without setting or logging anything.
void ClubRequests::HandleClubReply(std::string_view reply, int kind) {
    switch (kind) {
        case ClubReplyRegister:
            if (!Contains(reply, "IP For")) {
                SetFlag(ClubReplyFailed);
                break;
            }
            // A register reply holding "IP For" is accepted even without a dotted address between
            // dashes; HostAddress then keeps its earlier value.
            if (const auto address = BetweenDashes(reply); address && IsDottedAddress(*address)) {
                HostAddress = std::string(*address);
            }
            SetFlag(ClubReplyOk);
            break;
        case ClubReplyLookUp: {
            // Only a dotted address is ever taken as a game host to connect to.
            const auto address = BetweenDashes(reply);
            if (!Contains(reply, "IP Is") || !address || !IsDottedAddress(*address)) {
                SetFlag(ClubReplyFailed);
                break;
            }
            LookedUpAddress = std::string(*address);
            SetFlag(ClubReplyOk);
            break;
        }
        case ClubReplyDescription:
            SetFlag(Contains(reply, "Description Posted") ? ClubReplyOk : ClubReplyFailed);
            break;
        case ClubReplyRanking:
            SetFlag(Contains(reply, "Information Posted") ? ClubReplyOk : ClubReplyFailed);
            break;
        default:
            return;
    }
    // One trailing field separator is removed so the logged line shows only the text.
    std::string_view shown = reply;
    if (shown.size() >= FieldEnd.size() &&
        shown.substr(shown.size() - FieldEnd.size()) == FieldEnd) {
        shown.remove_suffix(FieldEnd.size());
    }
    LogStatus(std::string(shown), "Revu: ");
}

// Returns true with the connected flag set; on failure `error` holds NoNameServer, the timeout
// text when neither connect flag came, or the refused text when the connect failed.
bool ClubRequests::OpenClubConnection(std::string& error, int attempts, bool announce,
                                      const ConnectTexts& texts) {
    error.clear();
    ResetClientLink(Club);
    WaitSeconds(LinkSettleSeconds);
    // Whatever an earlier connection left behind answers nothing new.
    ClubReceiveBuffer.clear();
    ClearReplyFlags();
    if (announce) LogStatus("Connecting To Name Server...", "Revu: ");
    Club.SetRemotePort(ClubPort);

    // Each name gets half the timeout, so both tries together fit within one NetTimeout.
    const double lookUpSeconds = NetTimeout / 2.0;
    if (!ResolveRemoteHost(Club, ClubAddress, lookUpSeconds) &&
        !ResolveRemoteHost(Club, ClubDomain, lookUpSeconds)) {
        error = ClubErrors::NoNameServer;
        return false;
    }

    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (ShowBusyPointer) ShowBusyPointer();
        Club.SetConnected(true);
        // The wait also ends when the connect fails, so a refusal stops the attempts at once.
        if (WaitUntil([] { return ClubConnected != 0 || ClubConnectFailed != 0; }, NetTimeout))
            break;
        ResetClientLink(Club);
        WaitSeconds(LinkSettleSeconds);
    }
    if (ClubConnected == 0 && ClubConnectFailed == 0) {
        error = texts.TimedOut;
        return false;
    }
    if (ClubConnected == 0) {
        error = texts.Refused;
        ClearReplyFlags();
        return false;
    }
    return true;
}

// True when either reply flag came within NetTimeout; the flags themselves tell which.
bool ClubRequests::WaitForReply() {
    return WaitUntil([] { return ClubReplyOk != 0 || ClubReplyFailed != 0; }, NetTimeout);
}

void ClubRequests::ClubServerPost(std::string& error, const std::string& text, int kind) {
    if (Running) {
        error = ClubErrors::Busy;
        return;
    }
    Running = true;
    // Running stays set for the whole blocking post, so a ranking forwarded meanwhile only queues
    // and starts below.
    Post(error, text, kind);
    Running = false;
    StartQueuedRanking();
}

void ClubRequests::LookUpHostAddress(std::string& error) {
    if (Running) {
        error = ClubErrors::Busy;
        return;
    }
    Running = true;
    LookUp(error);
    Running = false;
    StartQueuedRanking();
}

void ClubRequests::Post(std::string& error, const std::string& text, int kind) {
    // A kind outside the post range is refused without opening any connection.
    if (kind < ClubRegisterHost || kind > ClubPostRanking) {
        error = ClubErrors::NotRegistered;
        return;
    }
    if (!OpenClubConnection(error, PostAttempts, true,
                            {ClubErrors::PostTimedOut, ClubErrors::PostRefused}))
        return;

    std::string message;
    switch (kind) {
        case ClubRegisterHost:
            message = BuildRegisterHostMessage("XJ4_RADD");
            break;
        case ClubPostDescription:
            message = BuildDescriptionMessage();
            break;
        default:
            // Every kind after the description, up to ClubPostRanking, posts `text` as a ranking.
            message = RankingPost(UserName, UserEmail, UserPassword, IsHosting != 0, text);
            break;
    }
    ClubServerSend(Club, message);
    WaitForReply();
    // A timed-out wait leaves both flags clear and counts as not accepted; when a "Latest Version"
    // notice sets the failed flag beside an ok reply, the failure wins.
    const bool accepted = ClubReplyOk != 0 && ClubReplyFailed == 0;
    if (!accepted) {
        switch (kind) {
            case ClubRegisterHost:
                error = ClubErrors::NotRegistered;
                break;
            case ClubPostDescription:
                error = ClubErrors::DescriptionNotPosted;
                break;
            default:
                error = ClubErrors::RankingNotPosted;
                break;
        }
    }
    ClearReplyFlags();
}

// A quiet lookup with three connection attempts; on success HandleClubReply has already stored
// LookedUpAddress, and a reply without a usable address gives AddressNotFound.
void ClubRequests::LookUp(std::string& error) {
    if (!OpenClubConnection(error, LookUpAttempts, false,
                            {ClubErrors::LookUpTimedOut, ClubErrors::LookUpRefused})) {
        return;
    }
    ClubServerSend(Club, LookUpHostRequest(UserName, HostAddress));
    // The timeout path leaves the flags as they are; the next OpenClubConnection clears them
    // before its own use.
    if (!WaitForReply()) {
        error = ClubErrors::LookUpTimedOut;
        return;
    }
    if (ClubReplyFailed != 0) error = ClubErrors::AddressNotFound;
    ClearReplyFlags();
}

bool ClubRequests::CheckRanking(std::string_view payload, std::string& why,
                                std::string& key) const {
    // Without the hook, being logged on means a connected client whose logon reply is 2.
    const bool loggedOn =
        LoggedOnToGameHost ? LoggedOnToGameHost() : (ClientConnected != 0 && LogonReply == 2);
    if (!loggedOn) {
        why = "Not Logged On To A Game Host";
        return false;
    }
    // Sixteen fields, each followed by "~!": seventeen pieces, the last empty.
    const std::vector<std::string> fields = SplitFields(payload);
    if (fields.size() != RankingFieldCount + 1 || !fields.back().empty()) {
        why = "Wrong Number Of Fields";
        return false;
    }
    const std::string ownName = TrimBlanks(UserName.substr(0, std::min(UserName.size(), UserNameLength)));
    // The second field must carry this player's name, and an empty own name matches no ranking.
    if (ownName.empty() || TrimBlanks(fields[1]) != ownName) {
        why = "Not This Player's Ranking";
        return false;
    }
    // Index 1 is the name and index 15 the version, both checked apart; indices 0 and 5 are not
    // checked. The message counts from one, so index 2 is reported as "Field 3".
    for (const std::size_t number : {2u, 3u, 4u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u}) {
        if (!IsWholeNumber(fields[number])) {
            why = "Field " + std::to_string(number + 1) + " Is Not A Number";
            return false;
        }
    }
    if (fields[15] != ProductVersionText) {
        why = "Unknown Version";
        return false;
    }
    // The game identifier and the rest are the host's to choose: keyed on
    // them, one report could be posted again and again.
    key = std::to_string(GameHostLogon ? GameHostLogon() : 0) + '\n' + ownName;
    // The key is the game host logon (0 without the hook) and the own name, so one ranking per
    // player per logon passes; `key` is filled even when refused here.
    if (ForwardedRankings.count(key) != 0) {
        why = "Already Forwarded";
        return false;
    }
    return true;
}

void ClubRequests::ForwardRanking(std::string_view payload) {
    std::string why;
    std::string key;
    if (!CheckRanking(payload, why, key)) {
        LogStatus("Ranking From Game Host Not Forwarded: " + why + ".", "Revu: ");
        return;
    }
    // The key is stored before the post runs, so a repeat of a report whose post later fails is
    // still refused.
    if (ForwardedRankings.size() >= MostRememberedRankings) ForwardedRankings.clear();
    ForwardedRankings.insert(key);
    // With sixteen rankings already waiting, this payload is dropped, though its key stays
    // remembered.
    if (QueuedRankings.size() < MostQueuedRankings) QueuedRankings.emplace_back(payload);
    StartQueuedRanking();
}

// The background post follows the steps of ClubServerPost, each step moved
// on by the timer once what it waits for has come or its time is up.
void ClubRequests::StartQueuedRanking() {
    // Nothing starts while a request runs or nothing waits; otherwise the oldest payload is taken
    // and the link reset, and the timer moves on from Settling once 0.3 seconds have passed.
    if (Running || QueuedRankings.empty()) return;
    Running = true;
    RankingPayload = std::move(QueuedRankings.front());
    QueuedRankings.pop_front();
    ResetClientLink(Club);
    Step = RankingStep::Settling;
    StepDeadline = CurrentPacer().Now() + LinkSettleSeconds;
    RankingTimer->start();
}

// Setting the remote host begins resolving it; the step then has half of NetTimeout to finish.
void ClubRequests::ResolveForRanking(const std::string& host, RankingStep step) {
    ResolvingHost = host;
    Club.SetRemoteHost(host);
    Step = step;
    StepDeadline = CurrentPacer().Now() + NetTimeout / 2.0;
}

void ClubRequests::StepRanking() {
    const double now = CurrentPacer().Now();
    switch (Step) {
        case RankingStep::Idle:
            RankingTimer->stop();
            return;
        case RankingStep::Settling:
            if (now < StepDeadline) return;
            ClubReceiveBuffer.clear();
            ClearReplyFlags();
            LogStatus("Connecting To Name Server...", "Revu: ");
            Club.SetRemotePort(ClubPort);
            ResolveForRanking(ClubAddress, RankingStep::ResolvingAddress);
            // Falling through lets the first resolve check run in the same tick that ends the
            // settling.
            [[fallthrough]];
        case RankingStep::ResolvingAddress:
        case RankingStep::ResolvingName: {
            const std::string resolved = ResolvingHost.empty() ? std::string() : Club.RemoteHost();
            const bool looking = !ResolvingHost.empty() && resolved == "0.0.0.0";
            if (looking && now <= StepDeadline) return;
            if (!looking && !resolved.empty()) {
                Club.SetConnected(true);
                Step = RankingStep::Connecting;
                StepDeadline = now + NetTimeout;
                return;
            }
            if (Step == RankingStep::ResolvingAddress) {
                ResolveForRanking(ClubDomain, RankingStep::ResolvingName);
                return;
            }
            return EndRanking(ClubErrors::NoNameServer);
        }
        case RankingStep::Connecting:
            if (ClubConnected != 0) {
                // The step moves on first: a send that has to wait lets events run.
                Step = RankingStep::Replying;
                StepDeadline = now + NetTimeout;
                ClubServerSend(Club, RankingPost(UserName, UserEmail, UserPassword, IsHosting != 0, RankingPayload));
                return;
            }
            // A refused connect ends the post with the flags cleared; a timeout resets the link
            // first.
            if (ClubConnectFailed != 0) {
                ClearReplyFlags();
                return EndRanking(ClubErrors::PostRefused);
            }
            if (now > StepDeadline) {
                ResetClientLink(Club);
                return EndRanking(ClubErrors::PostTimedOut);
            }
            return;
        case RankingStep::Replying: {
            // The step waits for either reply flag until the deadline; as in Post, the failed flag
            // outweighs an ok reply.
            if (ClubReplyOk == 0 && ClubReplyFailed == 0 && now <= StepDeadline) return;
            const bool accepted = ClubReplyOk != 0 && ClubReplyFailed == 0;
            ClearReplyFlags();
            return EndRanking(accepted ? std::string() : std::string(ClubErrors::RankingNotPosted));
        }
    }
}

// The step returns to Idle and Running is released before the next queued ranking is started, so
// the queue drains one post after another.
void ClubRequests::EndRanking(const std::string& error) {
    RankingTimer->stop();
    Step = RankingStep::Idle;
    RankingPayload.clear();
    Running = false;
    if (!error.empty()) LogStatus(error, "Revu: ");
    StartQueuedRanking();
}
