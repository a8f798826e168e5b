// Who gives way when the game host is full, by the order alone: what the
// host tells of each connection, and who goes for a newcomer at the door or
// for an accepted logon; which id a connection that comes takes; and in
// which order the answers the host holds are given.
#include "netplay/room_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/tcp_control.h"
#include "rules/internet_state.h"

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
    // "churns". Asked or Player waiting: "ready" to take room when it asks
    // again, or "held" (ready, its ask held by the host). Asked: a logon
    // under "way" (sent the game or not), or one whose step ends "soon";
    // else one told to wait. Player: the general he claims by name alone.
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
    r.Ready = h.Flag == "ready" || h.Flag == "held";
    r.Answerable = h.Flag == "held";
    r.UnderWay = h.Flag == "way" || h.Flag == "soon";
    r.EndsSoon = h.Flag == "soon";
    return r;
}

// Who asks for room: a newcomer at the door, or the accepted logon of a
// newcomer or of a general's player.
enum class Need { Door, Newcomer, GeneralsPlayer };

// The answer to an accepted logon: an id that is free (or his own, kept),
// and nobody goes; or nobody goes now, but he may be answered again within
// a round trip.
constexpr int FreeId = -1;
constexpr int Soon = -2;

struct Case {
    const char* Name;
    Need For;
    std::vector<H> Holders;
    int Goes;  // 0: nobody (the logon waits); FreeId; Soon
    std::optional<RoomReason> Why = std::nullopt;
    // The logon's: its connection's first ask, its id, how many of the 32
    // ids are free, and whether it holds an id of its own (one of the
    // holders) rather than waiting for one.
    HeardAs AskedAs = 100;
    int Comer = 99;
    int FreeIds = 0;
    bool OwnId = false;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

}  // namespace

void PrintTo(const RoomHolder& h, std::ostream* os) {
    *os << "{id " << h.Id << " stands " << static_cast<int>(h.Stands) << (h.Waiting ? " waiting" : "") << " at "
        << h.Address << " as " << h.Name << " since " << h.Since << (h.NeverAsked ? " never asked" : "")
        << (h.JustCome ? " just come" : "") << (h.Churns ? " churns" : "") << " claims " << h.ClaimsGeneral
        << (h.Ready ? " ready" : "") << (h.Answerable ? " answerable" : "") << (h.UnderWay ? " under way" : "")
        << (h.EndsSoon ? " ends soon" : "") << "}";
}

namespace {

RoomMaker Ask(const Case& c) {
    std::vector<RoomHolder> holders;
    for (const H& h : c.Holders) holders.push_back(Holder(h));
    switch (c.For) {
        case Need::Door: return GivesWayAtTheDoor(holders);
        case Need::Newcomer: return GivesWayForLogon(holders, {c.Comer, Asked, c.AskedAs, !c.OwnId}, c.FreeIds);
        case Need::GeneralsPlayer: return GivesWayForLogon(holders, {c.Comer, Player, c.AskedAs, !c.OwnId}, c.FreeIds);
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
    {"DoorLeavesThoseJustComeTheirRoundTripToAsk", Need::Door,
     With({{40, Idle, "6.6.6.6", 30, true, "just"}, {41, Idle, "7.7.7.7", 31, true, "just"},
           {42, Asked, "8.8.8.8", 29, true}}),
     42, RoomReason::MadeWay},
    {"DoorClosesNobodyWhoJustCameOrWhoseAnswerIsHeldAloneOnHisAddress", Need::Door,
     With({{40, Idle, "6.6.6.6", 30, true, "just"}, {41, Asked, "7.7.7.7", 31, true, "held"},
           {42, Asked, "8.8.8.8", 32, true, "held"}}),
     0},
    {"DoorClosesOneToldToWaitRatherThanOneWhoseAnswerIsHeld", Need::Door,
     With({{40, Asked, "6.6.6.6", 30, true, "ready"}, {41, Asked, "6.6.6.6", 31, true, "held"}}), 40,
     RoomReason::MadeWay},
    {"DoorClosesAnAnswerHeldFromACrowdedAddressBeforeOneAloneToldToWait", Need::Door,
     With({{40, Asked, "6.6.6.6", 30, true, "ready"}, {41, Asked, "7.7.7.7", 31, true, "held"},
           {42, Asked, "7.7.7.7", 32, true, "held"}, {43, Idle, "7.7.7.7", 33, true, "just"}}),
     42, RoomReason::MadeWay},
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
     With({{4, Asked, "6.6.6.6", 5, false, "way"}, {5, Observer, "6.6.6.7", 6}}), 0},
    {"NewcomerWaitsForOneToldToWaitBeforeHimRatherThanCloseAnObserver", Need::Newcomer,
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
    // A newcomer once welcomed is closed by no other newcomer while his
    // logon goes on: one told to wait after him goes instead, and among
    // players and observers the newest observer.
    {"NewcomerClosesOneToldToWaitAfterHimButNoLogonUnderWay", Need::Newcomer,
     With({{4, Asked, "6.6.6.6", 70, false, "way"}, {5, Asked, "6.6.6.7", 60}}), 5, RoomReason::MadeWay, 50},
    {"NewcomerClosesNoLogonUnderWayAmongPlayers", Need::Newcomer,
     {{1, Player, "10.0.0.1", 0}, {4, Asked, "6.6.6.6", 70, false, "way"}}, 0, std::nullopt, 50},
    // A logon sent the game holds back those who asked after it, not one
    // who asked before it.
    {"ALogonSentTheGameHoldsNoEarlierAskerBack", Need::Newcomer,
     With({{4, Asked, "6.6.6.6", 60, false, "way"}, {5, Observer, "6.6.6.7", 6}}), 5, RoomReason::Newest, 50},
    {"ALaterAskerWaitsForALogonSentTheGame", Need::Newcomer,
     With({{4, Asked, "6.6.6.6", 60, false, "way"}, {5, Observer, "6.6.6.7", 6}}), 0, std::nullopt, 70},
    // Whether he may be answered again soon.
    {"NewcomerWaitsBrieflyForLogonsInTheirRoundTripAndOneJustCome", Need::Newcomer,
     With({{4, Asked, "6.6.6.6", 5, false, "soon"}, {5, Idle, "6.6.6.7", 6, false, "just"}}), Soon},
    {"NewcomerWaitsLongerForALogonInALongerStep", Need::Newcomer,
     With({{4, Asked, "6.6.6.6", 5, false, "soon"}, {5, Asked, "6.6.6.7", 6, false, "way"}}), 0},
    // Whatever room there is goes to those who wait for it, in their order.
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
    {"RoomMadeByClosingGoesToAnEarlierAskerWhoWaits", Need::Newcomer,
     With({{40, Asked, "6.6.6.6", 10, true, "ready"}, {4, Idle, "6.6.6.7", 2}}), 0, std::nullopt, 50},
    {"RoomMadeByClosingWaitsForAnEarlierAskerWhoseAnswerIsHeld", Need::Newcomer,
     With({{40, Asked, "6.6.6.6", 10, true, "held"}, {4, Idle, "6.6.6.7", 2}}), Soon, std::nullopt, 50},
    {"RoomAmongACrowdGoesToAnEarlierAskerWhoWaits", Need::Newcomer,
     With({{40, Asked, "6.6.6.6", 10, true, "ready"}, {4, Observer, "6.6.6.7", 2}}), 0, std::nullopt, 50},
    {"NewcomerTakesRoomBeyondWhatThoseBeforeHimTake", Need::Newcomer,
     With({{40, Asked, "6.6.6.6", 10, true, "ready"}, {4, Idle, "6.6.6.7", 2},
           {5, Idle, "6.6.6.8", 3, false, "never"}}),
     5, RoomReason::NeverAsked, 50},
    {"GeneralsPlayerTakesAFreeIdBeforeNewcomersWhoAskedFirst", Need::GeneralsPlayer,
     With({{40, Asked, "6.6.6.6", 10, true, "ready"}}), FreeId, std::nullopt, 50, 99, 1},
    {"GeneralsPlayerTakesRoomMadeByClosingBeforeNewcomersWhoAskedFirst", Need::GeneralsPlayer,
     With({{40, Asked, "6.6.6.6", 10, true, "ready"}, {4, Idle, "6.6.6.7", 2}}), 4, RoomReason::GaveUp, 50},
    // One who holds an id of his own while others wait for theirs keeps it
    // only where those before him need it not.
    {"AnIdOfOnesOwnWaitsForAnEarlierAskerWhoNeedsIt", Need::Newcomer,
     {{1, Player, "10.0.0.1", 0}, {2, Player, "10.0.0.2", 0}, {40, Asked, "6.6.6.6", 10, true, "ready"},
      {5, Asked, "6.6.6.7", 50}},
     0, std::nullopt, 50, 5, 0, true},
    {"AnIdOfOnesOwnWaitsBrieflyForAnEarlierAskerWhoseAnswerIsHeld", Need::Newcomer,
     {{1, Player, "10.0.0.1", 0}, {2, Player, "10.0.0.2", 0}, {40, Asked, "6.6.6.6", 10, true, "held"},
      {5, Asked, "6.6.6.7", 50}},
     Soon, std::nullopt, 50, 5, 0, true},
    {"AnIdOfOnesOwnIsKeptWhereThoseBeforeHimHaveRoomElsewhere", Need::Newcomer,
     {{1, Player, "10.0.0.1", 0}, {40, Asked, "6.6.6.6", 10, true, "ready"}, {4, Idle, "6.6.6.8", 2},
      {5, Asked, "6.6.6.7", 50}},
     FreeId, std::nullopt, 50, 5, 0, true},
    {"AnIdOfOnesOwnIsKeptBeforeLaterAskers", Need::Newcomer,
     {{1, Player, "10.0.0.1", 0}, {40, Asked, "6.6.6.6", 60, true, "ready"}, {5, Asked, "6.6.6.7", 50}}, FreeId,
     std::nullopt, 50, 5, 0, true},
    // A general's player's accepted logon.
    {"GeneralsPlayerClosesTheLatestNewcomersLogonBeforeAnObserver", Need::GeneralsPlayer,
     With({{4, Asked, "6.6.6.6", 5, false, "way"}, {5, Asked, "6.6.6.7", 7, false, "way"},
           {6, Observer, "6.6.6.8", 9}}),
     5, RoomReason::MadeWay},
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

// Which id a connection that comes takes, of 4 ids of its own and 2
// waiting ones.
struct IdCase {
    const char* Name;
    std::vector<int> Taken;
    int Takes;  // 0: none now
};

void PrintTo(const IdCase& c, std::ostream* os) { *os << c.Name; }

const IdCase IdCases[] = {
    {"NobodyWaitsTheFirstFreeIdOfItsOwn", {1, 3}, 2},
    {"EveryIdOfItsOwnTakenAWaitingOne", {1, 2, 3, 4}, 5},
    {"OthersWaitAWaitingOneThoughOneOfItsOwnIsFree", {1, 3, 4, 5}, 6},
    {"EveryWaitingIdHeldNoneOfItsOwnWhileOthersWait", {1, 3, 4, 5, 6}, 0},
    {"EveryIdTakenNone", {1, 2, 3, 4, 5, 6}, 0},
};

class ComerId : public ::testing::TestWithParam<IdCase> {};

TEST_P(ComerId, TakesNoIdAheadOfThoseWhoWait) {
    const IdCase& c = GetParam();
    const auto taken = [&](int id) { return std::find(c.Taken.begin(), c.Taken.end(), id) != c.Taken.end(); };
    EXPECT_EQ(IdForComer(4, 2, taken), c.Takes);
}

INSTANTIATE_TEST_SUITE_P(Cases, ComerId, ::testing::ValuesIn(IdCases),
                         [](const ::testing::TestParamInfo<IdCase>& info) { return std::string(info.param.Name); });

// What the host tells of a connection, from what it knows of it, at 100 s.
constexpr double Now = 100;

struct Facts {
    std::int16_t State = SlotFree;
    int PlayerSlot = 0;
    bool Seated = false;
    bool Waiting = false;
    double ConnectedAt = 90;
    double AskedAt = -1;
    bool Refused = false;
    int Claims = 0;
    bool ByKey = false;
    int Step = 0;
    double StepAt = 0;
    bool Held = false;
};

struct DescribeCase {
    const char* Name;
    Facts Knows;
    // What it tells of the connection 5 from 6.6.6.6 (its last logon under
    // the name ann), which came as 7 (Since 0) and first asked as 8.
    RoomHolder Tells;
    // Its address has been told to wait for its rate this long ago.
    double AddressToldToWait = 1e9;
};

void PrintTo(const DescribeCase& c, std::ostream* os) { *os << c.Name; }

const DescribeCase DescribeCases[] = {
    {"ASeatIsAPlayersWhateverHisStep", {.State = SlotLoggingOn, .PlayerSlot = 3, .Seated = true}, {.Stands = Player}},
    {"AnObserverWhoLoggedOn", {.State = SlotLoggedOn, .PlayerSlot = 9}, {.Stands = Observer}},
    {"AnObserverWhoseAddressKeepsLoggingOnChurns", {.State = SlotLoggedOn, .PlayerSlot = 9},
     {.Stands = Observer, .Churns = true}, ChurnSeconds - 1},
    {"AnObserverWhoseAddressWaitedLongAgoChurnsNoMore", {.State = SlotLoggedOn, .PlayerSlot = 9},
     {.Stands = Observer}, ChurnSeconds + 1},
    {"ALogonEndedWithoutAnyChoiceGaveUp", {.State = SlotLoggedOn}, {}},
    {"ALogonUnderWayInItsTime",
     {.State = SlotLoggingOn, .AskedAt = 80, .Step = 2, .StepAt = 90},
     {.Stands = Asked, .Since = 8, .UnderWay = true}},
    {"ALogonUnderWayWhoseStepEndsWithinARoundTrip",
     {.State = SlotLoggingOn, .AskedAt = 80, .Step = 1, .StepAt = 99.5},
     {.Stands = Asked, .Since = 8, .UnderWay = true, .EndsSoon = true}},
    {"ALogonThatStalledGaveUp", {.State = SlotLoggingOn, .AskedAt = 80, .Step = 1, .StepAt = 97}, {}},
    {"ALogonUnderWayClaimingAGeneralIsHisPlayers", {.State = SlotLoggingOn, .AskedAt = 80, .Claims = 3, .StepAt = 99},
     {.Stands = Player}},
    {"OneJustComeThatHasNotAsked", {.ConnectedAt = 99.5}, {.NeverAsked = true, .JustCome = true}},
    {"OneThatNeverAskedInItsTime", {.ConnectedAt = 98}, {.NeverAsked = true}},
    {"OneRefusedGaveUp", {.AskedAt = 95, .Refused = true}, {}},
    {"OneThatHasNotLoggedOnInItsTimeGaveUp", {.ConnectedAt = Now - LogonOverdueSeconds - 1, .AskedAt = 95}, {}},
    {"OneToldToWaitHoldingAnIdOfItsOwn", {.AskedAt = 95}, {.Stands = Asked, .Since = 8}},
    {"OneToldToWaitThatWaitsAndAsksAgainInItsTime", {.Waiting = true, .AskedAt = 95},
     {.Stands = Asked, .Since = 8, .Ready = true}},
    {"OneToldToWaitThatHasNotAskedAgainInItsTime", {.Waiting = true, .AskedAt = Now - LogonRetrySeconds - 1},
     {.Stands = Asked, .Since = 8}},
    {"OneWhoseAnswerTheHostHoldsMayBeAnsweredAtOnce",
     {.Waiting = true, .AskedAt = Now - LogonRetrySeconds - 1, .Held = true},
     {.Stands = Asked, .Since = 8, .Ready = true, .Answerable = true}},
    {"AGeneralsPlayerByNameClaimsHisGeneral", {.Waiting = true, .AskedAt = 95, .Claims = 4},
     {.Stands = Player, .Since = 8, .ClaimsGeneral = 4, .Ready = true}},
    {"AGeneralsPlayerByKeyIsHisGeneralsWhoeverClaimedHim", {.Waiting = true, .AskedAt = 95, .Claims = 4, .ByKey = true},
     {.Stands = Player, .Since = 8, .Ready = true}},
};

class RoomDescription : public ::testing::TestWithParam<DescribeCase> {};

TEST_P(RoomDescription, WhatTheOrderIsTold) {
    const DescribeCase& c = GetParam();
    LogonRates addresses(12, 5, ChurnSeconds);
    LogonRates names(3, 10, ChurnSeconds);
    addresses.Of("6.6.6.6", Now)->ToldToWaitAt = Now - c.AddressToldToWait;
    LogonProgress logon;
    logon.AskedAt = c.Knows.AskedAt;
    logon.AskedAs = 8;
    logon.Name = "ann";
    logon.Refused = c.Knows.Refused;
    logon.Claims = c.Knows.Claims;
    logon.ByKey = c.Knows.ByKey;
    logon.Step = c.Knows.Step;
    logon.StepAt = c.Knows.StepAt;
    const ConnectionFacts facts{.Id = 5,
                                .Waiting = c.Knows.Waiting,
                                .Address = "6.6.6.6",
                                .SlotName = "ann",
                                .CameAs = 7,
                                .ConnectedAt = c.Knows.ConnectedAt,
                                .Seated = c.Knows.Seated,
                                .State = c.Knows.State,
                                .PlayerSlot = c.Knows.PlayerSlot,
                                .Logon = &logon,
                                .Held = c.Knows.Held};
    RoomHolder told = c.Tells;
    told.Id = 5;
    told.Waiting = c.Knows.Waiting;
    told.Address = "6.6.6.6";
    told.Name = "ann";
    if (told.Since == 0) told.Since = 7;
    EXPECT_EQ(DescribeHolder(facts, {addresses, names}, Now), told);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoomDescription, ::testing::ValuesIn(DescribeCases),
                         [](const ::testing::TestParamInfo<DescribeCase>& info) {
                             return std::string(info.param.Name);
                         });

// Of those who wait ready, only as many from one address, or under one
// name, as its rate lets in now stay ready, the first to ask first.
TEST(RoomReadiness, OnlyAsManyAsTheirRatesLetInStayReadyTheFirstToAskFirst) {
    LogonRates addresses(12, 5, ChurnSeconds);
    LogonRates names(3, 10, ChurnSeconds);
    addresses.Of("6.6.6.6", Now)->Logons = 2;
    addresses.Of("7.7.7.7", Now)->Logons = 0;
    names.Of("bob", Now)->Logons = 1;
    struct Waiter {
        const char* Address;
        const char* Name;
        HeardAs Since;
        Standing Stands = Asked;
        bool Held = false;
        bool ForOldLink = false;
        bool StaysReady;
    };
    const std::vector<Waiter> waiters{
        // Three from one address that lets two in: the later asker waits.
        {"6.6.6.6", "a1", 12, Asked, false, false, true},
        {"6.6.6.6", "a3", 30, Asked, false, false, false},
        {"6.6.6.6", "a2", 20, Asked, true, false, true},
        // Two under a name that lets one in.
        {"8.8.8.8", "bob", 5, Asked, false, false, true},
        {"9.9.9.9", "bob", 6, Asked, false, false, false},
        // A general's player waits for his name's rate alone; one held
        // for his old link's answer is answered with it whatever the rates;
        // one held for room is counted like any.
        {"7.7.7.7", "cid", 40, Player, false, false, true},
        {"7.7.7.7", "dan", 41, Player, true, true, true},
        {"7.7.7.7", "eve", 42, Asked, true, false, false},
    };
    std::vector<RoomHolder> holders;
    std::vector<ConnectionFacts> facts;
    for (const Waiter& w : waiters) {
        RoomHolder h;
        h.Id = static_cast<int>(holders.size()) + 40;
        h.Stands = w.Stands;
        h.Waiting = true;
        h.Address = w.Address;
        h.Name = w.Name;
        h.Since = w.Since;
        h.Ready = true;
        h.Answerable = w.Held;
        holders.push_back(h);
        facts.push_back({.Id = h.Id, .Waiting = true, .Held = w.Held, .HeldForOldLink = w.ForOldLink});
    }
    KeepReadyWithinRates(holders, facts, {addresses, names}, Now);
    for (std::size_t k = 0; k < waiters.size(); ++k) {
        EXPECT_EQ(holders[k].Ready, waiters[k].StaysReady) << waiters[k].Name;
        EXPECT_EQ(holders[k].Answerable, waiters[k].Held && waiters[k].StaysReady) << waiters[k].Name;
    }
}

// The answers the host holds go out a general's player's first, whose old
// link has answered, then those held for room in the order of their places.
TEST(HeldAnswers, AGeneralsPlayersFirstThenThoseHeldForRoomByTheirPlaces) {
    std::vector<HeldAnswer> due{{40, 1, true, 30}, {41, 1, false, 0}, {42, 1, true, 10}, {43, 1, true, 20},
                                {44, 1, false, 0}};
    OrderHeldAnswers(due);
    std::vector<int> ids;
    for (const HeldAnswer& d : due) ids.push_back(d.Id);
    EXPECT_EQ(ids, (std::vector<int>{41, 44, 42, 43, 40}));
}

}  // namespace
