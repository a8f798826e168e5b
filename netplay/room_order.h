#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "netplay/logon_rates.h"

// Who gives way when the game host is full: the one home of that order. The
// host tells it what it knows of each connection it holds (DescribeHolder);
// it answers who goes, and the host and its TCP layer act on the answer.
// Nothing here knows of sockets; the time is the host's, given.
//
// The order, first to last: a general's player (seated, or coming back,
// proven by his seat key or, for one whose program kept none, by his name)
// and the host's own client; observers who have logged on; newcomers who
// have asked to log on, in the order they asked; connections that have not
// asked, or gave up (refused, not logged on in their time, their logon
// stalled or ended without any choice). Who comes later never closes, or
// keeps out, who ranks before him; whatever room there is goes to the
// first of those who wait for it.

// A connection told to wait its turn to log on keeps its place this long
// after it asked (the player's program asks again 15 seconds later).
inline constexpr double LogonRetrySeconds = 20.0;
// An address or name told to wait for its rate counts as one that keeps
// logging on and leaving (it churns) this long after.
inline constexpr double ChurnSeconds = 120.0;
// A connection that has not logged on this long after connecting: its
// program would have given up asking long before.
inline constexpr double LogonOverdueSeconds = 4 * LogonRetrySeconds;
// A logon under way has stalled once it has gone longer without its next
// step than the joiner's program takes for it: a round trip, the game's
// transfer where the host sent it the game, and the status window the
// program shows before the step (its general chooser, its welcome). A
// stalled logon holds its name no longer: it makes way for one who asks
// with that name (its player, back on a new line); it makes room first when
// every connection is taken, and the host closes it once it has stalled for
// NetTimeout more. One that keeps making its steps is never closed for a
// newcomer.
inline constexpr double LogonRoundTripSeconds = 1.0;
inline constexpr double GameTransferSeconds = 3.0;
// How long the logon may take for step `step` (0: the first after the
// welcome) by those measures.
double LogonStepSeconds(int step);
// A logon's step `step`, its last made at `stepAt`, is more than `beyond`
// seconds past its time at `now`.
bool LogonStepOverdue(int step, double stepAt, double now, double beyond = 0);

enum class Standing { Player, Observer, Asked, Idle };

// When a connection came or first asked, as a place in the order of what
// the host heard: a later one has a greater place, whatever its clock said.
using HeardAs = std::uint64_t;

// What the order is told of one connection.
struct RoomHolder {
    int Id = 0;
    Standing Stands = Standing::Idle;
    // It waits under one of the ids given while every id of its own is taken.
    bool Waiting = false;
    // Its address as the host counts it (an IPv6 /64 as one), and the name
    // its last logon asked with; read only while the host's answer is made.
    std::string_view Address = {};
    std::string_view Name = {};
    // Asked: when it first asked (its place among the newcomers); else when
    // it came.
    HeardAs Since = 0;
    // Idle: it never asked, rather than gave up.
    bool NeverAsked = false;
    // Idle and never asked: it came within a logon's round trip, and so has
    // had no time to ask yet.
    bool JustCome = false;
    // Observer: its address or name keeps logging on and leaving.
    bool Churns = false;
    // Player proven by his name alone: his general. Only the first such
    // claim on a general counts as his player; anybody may know a name.
    int ClaimsGeneral = 0;
    // Waiting, it was told to wait and asks again in its time, or the host
    // holds its ask, and its rates let it in then: room is its, in its turn.
    bool Ready = false;
    // Waiting and ready, the host holds its ask: it may be answered at once.
    bool Answerable = false;
    // Asked, a logon under way: welcomed, and making its steps in time; its
    // next step is due within a logon's round trip (EndsSoon), by when it
    // has gone on or stalled.
    bool UnderWay = false;
    bool EndsSoon = false;

    bool operator==(const RoomHolder&) const = default;
};

// What the host keeps of a connection's logon, and the order reads: asked,
// refused or told to wait, and, once accepted, its steps.
struct LogonProgress {
    double AskedAt = -1;  // its last "XJ4LOGON"; -1: none yet
    // Its place among the newcomers: its first ask that its rates let
    // through (Placed), and until then its latest; 0: none yet.
    HeardAs AskedAs = 0;
    bool Placed = false;
    std::string Name;  // as its last logon asked it
    bool Refused = false;  // its last logon was refused (not told to wait)
    // The general whose player its last logon proved itself, by his seat
    // key (ByKey) or by his name alone; 0: none.
    int Claims = 0;
    bool ByKey = false;
    int Step = 0;  // the steps its logon under way has made
    double StepAt = 0;  // when it was accepted or made its last step
};

// What the host knows of one connection, as the order reads it.
struct ConnectionFacts {
    int Id = 0;
    bool Waiting = false;
    // Its address as its limits count it, and the name its slot holds.
    std::string_view Address = {};
    std::string SlotName = {};
    HeardAs CameAs = 0;
    double ConnectedAt = 0;
    // The host's own client, or its slot holds a general in play.
    bool Seated = false;
    std::int16_t State = 0;  // its slot's: SlotFree, SlotLoggingOn, SlotLoggedOn
    int PlayerSlot = 0;  // 9: it watches
    const LogonProgress* Logon = nullptr;
    // The host holds its ask: for an old link's answer (ForOldLink), or
    // for room.
    bool Held = false;
    bool HeldForOldLink = false;
};

// The host's tables of logon rates, of addresses and of names.
struct RoomRates {
    const LogonRates& Addresses;
    const LogonRates& Names;
};

// How the connection `facts` tells of stands in the order at `now`.
RoomHolder DescribeHolder(const ConnectionFacts& facts, const RoomRates& rates, double now);

// Of those waiting and ready (but a general's player whose ask waits for
// his old link's answer), only as many from one address, or under one
// name, as its rate lets in at `now` stay ready, the first to ask first: the
// others' rates hold them back when they ask again. A general's player
// waits for his name's rate alone.
void KeepReadyWithinRates(std::span<RoomHolder> holders, std::span<const ConnectionFacts> facts,
                          const RoomRates& rates, double now);

// Why the one who goes was chosen: the host says it in its log.
enum class RoomReason { NeverAsked, GaveUp, MadeWay, Churning, Newest };

struct RoomMaker {
    int Id = 0;  // who goes; 0: nobody
    RoomReason Why = RoomReason::NeverAsked;
    // An accepted logon: it takes an id that is free (or keeps its own),
    // and nobody goes.
    bool FreeId = false;
    // Nobody goes for it now, but each that it waits for has just come,
    // ends soon, or waits before it with an ask the host may answer at
    // once: within a logon's round trip it may be answered again.
    bool Soon = false;
};

// A connection comes while no waiting id is there for it: one that holds a
// waiting id and never asked in its time, gave up, or was told to wait goes,
// taken from the address that holds the most of those that wait, so that
// one who waits alone on his address is the last to go. One that has just
// come has its round trip to ask; one whose ask the host holds goes only
// from an address that holds others that wait, and after them. Nobody (Id
// 0): the one that comes waits until an id frees.
RoomMaker GivesWayAtTheDoor(std::span<const RoomHolder> holders);

// One whose logon is accepted: a general's player (Player) or a newcomer
// (Asked), his connection, whether it waits for an id of its own, and a
// newcomer's first ask.
struct RoomComer {
    int Id = 0;
    Standing Stands = Standing::Asked;
    HeardAs AskedAs = 0;
    bool Waiting = true;
};

// The room `comer` takes, with `freeIds` of the 32 ids free. Whatever room
// there is, an id that is free or one made by closing somebody who ranks
// below, goes to those who wait for it and are ready, in their order (a
// general's player, then newcomers in the order they first asked): the
// comer takes room only beyond what those before him take, and one who
// holds an id of his own keeps it only where they need it not. Who goes: a
// newcomer closes those that have not asked or gave up, then one told to
// wait who asked, or came, after he first asked (the latest first), and an
// observer only once every id is held by players, observers and logons
// under way that asked after him, none free for another who waits. A
// logon under way he never closes: he waits (nobody) for one that asked
// before him, and for one that came before he asked and has not had a
// logon's round trip to ask, and for one told to wait who asked before
// him. A general's player closes those that have not asked (just come
// too), then a newcomer's logon (the latest asker's), then an observer.
RoomMaker GivesWayForLogon(std::span<const RoomHolder> holders, const RoomComer& comer, int freeIds);

// A logon whose answer the host holds, due now: for a general's player's
// old link (ForRoom false), or for room, at its place.
struct HeldAnswer {
    int Id = 0;
    std::uint32_t Generation = 0;
    bool ForRoom = false;
    HeardAs Place = 0;
};

// The order the host answers them in: a general's player's before those
// held for room, which go in the order of their places, so that each has
// the room his place gives him.
void OrderHeldAnswers(std::vector<HeldAnswer>& due);
