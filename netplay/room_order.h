#pragma once
#include <span>
#include <string>

// Who gives way when the game host is full: the one home of that order. The
// host tells it what it knows of each connection it holds; it answers who
// goes, and the host and its TCP layer act on the answer. Nothing here
// knows of sockets or clocks.
//
// The order, first to last: a general's player (seated, or coming back,
// proven by his seat key or, for one whose program kept none, by his name)
// and the host's own client; observers who have logged on; newcomers who
// have asked to log on, in the order they asked; connections that have not
// asked, or gave up (refused, not logged on in their time, their logon
// stalled or ended without any choice). Who comes later never closes, or
// keeps out, who ranks before him.

enum class Standing { Player, Observer, Asked, Idle };

// What the host tells of one connection.
struct RoomHolder {
    int Id = 0;
    Standing Stands = Standing::Idle;
    // It waits under one of the ids given while every id of its own is taken.
    bool Waiting = false;
    // Its address as the host counts it (an IPv6 /64 as one).
    std::string Address;
    // Asked: when it first asked (its place among the newcomers); else when
    // it came.
    double Since = 0;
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
};

// Why the one who goes was chosen: the host says it in its log.
enum class RoomReason { NeverAsked, GaveUp, MadeWay, Churning, Newest };

struct RoomMaker {
    int Id = 0;  // 0: nobody may go
    RoomReason Why = RoomReason::NeverAsked;
};

// A connection comes while every waiting id is taken: one that holds a
// waiting id and has not asked, or was told to wait, goes, taken from the
// address that holds the most of them, so that one who waits alone on his
// address is the last to go. Nobody (Id 0): it is refused at the door.
RoomMaker GivesWayAtTheDoor(std::span<const RoomHolder> holders);

// The logon of one who waits for an id of his own (`comer`: a general's
// player or a newcomer) is accepted and every id is taken: who goes for
// him. A newcomer closes those that have not asked or gave up; an observer
// only once every id is held by players and observers, and never while a
// logon under way or a connection that has just come holds one: then he
// waits for those to end (Id 0). A general's player closes, after those, a
// newcomer's logon (the latest asker's) before an observer.
RoomMaker GivesWayForLogon(std::span<const RoomHolder> holders, Standing comer);
