// The game host while it is full: who gives way when every connection id
// is taken. A fake server gives ids as the real one does (1..32, then 32
// waiting ones; one that comes while any connection waits waits too), asks
// the host before it refuses a peer at the door, moves a waiting
// connection to a free id when the host says so, and tells which peers
// have gone before their end is read. The host's own client holds id 1 and
// general 1; generals 2 to 4 have players (ann, bob, cid) who may come back,
// generals 5 to 8 are the computer's and free to take.
//
// Input: byte 0 picks the time-out and which of ann and bob are seated at
// the start (and whether their programs keep seat keys and answer the
// host's question whether they still run); byte 1 how many observers hold
// ids from the start (logged on before, their slots set as the host keeps
// them), byte 2 what holds the other ids (connections that never ask,
// logons under way, both, or nothing), byte 3 how many wait under the
// waiting ids, silent or told to wait. Then steps, each a kind byte and
// what the kind reads: connections come (a few from one address, or one
// each from fresh addresses: silent, asking at once, watching at once, or
// under a general's player's name); one asks under a fresh name, under a
// general's player's name (with his seat key, without it, or with a wrong
// one), or again as it last asked (as told to wait, every one that was);
// makes its logon's next step (at once, or as late as the host allows),
// all of them (watching, or taking a general), or leaves its choice out;
// blinks (closes and opens again from its address without a word);
// leaves; goes before its end is read (and later that end is read); or
// time goes by (the host's sweep runs). An input brings at most 128 peers
// and takes 64 steps, so that it stays quick.
//
// The harness keeps its own record of each connection: when it came, when it
// first asked, what it was answered (welcomed, told to wait, refused), its
// logon's steps, its choice, whether its peer has gone. From that record
// alone, at every close the host makes for room, it checks that the one
// closed ranks below the one he is closed for, in the order first to last: a
// general's player (seated, or coming back proved by his seat key or, for one
// whose program kept none, by his name) and the host's own client; observers;
// newcomers who asked, in the order of their places; connections that have
// not asked or gave up. A newcomer's place is his first ask that the rates of
// his address and name let through: the record knows it for sure while its
// own count of those rates (room_fuzz_record.h) says they surely let him
// through, and otherwise holds it as any of his asks up to the first one
// answered as let through. At the door (the fake server's OnFull): the one
// closed waits under a waiting id and is no general's player; a peer is
// refused (or kept in the real server's queue) only while every waiting id is
// held by a general's player coming back, one just come, or one whose ask the
// host has yet to answer. For an accepted logon (the close the move of the
// waiting connection follows): a general's player or the host's own client
// never goes; a newcomer closes nobody who asked before him, nor one that
// came before he asked within a logon's round trip (but for one whose address
// holds others that never asked), and an observer only while every one of the
// 32 ids is held by players, observers and logons under way of those who may
// have asked after him; a newcomer welcomed keeps his place while he logs on,
// at least for one who asked after him (his player may be in his windows); of
// those after him the latest asker goes first, and nobody of a higher rank
// goes while one of a lower rank holds an id (for a general's player coming
// back those that have not asked, just come too, go before newcomers' logons,
// and those before observers). Where the record cannot tell on which side of
// a time limit, or of another's place, a connection stands (exactly at it, a
// place it holds as one of several asks, or a claim by name the host may
// count as a newcomer's), it stands on both. Every other close of a general's
// player needs a reason of its own: his logon stalled past the time-out, or
// made way for his name, his program did not answer the host's question, he
// stopped asking, or his peer was gone.
//
// Whatever room there is goes first to those who wait for an id and are
// ready: a general's player coming back, then newcomers in the order of
// their places. At every logon accepted on one of the 32 ids, moved there
// from a waiting id (after a close or not) or on the id it held, it checks
// that each one who waits, is ready and comes before him still has room
// left: an id free, or one held by a connection he may close (for a
// newcomer never a logon under way, nor an observer while another waits
// for room; one who held his id took none, and leaves them an observer
// too); a connection that came before a newcomer asked and asks within a
// logon's round trip of coming comes before him. Ready, by the record: he
// asked, was told to wait or is still to be answered, asks again in his
// time, and the rates of his name (and a newcomer's of his address too)
// surely let him in after what those who wait and may come before him take
// of them. And nobody takes one of the 32 ids as he comes while another
// waits for one.
#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host_fuzz_support.h"
#include "netplay/game_host.h"
#include "netplay/ranking_records.h"
#include "platform/fake_tcp.h"
#include "room_fuzz_record.h"
#include "rules/game_messages.h"
#include "rules/game_state.h"
#include "rules/hold_ledger.h"
#include "rules/internet_state.h"
#include "rules/pacer.h"
#include "rules/random.h"
#include "rules/status_log.h"
#include "rules/window_state.h"
#include "rules/world_tables.h"

using namespace host_fuzz;
using namespace room_fuzz;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    static QuietLog log;
    InstallStatusLog(&log);
    static InstantPacer clock;
    clock.Records = false;
    clock.Clock = 0;
    InstallPacer(&clock);
    FreshWorld();
    Bytes in(data, size);
    const std::uint8_t setup = in.Next();
    FirstGame(0);
    // Every general in play; 2 to 4 have players, who are away.
    static const char* const PlayerNames[] = {"", "hostman", "ann", "bob", "cid"};
    ResetRankRecords();
    for (int g = 1; g <= MaxGenerals; ++g) {
        Player& p = Players[g];
        p.Status = PlayerInPlay;
        p.Kind = g == 1 ? "h" : "c";
        p.Name = g == 1 ? std::string("hostman") : GeneralNames[g].Trimmed();
        if (g <= 4) RecordGeneralChoice(g, PlayerNames[g]);
    }
    CurrentPlayer = 1;
    NetTimeout = std::array<std::int16_t, 4>{1, 3, 20, 60}[setup & 3];
    HostAsHostman();

    FakeTcpServer server;
    GameHost host(server);
    OwnClientOnOne(host);
    Holds().Seat(1, Holder::HostingPerson);
    for (int g = 2; g <= MaxGenerals; ++g) Holds().Seat(g, Holder::Computer);
    host.Tables.TakeFromGame();

    // The game's seats as the harness saw them taken: each general's
    // player's name and the key his program kept.
    std::array<Seat, MaxGenerals + 1> seats;
    for (int g = 2; g <= 4; ++g) seats[static_cast<std::size_t>(g)].Player = PlayerNames[g];
    // Every name a seat has had: an ask under it may be held for the old
    // link's answer, and its rates looked at only then.
    std::set<std::string> seatNames(PlayerNames + 2, PlayerNames + 5);

    std::vector<Conn> conns;  // by the fake server's number of the peer
    // What the harness saw, told as it goes (FUZZ_DIFF set).
    const bool tracing = std::getenv("FUZZ_DIFF") != nullptr;
    int heard = 0;
    // The rates of logons by address and by name, as the harness saw them
    // spent (every welcome counted against its address too), and the
    // connections it saw welcomed since it last looked.
    RateRecord addressRates(AddressLogonsInARow, AddressLogonSeconds);
    RateRecord nameRates(NameLogonsInARow, NameLogonSeconds);
    std::vector<std::size_t> welcomes;
    int freshAddresses = 0;
    int freshNames = 0;
    const double timeOut = std::max<double>(NetTimeout, 1.0);
    const auto connAt = [&](int id) -> Conn* {
        if (!server.Connected(id)) return nullptr;
        const std::optional<int> number = server.PeerNumbers[static_cast<std::size_t>(id)];
        if (!number || static_cast<std::size_t>(*number) >= conns.size()) return nullptr;
        return &conns[static_cast<std::size_t>(*number)];
    };
    const auto live = [](const Conn& c) { return c.Id != 0; };

    // The general whose player's name `name` is now, and whether the seat
    // has a key kept for that name.
    const auto seatOf = [&](const std::string& name) {
        for (int g = 2; g <= MaxGenerals; ++g)
            if (!name.empty() && seats[static_cast<std::size_t>(g)].Player == name) return g;
        return 0;
    };
    // What the claim of `c`'s last ask is now: the general, and whether by
    // key; 0 when it claims none, or when it names a keyed seat without
    // its key (a refusal).
    struct Claimed {
        int General = 0;
        bool ByKey = false;
    };
    const auto claimNow = [&](const Conn& c) {
        const int g = seatOf(c.Name);
        if (g == 0) return Claimed{};
        const Seat& seat = seats[static_cast<std::size_t>(g)];
        if (seat.Key.empty()) return Claimed{g, false};
        return c.KeySent == seat.Key ? Claimed{g, true} : Claimed{};
    };

    // What each connection heard from the host since the harness last
    // looked: its answers, the host's question, a seat key offered.
    const auto readFrames = [&] {
        for (Conn& c : conns) {
            if (!live(c)) continue;
            const std::size_t number = static_cast<std::size_t>(&c - conns.data());
            const std::string& got = server.ReceivedBy[number];
            // An observer that has logged on hears nothing that matters here.
            if (c.Ended && c.Chose == 9) {
                c.Read = got.size();
                continue;
            }
            for (std::size_t end; (end = got.find(FrameEnd, c.Read)) != std::string::npos;
                 c.Read = end + FrameEnd.size()) {
                const std::string_view frame = std::string_view(got).substr(c.Read, end - c.Read);
                if (frame.size() < 22) continue;
                const std::string_view tag = frame.substr(12, 8);
                const std::string_view payload = frame.substr(22);
                if (tag == "XJ4_CNCT") {
                    if (payload.starts_with("Welcome")) {
                        // Its rates let it through: they spent one.
                        c.Placed = true;
                        addressRates.Spend(c.Address, clock.Clock);
                        nameRates.Spend(c.Name, clock.Clock);
                        welcomes.push_back(number);
                        c.Last = Answer::Welcome;
                        c.RefusedSince = false;
                        c.Welcomed = true;
                        c.WelcomedAsPlayer = claimNow(c).General != 0;
                        c.Step = 0;
                        c.StepAt = clock.Clock;
                    } else if (payload.starts_with(Busy)) {
                        c.Placed = c.Placed || c.RatesLetThrough;
                        c.Last = Answer::Wait;
                        c.RefusedSince = false;
                    } else {
                        c.Last = Answer::Refused;
                        c.RefusedSince = true;
                    }
                } else if (tag == "XJ4_RING") {
                    if (const auto answer = LinkAnswerTo(payload)) {
                        // Asking whether it runs is a logon under its name.
                        nameRates.Spend(c.Name, clock.Clock);
                        if (c.AnswersQuestions) {
                            c.Outbox.push_back({*answer, 0, {}});
                        } else if (c.QuestionAt < 0) {
                            c.QuestionAt = clock.Clock;
                        }
                    }
                    if (auto offer = ReadSeatKeyOffer(payload)) c.Offer = std::move(offer);
                }
            }
            // The key offered for the general it took, kept by a program
            // that keeps them.
            if (c.Offer && c.Chose >= 2 && c.Chose <= MaxGenerals) {
                if (c.KeepsKeys) c.Outbox.push_back({SeatKeyKept(c.Offer->Token), c.Chose, c.Offer->Key});
                c.Offer.reset();
            }
        }
    };

    // Where `c` stands now, by its record.
    const auto standing = [&](const Conn& c) -> unsigned {
        const double now = clock.Clock;
        if (c.Own || (c.Chose >= 1 && c.Chose <= MaxGenerals)) return Top;
        if (c.Ended) return c.Chose == 9 ? Watching : Low;
        if (c.Welcomed) {
            if (c.WelcomedAsPlayer) return Top;
            switch (Against(now - c.StepAt, LogonStepSeconds(c.Step))) {
                case Side::Below: return Asking;
                case Side::At: return Asking | Low;
                case Side::Above: return Low;
            }
        }
        if (c.FirstAskedAs == 0) {
            switch (Against(now - c.CameAt, LogonRoundTripSeconds)) {
                case Side::Below: return JustCome;
                case Side::At: return JustCome | Low;
                case Side::Above: return Low;
            }
        }
        unsigned s = 0;
        const Side overdue = Against(now - c.CameAt, LogonOverdueSeconds);
        if (c.RefusedSince || overdue != Side::Below) s |= Low;
        // Refused at its last ask, or past its time: it gave up.
        if ((c.RefusedSince && c.Last == Answer::Refused) || overdue == Side::Above) return s;
        // As it asked, and as it stands now: a claim by name is a
        // general's player's only when nobody else's claims that general
        // too.
        const Claimed now_ = claimNow(c);
        const bool claimed = c.Claim != 0;
        bool sure = claimed == (now_.General != 0) && (!claimed || (now_.General == c.Claim && now_.ByKey == c.ClaimByKey));
        if (claimed && !c.ClaimByKey) {
            for (const Conn& d : conns)
                if (&d != &c && live(d) && !d.Welcomed && d.FirstAskedAs != 0 && d.Claim == c.Claim && !d.ClaimByKey &&
                    !d.RefusedSince)
                    sure = false;
        }
        if (!sure) return s | Top | Asking;
        return s | (claimed ? Top : Asking);
    };

    // A close `x` of its own, made or to come: its peer had gone, it never
    // asked within the time-out, its logon stalled past the time-out (or,
    // stalled, made way for another asking under its name), its program
    // did not answer the host's question, it stopped asking when told to
    // wait, or it took another's general (or none) under a general's
    // player's name.
    const auto closesOfItself = [&](const Conn& x) {
        const double now = clock.Clock;
        if (x.PeerGone || x.MaybeBeyondCap || x.Misnamed) return true;
        if (x.Welcomed && !x.Ended && !x.Own) {
            if (Against(now - x.StepAt, LogonStepSeconds(x.Step) + timeOut) != Side::Below) return true;
            if (Against(now - x.StepAt, LogonStepSeconds(x.Step)) != Side::Below) {
                for (const Conn& d : conns)
                    if (&d != &x && live(d) && d.FirstAskedAs != 0 && d.Name == x.Name) return true;
            }
        }
        if (x.QuestionAt >= 0 &&
            Against(now - x.QuestionAt, std::max(1.0, OldLinkAnswerShare * NetTimeout)) != Side::Below)
            return true;
        if (x.FirstAskedAs == 0) return !x.Own && Against(now - x.CameAt, timeOut) != Side::Below;
        return !x.Welcomed && Against(now - x.AskedAt, std::max(timeOut, LogonRetrySeconds)) != Side::Below;
    };

    // Ranks for the one an id is made for, low to high.
    enum Rank : unsigned { Lowest = 1, Later = 2, Observer = 4, Kept = 8 };
    const auto highest = [](unsigned ranks) {
        unsigned r = Kept;
        while (r > Lowest && !(ranks & r)) r >>= 1;
        return r;
    };
    const auto lowest = [](unsigned ranks) {
        unsigned r = Lowest;
        while (r < Kept && !(ranks & r)) r <<= 1;
        return r;
    };

    // At the door: `x` closes for a peer nobody has heard yet.
    bool atTheDoor = false;
    // The close the move of a waiting connection follows.
    int lastClosed = -1;  // its number
    int lastClosedId = 0;

    const auto checkDoorClose = [&](const Conn& x) {
        if (x.PeerGone) return;
        Check(x.Id > OwnIds);
        Check(standing(x) != Top);
    };
    // Whether `a`'s place among the newcomers is surely after, or surely
    // before, `b`'s.
    const auto asksAfter = [](const Conn& a, const Conn& b) { return a.FirstAskedAs > b.PlacedBy; };
    const auto asksBefore = [](const Conn& a, const Conn& b) { return a.PlacedBy < b.FirstAskedAs; };
    // Connection `comer` moved from a waiting id to `to`, an id `x` (on
    // `xId`) was closed for.
    const auto checkRoomClose = [&](const Conn& comer, int to, const Conn& x, int xId) {
        if (closesOfItself(x)) return;
        const Claimed claim = claimNow(comer);
        const bool player = claim.General != 0;
        // Each holder of one of the 32 ids ranked for the comer.
        const auto ranks = [&](const Conn& c) {
            const unsigned s = standing(c);
            unsigned r = 0;
            if (s & Top) r |= Kept;
            if (s & Watching) r |= Observer;
            if (s & Asking) {
                if (player) {
                    r |= Later;
                } else if (c.Welcomed && !c.Ended) {
                    // A newcomer welcomed keeps his place while he logs
                    // on, at least for one who asked after him (his player
                    // may be in his windows); one who asked before him may
                    // close him, or wait.
                    r |= asksAfter(comer, c) ? Kept : Kept | Later;
                } else {
                    r |= asksAfter(c, comer) ? Later : asksBefore(c, comer) ? Kept : Kept | Later;
                }
            }
            if (s & Low) r |= Lowest;
            if (s & JustCome) {
                // A newcomer waits for one that came before his ask and
                // has not had a round trip to ask, unless its address
                // holds others that never asked (those on their way out
                // may count or not).
                int silent = 0;
                int leaving = 0;
                for (const Conn& d : conns) {
                    if (!live(d) || d.PeerGone || d.Address != c.Address || d.FirstAskedAs != 0 || d.Own) continue;
                    ++(d.MaybeBeyondCap || d.Misnamed ? leaving : silent);
                }
                if (player || c.CameAs > comer.PlacedBy || silent > 1) {
                    r |= Lowest;
                } else {
                    r |= silent + leaving <= 1 && c.CameAs < comer.FirstAskedAs ? Kept : Kept | Lowest;
                }
            }
            return r;
        };
        const unsigned xs = standing(x);
        const unsigned xr = ranks(x);
        if (tracing)
            std::fprintf(stderr,
                         "for %s (%s, asked as %d to %d) closed id %d (standing %u, asked as %d to %d%s, came as %d, "
                         "claim %d, sent the game %d)\n",
                         comer.Name.c_str(), player ? "player" : "newcomer", comer.FirstAskedAs, comer.PlacedBy, xId,
                         xs, x.FirstAskedAs, x.PlacedBy, x.Placed ? "" : " or later", x.CameAs, x.Claim, x.GameSent);
        // A general's player, the host's own client, one asked before him.
        Check(xr != Kept);
        // Free then: those free now, and the one he took unless it was
        // the closed one's.
        bool freeId = false;
        for (int id = 1; id <= OwnIds; ++id) {
            if (id == xId) continue;
            const Conn* y = connAt(id);
            if (id == to || y == nullptr) {
                freeId = freeId || id == to || !server.Connected(id);
                continue;
            }
            // One on its way out is nobody's to close.
            if (closesOfItself(*y)) continue;
            const unsigned yr = ranks(*y);
            // Nobody ranked above one who holds an id goes.
            Check(highest(yr) >= lowest(xr));
            // The latest to ask first.
            if (xr == Later && yr == Later) Check(!asksAfter(*y, x));
            // For a newcomer, an observer only among players, observers
            // and logons under way of those who may have asked after him.
            if (!player && (xs & ~(Top | Watching)) == 0)
                Check((standing(*y) & (Top | Watching)) != 0 || (y->Welcomed && !y->Ended && !asksBefore(*y, comer)));
        }
        if (!player && (xs & ~(Top | Watching)) == 0) Check(!freeId);
    };

    // Whether `w` waits for an id of its own and is surely ready for one:
    // it asked, was told to wait (or is still to be answered), asks again
    // in its time, and its rates let it in now, after what those who wait
    // and may come before it take of them.
    const auto ready = [&](const Conn& w) {
        const double now = clock.Clock;
        const auto waits = [&](const Conn& d) {
            return live(d) && d.Id > OwnIds && d.FirstAskedAs != 0 && !d.RefusedSince;
        };
        if (!waits(w) || w.PeerGone || w.MaybeBeyondCap || (w.Last != Answer::Wait && w.Last != Answer::None) ||
            Against(now - w.AskedAt, LogonRetrySeconds) != Side::Below)
            return false;
        const unsigned s = standing(w);
        if (s != Asking && s != Top) return false;
        int sameName = 0;
        int sameAddress = 0;
        for (const Conn& d : conns) {
            if (&d == &w || !waits(d) || asksAfter(d, w)) continue;
            sameName += d.Name == w.Name ? 1 : 0;
            sameAddress += d.Address == w.Address ? 1 : 0;
        }
        // A general's player waits for his name's rate alone.
        return nameRates.SurelyLeft(w.Name, now) - sameName >= 1 &&
               (s == Top || addressRates.SurelyLeft(w.Address, now) - sameAddress >= 1);
    };
    // Whether `w`, who waits, may close `y`, who holds one of the 32 ids,
    // for his own logon. A general's player may close anybody but a
    // player; a newcomer those that have not asked, or gave up, and those
    // told to wait that may have asked after him, never a logon under way
    // (a newcomer welcomed keeps his place) nor an observer while another
    // waits for room. One on its way out frees its id anyway.
    const auto mayClose = [&](const Conn& w, const Conn& y) {
        const unsigned s = standing(y);
        if (closesOfItself(y)) return true;
        if (standing(w) == Top) return (s & ~Top) != 0;
        if (s & (Low | JustCome)) return true;
        return (s & Asking) != 0 && !y.Welcomed && !asksBefore(y, w);
    };
    // A logon accepted on one of the 32 ids: `comer`'s, moved there from a
    // waiting id or on the id it held. Whatever room there is goes first
    // to those who wait for an id and are ready, a general's player coming
    // back before any newcomer, newcomers in the order of their places:
    // each of them who comes before him still has room, an id free or one
    // he may close. One who held his id took none: the first of them may
    // still close an observer.
    const auto checkAccepted = [&](const Conn& comer, bool moved) {
        const bool player = comer.Claim != 0 || claimNow(comer).General != 0;
        std::vector<const Conn*> first;
        for (const Conn& w : conns) {
            if (&w == &comer || !ready(w)) continue;
            const bool waitsAsPlayer = standing(w) == Top;
            if (waitsAsPlayer ? player && !asksBefore(w, comer) : player || !asksBefore(w, comer)) continue;
            // A newcomer waits for one that came before he asked, while it
            // has had no round trip to ask.
            if (!waitsAsPlayer && !moved && comer.CameAs < w.PlacedBy &&
                Against(comer.FirstAskedAt - comer.CameAt, LogonRoundTripSeconds) != Side::Above)
                continue;
            first.push_back(&w);
            if (tracing)
                std::fprintf(stderr, "%s (asked as %d to %d) waits, ready, before %s (asked as %d to %d)\n",
                             w.Name.c_str(), w.FirstAskedAs, w.PlacedBy, comer.Name.c_str(), comer.FirstAskedAs,
                             comer.PlacedBy);
        }
        std::size_t room = 0;
        bool observer = false;
        for (int id = 1; id <= OwnIds; ++id) {
            const Conn* y = connAt(id);
            if (!server.Connected(id)) ++room;
            if (y == nullptr || y == &comer) continue;
            room += std::any_of(first.begin(), first.end(), [&](const Conn* w) { return mayClose(*w, *y); }) ? 1 : 0;
            observer = observer || (standing(*y) & Watching) != 0;
        }
        if (!moved && observer) ++room;
        if (tracing)
            std::fprintf(stderr, "%s accepted on id %d (%s), %zu ready before him, room for %zu\n", comer.Name.c_str(),
                         comer.Id, moved ? "moved there" : "its own", first.size(), room);
        // Two lines, so that a report tells which.
        Check(!moved || first.size() <= room);
        Check(moved || first.size() <= room);
    };
    // What came since the harness last looked; each logon welcomed on the
    // id it held, checked as the host accepted it, before its welcome
    // spent its rates.
    const auto catchUp = [&] {
        readFrames();
        for (const std::size_t n : welcomes) {
            Conn& c = conns[n];
            if (!c.MovedForLogon && !c.Own && live(c)) {
                addressRates.GiveBack(c.Address, clock.Clock);
                nameRates.GiveBack(c.Name, clock.Clock);
                checkAccepted(c, false);
                addressRates.Spend(c.Address, clock.Clock);
                nameRates.Spend(c.Name, clock.Clock);
            }
            c.MovedForLogon = false;
        }
        welcomes.clear();
    };

    // The server's events as the harness sees them.
    server.OnDrop = [&](int id) {
        catchUp();
        Conn* x = connAt(id);
        if (x == nullptr) return;
        if (tracing)
            std::fprintf(stderr, "dropped id %d (%s, standing %u)%s\n", id, x->Name.c_str(), standing(*x),
                         atTheDoor ? " at the door" : "");
        if (atTheDoor) checkDoorClose(*x);
        // A general's player goes for a reason of his own.
        if (!atTheDoor && standing(*x) == Top) Check(closesOfItself(*x));
        // Gone with its ask still held: the host may answer it as it lets
        // it go, and spend its rates.
        if (x->PeerGone && x->FirstAskedAs != 0 && x->Last == Answer::None) {
            addressRates.Spend(x->Address, clock.Clock);
            nameRates.Spend(x->Name, clock.Clock);
        }
        lastClosed = static_cast<int>(x - conns.data());
        lastClosedId = id;
        x->Id = 0;
    };
    server.OnMove = [&](int from, int to) {
        catchUp();
        Conn* comer = connAt(to);
        Check(comer != nullptr && comer->Id == from);
        comer->Id = to;
        comer->MovedForLogon = true;
        checkAccepted(*comer, true);
        // The close of one of the 32 ids just before it: for room, or of
        // its own (a logon that stalled, a peer gone).
        if (lastClosed >= 0 && lastClosedId <= OwnIds) {
            Conn& x = conns[static_cast<std::size_t>(lastClosed)];
            x.Id = lastClosedId;  // as it stood at its close
            checkRoomClose(*comer, to, x, lastClosedId);
            x.Id = 0;
        }
        lastClosed = -1;
    };
    const auto onFull = server.OnFull;
    server.OnFull = [&, onFull] {
        catchUp();
        atTheDoor = true;
        if (onFull) onFull();
        atTheDoor = false;
        lastClosed = -1;
    };
    const auto onRefused = server.OnRefused;
    server.OnRefused = [&, onRefused](const std::string& address) {
        // Refused here, or kept in the real server's queue: only while
        // nobody who waits may go at the door, every waiting id held by a
        // general's player coming back, one just come (it has its round
        // trip to ask), or one whose ask the host has yet to answer.
        for (int id = OwnIds + 1; id <= AllIds; ++id) {
            const Conn* c = connAt(id);
            if (c == nullptr || c->MaybeBeyondCap) continue;
            Check(!c->PeerGone);
            // One the host is letting go holds its id a moment longer.
            if (closesOfItself(*c)) continue;
            const bool held = c->FirstAskedAs != 0 && c->Last == Answer::None;
            Check((standing(*c) & (Top | JustCome)) != 0 || held);
        }
        if (onRefused) onRefused(address);
    };

    // Its program's answers go out, the host's drops run, and the harness
    // reads what came.
    const auto settle = [&] {
        for (int round = 0; round < 4; ++round) {
            catchUp();
            bool sent = false;
            for (std::size_t k = 0; k < conns.size(); ++k) {
                if (conns[k].Outbox.empty()) continue;
                std::vector<Conn::Out> out;
                out.swap(conns[k].Outbox);
                for (const Conn::Out& text : out) {
                    if (!live(conns[k]) || conns[k].PeerGone) break;
                    sent = true;
                    lastClosed = -1;
                    server.OnDataIn(conns[k].Id, text.Text);
                    if (text.Keeps != 0) seats[static_cast<std::size_t>(text.Keeps)].Key = text.Key;
                }
            }
            lastClosed = -1;
            QCoreApplication::processEvents();
            if (!sent) break;
        }
        catchUp();
        lastClosed = -1;
    };

    const auto send = [&](Conn& c, const std::string& text) {
        if (!live(c) || c.PeerGone) return;
        lastClosed = -1;
        server.OnDataIn(c.Id, text);
    };

    // A peer comes from `address`; its number, or -1 when refused (or the
    // input has brought all the peers it may: an input stays quick).
    int comesLeft = 128;
    const auto come = [&](const std::string& address) {
        if (comesLeft-- <= 0) return -1;
        int others = 0;
        for (const Conn& c : conns) others += live(c) && c.Address == address ? 1 : 0;
        lastClosed = -1;
        const int id = server.Come(address);
        if (id == 0) return -1;
        // Nobody takes an id of his own while another waits for one.
        if (id <= OwnIds)
            for (int w = OwnIds + 1; w <= AllIds; ++w)
                if (const Conn* c = connAt(w)) Check(c->PeerGone);
        const int number = *server.PeerNumbers[static_cast<std::size_t>(id)];
        conns.resize(std::max(conns.size(), static_cast<std::size_t>(number) + 1));
        Conn& c = conns[static_cast<std::size_t>(number)];
        c.Id = id;
        c.Address = address;
        c.CameAt = clock.Clock;
        c.CameAs = ++heard;
        c.MaybeBeyondCap = others >= MaxConnectionsPerAddress;
        // Its program's ways, one program to the next.
        c.KeepsKeys = c.CameAs % 2 == 1;
        c.AnswersQuestions = c.CameAs % 3 != 0;
        return number;
    };
    const auto ask = [&](Conn& c, const std::string& name, const std::string& key) {
        if (!live(c) || c.PeerGone) return;
        // Logged on, or its last ask still unanswered (held): the host
        // hears nothing of it.
        if (c.Welcomed || (c.FirstAskedAs != 0 && c.Last == Answer::None)) {
            send(c, LogOnRequest(name, key));
            catchUp();
            return;
        }
        c.Name = name;
        c.KeySent = key;
        const Claimed claim = claimNow(c);
        c.Claim = claim.General;
        c.ClaimByKey = claim.ByKey;
        c.AskedAt = clock.Clock;
        c.Last = Answer::None;
        if (!c.Placed) {
            c.PlacedBy = ++heard;
            if (c.FirstAskedAs == 0) {
                c.FirstAskedAs = c.PlacedBy;
                c.FirstAskedAt = clock.Clock;
            }
        }
        // A claim by name may be held for its old link's answer, and its
        // rates looked at only then.
        c.RatesLetThrough = claim.General == 0 && !seatNames.contains(name) &&
                            addressRates.SurelyLeft(c.Address, clock.Clock) >= 1 &&
                            nameRates.SurelyLeft(name, clock.Clock) >= 1;
        send(c, LogOnRequest(name, key));
        catchUp();
    };
    const auto askFresh = [&](Conn& c) { ask(c, NewName(freshNames++), {}); };
    // Under general `g`'s player's name: with his key (how 0), without it
    // (1), or with a wrong one (2).
    const auto askAsPlayer = [&](Conn& c, int g, int how) {
        const Seat& seat = seats[static_cast<std::size_t>(g)];
        if (seat.Player.empty()) return askFresh(c);
        ask(c, seat.Player, how == 0 ? seat.Key : how == 1 ? std::string() : std::string(WrongKey));
    };
    // Its logon's next step; `choice` names the general it takes, 9 to
    // watch.
    const auto step = [&](Conn& c, int choice) {
        if (!live(c) || c.PeerGone || !c.Welcomed || c.Ended) return;
        static const char* const Steps[] = {"XJ4_RES2", "XJ4_REST", "XJ4_IDEA", "XJ4_RES2", "XJ4_REST", "XJ4_PSTA"};
        // Its last step was sent and not confirmed: it has none left.
        if (static_cast<std::size_t>(c.Step) >= std::size(Steps)) return;
        const std::size_t number = static_cast<std::size_t>(&c - conns.data());
        const std::size_t before = server.ReceivedBy[number].size();
        const std::string_view kind = Steps[c.Step];
        if (kind == "XJ4_RES2") {
            send(c, SaveForTransferRequest());
        } else if (kind == "XJ4_REST") {
            send(c, GameTransferRequest(c.Name));
        } else if (kind == "XJ4_IDEA") {
            send(c, GeneralChoiceNotice(choice, c.Name, "XJV 5.00"));
        } else {
            send(c, PlayerStatusQuery(c.Name));
        }
        const bool confirmed = Frames(std::string_view(server.ReceivedBy[number]).substr(before), "XJ4_CONF") > 0;
        if (kind == "XJ4_IDEA") {
            if (!confirmed) {
                c.Misnamed = c.Misnamed || (seatOf(c.Name) != 0 && choice != seatOf(c.Name));
                return;
            }
            c.Chose = choice;
            if (choice != 9) {
                Seat& seat = seats[static_cast<std::size_t>(choice)];
                // A new player of the general: the old key proves nobody.
                if (seat.Player != c.Name) seat = Seat{c.Name, {}};
                seatNames.insert(c.Name);
            }
        }
        if (kind == "XJ4_REST" && Frames(std::string_view(server.ReceivedBy[number]).substr(before), "XJ4_REST") > 0)
            c.GameSent = true;
        if (kind == "XJ4_PSTA") {
            c.Ended = confirmed;
            c.GameSent = c.GameSent && !confirmed;
            c.Misnamed = c.Misnamed || (!confirmed && seatOf(c.Name) != 0);
        }
        ++c.Step;
        c.StepAt = clock.Clock;
        catchUp();
    };
    // Its choice as the input names it: to watch, its own general, or any.
    const auto choiceOf = [&](const Conn& c) {
        const std::uint8_t how = in.Next();
        if (how % 4 < 2) return 9;
        if (how % 4 == 2 && seatOf(c.Name) != 0) return seatOf(c.Name);
        return 2 + in.Next() % (MaxGenerals - 1);
    };
    const auto finish = [&](Conn& c, int choice) {
        while (live(c) && !c.PeerGone && c.Welcomed && !c.Ended) {
            const int before = c.Step;
            step(c, choice);
            if (c.Step == before) break;
        }
    };
    const auto leave = [&](Conn& c) {
        if (!live(c)) return;
        const int id = c.Id;
        c.Id = 0;
        lastClosed = -1;
        server.Leave(id);
    };
    const auto timePasses = [&](double seconds) {
        clock.Clock += seconds;
        lastClosed = -1;
        host.SweepConnections();
        host.RunLeaveFollowUps();
        settle();
    };

    // A connection logged on before the input begins, its slot as the
    // host keeps it (a logon each through the host would cost most of an
    // input).
    const auto loggedOn = [&](int number, const std::string& name, int general) {
        Conn& c = conns[static_cast<std::size_t>(number)];
        c.Name = name;
        c.FirstAskedAs = c.PlacedBy = ++heard;
        c.Placed = true;
        c.Last = Answer::Welcome;
        c.Welcomed = c.Ended = true;
        c.Chose = general;
        ConnectionSlot& slot = ConnectionSlots[static_cast<std::size_t>(c.Id)];
        slot.State = SlotLoggedOn;
        slot.PlayerSlot = static_cast<std::int16_t>(general);
        slot.UserName = name;
        slot.PeerAddress = c.Address;
        HostReceiveBuffers[static_cast<std::size_t>(c.Id)].HeaderSeen = true;
    };
    // The host's own client, logged on as general 1's.
    {
        const int number = come("10.0.0.1");
        Check(number == 0);
        conns[0].Own = true;
        loggedOn(number, "hostman", 1);
    }
    // Ann and bob, seated as the input says, and their programs' ways.
    for (int g = 2; g <= 3; ++g) {
        const unsigned bits = setup >> (2 + 3 * (g - 2));
        if (!(bits & 1)) continue;
        const int number = come("10.0.0." + std::to_string(g + 1));
        if (number < 0) continue;
        Conn& c = conns[static_cast<std::size_t>(number)];
        c.KeepsKeys = (bits & 2) != 0;
        c.AnswersQuestions = (bits & 4) != 0;
        askAsPlayer(c, g, 1);
        finish(c, g);
        settle();
    }
    // Observers holding ids from the start, from three homes of theirs;
    // then, as the input says, connections that never ask, or logons under
    // way, or both, on the ids left (on all of them, or a few), and
    // connections under the waiting ids, silent or told to wait.
    for (int k = 0, n = in.Next() % 30; k < n; ++k) {
        const int number = come("10.1.0." + std::to_string(1 + k % 3));
        if (number < 0) break;
        loggedOn(number, NewName(freshNames++), 9);
    }
    settle();
    const auto freshAddress = [&] {
        ++freshAddresses;
        return "10.9." + std::to_string(freshAddresses / 250) + "." + std::to_string(1 + freshAddresses % 250);
    };
    const std::uint8_t rest = in.Next();
    int held = 0;
    for (int id = 1; id <= OwnIds; ++id) held += server.Connected(id) ? 1 : 0;
    for (int k = 0, n = (rest & 4) ? OwnIds - held : (rest >> 3) % 8; k < n && rest % 4 != 0; ++k) {
        const int number = come(freshAddress());
        if (number < 0) break;
        if (rest % 4 == 2 || (rest % 4 == 3 && k % 2 == 1)) askFresh(conns[static_cast<std::size_t>(number)]);
    }
    const std::uint8_t waiting = in.Next();
    for (int k = 0, n = waiting % (WaitingConnections + 1); k < n; ++k) {
        const int number = come(freshAddress());
        if (number < 0) break;
        if (waiting & 128) askFresh(conns[static_cast<std::size_t>(number)]);
    }
    settle();

    static const char* const Homes[] = {"10.1.0.1", "10.1.0.2", "10.1.0.3", "10.2.0.1",
                                        "10.2.0.2", "10.0.0.3", "10.0.0.4"};
    const auto address = [&](std::uint8_t pick) -> std::string {
        return pick % 8 < 7 ? std::string(Homes[pick % 8]) : freshAddress();
    };
    // A connection the input names, of those still there (not the host's own).
    std::vector<int> there;
    const auto pick = [&]() -> Conn* {
        there.clear();
        for (std::size_t k = 1; k < conns.size(); ++k)
            if (live(conns[k]) && !conns[k].PeerGone) there.push_back(static_cast<int>(k));
        const std::uint8_t b = in.Next();
        if (there.empty()) return nullptr;
        return &conns[static_cast<std::size_t>(there[b % there.size()])];
    };

    for (int steps = 0; in.Left() && steps < 64; ++steps) {
        const std::uint8_t kind = in.Next();
        if (tracing) {
            std::fprintf(stderr, "-- step %d, kind %d at %.2f s:", steps, kind % 16, clock.Clock);
            for (int id = 1; id <= AllIds; ++id)
                if (const Conn* c = connAt(id))
                    std::fprintf(stderr, " %d:%s%u", id, c->Name.c_str(), standing(*c));
            std::fprintf(stderr, "\n");
        }
        switch (kind % 16) {
            case 0: {
                // A few from one address: silent, asking at once, watching
                // at once, or under a general's player's name.
                const std::string from = address(in.Next());
                const std::uint8_t how = in.Next();
                for (int k = 0, n = 1 + how % 8; k < n; ++k) {
                    const int number = come(from);
                    if (number < 0) break;
                    Conn& c = conns[static_cast<std::size_t>(number)];
                    switch ((how >> 4) % 4) {
                        case 0: break;
                        case 1: askFresh(c); break;
                        case 2:
                            askFresh(c);
                            finish(c, 9);
                            break;
                        case 3: askAsPlayer(c, 2 + (how >> 6) % 3, 1); break;
                    }
                }
                break;
            }
            case 1:
                if (Conn* c = pick()) askFresh(*c);
                break;
            case 2:
                if (Conn* c = pick()) {
                    const std::uint8_t how = in.Next();
                    askAsPlayer(*c, 2 + how % (MaxGenerals - 1), (how >> 4) % 3);
                }
                break;
            case 3:
                if (Conn* c = pick()) {
                    if (c->FirstAskedAs == 0) {
                        askFresh(*c);
                    } else {
                        ask(*c, c->Name, c->KeySent);
                    }
                }
                break;
            case 4:
                if (Conn* c = pick()) step(*c, choiceOf(*c));
                break;
            case 5:
                if (Conn* c = pick()) finish(*c, choiceOf(*c));
                break;
            case 6:
                // As late as the host allows, or nearly.
                if (Conn* c = pick(); c != nullptr && c->Welcomed && !c->Ended) {
                    const double at = c->StepAt + LogonStepSeconds(c->Step) - 0.25 * (in.Next() % 4);
                    if (at > clock.Clock) timePasses(at - clock.Clock);
                    step(*c, choiceOf(*c));
                }
                break;
            case 7:
                // Closed and opened again from its address without a word.
                if (Conn* c = pick()) {
                    const std::string from = c->Address;
                    leave(*c);
                    come(from);
                }
                break;
            case 8:
                if (Conn* c = pick()) leave(*c);
                break;
            case 9:
                if (Conn* c = pick()) {
                    c->PeerGone = true;
                    server.Close(c->Id);
                }
                break;
            case 10:
                // The ends of the peers that went are read.
                for (Conn& c : conns)
                    if (live(c) && c.PeerGone) leave(c);
                break;
            case 11:
                timePasses(0.25 * (1 + in.Next()));
                break;
            case 12:
                // Its choice left out: its next step after the game.
                if (Conn* c = pick(); c != nullptr && c->Welcomed && !c->Ended && c->Step == 2) {
                    c->Step = 3;
                    step(*c, 9);
                }
                break;
            case 13:
                // Told to wait, every one asks again, as its program does.
                for (Conn& c : conns)
                    if (live(c) && !c.PeerGone && c.Last == Answer::Wait) ask(c, c.Name, c.KeySent);
                break;
            case 14:
                timePasses(0.25 * (1 + in.Next() % 4));
                break;
            case 15:
                // One each from fresh addresses, silent or asking at once.
                for (int k = 0, n = 1 + in.Next() % 8; k < n; ++k) {
                    const int number = come(address(7));
                    if (number < 0) break;
                    if (kind & 16) askFresh(conns[static_cast<std::size_t>(number)]);
                }
                break;
        }
        settle();
    }
    server.OnDrop = nullptr;
    server.OnMove = nullptr;
    server.OnFull = onFull;
    server.OnRefused = onRefused;
    InstallStatusLog(nullptr);
    InstallPacer(nullptr);
    return 0;
}
