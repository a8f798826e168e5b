#pragma once
// The ledger of holds: who holds each general of a hosted game (his player,
// the computer, or the hosting person, whose own general is never the
// computer's) and since which hand-over. Whatever acts for a holder asks it
// whether that hold still stands, rather than keeping counters of its own:
// a computer turn before each step, the occupations the host's own program
// makes for a player who dropped in his turn, and the game host for every
// move, surrender or pass of its own program, each stamped here, inside the
// process, with the hold it was made for (nothing changes on the wire).
//
// A hold ends the moment its general changes hands. The code acting for it
// then makes no further wait and sends nothing more: it unwinds at once,
// so no other general's turn runs inside its waits; what the holder kept
// between turns (the computer's stage and base) is gone with it; and what
// it sent that reaches the host afterwards is confirmed and set aside.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

// What the host's own program does for a hold besides what the hosting
// person does from the screen.
enum class ActKind : std::uint8_t { ComputerTurn, Occupation };

// The moves, surrenders and passes a holder makes: each is made for a hold.
bool IsHoldersNotice(std::string_view tag);

class HoldLedger {
public:
    // While it lives, the code that runs acts for the hold general `g` has
    // now (none for g 0), in the game's present turn.
    class Act {
    public:
        Act(ActKind kind, int g);
        ~Act();
        Act(const Act&) = delete;
        Act& operator=(const Act&) = delete;
        // Its hold stands and the game is still at its general's turn.
        bool Stands() const;
        const ActKind Kind;
        const Hold For;
        const std::int16_t Turn;
    };
    // While it lives, a wait lets other events run: the code that runs then
    // acts for none of the acts that wait.
    class Events {
    public:
        Events();
        ~Events();
        Events(const Events&) = delete;
        Events& operator=(const Events&) = delete;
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
    const Act* Actor() const;
    // The code running now acts for a hold that has ended: it waits for
    // nothing and sends nothing more.
    bool ActorEnded() const;
    // Some act is under way (perhaps unwinding).
    bool ActUnderWay() const;
    // An act for general `g` is under way and stands.
    bool ActUnderWay(int g) const;

    // The host's own program is free for an act: none is under way and no
    // notice of it waits for its confirmation.
    bool OwnProgramFree() const;
    // Runs `step` once the host's own program is free: now, or when the
    // act or the wait that holds it ends.
    void WhenOwnProgramFree(std::function<void()> step);
    // An act or a confirmed send has ended: what waits for a free program
    // runs if it is free now.
    void WakeIfFree();

    // On the hosting machine, a notice its own program sends: a holder's is
    // stamped with the hold of the act it is sent for, or of the hosting
    // person's own general.
    void StampOwnNotice(const std::string& text);
    // The host reads a notice of its own program: false when it was made
    // for a hold that has ended since.
    bool OwnNoticeStands(std::string_view tag, std::string_view payload);

private:
    // What the computer kept for general `g` between his turns.
    void ForgetKept(int g);

    std::array<std::uint32_t, MaxGenerals + 1> HandOvers_{};
    std::array<Holder, MaxGenerals + 1> Holders_{};
    // The acts under way and, above an act, the waits that let events run
    // inside it (nullptr), innermost last.
    std::vector<const Act*> Frames_;
    std::vector<std::function<void()>> Waiting_;
    std::deque<std::pair<std::string, Hold>> Stamps_;
};

// The one ledger of the program.
HoldLedger& Holds();
