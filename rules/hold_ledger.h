#pragma once
// The ledger of holds: who holds each general of a hosted game (his player,
// the computer, or the hosting person, whose own general is never the
// computer's) and since which hand-over. It is kept on the hosting machine
// alone, and every decision there about who holds a general reads it: the
// host's choice of a free general, whether the computer plays a turn, the
// prompts and occupations after a drop. The player kind on the tables is
// what the wire and the saved game carry, never asked whether a general is
// free to take or the computer's to play.
//
// Whatever acts for a holder asks it whether that hold still stands, rather
// than keeping counters of its own: a computer turn before each step, the
// occupations the host's own program makes for a player who dropped in his
// turn, and the game host for every move, surrender or pass of its own
// program, each stamped here, inside the process, with the hold it was
// made for (nothing changes on the wire).
//
// A hold ends the moment its general changes hands. The code acting for it
// then makes no further wait and sends nothing more: it unwinds at once,
// so no other general's turn runs inside its waits; what the holder kept
// between turns (the computer's stage and base) is gone with it; and what
// it sent that reaches the host afterwards is confirmed and set aside.
//
// Where nothing can change hands (local play, a joining machine, any wait
// outside an act) the ledger costs a comparison of a pointer with null.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/game_state.h"
#include "rules/world_tables.h"

enum class Holder : std::uint8_t { Nobody, Player, Computer, HostingPerson };

// One holder's time with one general: the general, and how often he had
// changed hands when it began. General 0 is no general's: local play, where
// nothing ever changes hands.
struct Hold {
    std::int16_t General = 0;
    std::uint32_t Since = 0;
    bool operator==(const Hold&) const = default;
};

// The moves, surrenders and passes a holder makes: each is made for a hold.
bool IsHoldersNotice(std::string_view tag);

// What the host finds when it reads a notice of its own program.
enum class OwnNotice : std::uint8_t {
    Stands,     // no holder's notice, or made for a hold that still stands
    HoldEnded,  // made for a hold that has ended since: set aside
    Unstamped,  // a holder's notice that came without its send's stamp: a fault
};

class HoldLedger {
public:
    // While it lives, the code that runs acts for the hold general `g` has
    // now, in the game's present turn: what the host's own program does
    // for the computer besides what the hosting person does from the
    // screen (a computer turn, the occupations after a drop). An act for no
    // general (g 0, local play) guards nothing and is not kept.
    class Act {
    public:
        explicit Act(int g);
        ~Act();
        Act(const Act&) = delete;
        Act& operator=(const Act&) = delete;
        // Its hold stands and the game is still at its general's turn.
        bool Stands() const { return For.General == 0 || Holding(); }
        const Hold For;
        const std::int16_t Turn;

    private:
        friend class HoldLedger;
        // Stands, for an act the ledger keeps (one for a general).
        bool Holding() const;
        Act* Below = nullptr;  // the act under way before it began
        const Act* Outer = nullptr;  // the actor when it began
    };
    // While it lives, a wait lets other events run: the code that runs then
    // acts for none of the acts that wait. Only the waits (waits.cpp) make
    // one, each wait one for all its slices.
    class Events {
    public:
        Events();
        ~Events();
        Events(const Events&) = delete;
        Events& operator=(const Events&) = delete;

    private:
        const Act* Outer;
    };
    // While it lives, a notice of the host's own program waits for the
    // host's confirmation: the program is not free for an act.
    class ConfirmationAwaited {
    public:
        ConfirmationAwaited();
        ~ConfirmationAwaited();
        ConfirmationAwaited(const ConfirmationAwaited&) = delete;
        ConfirmationAwaited& operator=(const ConfirmationAwaited&) = delete;
    };

    // A new game: nobody holds anybody, nothing is stamped or waits.
    void Reset();
    // At the start of a hosted game: general `g` is `who`'s, with no
    // hand-over.
    void Seat(int g, Holder who);
    // General `g` changes hands: the hold that stood ends, and with it the
    // stage and base the computer kept for him (and what an act for that
    // hold still writes of them before it has unwound).
    void ChangeHands(int g, Holder to);
    Hold Of(int g) const;
    Holder HolderOf(int g) const;
    bool Stands(const Hold& hold) const;

    // The act the code running now acts for, if any.
    const Act* Actor() const { return Actor_; }
    // The code running now acts for a hold that has ended: it waits for
    // nothing and sends nothing more.
    bool ActorEnded() const { return Ended(Actor_); }
    // `actor`, an actor of the ledger's or none, acts for a hold that has
    // ended: a look at a counter and the turn, asked before every slice.
    static bool Ended(const Act* actor) { return actor != nullptr && !actor->Holding(); }
    // Some act is under way (perhaps unwinding).
    bool ActUnderWay() const { return Newest_ != nullptr; }
    // An act for general `g` is under way and stands.
    bool ActUnderWay(int g) const;

    // Notices of the host's own program waiting for their confirmation.
    int ConfirmationsAwaited() const { return ConfirmationsAwaited_; }
    // The host's own program is free for an act: none is under way and no
    // notice of it waits for its confirmation.
    bool OwnProgramFree() const { return Newest_ == nullptr && ConfirmationsAwaited_ == 0; }
    // Runs `step` once the host's own program is free: now, or when the
    // act or the wait that holds it ends.
    void WhenOwnProgramFree(std::function<void()> step);

    // A notice the hosting machine's own program hands to its link: a
    // holder's is stamped with the hold of the act it is sent for, or of the
    // hosting person's own general, in the order it goes out.
    void StampOwnNotice(std::string_view text);
    // The host reads a notice of its own program. Its link carries them in
    // the order they were sent, so a holder's notice is the send of the
    // oldest stamp not yet read, whose text it must be.
    OwnNotice ReadOwnNotice(std::string_view tag, std::string_view payload);

    struct Stamp {
        std::string Text;
        Hold For;
        bool operator==(const Stamp&) const = default;
    };
    // Everything the ledger holds, to compare: who holds each general since
    // which hand-over, the acts under way, the steps waiting for a free
    // program and the stamps not yet read.
    struct Contents {
        std::array<std::uint32_t, MaxGenerals + 1> HandOvers{};
        std::array<Holder, MaxGenerals + 1> Holders{};
        std::int16_t HostingPersons = 0;
        bool Acting = false;
        bool ActUnderWay = false;
        int ConfirmationsAwaited = 0;
        std::size_t Waiting = 0;
        std::vector<Stamp> Stamps;
        bool operator==(const Contents&) const = default;
    };
    Contents Held() const {
        return {HandOvers_, Holders_,           HostingPersons_, Actor_ != nullptr, Newest_ != nullptr,
                ConfirmationsAwaited_, Waiting_.size(), Stamps_};
    }

private:
    // What the computer kept for general `g` between his turns.
    void ForgetKept(int g);
    // An act or a confirmed send has ended: what waits for a free program
    // runs if it is free now.
    void WakeIfFree();

    std::array<std::uint32_t, MaxGenerals + 1> HandOvers_{};
    std::array<Holder, MaxGenerals + 1> Holders_{};
    std::int16_t HostingPersons_ = 0;  // the general the hosting person holds
    // The code running now acts for it; none inside the events of a wait.
    const Act* Actor_ = nullptr;
    // Every act under way, newest first, each linked to the one below it.
    Act* Newest_ = nullptr;
    int ConfirmationsAwaited_ = 0;
    std::vector<std::function<void()>> Waiting_;
    // Stamps of the sends the host has not read yet, oldest first.
    std::vector<Stamp> Stamps_;
};

// The one ledger of the program: use Holds().
extern HoldLedger TheHoldLedger;
inline HoldLedger& Holds() { return TheHoldLedger; }

inline bool HoldLedger::Stands(const Hold& hold) const {
    return hold.General == 0 ||
           (IsGeneralSlot(hold.General) && HandOvers_[static_cast<std::size_t>(hold.General)] == hold.Since);
}

inline bool HoldLedger::Act::Holding() const {
    return Holds().HandOvers_[static_cast<std::size_t>(For.General)] == For.Since && CurrentPlayer == For.General &&
           TurnNumber == Turn;
}

inline HoldLedger::Events::Events() : Outer(Holds().Actor_) { Holds().Actor_ = nullptr; }

inline HoldLedger::Events::~Events() { Holds().Actor_ = Outer; }
