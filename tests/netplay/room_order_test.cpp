// Who gives way when the game host is full, by the order alone: what the
// host tells of each connection, and who goes for a newcomer at the door or
// for an accepted logon.
#include "netplay/room_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr Standing Player = Standing::Player;
constexpr Standing Observer = Standing::Observer;
constexpr Standing Asked = Standing::Asked;
constexpr Standing Idle = Standing::Idle;

// One connection: `w` marks one that waits for an id of its own.
struct H {
    int Id;
    Standing Stands;
    const char* Address;
    HeardAs Since;
    bool Waiting = false;
    // Idle: "never" asked (with "just" come), or gave up (""). Observer:
    // "churns". Asked or Player waiting: "ready" to take an id when it asks
    // again. Asked: a logon under way that was sent the "game", or whose
    // step ends "soon". Player: the general he claims by name alone.
    std::string Flag = {};
    int Claims = 0;
};

RoomHolder Holder(const H& h) {
    RoomHolder r;
    r.Id = h.Id;
    r.Stands = h.Stands;
    r.Waiting = h.Waiting;
    r.Address = h.Address;
    r.Since = h.Since;
    r.NeverAsked = h.Flag == "never" || h.Flag == "just";
    r.JustCome = h.Flag == "just";
    r.Churns = h.Flag == "churns";
    r.ClaimsGeneral = h.Claims;
    r.Ready = h.Flag == "ready";
    r.SentTheGame = h.Flag == "game";
    r.EndsSoon = h.Flag == "soon";
    return r;
}

// Who asks for room: a newcomer at the door, or the accepted logon of a
// newcomer or of a general's player.
enum class Need { Door, Newcomer, GeneralsPlayer };

// The answer to an accepted logon: an id that is free, and nobody goes;
// or nobody goes now, but he may be answered again within a round trip.
constexpr int FreeId = -1;
constexpr int Soon = -2;

struct Case {
    const char* Name;
    Need For;
    std::vector<H> Holders;
    int Goes;  // 0: nobody (the logon waits); FreeId; Soon
    std::optional<RoomReason> Why = std::nullopt;
    // The logon's: its connection's first ask, its id, and how many of
    // the 32 ids are free.
    HeardAs AskedAs = 100;
    int Comer = 99;
    int FreeIds = 0;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

RoomMaker Ask(const Case& c) {
    std::vector<RoomHolder> holders;
    for (const H& h : c.Holders) holders.push_back(Holder(h));
    switch (c.For) {
        case Need::Door: return GivesWayAtTheDoor(holders);
        case Need::Newcomer: return GivesWayForLogon(holders, {c.Comer, Asked, c.AskedAs}, c.FreeIds);
        case Need::GeneralsPlayer: return GivesWayForLogon(holders, {c.Comer, Player, c.AskedAs}, c.FreeIds);
    }
    return {};
}

// Ids 1..3: a seated player, the host's own client and an observer, beside
// whatever a case adds.
std::vector<H> With(std::vector<H> more) {
    std::vector<H> holders{{1, Player, "10.0.0.1", 0}, {2, Player, "10.0.0.2", 0}, {3, Observer, "10.0.0.3", 1}};
    holders.insert(holders.end(), more.begin(), more.end());
    return holders;
}

const Case Cases[] = {
    // At the door.
    {"DoorTakesFromTheAddressThatHoldsTheMost", Need::Door,
     With({{40, Asked, "6.6.6.6", 10, true}, {41, Asked, "6.6.6.6", 11, true}, {42, Asked, "6.6.6.6", 12, true},
           {43, Asked, "7.7.7.7", 20, true}}),
     42, RoomReason::MadeWay},
    {"DoorTakesFromTheFullestAddressBeforeOneAloneThatNeverAsked", Need::Door,
     With({{40, Idle, "6.6.6.6", 10, true, "never"}, {41, Asked, "6.6.6.6", 11, true},
           {43, Idle, "7.7.7.7", 5, true, "never"}}),
     40, RoomReason::NeverAsked},
    {"DoorAmongEqualAddressesTakesOneThatNeverAskedFirst", Need::Door,
     With({{40, Asked, "6.6.6.6", 30, true}, {41, Idle, "7.7.7.7", 31, true, "never"}}), 41},
    {"DoorAmongAskersTakesTheLatestToAsk", Need::Door,
     With({{40, Asked, "6.6.6.6", 30, true}, {41, Asked, "7.7.7.7", 31, true}, {42, Asked, "8.8.8.8", 29, true}}),
     41},
    {"DoorAmongThoseJustComeTakesTheNewest", Need::Door,
     With({{40, Idle, "6.6.6.6", 30, true, "just"}, {41, Idle, "7.7.7.7", 31, true, "just"},
           {42, Asked, "8.8.8.8", 29, true}}),
     41, RoomReason::NeverAsked},
    {"DoorNeverTakesAGeneralsPlayer", Need::Door,
     With({{40, Player, "6.6.6.6", 30, true}, {41, Player, "6.6.6.6", 31, true}}), 0},
    {"DoorTakesOnlyWaitingConnections", Need::Door,
     With({{4, Idle, "6.6.6.6", 1, false, "never"}, {5, Idle, "6.6.6.6", 2, false, "never"},
           {40, Asked, "7.7.7.7", 30, true}}),
     40},
    {"DoorCountsASecondClaimOnAGeneralByNameAsANewcomers", Need::Door,
     With({{40, Player, "6.6.6.6", 30, true, "", 3}, {41, Player, "6.6.6.6", 31, true, "", 3},
           {42, Player, "6.6.6.6", 32, true, "", 4}}),
     41, RoomReason::MadeWay},
    // An accepted newcomer's logon.
    {"NewcomerClosesOneThatNeverAskedTheOldestFirst", Need::Newcomer,
     With({{4, Idle, "6.6.6.6", 5, false, "never"}, {5, Idle, "6.6.6.7", 4, false, "never"},
           {6, Observer, "6.6.6.8", 9}}),
     5, RoomReason::NeverAsked},
    {"NewcomerClosesOneThatGaveUpTheNewestFirst", Need::Newcomer,
     With({{4, Idle, "6.6.6.6", 5}, {5, Idle, "6.6.6.7", 6}, {6, Observer, "6.6.6.8", 9}}), 5, RoomReason::GaveUp},
    {"NewcomerClosesTheNewestObserverAmongACrowd", Need::Newcomer,
     With({{4, Observer, "6.6.6.6", 5}, {5, Observer, "6.6.6.7", 6}, {6, Player, "6.6.6.8", 9}}), 5,
     RoomReason::Newest},
    {"NewcomerClosesAnObserverWhoChurnsBeforeANewerOne", Need::Newcomer,
     With({{4, Observer, "6.6.6.6", 5, false, "churns"}, {5, Observer, "6.6.6.7", 6}}), 4, RoomReason::Churning},
    {"NewcomerWaitsForALogonUnderWayRatherThanCloseAnObserver", Need::Newcomer,
     With({{4, Asked, "6.6.6.6", 5}, {5, Observer, "6.6.6.7", 6}}), 0},
    {"NewcomerWaitsForOneJustComeRatherThanCloseAnObserver", Need::Newcomer,
     With({{4, Idle, "6.6.6.6", 5, false, "just"}, {5, Observer, "6.6.6.7", 6}}), Soon},
    {"NewcomerClosesOneJustComeWhoseAddressHoldsOthersThatDoNotAsk", Need::Newcomer,
     With({{4, Idle, "6.6.6.6", 5, false, "just"}, {40, Idle, "6.6.6.6", 4, true, "never"},
           {5, Observer, "6.6.6.7", 6}}),
     4, RoomReason::NeverAsked},
    {"NewcomerClosesNobodyAmongPlayers", Need::Newcomer, {{1, Player, "10.0.0.1", 0}, {2, Player, "10.0.0.2", 0}},
     0},
    {"NewcomerIgnoresThoseThatWaitForAnIdToo", Need::Newcomer,
     With({{40, Idle, "6.6.6.6", 1, true, "never"}, {4, Asked, "6.6.6.7", 6}}), 0},
    // A newcomer and those who asked, or came, after his first ask.
    {"NewcomerClosesTheLatestOfThoseWhoAskedAfterHim", Need::Newcomer,
     With({{4, Asked, "6.6.6.6", 5}, {5, Asked, "6.6.6.7", 60}, {6, Asked, "6.6.6.8", 70}}), 6,
     RoomReason::MadeWay, 50},
    {"NewcomerClosesOneComeAfterHisAskBeforeALaterAsker", Need::Newcomer,
     With({{4, Asked, "6.6.6.6", 70}, {5, Idle, "6.6.6.7", 60, false, "just"}, {6, Idle, "6.6.6.8", 40, false, "just"}}),
     5, RoomReason::NeverAsked, 50},
    {"NewcomerClosesOneComeAfterHimThoughAnEarlierAskerHoldsAnId", Need::Newcomer,
     With({{4, Asked, "6.6.6.6", 49}, {5, Idle, "6.6.6.7", 60, false, "just"}}), 5, RoomReason::NeverAsked, 50},
    // Whether he may be answered again soon.
    {"NewcomerWaitsBrieflyForLogonsInTheirRoundTripAndOneJustCome", Need::Newcomer,
     With({{4, Asked, "6.6.6.6", 5, false, "soon"}, {5, Idle, "6.6.6.7", 6, false, "just"}}), Soon},
    {"NewcomerWaitsLongerForALogonInALongerStep", Need::Newcomer,
     With({{4, Asked, "6.6.6.6", 5, false, "soon"}, {5, Asked, "6.6.6.7", 6}}), 0},
    {"NewcomerClosesNoLogonThatWasSentTheGameThoughItAskedAfterHim", Need::Newcomer,
     With({{4, Asked, "6.6.6.6", 60, false, "game"}, {5, Observer, "6.6.6.7", 6}}), 0, std::nullopt, 50},
    // An id that frees goes to those who wait for one, in their order.
    {"AFreeIdGoesToAnEarlierAskerWhoWaitsForOne", Need::Newcomer,
     With({{40, Asked, "6.6.6.6", 10, true, "ready"}, {99, Asked, "7.7.7.7", 50, true, "ready"}}), 0, std::nullopt,
     50, 99, 1},
    {"NewcomerClosesNoObserverWhileAnIdIsFreeForAnother", Need::Newcomer,
     With({{40, Asked, "6.6.6.6", 10, true, "ready"}, {4, Observer, "6.6.6.7", 2}}), 0, std::nullopt, 50, 99, 1},
    {"AFreeIdBeyondThoseWhoAskedBeforeIsTheNewcomers", Need::Newcomer,
     With({{40, Asked, "6.6.6.6", 10, true, "ready"}, {41, Asked, "6.6.6.7", 60, true, "ready"}}), FreeId,
     std::nullopt, 50, 99, 2},
    {"AFreeIdIsNotKeptForAnEarlierAskerWhoseRatesHoldHimBack", Need::Newcomer,
     With({{40, Asked, "6.6.6.6", 10, true}}), FreeId, std::nullopt, 50, 99, 1},
    {"AFreeIdGoesToAGeneralsPlayerWhoWaitsBeforeAnyNewcomer", Need::Newcomer,
     With({{40, Player, "6.6.6.6", 90, true, "ready"}}), 0, std::nullopt, 50, 99, 1},
    {"NewcomerLeavesAFreeIdToAnEarlierAskerAndClosesOneThatGaveUp", Need::Newcomer,
     With({{40, Asked, "6.6.6.6", 10, true, "ready"}, {4, Idle, "6.6.6.7", 2}}), 4, RoomReason::GaveUp, 50, 99, 1},
    {"GeneralsPlayerTakesAFreeIdBeforeNewcomersWhoAskedFirst", Need::GeneralsPlayer,
     With({{40, Asked, "6.6.6.6", 10, true, "ready"}}), FreeId, std::nullopt, 50, 99, 1},
    // A general's player's accepted logon.
    {"GeneralsPlayerClosesTheLatestNewcomersLogonBeforeAnObserver", Need::GeneralsPlayer,
     With({{4, Asked, "6.6.6.6", 5}, {5, Asked, "6.6.6.7", 7}, {6, Observer, "6.6.6.8", 9}}), 5,
     RoomReason::MadeWay},
    {"GeneralsPlayerClosesOneThatGaveUpBeforeAnyNewcomer", Need::GeneralsPlayer,
     With({{4, Asked, "6.6.6.6", 5}, {5, Idle, "6.6.6.7", 2}}), 5, RoomReason::GaveUp},
    {"GeneralsPlayerClosesOneJustComeRatherThanAnObserver", Need::GeneralsPlayer,
     With({{4, Idle, "6.6.6.6", 5, false, "just"}, {5, Observer, "6.6.6.7", 6}}), 4, RoomReason::NeverAsked},
    {"GeneralsPlayerClosesNobodyAmongPlayers", Need::GeneralsPlayer,
     {{1, Player, "10.0.0.1", 0}, {2, Player, "10.0.0.2", 0}, {4, Player, "10.0.0.3", 0, false, "", 3}}, 0},
};

class RoomOrder : public ::testing::TestWithParam<Case> {};

TEST_P(RoomOrder, WhoGivesWay) {
    const Case& c = GetParam();
    const RoomMaker maker = Ask(c);
    EXPECT_EQ(maker.FreeId, c.Goes == FreeId);
    EXPECT_EQ(maker.Soon, c.Goes == Soon);
    EXPECT_EQ(maker.Id, std::max(c.Goes, 0));
    if (c.Why) {
        EXPECT_EQ(maker.Why, *c.Why);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomOrder, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

}  // namespace
