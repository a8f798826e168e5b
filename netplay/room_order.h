#pragma once
#include <cstdint>
#include <span>
#include <string_view>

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

// When a connection came or first asked, as a place in the order of what
// the host heard: a later one has a greater place, whatever its clock said.
using HeardAs = std::uint64_t;

// What the host tells of one connection.
struct RoomHolder {
    int Id = 0;
    Standing Stands = Standing::Idle;
    // It waits under one of the ids given while every id of its own is taken.
    bool Waiting = false;
    // Its address as the host counts it (an IPv6 /64 as one); it is read
    // only while the host's answer is made.
    std::string_view Address;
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
    // Waiting, it was told to wait and asks again in its time, and its
    // rates let it in then: an id that frees is its, in its turn.
    bool Ready = false;
    // Asked, a logon under way: it has been sent the game, and its player
    // is in his windows; its next step is due within a logon's round trip,
    // by when it has gone on or stalled.
    bool SentTheGame = false;
    bool EndsSoon = false;
};

// Why the one who goes was chosen: the host says it in its log.
enum class RoomReason { NeverAsked, GaveUp, MadeWay, Churning, Newest };

struct RoomMaker {
    int Id = 0;  // who goes; 0: nobody
    RoomReason Why = RoomReason::NeverAsked;
    // An accepted logon: it takes an id that is free, and nobody goes.
    bool FreeId = false;
    // Nobody goes for it now, but each that it waits for has just come or
    // ends soon: within a logon's round trip it may be answered again.
    bool Soon = false;
};

// A connection comes while every waiting id is taken: one that holds a
// waiting id and has not asked, or was told to wait, goes, taken from the
// address that holds the most of them, so that one who waits alone on his
// address is the last to go. Nobody (Id 0): it is refused at the door.
RoomMaker GivesWayAtTheDoor(std::span<const RoomHolder> holders);

// One who waits for an id of his own and whose logon is accepted: a
// general's player (Player) or a newcomer (Asked), his connection, and a
// newcomer's first ask.
struct RoomComer {
    int Id = 0;
    Standing Stands = Standing::Asked;
    HeardAs AskedAs = 0;
};

// The room `comer` takes, with `freeIds` of the 32 ids free. An id that is
// free goes to those who wait for one, in their order: a general's player,
// then newcomers in the order they first asked. With none free for him,
// who goes: a newcomer closes those that have not asked or gave up, then
// one who asked, or came, after he first asked (the latest first), and an
// observer only once every id is held by players and observers. He waits
// (nobody) for a logon under way that asked before him or has been sent
// the game (its player in his windows), and for one that came before he
// asked and has not had a logon's round trip to ask. A general's player
// closes those that have not asked (just come too), then a newcomer's
// logon (the latest asker's), then an observer.
RoomMaker GivesWayForLogon(std::span<const RoomHolder> holders, const RoomComer& comer, int freeIds);
